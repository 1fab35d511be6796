/*
 * Writes a resource part: a Res root with BaseLoc "Res", one container per resource kind made on
 * first use, and one element per resource, whose file is packed and kept for the package. Fonts
 * and color spaces are shared: a key built from the element's canonical text and a SHA-256 of its
 * file maps to the first ID given, so an equal resource added again gets that ID and nothing new
 * is written. Other kinds always get a fresh ID from the creator. GetFileInfo returns the XML
 * part, then media files, then font files.
 */
#include "ofd/writer/ofdcreatorres.h"

#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreator.h"

#include <QCryptographicHash>
#include <QStringList>

#include <algorithm>

namespace {

const QString AttrId = QStringLiteral("ID");
const QString AttrProfile = QStringLiteral("Profile");
const QString AttrBits = QStringLiteral("BitsPerComponent");
const QString ChildFontFile = QStringLiteral("FontFile");
const QString ChildMediaFile = QStringLiteral("MediaFile");
const QString TextTrue = QStringLiteral("true");

struct KindNames
{
    QString container;
    QString element;
};

KindNames NamesOf(EN_OfdResKind kind)
{
    switch (kind) {
    case OfdResKind_Font: return {QStringLiteral("Fonts"), QStringLiteral("Font")};
    case OfdResKind_ColorSpace: return {QStringLiteral("ColorSpaces"), QStringLiteral("ColorSpace")};
    case OfdResKind_DrawParam: return {QStringLiteral("DrawParams"), QStringLiteral("DrawParam")};
    case OfdResKind_MultiMedia: return {QStringLiteral("MultiMedias"), QStringLiteral("MultiMedia")};
    case OfdResKind_CompositeGraphicUnit:
        return {QStringLiteral("CompositeGraphicUnits"), QStringLiteral("CompositeGraphicUnit")};
    }
    // A kind not listed gives empty names.
    return {};
}

bool IsShared(EN_OfdResKind kind)
{
    // Only these two kinds are looked up by key; every other resource is written anew.
    return kind == OfdResKind_Font || kind == OfdResKind_ColorSpace;
}

// Name, attributes in name order, text and children: equal for elements
// that mean the same whatever their attribute order or prefix.
void AppendCanonical(const QSharedPointer<XmlNode>& node, EN_OfdResKind kind, bool top, QString& out)
{
    QStringList attrs;
    for (const NamePair& attr : node->Attributes()) {
        // The top ID is skipped so equal resources match whatever IDs they have; a color space's
        // Profile is skipped because it names a file, and the file's bytes enter the key as a
        // hash.
        if (top && (attr.name == AttrId || (kind == OfdResKind_ColorSpace && attr.name == AttrProfile)))
            continue;
        attrs.append(attr.name + QLatin1Char('=') + attr.value);
    }
    // A color space without BitsPerComponent counts as one with 8, so leaving it out and writing 8
    // give the same key.
    if (top && kind == OfdResKind_ColorSpace && node->GetAttr(AttrBits).isNull())
        attrs.append(AttrBits + QLatin1String("=8"));
    // Sorting the attributes, joined by line breaks, makes their order irrelevant: FamilyName and
    // FontName written in either order give the same text.
    std::sort(attrs.begin(), attrs.end());
    out += node->GetName() + QLatin1Char('(') + attrs.join(QLatin1Char('\n')) + QLatin1String(")[")
           + node->GetText() + QLatin1String("]{");
    for (const QSharedPointer<XmlNode>& child : node->GetChildren()) {
        // A font's FontFile child names its file and is skipped like the ID; the file's content is
        // hashed into the key instead.
        if (top && kind == OfdResKind_Font && child->GetName() == ChildFontFile)
            continue;
        AppendCanonical(child, kind, false, out);
    }
    out += QLatin1Char('}');
}

} // namespace

const QString OfdCreatorRes::BaseLoc = QStringLiteral("Res");

OfdCreatorRes::OfdCreatorRes() = default;
OfdCreatorRes::~OfdCreatorRes() = default;

void OfdCreatorRes::Init()
{
    rootNode->SetName(QStringLiteral("Res"));
    rootNode->AddAttr(QStringLiteral("BaseLoc"), BaseLoc);
    SetOfdNameSpace(rootNode);
    rootNode->ResetNodeId();
}

