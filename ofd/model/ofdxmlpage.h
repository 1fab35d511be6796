#ifndef OFDXMLPAGE_H
#define OFDXMLPAGE_H

#include "ofd/model/ofdfileparam.h"
#include "ofd/model/ofdxml.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSharedPointer>
#include <QWeakPointer>

#include <memory>

class OfdLaterEntry;
class OfdPageInfo;
class OfdPageItemLimit;
class OfdPictureWatch;
class OfdPageItemManage;
class OfdPageResManage;
class OfdTemplateInfoGroup;
class OfdXmlPageLayerGroup;
class OfdXmlResManage;
class XmlNode;
class XmlTreeAhead;

// The content part of one page or template page, parsed in two stages, each
// at most once and never retried:
// - the quick parse (pages, while the document opens) keeps only the root's
//   "Area" and "Template" children: page boxes and template references;
// - the full parse (first display, export or extraction) builds the layer
//   group with the page area, the template references and the layers down to
//   the page objects.
// Content that is missing or does not parse leaves the page empty: zero page
// box, no template references, no layers and an empty object collection.
// The content bytes are let go once the full parse has read them (or, for
// pages of an opened package, once the quick parse has). A page of an opened
// package also lets go of its full parse once no scene draws it any more
// (see HoldContent), and parses its content again when it is shown again.
// Pages whose Page elements name one content part share one parse of it
// (ShareContentOf).
class OfdXmlPage : public OfdXml
{
public:
    // Where the parse of a part named by several pages stays once no scene
    // holds it: one such parse per document, the one let go last, so that
    // pages of one part shown or exported one after another parse it once,
    // and a document of many such parts keeps no more than one of them.
    class KeptParse
    {
    public:
        QWeakPointer<OfdXmlPage> page;
    };

    OfdXmlPage();
    ~OfdXmlPage() override;

    // A page part of the document with its self link, page info and content
    // bytes set; nothing is parsed yet.
    static QSharedPointer<OfdXmlPage> Create(const QSharedPointer<OfdFileManageBase>& document,
                                             const QSharedPointer<OfdPageInfo>& info,
                                             const QByteArray& bytes);
    // The same with the content still to be read from the package: read by
    // whichever parse first needs it (on a worker when read ahead).
    static QSharedPointer<OfdXmlPage> Create(const QSharedPointer<OfdFileManageBase>& document,
                                             const QSharedPointer<OfdPageInfo>& info,
                                             const OfdLaterEntry& content);

    // This page's Page element names the content part that first's names
    // (first being an earlier page): its boxes, template references, layers
    // and objects are first's, parsed once for both, and holding or letting
    // go of its content holds or lets go of first's. The parse stays in kept
    // after the last holder lets go. Set before any parse, on both pages'
    // thread.
    void ShareContentOf(const QSharedPointer<OfdXmlPage>& first, const QSharedPointer<KeptParse>& kept);

    void SetCurrent(const QSharedPointer<OfdXmlPage>& self) { current = self; }
    QSharedPointer<OfdXmlPage> GetCurrent() const { return current.toStrongRef(); }
    void SetPageInfo(const QSharedPointer<OfdPageInfo>& info, const QByteArray& bytes);
    QSharedPointer<OfdPageInfo> GetPageInfo() const { return pageInfo; }

    // EN_OfdPageType; 0 without page info.
    int GetPageType() const;
    // Position among the document's pages; -1 without page info.
    int GetPageIndex() const;
    // The page's ID as a number (0 when it is none); for a template page its
    // template ID.
    int GetPageRefId() const;
    int GetTemplateId() const { return GetPageRefId(); }

    // The quick parse. Without keepContent the content bytes go once it has
    // read them, and the full parse reads them again from the document (the
    // page info's content path): a page of a large package keeps only its
    // boxes and template references until it is shown.
    void ParseInitPage(bool keepContent = true);
    bool IsInitParsed() const { return ContentOwner().isInitParsed; }
    // The page's own box of that type from the quick parse (the first such
    // element, depth first); all zero without one and for template pages.
    QRectF GetPageArea(EN_OFD_AreaType area) const;
    // Before the full parse: the quick parse's references, a template ID
    // listed once (null without any); after it: every layer group's
    // references (the same objects on every call), never null.
    QSharedPointer<OfdTemplateInfoGroup> GetInitTemplateInfos() const;
    QSharedPointer<OfdTemplateInfoGroup> GetTemplateInfos() const;

