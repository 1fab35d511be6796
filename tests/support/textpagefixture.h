#ifndef TEXTPAGEFIXTURE_H
#define TEXTPAGEFIXTURE_H

#include <QByteArray>
#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class OfdFileManage;

// Pages of text in DejaVu Sans, embedded: every character sits in a cell 5
// mm wide, so where each one lands is known in advance.
class TextPageFixture
{
public:
    // Where the installed DejaVu Sans lies (fonts-dejavu-core) and its bytes.
    static QString DejaVuPath();
    static QByteArray DejaVu();
    // A line of text whose Boundary starts at 10 mm and top mm, 80 × 10 mm;
    // size 6 mm, baseline 7 mm below the top; attrs go on the TextObject.
    static QString Line(int id, double top, const QString& characters, const QString& attrs = QString());
    // One text object (ID 3, Boundary 0 10 60 40) of a TextCode per line,
    // the first baseline 5 mm below its top and the next ones spacing mm
    // apart, characters of size mm in cells as wide.
    static QString LinesOfOneObject(const QStringList& lines, double size, double spacing);
    // A 100 × 60 mm page: "Hello World" (object 4, top 10 mm) and "Second
    // line" (object 3, top 30 mm), the second line first in the file unless
    // asked otherwise, and a red square at 10..30 × 45..55 mm (object 6)
    // whose click goes to page 2, 5 mm from its top.
    static QString TwoLines(bool secondLineFirst = true);
    // The entries of a package of those pages (the elements inside
    // ofd:Page), with the font as resource 5 and the document's elements
    // after its pages (an outline) from documentExtra.
    static QMap<QString, QByteArray> Package(const QStringList& pageInners,
                                            const QString& documentExtra = QString());
    // That package, opened.
    static QSharedPointer<OfdFileManage> Open(const QStringList& pageInners);
};

#endif // TEXTPAGEFIXTURE_H