QSharedPointer<XmlNode> OfdCreatorRes::GetContainer(EN_OfdResKind kind)
{
    bool created = false;
    return rootNode->GetOrCreateChildByName(NamesOf(kind).container, created);
}

QByteArray OfdCreatorRes::ShareKey(EN_OfdResKind kind, const QSharedPointer<XmlNode>& element,
                                   const QByteArray& data, bool hasFile)
{
    // A font without a file gives the kind number, "|", the canonical text and "|-"; with a file,
    // the "-" is the hex SHA-256 of its bytes, so equal attributes over different files give
    // different keys.
    QString text = QString::number(kind) + QLatin1Char('|');
    AppendCanonical(element, kind, true, text);
    QByteArray key = text.toUtf8() + '|';
    key += hasFile ? QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex()
                   : QByteArray("-");
    return key;
}

QSharedPointer<XmlNode> OfdCreatorRes::FontElement(const QSharedPointer<OfdTypeFont>& font)
{
    QSharedPointer<XmlNode> element = XmlNode::Create(NamesOf(OfdResKind_Font).element);
    // An empty ID is added here and set by WriteResource; the key skips it.
    element->AddAttr(AttrId, QString());
    element->AddAttr(QStringLiteral("FamilyName"), font->FamilyName);
    element->AddAttr(QStringLiteral("FontName"), font->FontName);
    if (font->Serif)
        element->AddAttr(QStringLiteral("Serif"), TextTrue);
    if (font->Bold)
        element->AddAttr(QStringLiteral("Bold"), TextTrue);
    if (font->Italic)
        element->AddAttr(QStringLiteral("Italic"), TextTrue);
    return element;
}

int OfdCreatorRes::AddFont(const QSharedPointer<OfdTypeFont>& font)
{
    return AddResource(OfdResKind_Font, FontElement(font), font->FontFile, font->fontData,
                       !font->fontData.isEmpty());
}

int OfdCreatorRes::GetFontId(const QSharedPointer<OfdTypeFont>& font)
{
    // This is a lookup only: it gives 0 when no equal font was added, and nothing is written.
    return sharedIds.value(ShareKey(OfdResKind_Font, FontElement(font), font->fontData,
                                    !font->fontData.isEmpty()),
                           0);
}

QSharedPointer<XmlNode> OfdCreatorRes::AddFont(int id, const QSharedPointer<OfdTypeFont>& font)
{
    const QSharedPointer<XmlNode> element = FontElement(font);
    const bool hasFile = !font->fontData.isEmpty();
    // The key is mapped to the given ID even if it was already known, and the font is written
    // anyway; later lookups give this ID.
    sharedIds.insert(ShareKey(OfdResKind_Font, element, font->fontData, hasFile), id);
    WriteResource(id, OfdResKind_Font, element, font->FontFile, font->fontData, hasFile);
    return element;
}

int OfdCreatorRes::AddColorSpace(const QSharedPointer<OfdTypeColorSpace>& colorSpace)
{
    QSharedPointer<XmlNode> element = XmlNode::Create(NamesOf(OfdResKind_ColorSpace).element);
    element->AddAttr(AttrId, QString());
    element->AddAttr(QStringLiteral("Type"), colorSpace->Type);
    // BitsPerComponent is written only when it differs from the type's default.
    if (colorSpace->BitsPerComponent != OfdTypeColorSpace::DefaultBitsPerComponent)
        element->AddAttr(AttrBits, colorSpace->BitsPerComponent);
    return AddResource(OfdResKind_ColorSpace, element, QString(), QByteArray(), false);
}

int OfdCreatorRes::AddMultiMedia(const QSharedPointer<OfdTypeMultiMedia>& media)
{
    QSharedPointer<XmlNode> element = XmlNode::Create(NamesOf(OfdResKind_MultiMedia).element);
    element->AddAttr(AttrId, QString());
    element->AddAttr(QStringLiteral("Type"), media->Type);
    if (!media->Format.isEmpty())
        element->AddAttr(QStringLiteral("Format"), media->Format);
    // Multimedia always carries a file, even when the data is empty, and is never shared: each
    // call writes a new element and a new file.
    return AddResource(OfdResKind_MultiMedia, element, media->MediaFile, media->mediaData, true);
}

