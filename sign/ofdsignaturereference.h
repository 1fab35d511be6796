#ifndef OFDSIGNATUREREFERENCE_H
#define OFDSIGNATUREREFERENCE_H

#include "sign/ofdsignaturecheck.h"

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

class OfdFileManageBase;
class OfdXmlSignature;
class XmlNode;

// One Reference of a signature: a package file and its expected digest.
class OfdSignatureReference
{
public:
    enum State {
        NotChecked = 0,
        DigestMatches = 1,
        DigestDiffers = 2,
        // The entry is missing from the package (or empty).
        FileMissing = 3,
    };

    // FileRef resolved to a package path.
    QString filePath;
    // The CheckValue text as written: base64 of the SM3 digest.
    QString expectedDigest;
    // Base64 of the SM3 digest of the entry's bytes; empty until checked.
    QString computedDigest;
    int state = NotChecked;
};

// The digests of the package entries that the references of a document's
// signatures name: each entry is read and digested once, however many
// references name it and however they spell its name (letter case, a
// leading "/"), where names lead to the same entry. Shared by the
// signatures of one list; the package never changes under it.
class OfdReferenceDigests
{
public:
    // Base64 of the SM3 digest of the bytes the document gives for path
    // (GetFileContent); empty when they are empty or missing.
    QString Digest(const QSharedPointer<OfdFileManageBase>& document, const QString& path);
    // Entries read and digested so far.
    int DigestCount() const { return digested; }

private:
    // By the position of the entry in the package; by path for a document
    // without a package reader.
    QHash<int, QString> byEntry;
    QHash<QString, QString> byPath;
    int digested = 0;
};

// The References element of a signature: the digest method and the signed
// package files. Digests are computed on the first check and kept.
class OfdSignatureReferenceManage
{
public:
    OfdSignatureReferenceManage();

    void SetFileManage(const QSharedPointer<OfdFileManageBase>& document) { fileManage = document; }
    // Resolves FileRef against the signature part's own path.
    void SetXmlSignature(OfdXmlSignature* signature) { xmlSignature = signature; }
    // Where the digests come from; one of its own unless set.
    void SetDigests(const QSharedPointer<OfdReferenceDigests>& shared) { digests = shared; }
    // CheckMethod and one reference per Reference child (FileRef and the
    // text of its CheckValue).
    void ParseXml(const QSharedPointer<XmlNode>& node);

    QString GetCheckMethod() const { return checkMethod; }
    const QList<QSharedPointer<OfdSignatureReference> >& GetReferences() const
    {
        return references;
    }
    // "sm3" in any letter case, or the SM3 object identifier.
    bool IsSm3() const;

    // OK when the method is SM3, there is at least one reference and every
    // referenced entry's digest equals its CheckValue; Unsupported for
    // another method (no file is read then); Failed otherwise. Every
    // reference is checked, also after a failing one; an entry is digested
    // once (OfdReferenceDigests).
    EN_SignCheckState CheckState();
    bool IsHashCheckOk() { return CheckState() == SignCheck_OK; }

private:
    OfdXmlSignature* xmlSignature = nullptr;
    QString checkMethod;
    QList<QSharedPointer<OfdSignatureReference> > references;
    QWeakPointer<OfdFileManageBase> fileManage;
    QSharedPointer<OfdReferenceDigests> digests;
};

#endif // OFDSIGNATUREREFERENCE_H
