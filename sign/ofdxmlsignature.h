#ifndef OFDXMLSIGNATURE_H
#define OFDXMLSIGNATURE_H

#include "ofd/model/ofdsignaturelist.h"
#include "ofd/model/ofdxml.h"
#include "sign/ofdsignaturecheck.h"

#include <QByteArray>
#include <QList>
#include <QScopedPointer>
#include <QSharedPointer>
#include <QString>

class OfdNamedParts;
class OfdReferenceDigests;
class OfdSignatureReferenceManage;
class OfdSignatureSeal;
class OfdSignedValue;

// One StampAnnot of a signature, every attribute as written (null when
// absent): Boundary and Clip are boxes in millimetres, PageRef a page ID.
class OfdSignatureStampAnnot
{
public:
    QString Boundary;
    QString PageRef;
    QString ID;
    QString Clip;
};

// The Provider of a signature part: its three attributes as written.
class OfdSignatureProvider
{
public:
    void ParseXml(const QSharedPointer<XmlNode>& node);

    QString Company;
    QString Version;
    QString ProviderName;
};

// One signature part ("Signature.xml"): what is signed (references with their
// digests), what is stamped where, the seal and the signed value.
//
// The signed value is read and verified and the seal read while the part is
// parsed; the seal is checked against the signed value and reference digests
// are computed on the first check. Every result is kept.
class OfdXmlSignature : public OfdXml
{
public:
    OfdXmlSignature();
    ~OfdXmlSignature() override;

    // Keeps the exact bytes (the signed value covers them), reads the signed
    // info, reads and verifies the signed value, then reads the seal. False
    // without a root element (nothing else is read then).
    bool PasrseXml(QByteArray bytes) override;

    void SetSignatureId(const QString& id) { signatureId = id; }
    QString GetSignatureId() const { return signatureId; }
    // Position of its entry among the list's Signature elements (-1 until set).
    void SetSignatureIndex(int index) { signatureIndex = index; }
    int GetSignatureIndex() const { return signatureIndex; }
    QByteArray GetRawData() const { return rawData; }

    // Package paths; empty when the part names none.
    QString GetSignatureSealPath() const { return sealPath; }
    QString GetSignedValuePath() const { return signedValuePath; }

    // Null without a References element.
    QSharedPointer<OfdSignatureReferenceManage> GetReferences() const { return references; }
    // Where the references' digests come from, set before parsing: those
    // of the signature's list, so that an entry the list's signatures name
    // is digested once. Unset: the references' own.
    void SetReferenceDigests(const QSharedPointer<OfdReferenceDigests>& digests) { referenceDigests = digests; }
    // The seal shown: the seal file when the part names one, else the seal
    // inside the signed value; null when none parsed.
    QSharedPointer<OfdSignatureSeal> GetSignatureSeal() const { return seal; }
    // Null when the signed value file was never read.
    QSharedPointer<OfdSignedValue> GetSignedValue() const { return signedValue; }

    // Appends the stamps whose PageRef reads as pageId (all of them when
    // pageId <= 0), in document order; returns the number appended.
    int GetStampAnnot(int pageId, QList<QSharedPointer<OfdSignatureStampAnnot> >& list) const;
    bool IsShowInPage(int pageId) const;

    // Reference digests: at least one reference, SM3, all matching.
    EN_SignCheckState GetHashCheckState();
    bool IsHashCheckOk() { return GetHashCheckState() == SignCheck_OK; }
    // The signed value was read and verified (data hash and SM2 signature).
    bool IsSignDataOK();
    // The signature's result record, made afresh (the checks are cached).
    QSharedPointer<OfdSignatureCheckInfo> GetCheckInfo();

    // 0 without a signed value, 1 GM/T 0031-2014, 2 GB/T 38540-2020.
    int GetSignDataType() const;
    QString GetSignDataTypeDes() const;
    // The signed value was read but is not a seal signature of either
    // standard (a CMS signature, a bare SM2 signature).
    bool IsOtherKindOfValue() const;