int OfdCreatorRes::AddResource(EN_OfdResKind kind, const QSharedPointer<XmlNode>& element,
                               const QString& fileName, const QByteArray& data, bool hasFile,
                               const QSharedPointer<OfdFileInfo>& stored)
{
    QByteArray key;
    if (IsShared(kind)) {
        // The key is built before an ID is drawn, so a resource already known uses up no ID.
        key = ShareKey(kind, element, data, hasFile);
        const int known = sharedIds.value(key, 0);
        if (known > 0)
            return known;
    }
    const int id = creator->GetNewId();
    WriteResource(id, kind, element, fileName, data, hasFile, stored);
    // The key is recorded only after writing, and only for shared kinds.
    if (IsShared(kind))
        sharedIds.insert(key, id);
    return id;
}

void OfdCreatorRes::AddResourceWithId(int id, EN_OfdResKind kind, const QSharedPointer<XmlNode>& element,
                                      const QString& fileName, const QByteArray& data, bool hasFile)
{
    // No key is recorded, so a later AddFont or AddColorSpace of an equal resource does not find
    // this ID.
    WriteResource(id, kind, element, fileName, data, hasFile);
}

void OfdCreatorRes::WriteResource(int id, EN_OfdResKind kind, const QSharedPointer<XmlNode>& element,
                                  const QString& fileName, const QByteArray& data, bool hasFile,
                                  const QSharedPointer<OfdFileInfo>& stored)
{
    const QString idText = QString::number(id);
    element->SetAttr(AttrId, idText);
    if (hasFile) {
        const QString name = CreateNewFileName(idText, fileName);
        // A stored file is used as it is and only gets its new path; a new file is packed at once,
        // so the save holds its compressed bytes.
        QSharedPointer<OfdFileInfo> file = stored;
        if (file) {
            file->path = GetResFullPath(name);
        } else {
            file = QSharedPointer<OfdFileInfo>::create(GetResFullPath(name), data);
            file->Pack();
        }
        // Fonts name their file in a FontFile child, color spaces in a Profile attribute, and
        // other kinds in a MediaFile child; font files and other files go into separate lists.
        if (kind == OfdResKind_Font) {
            element->SetChild(ChildFontFile, name);
            fontFiles.append(file);
        } else {
            if (kind == OfdResKind_ColorSpace)
                element->SetAttr(AttrProfile, name);
            else
                element->SetChild(ChildMediaFile, name);
            mediaFiles.append(file);
        }
    }
    GetContainer(kind)->AddChild(element, true);
}

QString OfdCreatorRes::GetResFullPath(const QString& name) const
{
    const QString base = rootNode->GetAttr_BaseLoc();
    // With BaseLoc "Res" and the part at "/Doc_0/DocumentRes.xml", "a_5.png" resolves to
    // "/Doc_0/Res/a_5.png".
    return base.isEmpty() ? GetFileFullPath(name) : GetFileFullPath(OfdCombinePath(base, name));
}

QString OfdCreatorRes::SafeFileName(const QString& name)
{
    QString segment = name;
    segment.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A new name has no blanks at its ends (a stored one may).
    segment = segment.section(QLatin1Char('/'), -1).trimmed();
    QString clean;
    for (const QChar ch : qAsConst(segment)) {
        // Control characters, DEL and ":" are dropped: "a:b.png" gives "ab.png".
        if (ch.unicode() >= 0x20 && ch != QLatin1Char(':') && ch.unicode() != 0x7F)
            clean.append(ch);
    }
    bool onlyDots = true;
    for (const QChar ch : qAsConst(clean))
        onlyDots = onlyDots && ch == QLatin1Char('.');
    // A name that ends up empty or made only of dots becomes "res".
    return onlyDots ? QStringLiteral("res") : clean;
}

QString OfdCreatorRes::CreateNewFileName(const QString& id, const QString& name)
{
    const QString clean = SafeFileName(name);
    const int dot = clean.lastIndexOf(QLatin1Char('.'));
    // The ID goes before the last extension: with ID 7, "font.ttf" gives "font_7.ttf", "a.b.c"
    // gives "a.b_7.c" and "noext" gives "noext_7".
    if (dot < 0)
        return QStringLiteral("%1_%2").arg(clean, id);
    return QStringLiteral("%1_%2%3").arg(clean.left(dot), id, clean.mid(dot));
}

QList<QSharedPointer<OfdFileInfo> > OfdCreatorRes::GetFileInfo()
{
    QList<QSharedPointer<OfdFileInfo> > files = OfdCreatorFile::GetFileInfo();
    files.append(mediaFiles);
    files.append(fontFiles);
    return files;
}
