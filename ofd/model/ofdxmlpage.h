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
class OfdXmlPage : public OfdXml
{
public:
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
    bool IsInitParsed() const { return isInitParsed; }
    // The page's own box of that type from the quick parse (the first such
    // element, depth first); all zero without one and for template pages.
    QRectF GetPageArea(EN_OFD_AreaType area) const;
    // Before the full parse: the quick parse's references, a template ID
    // listed once (null without any); after it: every layer group's
    // references (the same objects on every call), never null.
    QSharedPointer<OfdTemplateInfoGroup> GetInitTemplateInfos() const;
    QSharedPointer<OfdTemplateInfoGroup> GetTemplateInfos() const;

    void ParseFullPage();
    bool IsFullParsed() const { return isFullParsed; }
    // Told of the pictures of the page's layers as the full parse reads
    // them; none by default. The watch must outlive the parses it sees.
    void SetPictureWatch(OfdPictureWatch* watch) { pictureWatch = watch; }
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
    QSharedPointer<OfdXmlResManage> GetPageRes() const { return pageRes; }
    // Empty before the full parse and for content that does not parse.
    QList<QSharedPointer<OfdXmlPageLayerGroup> > GetLayerGroupList() const { return layerGroups; }
    // All the page's objects, layer after layer; empty (never null) before
    // the full parse or without layers. The page keeps the collection, so
    // iterating GetPageItemManage()->items directly is safe.
    QSharedPointer<OfdPageItemManage> GetPageItemManage() const { return pageItems; }

    // A scene that made items from the page's objects holds its content
    // until it drops them. When the last holder lets go, a page whose content
    // can be read again from the package returns to its state before the
    // full parse: layers, objects and tree go (a text-heavy page keeps tens
    // of kilobytes in them), and the next ParseFullPage reads the content
    // again. Pages given their bytes directly keep their full parse.
    void HoldContent() { ++contentHolders; }
    void LetGoContent();
    int GetContentHolders() const { return contentHolders; }

private:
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
    QSharedPointer<OfdXmlResManage> pageRes;
    QSharedPointer<OfdPageItemManage> pageItems;
    // One cap on the objects of all layers of the page.
    QSharedPointer<OfdPageItemLimit> itemLimit;
    OfdPictureWatch* pictureWatch = nullptr;
    int contentHolders = 0;
};

#endif // OFDXMLPAGE_H
