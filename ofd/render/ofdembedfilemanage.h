#ifndef OFDEMBEDFILEMANAGE_H
#define OFDEMBEDFILEMANAGE_H

#include <QByteArray>
#include <QHash>
#include <QSharedPointer>
#include <QString>

class OfdFileManageBase;

// One embedded font file of a document, as registered for drawing text.
class EmbedFontInfo
{
public:
    // The id of an entry that holds no registration.
    enum { NotRegistered = -1 };

    // The family the file is registered under; empty when it is not.
    QString family;
    // QFontDatabase application-font id, or the value above.
    int fontId = NotRegistered;
};

// Registers the embedded font files of one document with Qt's application
// font database, the first time each file's family is asked for, and removes
// the registrations when the document goes.
//
// A family handed out here names this file alone: a file whose family the
// database already knows (an installed font, another document's file, an
// earlier file of this one) or that the font mapping table substitutes
// ("SimSun", "Arial", ...) is not kept registered, since Qt would then pick
// one of the same-named fonts at random and every other text naming that
// family would draw from this subset. Such files answer an empty family;
// their characters are drawn from the file itself through the document's
// EmbeddedFontManage. GUI thread only.
class OfdEmbedFileManage
{
public:
    OfdEmbedFileManage();
    ~OfdEmbedFileManage();

    void SetOfdFile(OfdFileManageBase* document) { ofdFile = document; }

    // The family to draw that font file with; empty when the file is missing,
    // rejected, names no family or its family is not its own (see above).
    // Answered once per path for the document's lifetime.
    QString GetFontFromEmbedFile(const QString& path);
    // The font file's bytes, as the package reader caches them; asking for
    // them leaves the family's entry alone.
    QByteArray GetFontFromEmbedFileData(const QString& path);
    // Reads and registers one file; false when no family results.
    bool GetFontFromEmbedFileInner(const QString& path, EmbedFontInfo& info);

private:
    OfdFileManageBase* ofdFile = nullptr;
    QHash<QString, QSharedPointer<EmbedFontInfo> > fonts;

    OfdEmbedFileManage(const OfdEmbedFileManage&) = delete;
    OfdEmbedFileManage& operator=(const OfdEmbedFileManage&) = delete;
};

#endif // OFDEMBEDFILEMANAGE_H
