#ifndef OFDXMLRES_H
#define OFDXMLRES_H

#include "ofd/model/ofdfileparam.h"
#include "ofd/model/ofdxml.h"

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>

class OfdTypeColorSpace;
class OfdTypeDrawParam;
class OfdTypeFont;
class OfdTypeMultiMedia;

// The key of a font lookup.
class InputFontId
{
public:
    explicit InputFontId(int id) : fontId(id) {}
    int fontId;
};

// One resource part (PublicRes or DocumentRes): fonts, draw parameters,
// multimedia and colour spaces by ID, and its tree for the composite graphic
// units. Font and media references are resolved against the part's BaseLoc;
// font files are read while the part is parsed, media files are not.
class OfdXmlRes : public OfdXml
{
public:
    OfdXmlRes();
    ~OfdXmlRes() override;

    void SetResType(EN_OfdResType type) { resType = type; }
    // False without a root element; the part then has no resources.
    bool PasrseXml(QByteArray bytes) override;

    // A later resource with the same ID replaces the earlier one.
    void ParseFonts(const QSharedPointer<XmlNode>& node);
    void ParseDrawParams(const QSharedPointer<XmlNode>& node);
    void ParseMultiMedias(const QSharedPointer<XmlNode>& node);
    void ParseColorSpaces(const QSharedPointer<XmlNode>& node);
    void AdjustFontPath();
    void AdjustMultiMediaPath();

    // Null when this part does not define the ID.
    QSharedPointer<OfdTypeFont> GetFont(const InputFontId& id) const;
    QSharedPointer<OfdTypeMultiMedia> GetMultiMedia(int id) const;
    QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id) const;
    // The element as written; its ID is read as a number like every other.
    QSharedPointer<XmlNode> GetCompositeGraphicUnit(int id) const;

    EN_OfdResType GetResType() const { return resType; }
    const QHash<int, QSharedPointer<OfdTypeFont> >& GetFonts() const { return fonts; }
    const QHash<int, QSharedPointer<OfdTypeDrawParam> >& GetDrawParams() const { return drawParams; }
    const QHash<int, QSharedPointer<OfdTypeMultiMedia> >& GetMultiMedias() const { return multiMedias; }
    const QHash<int, QSharedPointer<OfdTypeColorSpace> >& GetColorSpaces() const { return colorSpaces; }
    // The IDs GetCompositeGraphicUnit finds, in the part's order.
    QList<int> GetCompositeGraphicUnitIds() const;
    bool HasMultiMedia() const { return !multiMedias.isEmpty(); }

private:
    QString baseLoc;
    EN_OfdResType resType = OfdResType_Public;
    QHash<int, QSharedPointer<OfdTypeFont> > fonts;
    QHash<int, QSharedPointer<OfdTypeDrawParam> > drawParams;
    QHash<int, QSharedPointer<OfdTypeMultiMedia> > multiMedias;
    QHash<int, QSharedPointer<OfdTypeColorSpace> > colorSpaces;
};

#endif // OFDXMLRES_H
