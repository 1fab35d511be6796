#ifndef OFDXMLSIGNATURE_H
#define OFDXMLSIGNATURE_H

#include "ofd/model/ofdxml.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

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

// One signature part ("Signature.xml"): what is stamped where, and the
// package paths of its seal file and signed value.
class OfdXmlSignature : public OfdXml
{
public:
    OfdXmlSignature();
    ~OfdXmlSignature() override;

    // Keeps the exact bytes (the signed value covers them) and reads the
    // signed info and the signed value's path. False without a root element.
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

    // Appends the stamps whose PageRef reads as pageId (all of them when
    // pageId <= 0), in document order; returns the number appended.
    int GetStampAnnot(int pageId, QList<QSharedPointer<OfdSignatureStampAnnot> >& list) const;
    bool IsShowInPage(int pageId) const;

private:
    void ParseSignedInfo(const QSharedPointer<XmlNode>& node);
    void ParseStampAnnot(const QSharedPointer<XmlNode>& node);

    int signatureIndex = -1;
    QString signatureId;
    QByteArray rawData;
    QString signedValuePath;
    QList<QSharedPointer<OfdSignatureStampAnnot> > stamps;
    QString sealPath;
};

// The signature list of a document ("Signatures.xml") with its signatures in
// list order. A Signature entry whose part is missing or empty is skipped
// (its index is not reused).
class OfdXmlSignatureManage : public OfdXml
{
public:
    OfdXmlSignatureManage();
    ~OfdXmlSignatureManage() override;

    // Set the document index, path and document first; false without a root.
    bool PasrseXml(QByteArray bytes) override;

    // Appends the signatures with a stamp on that page (any stamp when
    // pageId <= 0); returns the list's size afterwards.
    int GetSignature(int pageId, QList<QSharedPointer<OfdXmlSignature> >& list) const;
    int GetAllSignature(QList<QSharedPointer<OfdXmlSignature> >& list) const;

private:
    void ParseSignature(const QSharedPointer<XmlNode>& node, int index);

    QList<QSharedPointer<OfdXmlSignature> > signatures;
};

#endif // OFDXMLSIGNATURE_H
