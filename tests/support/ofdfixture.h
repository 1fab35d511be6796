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
};

#endif // OFDFIXTURE_H
