#ifndef OFDFIXTURE_H
#define OFDFIXTURE_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class OfdFileManage;

// Small OFD packages for tests, opened the way the document view opens them.
class OfdFixture
{
public:
    // OFD.xml with one DocBody per DocRoot; the first names the signature
    // list when one is given.
    static QByteArray RootXml(const QStringList& docRoots, const QString& signatures = QString());
    // The elements given, wrapped in an ofd:Document root.
    static QByteArray DocumentXml(const QString& inner);
    // The elements given, wrapped in an ofd:Page root (a content part).
    static QByteArray PageXml(const QString& inner);
    // The elements given, wrapped in an ofd:Res root with BaseLoc "Res".
    static QByteArray ResXml(const QString& inner);
    // A package of one document: a default PhysicalBox of 0 0 210 297, the
    // resource part "Doc_0/Res.xml" when resInner is given, the common data
    // extra (template pages; a MaxUnitID in it goes first, where the format
    // has it), one page per content, IDs 1, 2, ... at
    // "Doc_0/Pages/Page_N/Content.xml", and the document's elements after
    // its pages (annotation, attachment or tag lists) from documentExtra.
    static QMap<QString, QByteArray> Package(const QStringList& pageInners,
                                            const QString& resInner = QString(),
                                            const QString& commonExtra = QString(),
                                            const QString& documentExtra = QString());

    // Signs the package of Package() for show: one signature (Type "Seal")
    // at "Doc_0/Signs/Sign_0" with a stamp on each page ID given, a check
    // value "AAAA" for Document.xml, and stand-in seal and signed value files.
    // Nothing in it verifies.
    static void AddSignature(QMap<QString, QByteArray>& entries, const QList<int>& stampedPageIds);

    // Opens the package of these entries as document `index`; ok receives
    // what ParseFile answered.
    static QSharedPointer<OfdFileManage> Open(const QMap<QString, QByteArray>& entries,
                                              int index = 0, bool* ok = nullptr);
    static QSharedPointer<OfdFileManage> OpenPackage(const QByteArray& package, int index = 0,
                                                     bool* ok = nullptr);
    static QSharedPointer<OfdFileManage> OpenFile(const QString& path, bool* ok = nullptr);

    // A document without pages whose public resources declare one font per
    // file given: Font ID i + 1 with its file at "Doc_0/Res/font_<i + 1>.ttf".
    static QMap<QString, QByteArray> FontPackage(const QList<QByteArray>& fontFiles);
    // count spellings of a package path that differ in letter case only,
    // the first all lower case (fewer when it has too few letters).
    static QStringList LetterCaseSpellings(const QString& path, int count);
};

#endif // OFDFIXTURE_H