    void ParseSignedInfo(const QSharedPointer<XmlNode>& node);
    void ParseStampAnnot(const QSharedPointer<XmlNode>& node);
    // Reads and verifies the signed value once; a missing file is tried again
    // on the next call.
    bool ParseSignDataInner();
    // The seal file's bytes, else the seal inside the signed value.
    QByteArray GetSealData();
    void ParseSeal();

private:
    // The seal checks, run by the first GetCheckInfo.
    void CheckSeal();
    // What of the signature could not be checked, for a record whose
    // outcome is Unsupported.
    QStringList UncheckableParts(const OfdSignatureCheckInfo& info) const;
    // What of the signature failed, for a record whose outcome is Failed.
    QStringList FailedParts(const OfdSignatureCheckInfo& info) const;

    int signatureIndex = -1;
    QString signatureId;
    QByteArray rawData;
    // 0 not yet asked, 1 failed, 2 verified.
    int signedValueState = 0;
    QString signedValuePath;
    // Kept as read; nothing asks for them.
    QSharedPointer<OfdSignatureProvider> provider;
    QString signatureMethod;
    QString signatureDateTime;
    QSharedPointer<OfdSignatureReferenceManage> references;
    QSharedPointer<OfdReferenceDigests> referenceDigests;
    QList<QSharedPointer<OfdSignatureStampAnnot> > stamps;
    QString sealPath;
    QSharedPointer<OfdSignatureSeal> seal;
    QSharedPointer<OfdSignedValue> signedValue;
    bool sealChecked = false;
    OfdSealCheckInfo sealCheck;
};

// The signature list of a document ("Signatures.xml") with its signatures in
// list order. A Signature entry whose part is missing or empty is skipped
// (its index is not reused), and so is one naming a part an earlier entry
// named: each signature part is read, verified and listed once, under its
// first entry. Past MaxSignatures signatures the rest are left unread, and
// the document cannot pass the whole-document check (it is unverifiable).
class OfdXmlSignatureManage : public OfdXml, public OfdSignatureList
{
public:
    OfdXmlSignatureManage();
    ~OfdXmlSignatureManage() override;

    // Makes the model read every document's signature list through this
    // class; the signing library's start-up does it.
    static void InstallMaker();
    // The document's signature list; null without one.
    static QSharedPointer<OfdXmlSignatureManage> Of(const QSharedPointer<OfdFileManageBase>& document);

    // Set the document index, path and document first; false without a root.
    bool PasrseXml(QByteArray bytes) override;
    // Reads the entry's part and appends it as signature `index`, unless an
    // earlier entry named the part or the list is full.
    void ParseSignature(const QSharedPointer<XmlNode>& node, int index);
    // Entries past MaxSignatures named parts of the package left unread.
    bool HasUnreadSignatures() const { return unreadSignatures; }
    // The digests of the entries its signatures' references name, each
    // made once for all of them.
    QSharedPointer<OfdReferenceDigests> GetReferenceDigests() const { return referenceDigests; }

    // Appends the signatures with a stamp on that page (any stamp when
    // pageId <= 0); returns the list's size afterwards.
    int GetSignature(int pageId, QList<QSharedPointer<OfdXmlSignature> >& list) const override;
    int GetAllSignature(QList<QSharedPointer<OfdXmlSignature> >& list) const;
    // The signatures that name this list among their references. A new
    // signature has to rewrite the list, so each of them fails afterwards.
    QList<QSharedPointer<OfdXmlSignature> > GetSignaturesCoveringList() const;

    void AppendStampDetails(int pageId, QList<QSharedPointer<OfdStampAnnotDetail> >& details) const override;
    void CreateSealItems(int pageId, QList<OfdGraphicsItem*>& items) const override;
    // The whole-document check. Passed only when there is at least one
    // signature, every signature passes all its checks (the result of its
    // GetCheckInfo) and none was left unread; failed when one fails;
    // unverifiable when none fails but one could not be checked or some
    // were left unread; no signature without any.
    // Every signature is checked; the records are kept (GetCheckResults).
    EN_SignCheckResult CheckSignatures() override;
    // One record per signature, in list order, from the last check.
    QList<QSharedPointer<OfdSignatureCheckInfo> > GetCheckResults() const { return checkResults; }

private:
    QList<QSharedPointer<OfdXmlSignature> > signatures;
    QList<QSharedPointer<OfdSignatureCheckInfo> > checkResults;
    // The signature parts the entries named so far; made by the first.
    QScopedPointer<OfdNamedParts> namedParts;
    QSharedPointer<OfdReferenceDigests> referenceDigests;
    bool unreadSignatures = false;
};

#endif // OFDXMLSIGNATURE_H
