#ifndef OFDXMLRESMANAGE_H
#define OFDXMLRESMANAGE_H

#include "ofd/model/ofdxmlres.h"

#include <QMutex>
#include <QStringList>
#include <QVector>
#include <QWeakPointer>

class OfdFileManageBase;

// Resource parts in reading order; the first part that defines an ID
// answers. The document's manager holds its public parts, then its document
// parts; a page that names resource parts of its own sees a manager of its
// own, with those parts before the document's. pageId is the referring page,
// which does not change the answer: the manager asked is the page's.
class OfdXmlResManage
{
public:
    OfdXmlResManage();
    virtual ~OfdXmlResManage();

    void AddRes(const QSharedPointer<OfdXmlRes>& res);
    // Adds every part of later after those added so far; their draw
    // parameters are looked up in later's own index (a page's manager ends
    // with the document's parts, indexed once for all pages). later gets no
    // more parts.
    void AddResOf(const QSharedPointer<OfdXmlResManage>& later);
    virtual QList<QSharedPointer<OfdXmlRes> > GetResList() const { return resList; }

    virtual QSharedPointer<OfdTypeFont> GetFont(const InputFontId& id) const;
    // The draw parameter with its "Relative" ancestors followed: the chain
    // ends at a parent that is missing or already in it. The same object on
    // every call. A parameter is merged once with its parent's merged form,
    // so a chain costs one step per parameter however many ask for it.
    virtual QSharedPointer<OfdTypeDrawParam> GetDrawParam(int id, int pageId) const;
    virtual QSharedPointer<OfdTypeMultiMedia> GetMultiMedia(int id, int pageId) const;
    virtual QSharedPointer<XmlNode> GetCompositeGraphicUnit(int id, int pageId) const;
    virtual QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id) const;

    // For tests: the merges of a draw parameter with an ancestor made so far.
    virtual int GetDrawParamMerges() const;

private:
    // The draw parameter as its part defines it; locked by drawParamsLock.
    QSharedPointer<OfdTypeDrawParam> FindDrawParam(int id) const;

    QList<QSharedPointer<OfdXmlRes> > resList;
    // The parts from index laterFrom on are laterParts'.
    QSharedPointer<OfdXmlResManage> laterParts;
    int laterFrom = -1;
    // The draw parameters of the parts before laterFrom (all of them without
    // laterParts), the first part's for an ID; made on first request.
    mutable QHash<int, QSharedPointer<OfdTypeDrawParam> > ownDrawParams;
    mutable bool ownDrawParamsIndexed = false;
    // Draw parameters with their ancestors merged in, by ID (null when none);
    // page objects may be read on several threads at once.
    mutable QHash<int, QSharedPointer<OfdTypeDrawParam> > drawParams;
    mutable int drawParamMerges = 0;
    mutable QMutex drawParamsLock;
};

// The resources of a page that names resource parts of its own, as its
// objects see them: the answers of the manager of those parts (made by
// OfdFileManageBase::GetPageResManage), each kept once it was given. The
// manager, and with it the parts, is held while the page is read and its
// objects are made; once they are (LetGoParts), the page keeps the answers
// its objects asked for, the fonts, pictures and colour spaces of its own
// parts, and which composite units they define. A question asked later for
// an ID they lack is answered by the document's parts; one for a draw
// parameter or a unit they define takes the manager back from the
// document, which reads the parts again when no page holds them. A part of
// tens of megabytes thus stays while its page is worked on, not while it is
// kept.
class OfdPageResManage : public OfdXmlResManage
{
public:
    // paths: the package paths the page names, as given to
    // GetPageResManage, which made parts.
    OfdPageResManage(const QSharedPointer<OfdXmlResManage>& parts, const QStringList& paths,
                     const QSharedPointer<OfdFileManageBase>& document);
    ~OfdPageResManage() override;

    // The parts are no longer held by this page; the answers and the small
    // records of its own parts stay.
    void LetGoParts();

    // The parts' own list while they are alive; empty once they went.
    QList<QSharedPointer<OfdXmlRes> > GetResList() const override;
    QSharedPointer<OfdTypeFont> GetFont(const InputFontId& id) const override;
    QSharedPointer<OfdTypeDrawParam> GetDrawParam(int id, int pageId) const override;
    QSharedPointer<OfdTypeMultiMedia> GetMultiMedia(int id, int pageId) const override;
    QSharedPointer<XmlNode> GetCompositeGraphicUnit(int id, int pageId) const override;
    QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id) const override;
    int GetDrawParamMerges() const override;

private:
    // Draw parameters have no entry: a chain may lead from the document's
    // parts into the page's.
    enum Kind { Font, MultiMedia, ColorSpace, Unit, DrawParam };

    bool OwnPartsDefine(Kind kind, int id) const;
    // The manager of the parts while they are alive; with readAgain, else
    // the document's again (null when the document is gone). Locked.
    QSharedPointer<OfdXmlResManage> Parts(bool readAgain) const;
    // The answer kept under id, else asked and kept. Locked.
    template <typename T, typename AskParts, typename AskDocument>
    QSharedPointer<T> Answer(QHash<int, QSharedPointer<T> >& answers, Kind kind, int id, AskParts askParts,
                             AskDocument askDocument) const;

    QSharedPointer<OfdXmlResManage> heldParts;
    mutable QWeakPointer<OfdXmlResManage> parts;
    QStringList paths;
    QWeakPointer<OfdFileManageBase> document;
    // The composite units the page's own parts define, sorted.
    QVector<int> ownUnitIds;
    // By ID, null answers too: a part read again for an ID it lacks would
    // be read again at every paint.
    mutable QHash<int, QSharedPointer<OfdTypeFont> > fonts;
    mutable QHash<int, QSharedPointer<OfdTypeDrawParam> > drawParams;
    mutable QHash<int, QSharedPointer<OfdTypeMultiMedia> > multiMedias;
    mutable QHash<int, QSharedPointer<XmlNode> > units;
    mutable QHash<int, QSharedPointer<OfdTypeColorSpace> > colorSpaces;
    mutable QMutex answersLock;
};

#endif // OFDXMLRESMANAGE_H
