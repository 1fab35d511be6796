/*
 * Reads one resource part and keeps its fonts, draw parameters, multimedia and colour spaces in
 * hashes keyed by their numeric ID. After the base parse it takes BaseLoc from the root, sends
 * each recognised child group to its parser and then resolves font and media file paths against
 * BaseLoc. A part of page type is then cut down to its CompositeGraphicUnits element.
 * GetCompositeGraphicUnit and GetCompositeGraphicUnitIds later search that element by numeric ID.
 */
#include "ofd/model/ofdxmlres.h"

#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/xmlnode.h"

OfdXmlRes::OfdXmlRes() = default;
OfdXmlRes::~OfdXmlRes() = default;

bool OfdXmlRes::PasrseXml(QByteArray bytes)
{
    if (!OfdXml::PasrseXml(bytes))
        return false;
    // BaseLoc must be read before AdjustFontPath and AdjustMultiMediaPath, which build full paths
    // from it.
    baseLoc = nodeHeader->GetAttr_BaseLoc();
    // Children with other names are ignored; a second Fonts group adds to the same hash rather
    // than replacing it.
    for (const QSharedPointer<XmlNode>& child : nodeHeader->GetChildren()) {
        const QString name = child->GetName();
        if (name == OfdXmlName::Fonts)
            ParseFonts(child);
        else if (name == OfdXmlName::DrawParams)
            ParseDrawParams(child);
        else if (name == OfdXmlName::MultiMedias)
            ParseMultiMedias(child);
        else if (name == OfdXmlName::ColorSpaces)
            ParseColorSpaces(child);
    }
    // Runs only after every group is parsed, so each font is resolved exactly once whatever order
    // the groups came in.
    AdjustFontPath();
    AdjustMultiMediaPath();
    if (resType == OfdResType_Page) {
        // The records hold what was read; of the tree a page's part keeps
        // only the composite units, which are read from it when drawn. (The
        // document's parts keep theirs whole: a save copies from them.)
        const QVector<QSharedPointer<XmlNode> > children = nodeHeader->GetChildren();
        // Loops over the copy taken above, because RemoveFromParent changes the parent's child
        // list while the loop runs.
        for (const QSharedPointer<XmlNode>& child : children) {
            if (child->GetName() != QLatin1String("CompositeGraphicUnits"))
                child->RemoveFromParent();
        }
    }
    return true;
}

void OfdXmlRes::ParseFonts(const QSharedPointer<XmlNode>& node)
{
    // Any child of Fonts is a font, whatever producers named it.
    for (const QSharedPointer<XmlNode>& child : node->GetChildren()) {
        QSharedPointer<OfdTypeFont> font = QSharedPointer<OfdTypeFont>::create();
        font->ParseXml(child);
        // QHash::insert replaces an entry with the same key, so of two fonts with ID 3 the later
        // one is kept.
        fonts.insert(font->ID, font);
    }
}

namespace {

// Every child of that name parsed as a record, stored under the ID it read.
template <typename T>
void parseRecords(const QSharedPointer<XmlNode>& node, const QString& name,
                  QHash<int, QSharedPointer<T> >& records)
{
    // Unlike Fonts, only children with the given name become records; others in the group are
    // skipped.
    for (const QSharedPointer<XmlNode>& child : node->GetAllChildByName(name)) {
        QSharedPointer<T> record = QSharedPointer<T>::create();
        record->ParseXml(child);
        records.insert(record->ID, record);
    }
}

} // namespace

void OfdXmlRes::ParseDrawParams(const QSharedPointer<XmlNode>& node)
{
    parseRecords(node, OfdXmlName::DrawParam, drawParams);
}

void OfdXmlRes::ParseMultiMedias(const QSharedPointer<XmlNode>& node)
{
    parseRecords(node, OfdXmlName::MultiMedia, multiMedias);
}

void OfdXmlRes::ParseColorSpaces(const QSharedPointer<XmlNode>& node)
{
    parseRecords(node, OfdXmlName::ColorSpace, colorSpaces);
}

void OfdXmlRes::AdjustFontPath()
{
    for (const QSharedPointer<OfdTypeFont>& font : qAsConst(fonts)) {
        // A font with no FontFile gets no path and no data.
        if (font->FontFile.isEmpty())
            continue;
        font->FontFile = GetOfdFullPath(baseLoc, font->FontFile);
        // Font bytes are loaded now, at parse time, from the resolved path; media files only get
        // their path.
        font->fontData = GetFileContent(font->FontFile);
    }
}

void OfdXmlRes::AdjustMultiMediaPath()
{
    for (const QSharedPointer<OfdTypeMultiMedia>& media : qAsConst(multiMedias)) {
        if (!media->MediaFile.isEmpty())
            media->MediaFile = GetOfdFullPath(baseLoc, media->MediaFile);
    }
}

QSharedPointer<OfdTypeFont> OfdXmlRes::GetFont(const InputFontId& id) const
{
    // QHash::value gives a null pointer for an ID this part lacks.
    return fonts.value(id.fontId);
}

QSharedPointer<OfdTypeMultiMedia> OfdXmlRes::GetMultiMedia(int id) const
{
    return multiMedias.value(id);
}

QSharedPointer<OfdTypeColorSpace> OfdXmlRes::GetColorSpace(int id) const
{
    return colorSpaces.value(id);
}

QList<int> OfdXmlRes::GetCompositeGraphicUnitIds() const
{
    QList<int> ids;
    // With no tree (nothing parsed) the null pointer passes through and an empty list is returned.
    const QSharedPointer<XmlNode> units =
        nodeHeader.isNull() ? nodeHeader : nodeHeader->GetChildByName(QStringLiteral("CompositeGraphicUnits"));
    if (units.isNull())
        return ids;
    for (const QSharedPointer<XmlNode>& unit : units->GetAllChildByName(QStringLiteral("CompositeGraphicUnit")))
        ids.append(OfdHelper::StringToInt(unit->GetAttr_ID()));
    return ids;
}

QSharedPointer<XmlNode> OfdXmlRes::GetCompositeGraphicUnit(int id) const
{
    if (nodeHeader.isNull())
        return QSharedPointer<XmlNode>();
    const QSharedPointer<XmlNode> units =
        nodeHeader->GetChildByName(QStringLiteral("CompositeGraphicUnits"));
    if (units.isNull())
        return QSharedPointer<XmlNode>();
    for (const QSharedPointer<XmlNode>& unit :
         units->GetAllChildByName(QStringLiteral("CompositeGraphicUnit"))) {
        // Linear scan in document order; when IDs repeat, the first unit wins.
        if (OfdHelper::StringToInt(unit->GetAttr_ID()) == id)
            return unit;
    }
    return QSharedPointer<XmlNode>();
}
