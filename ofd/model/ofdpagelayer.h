#ifndef OFDPAGELAYER_H
#define OFDPAGELAYER_H

#include <QList>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

class OfdFileManageBase;
class OfdPageItemLimit;
class OfdPictureWatch;
class OfdPageItemManage;
class OfdTemplateInfo;
class OfdXmlPage;
class OfdXmlPageBlock;
class XmlNode;

// The "Area" of a fully parsed page: its PhysicalBox in millimetres (the
// last one when there are several), all zero when there is none.
class OfdTypePageArea
{
public:
    void ParseXml(QSharedPointer<XmlNode>& node);
    QRectF GetPhysicalBox() const { return physicalBox; }

private:
    QRectF physicalBox;
};

// One "Layer" of a page or template page, with one root block that holds its
// objects. type and drawParam are read directly: the layer's stacking slot
// comes from OfdPageInfo::GetGraphicsLayerIndex(page type, type), and objects
// that name no draw parameter use drawParam.
class OfdXmlPageLayer
{
public:
    OfdXmlPageLayer();
    ~OfdXmlPageLayer();

    void SetCurrent(const QSharedPointer<OfdXmlPageLayer>& self) { current = self; }
    void SetXmlPage(const QSharedPointer<OfdXmlPage>& xmlPage) { page = xmlPage; }
    QSharedPointer<OfdXmlPage> GetPage() const { return page.toStrongRef(); }
    // Objects of all layers of a page count against one limit.
    void SetItemLimit(const QSharedPointer<OfdPageItemLimit>& limit) { itemLimit = limit; }
    void SetPictureWatch(OfdPictureWatch* watch) { pictureWatch = watch; }

    // Reads ID, DrawParam and Type ("Body" when absent) and parses the
    // layer's content into its block.
    void ParseXml(QSharedPointer<XmlNode>& node);

    // The page's type (0 page, 1 template page) and ID; 0 when it is gone.
    int GetPageType() const;
    int GetPageRefId() const;
    QSharedPointer<OfdFileManageBase> GetFileManage() const;
    int GetID() const { return id; }
    QSharedPointer<XmlNode> GetXmlNode() const { return node; }
    QSharedPointer<OfdXmlPageBlock> GetPageBlock() const { return pageBlock; }
    // The layer's objects in document order; null without a block.
    QSharedPointer<OfdPageItemManage> GetPageItemManage() const;

    QString type;
    QString drawParam;

private:
    QWeakPointer<OfdXmlPageLayer> current;
    QWeakPointer<OfdXmlPage> page;
    QSharedPointer<XmlNode> node;
    int id = 0;
    QSharedPointer<OfdXmlPageBlock> pageBlock;
    QSharedPointer<OfdPageItemLimit> itemLimit;
    OfdPictureWatch* pictureWatch = nullptr;
};

// What a page's full parse yields: its area, its template references and its
// layers, each in document order.
class OfdXmlPageLayerGroup
{
public:
    void SetPageArea(const QSharedPointer<OfdTypePageArea>& area) { pageArea = area; }
    // Null when the page has no "Area".
    QSharedPointer<OfdTypePageArea> GetPageArea() const { return pageArea; }
    void AppendLayer(const QSharedPointer<OfdXmlPageLayer>& layer) { layers.append(layer); }
    void AppendTemplateInfo(const QSharedPointer<OfdTemplateInfo>& info) { templateInfos.append(info); }
    QList<QSharedPointer<OfdXmlPageLayer> > GetLayers() const { return layers; }
    QList<QSharedPointer<OfdTemplateInfo> > GetTemplateInfos() const { return templateInfos; }
    // A new collection of all objects, layer after layer.
    QSharedPointer<OfdPageItemManage> GetPageItemManage() const;

private:
    QSharedPointer<OfdTypePageArea> pageArea;
    QList<QSharedPointer<OfdXmlPageLayer> > layers;
    QList<QSharedPointer<OfdTemplateInfo> > templateInfos;
};

#endif // OFDPAGELAYER_H
