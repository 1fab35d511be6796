#ifndef OFDSIGNATURELIST_H
#define OFDSIGNATURELIST_H

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

#include <functional>

class OfdFileManageBase;
class OfdGraphicsItem;
class OfdStampAnnotDetail;
class OfdXmlSignature;

// The outcome of checking every signature of a document; the view chooses
// the words.
enum EN_SignCheckResult {
    SignCheckResult_NoSignature = 0,
    SignCheckResult_Passed = 1,
    SignCheckResult_Failed = 2,
    // None failed, but some could not be checked (an algorithm or a kind of
    // signature this reader does not verify, signatures left unread).
    SignCheckResult_Unverifiable = 3,
};

// A document's signature list as the model and the renderer use it. The
// signature parts are read and verified by the signing layer above the
// model, which implements this and installs its maker once (SetMaker): the
// model only hands it the list part. Without a maker a document has no
// signatures.
class OfdSignatureList
{
public:
    // The list of the document's "Signatures.xml" part at that path (bytes
    // as read, empty when missing); null for none.
    using Maker = std::function<QSharedPointer<OfdSignatureList>(const QSharedPointer<OfdFileManageBase>& document,
                                                                 int documentIndex, const QString& path,
                                                                 const QByteArray& bytes)>;

    virtual ~OfdSignatureList() {}

    // Most signatures one document's list may hold (1000 unless set): each
    // is read and verified while the document opens and shown in the verify
    // command's list. Real documents carry a handful (each signature covers
    // every earlier one); a list past this is a hostile package, and the
    // signatures after the first this many are not read.
    static int MaxSignatures();
    static void SetMaxSignatures(int count);

    // Appends, in list order, the signatures with a stamp on the page of
    // that ID (any stamp when pageId <= 0); the list's size afterwards.
    virtual int GetSignature(int pageId, QList<QSharedPointer<OfdXmlSignature> >& list) const = 0;
    // One record per stamp on the page (every stamp when pageId <= 0),
    // signature after signature; pageIndex is left to the caller.
    virtual void AppendStampDetails(int pageId, QList<QSharedPointer<OfdStampAnnotDetail> >& details) const = 0;
    // Checks every signature and keeps the records.
    virtual EN_SignCheckResult CheckSignatures() = 0;
    // New seal items, one per stamp on the page whose seal parses; the
    // caller owns them.
    virtual void CreateSealItems(int pageId, QList<OfdGraphicsItem*>& items) const = 0;

    // Installed once, at start-up, by the signing layer.
    static void SetMaker(const Maker& maker);
    static QSharedPointer<OfdSignatureList> Make(const QSharedPointer<OfdFileManageBase>& document, int documentIndex,
                                                 const QString& path, const QByteArray& bytes);
};

#endif // OFDSIGNATURELIST_H
