#ifndef OFDXMLPAGEBLOCK_H
#define OFDXMLPAGEBLOCK_H

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

class OfdFileManageBase;
class OfdGraphicsItemParent;
class OfdPageItem;
class OfdXmlPageLayer;
class OfdXmlResManage;
class PageAnnotAppearance;
class XmlNode;

// The page objects of one block, in the order they were parsed.
class OfdPageItemManage
{
public:
    // Appends all of other's objects in their order.
    void AddItem(const QSharedPointer<OfdPageItemManage>& other);
    void AddItem(const QSharedPointer<OfdPageItem>& item) { items.append(item); }
    int GetCount() const { return items.size(); }

    QList<QSharedPointer<OfdPageItem> > items;
};

// Who owns a page block: a page layer or the appearance of an annotation (at
// most one of them). The links are weak: a block that outlives its owner
// answers as if it had none.
class PageBlockParent
{
public:
    void SetParent(const QSharedPointer<OfdXmlPageLayer>& layer) { pageLayer = layer; }
    void SetParent(const QSharedPointer<PageAnnotAppearance>& appearance) { pageAnnot = appearance; }
    bool IsOfdPage() const { return !pageLayer.toStrongRef().isNull(); }
    bool IsOfdAnnot() const { return !pageAnnot.toStrongRef().isNull(); }
    QSharedPointer<OfdXmlPageLayer> GetPageLayer() const { return pageLayer.toStrongRef(); }
    QSharedPointer<PageAnnotAppearance> GetPageAnnot() const { return pageAnnot.toStrongRef(); }

private:
    QWeakPointer<OfdXmlPageLayer> pageLayer;
    QWeakPointer<PageAnnotAppearance> pageAnnot;
};

// Told of a page's pictures as its objects are read, before the objects
// after them are: whoever shows the page can start on a picture early.
class OfdPictureWatch
{
public:
    virtual ~OfdPictureWatch() = default;
    // An "ImageObject" of a layer, outside any composite object, just read;
    // on the thread that reads the page.
    virtual void PictureRead(const QSharedPointer<OfdPageItem>& item) = 0;
};

// How many objects one page may make. Composite objects can refer to units
// that refer to units again, several times at each level, so a small part
// could otherwise expand into billions of objects. Every object and every
// composite expansion takes one; once none is left parsing stops.
class OfdPageItemLimit
{
public:
    static const int MaxPageItems = 200000;

    explicit OfdPageItemLimit(int max = MaxPageItems) : remaining(max) {}
    bool Take();
    bool IsExhausted() const { return remaining <= 0; }

private:
    int remaining;
    bool reported = false;
};

// Turns the content of a layer (or a pattern cell) into page objects: walks
// the children, descends into "PageBlock", expands every "CompositeObject"
// into its composite graphic unit's content (at most 7 composites deep, each
// with its own group around the content's objects; a unit met again inside
// its own expansion is skipped) and makes one object per
// "TextObject", "PathObject" and "ImageObject", all in one flat list.
class OfdXmlPageBlock
{
public:
    OfdXmlPageBlock();
    ~OfdXmlPageBlock();

    void SetCurrent(const QSharedPointer<OfdXmlPageBlock>& self) { current = self; }
    QSharedPointer<OfdXmlPageBlock> GetCurrent() const { return current.toStrongRef(); }

    // Parses the children of node, giving group (null at the top) to the
    // objects made at this level.
    void ParseXml(QSharedPointer<XmlNode>& node, QSharedPointer<OfdGraphicsItemParent> group);
    // Adds a parsed object, unless a number that places it is not finite
    // (OfdPageItem::IsNotFinite); false when it is left out.
    bool AddGraphicUnit(const QSharedPointer<OfdPageItem>& item);
    QSharedPointer<OfdPageItemManage> GetPageItemManage() const { return pageItemManage; }

    void SetParentLayer(const QSharedPointer<OfdXmlPageLayer>& layer);
    void SetParentAnnot(const QSharedPointer<PageAnnotAppearance>& appearance);
    QSharedPointer<PageBlockParent> GetParentBlock() const { return parent; }
    // The owning layer while it lives; null otherwise.
    QSharedPointer<OfdXmlPageLayer> GetParentLayer() const;
    // The owning annotation appearance while it lives; null otherwise.
    QSharedPointer<PageAnnotAppearance> GetParentAnnot() const;
    // The owning layer's DrawParam text, for objects that name none.
    QString GetDrawParamID() const;
    // The document given directly (pattern cells), else the owning layer's,
    // else the owning appearance's.
    void SetFileManage(const QSharedPointer<OfdFileManageBase>& document) { fileManage = document; }
    QSharedPointer<OfdFileManageBase> GetFileManage() const;
    // The resources the block's objects see: those given directly (pattern
    // cells, as their page has them), else the owning layer's page's
    // (OfdXmlPage::GetPageRes); null: the document's alone.
    void SetPageRes(const QSharedPointer<OfdXmlResManage>& resources) { pageRes = resources; }
    QSharedPointer<OfdXmlResManage> GetPageRes() const;
    // The owning layer's page type and page ID; 0 without a layer.
    int GetPageType() const;
    int GetPageRefId() const;

    // Shared by the blocks of one page, so the cap holds for the whole page;
    // a block left alone has a limit of its own.
    void SetItemLimit(const QSharedPointer<OfdPageItemLimit>& limit) { itemLimit = limit; }
    QSharedPointer<OfdPageItemLimit> GetItemLimit() const { return itemLimit; }
    // Told of the block's pictures as they are read; none by default.
    void SetPictureWatch(OfdPictureWatch* watch) { pictureWatch = watch; }

private:
    void ReportNotFinite(const QString& what, int id);

    QWeakPointer<OfdXmlPageBlock> current;
    QSharedPointer<PageBlockParent> parent;
    QSharedPointer<OfdFileManageBase> fileManage;
    QSharedPointer<OfdXmlResManage> pageRes;
    QSharedPointer<OfdPageItemManage> pageItemManage;
    QSharedPointer<OfdPageItemLimit> itemLimit;
    OfdPictureWatch* pictureWatch = nullptr;
    // The composite units being expanded, outermost first.
    QList<int> unitPath;
    bool cycleReported = false;
    bool notFiniteReported = false;
};

#endif // OFDXMLPAGEBLOCK_H