    void ParseFullPage();
    bool IsFullParsed() const { return ContentOwner().isFullParsed; }
    // Told of the pictures of the page's layers as the full parse reads
    // them; none by default. The watch must outlive the parses it sees.
    void SetPictureWatch(OfdPictureWatch* watch);
    // Starts reading the page's XML into its tree on a worker thread when
    // it is not parsed yet; the next ParseFullPage takes the tree from
    // there (waiting for it, or reading it itself when the worker has not
    // begun) instead of reading it again.
    void ParseXmlAhead();
    // A tree read ahead is not read yet.
    bool IsReadingAhead() const;
    // The resources the page's objects see when the page names resource
    // parts of its own (its PageRes elements): those parts, then the
    // document's. Null before the full parse and when the page names none
    // that could be read: its objects see the document's resources.
    QSharedPointer<OfdXmlResManage> GetPageRes() const;
    // Once the page's objects are made (and their resources looked up) the
    // page keeps only the resources they use, not the parts it names: a
    // page may name a part of tens of megabytes, and a view keeps many pages
    // built. Nothing changes for a page that names none.
    void LetGoPageResParts();
    // Empty before the full parse and for content that does not parse.
    QList<QSharedPointer<OfdXmlPageLayerGroup> > GetLayerGroupList() const { return ContentOwner().layerGroups; }
    // All the page's objects, layer after layer; empty (never null) before
    // the full parse or without layers. The page keeps the collection, so
    // iterating GetPageItemManage()->items directly is safe.
    QSharedPointer<OfdPageItemManage> GetPageItemManage() const { return ContentOwner().pageItems; }

    // A scene that made items from the page's objects holds its content
    // until it drops them. When the last holder lets go, a page whose content
    // can be read again from the package returns to its state before the
    // full parse: layers, objects and tree go (a text-heavy page keeps tens
    // of kilobytes in them), and the next ParseFullPage reads the content
    // again. Pages given their bytes directly keep their full parse.
    void HoldContent();
    void LetGoContent();
    int GetContentHolders() const { return ContentOwner().contentHolders; }

private:
    // The page whose parse this one shows: itself, or the page it shares.
    const OfdXmlPage& ContentOwner() const { return contentOwner.isNull() ? *this : *contentOwner; }
    // Back to the state before the full parse, unless someone holds it.
    void DropFullParse();
    // The content bytes not read yet are read now.
    void ReadContentLater();
    // The resource parts the full tree's PageRes elements name.
    void ReadPageRes();
    void ParsePageTemplate(const QSharedPointer<OfdXmlPageLayerGroup>& group,
                           QSharedPointer<XmlNode> node);
    void ParsePageContent(const QSharedPointer<OfdXmlPageLayerGroup>& group,
                          const QSharedPointer<XmlNode>& node);

    QWeakPointer<OfdXmlPage> current;
    QSharedPointer<OfdPageInfo> pageInfo;
    QByteArray contentData;
    // The content bytes, not read yet (pages made with Create's entry; held
    // apart, as most pages have none).
    std::unique_ptr<OfdLaterEntry> contentLater;
    // The content bytes were let go after the quick parse.
    bool contentReleased = false;
    // The tree being read by ParseXmlAhead, until ParseFullPage takes it.
    QSharedPointer<XmlTreeAhead> treeAhead;
    // From the quick parse: the first box of each EN_OFD_AreaType (all zero
    // when there is none) and the root's Template elements.
    static const int AreaTypeCount = 4;
    QRectF initBoxes[AreaTypeCount];
    QList<QSharedPointer<XmlNode> > initTemplates;
    bool isInitParsed = false;
    bool isFullParsed = false;
    QList<QSharedPointer<OfdXmlPageLayerGroup> > layerGroups;
    QSharedPointer<OfdPageResManage> pageRes;
    QSharedPointer<OfdPageItemManage> pageItems;
    // One cap on the objects of all layers of the page.
    QSharedPointer<OfdPageItemLimit> itemLimit;
    OfdPictureWatch* pictureWatch = nullptr;
    int contentHolders = 0;
    // The earlier page of the same content part whose parse this page shows.
    QSharedPointer<OfdXmlPage> contentOwner;
    // Set on a page whose part later pages share.
    QSharedPointer<KeptParse> keptParse;
};

#endif // OFDXMLPAGE_H
