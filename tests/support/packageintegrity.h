#ifndef PACKAGEINTEGRITY_H
#define PACKAGEINTEGRITY_H

#include <QByteArray>
#include <QStringList>

// Checks the IDs and references of a written OFD package, reading it with
// Qt's DOM (and custom tag files, which may hold millions of references,
// with its stream reader) rather than the program's own model: within the
// first document
// every ID of a page, template page, resource, page object, layer, block
// and annotation is unique and at most MaxUnitID (a content part several
// pages name is one set of objects, on each of them); every reference names an
// element of the right kind (DrawParam, Relative, Font, ColorSpace,
// DefaultCS, ResourceID, Substitution, ImageMask, Thumbnail, TemplateID,
// page destinations anywhere, the annotation list's pages, signature stamp
// pages, custom-tag object references, attachment IDs of GotoA); every file
// a part names is in the package, and every entry name is a plain package
// path. A custom-tag file that is not XML cannot name anything and is only
// noted. Attachment IDs share the one ID space, and MaxUnitID is at least
// every ID. OFD.xml, Document.xml (with its CommonData, which must hold a
// PageArea), the signature list and every page Area have their elements in
// the order the format's schema fixes. Every part read parses with namespace
// processing (no unbound prefix), has its root in the OFD namespace and uses
// one OFD namespace URI. Parts are read when checked and no further than
// the program's reader reads them: a part larger than it reads, or with an
// element of more attributes than it takes, is not parsed (a fault in the
// package checked, passed over in a source).
class PackageIntegrity
{
public:
    // True when nothing is wrong; problems receives one line per fault,
    // notes the things worth knowing that are not faults.
    static bool Check(const QByteArray& package, QStringList& problems, QStringList* notes = nullptr);
    // Check of a saved copy of every page of source, in order, and each
    // page has the boxes it had in the source (its own Area's, else the
    // document's PageArea's), a PhysicalBox added where it had none; each
    // custom tag file is there with every byte but its ObjectRef elements
    // (read as it comes, whatever its size), parses when the source's did,
    // and keeps in order every reference that named a page and an object of
    // it; every file carried as it is (attachments, the cover, versions'
    // parts and every file they name, other documents' files) has the size
    // and CRC it had (a version's file where its part now names it: the
    // save may give it a new name, the name it leaves to another). Its work
    // grows with the packages, not with pages times the objects of a part
    // they share. The source's entries are found as the program's reader
    // finds them (with or without a leading "/", in another case, "\" for
    // "/"), a version's files also where written with "\", and an
    // attachment list no XML reader reads in full is searched for its
    // files in every encoding it may be in. DocInfo, which a save copies,
    // is held against it only where it differs from the source: what the
    // source had out of the schema's order is noted.
    static bool CheckSavedCopy(const QByteArray& source, const QByteArray& saved, QStringList& problems,
                               QStringList* notes = nullptr);
    // How many times, so far, a text a check found in a part no XML reader
    // reads in full was compared with another it found there (each is
    // kept once).
    static long long TextComparisons();
};

#endif // PACKAGEINTEGRITY_H
