#ifndef PACKAGEINTEGRITY_H
#define PACKAGEINTEGRITY_H

#include <QByteArray>
#include <QStringList>

// Checks the IDs and references of a written OFD package, reading it with
// Qt's DOM rather than the program's own model: within the first document
// every ID of a page, template page, resource, page object, layer, block
// and annotation is unique and at most MaxUnitID; every reference names an
// element of the right kind (DrawParam, Relative, Font, ColorSpace,
// DefaultCS, ResourceID, Substitution, ImageMask, Thumbnail, TemplateID,
// page destinations anywhere, the annotation list's pages, signature stamp
// pages, custom-tag object references, attachment IDs of GotoA); every file
// a part names is in the package, and every entry name is a plain package
// path. A custom-tag file that is not XML cannot name anything and is only
// noted.
class PackageIntegrity
{
public:
    // True when nothing is wrong; problems receives one line per fault,
    // notes the things worth knowing that are not faults.
    static bool Check(const QByteArray& package, QStringList& problems, QStringList* notes = nullptr);
};

#endif // PACKAGEINTEGRITY_H
