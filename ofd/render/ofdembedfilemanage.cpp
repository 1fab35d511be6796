/*
 * Registers a document's embedded font files with Qt's application font database and hands back
 * the family to draw each one with. GetFontFromEmbedFile keeps one EmbedFontInfo per path in the
 * fonts hash and fills it through GetFontFromEmbedFileInner. That method reads the bytes through
 * the document given to SetOfdFile and takes a snapshot of the known families before it registers
 * the file. It backs the registration out when the family clashes with a known or mapped name. The
 * destructor clears OfdGraphicsText's cached faces when any registration stands, then removes the
 * stored registrations.
 */
#include "ofd/render/ofdembedfilemanage.h"
#include "common/logcategories.h"

#include "common/fontmapping.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/render/ofdgraphicstext.h"

#include <QDebug>
#include <QFontDatabase>
#include <QSet>
#include <QStringList>

namespace {

// Case-folded names the database knows, with a foundry suffix cut off, so a clash is found however
// the family is listed; for example "Arial [Monotype]" is stored as "arial".
QSet<QString> knownFamilies()
{
    QSet<QString> known;
    const QStringList families = QFontDatabase().families();
    for (QString family : families) {
        // A family offered by several foundries is listed as "Family [Foundry]".
        if (family.endsWith(QLatin1Char(']'))) {
            // Requiring open > 0 keeps a name that would otherwise be cut down to nothing.
            const int open = family.lastIndexOf(QLatin1String(" ["));
            if (open > 0)
                family.truncate(open);
        }
        known.insert(family.toCaseFolded());
    }
    return known;
}

} // namespace

OfdEmbedFileManage::OfdEmbedFileManage() = default;

OfdEmbedFileManage::~OfdEmbedFileManage()
{
    // ForgetFaces runs only when at least one entry holds a registration, and it runs before any
    // registration is removed.
    bool registered = false;
    for (const QSharedPointer<EmbedFontInfo>& info : qAsConst(fonts))
        registered = registered || info->fontId != EmbedFontInfo::NotRegistered;
    if (registered)
        OfdGraphicsText::ForgetFaces();
    for (const QSharedPointer<EmbedFontInfo>& info : qAsConst(fonts))
        QFontDatabase::removeApplicationFont(info->fontId);
    fonts.clear();
}

QString OfdEmbedFileManage::GetFontFromEmbedFile(const QString& path)
{
    // operator[] inserts a null pointer for a new path, so a failed load is stored as well; the
    // file is never read again, and later calls get the entry's empty family.
    QSharedPointer<EmbedFontInfo>& info = fonts[path];
    if (info.isNull()) {
        info = QSharedPointer<EmbedFontInfo>::create();
        GetFontFromEmbedFileInner(path, *info);
    }
    return info->family;
}

QByteArray OfdEmbedFileManage::GetFontFromEmbedFileData(const QString& path)
{
    return ofdFile ? ofdFile->GetFileContent(path) : QByteArray();
}

bool OfdEmbedFileManage::GetFontFromEmbedFileInner(const QString& path, EmbedFontInfo& info)
{
    // This is reset first so that every early return leaves the entry marked unregistered.
    info.fontId = EmbedFontInfo::NotRegistered;
    const QByteArray bytes = ofdFile ? ofdFile->GetFileContent(path) : QByteArray();
    if (bytes.isEmpty())
        return false;

    // The snapshot is taken before the add, because afterwards the new family would always appear
    // known.
    const QSet<QString> before = knownFamilies();
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    if (id == -1) {
        qCDebug(lcRender) << "load font file fail:" << path;
        return false;
    }
    info.fontId = id;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // The id stays in info, so the destructor still removes this registration.
    if (families.isEmpty())
        return false;

    const QString family = families.first();
    // Only the first family the file registers is checked and kept.
    if (before.contains(family.toCaseFolded()) || FontMapping::IsMappedName(family)) {
        qCDebug(lcRender) << "embedded font family already in use:" << family << path;
        QFontDatabase::removeApplicationFont(id);
        info.fontId = EmbedFontInfo::NotRegistered;
        return false;
    }
    info.family = family;
    return true;
}
