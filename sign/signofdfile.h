#ifndef SIGNOFDFILE_H
#define SIGNOFDFILE_H

#include "sign/ofdfileinfodetail.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QString>

class OES_SealConfig;
class OfdFileReader;
class OfdSignBase;
class SignInfoInput;
class XmlNode;

// One signature: the placed seals of one seal, signed into a package. The
// package is taken as its inventory (OfdFileParseManage); the signature
// list is made or extended, the signature part with its stamps, seal file
// and signed value added, and the inventory zipped again. Made afresh for
// each seal of a signing run (SignOfdFileManage).
//
// Every other file goes on with the bytes the package holds, as the saves
// carry them: a file whose bytes are not what the archive says it holds
// (damaged, or sizes its records disagree on) refuses the signing, as no
// signature may cover it, and so does a name the archive holds twice with
// other bytes (twice with the same bytes, it goes on once); one named
// with "\" goes under the path it means; a file a version names that the
// signing rewrites (OFD.xml, the list) goes on as it was under a new name,
// which the version's part then names, unless an earlier signature covers
// that part: it stays as it is, and the signature with it.
class SignOfdFile
{
public:
    SignOfdFile();

    void SetSigner(const QSharedPointer<OfdSignBase>& newSigner) { signer = newSigner; }
    // The seal structure written as the signature's seal file; empty for
    // seals that have none.
    void SetSealData(const QByteArray& data) { sealData = data; }
    void SetFileReader(const QSharedPointer<OfdFileReader>& reader) { fileReader = reader; }
    void SetSignInfo(const QList<QSharedPointer<OES_SealConfig> >& list) { configs = list; }
    void SetProvider(const QString& company, const QString& name, const QString& version);

    // Adds the signature: 0, or the status of the first failure (an
    // EN_SignStatus or the signer's) with a reason in GetErrorText. Nothing
    // is signed when the package or a seal's page cannot take it.
    int SignFile();
    // The inventory zipped; empty when an entry cannot be written.
    QByteArray GetSignedOfdFile() const;
    // Empty for a cancelled PIN, which needs no message.
    QString GetErrorText() const { return errorText; }
    // The new signature part's package path, once SignFile succeeded.
    QString GetSignaturePath() const { return newSignaturePart; }

    // The steps of SignFile.
    QSharedPointer<OfdFileInfoDetail> GetOfdFile(EN_OfdFileDataType type) const;
    // The signature list's path named in (or added to) the root part;
    // empty when the root part has no DocBody or DocRoot.
    QString AddSignaturesPathToRoot(const QSharedPointer<OfdFileInfoDetail>& root);
    QSharedPointer<OfdFileInfoDetail> CreateSignaturesFile(const QString& path);
    // The new signature part's path (without a leading "/"), entered in the
    // list; empty when the list does not parse or no folder is free.
    QString AddSignaturePathToSignatures(const QSharedPointer<OfdFileInfoDetail>& list);
    bool IsSignaturePathExist(XmlNode* listRoot, const QString& listPath, const QString& candidate) const;
    // "s" and the number after the list's MaxSignId, which then holds it.
    QString GetNextSignId();
    bool CreateSignature(const QString& path, QByteArray& bytes, QString& signedValuePath);
    void AddSealToFile(const QString& path);
    // False, with a reason, for a free or keyword seal on a page the
    // document does not have, or for a seal on a page whose ID another page
    // has too (a riding seal is on every page).
    bool SealsLandOnTheirPages();
    // False, with the reason above, writing no stamp.
    bool CreateStampAnnot(const QSharedPointer<XmlNode>& signedInfo);
    void CreateStampAnnot_Free(const QSharedPointer<XmlNode>& signedInfo, const QSharedPointer<OES_SealConfig>& config,
                               int pageId);
    void CreateStampAnnot_Ride(const QSharedPointer<XmlNode>& signedInfo, const QSharedPointer<OES_SealConfig>& config,
                               const QList<OfdPageDetail>& pages);
    // The pages of the document, one per Page element, in order.
    QList<OfdPageDetail> GetOfdPageList() const;
    QString GetSealId() const;
    QByteArray GetSealData() const;
    int CreateSignedValueData(const QSharedPointer<SignInfoInput>& input, QByteArray& value);

    // A Boundary or Clip: four millimetre numbers as written.
    static QString BoxText(double x, double y, double w, double h);

private:
    int Fail(int status, const QString& reason);
    QSharedPointer<XmlNode> NewElement(const QString& name) const;
    // Some file of the package lies in that folder.
    bool IsFolderUsed(const QString& folder) const;
    bool IsPathUsed(const QString& path) const;
    void AddFile(const QString& path, EN_OfdFileDataType type, const QByteArray& content);
    void WriteSignatureList();
    // A name beside path no file of the package takes (in any letter case):
    // Signatures_2.xml for Signatures.xml.
    QString FreeNameBeside(const QString& path) const;
    // Keeps each file a version of the package names (the versions of the
    // DocBody elements of OFD.xml as the package holds it) whose bytes the
    // signing rewrites (rewritten: those files, with the bytes the package
    // holds), as the saves keep them. False, with a reason, when that
    // cannot be.
    // The files the package's signatures cover, by their records.
    QSet<OfdFileInfoDetail*> CoveredFiles() const;
    bool KeepVersionFiles(const QList<QSharedPointer<XmlNode> >& bodies,
                          QHash<OfdFileInfoDetail*, QByteArray>& rewritten);

    QSharedPointer<OfdSignBase> signer;
    QByteArray sealData;
    QSharedPointer<OfdFileReader> fileReader;
    QList<QSharedPointer<OES_SealConfig> > configs;
    QList<QSharedPointer<OfdFileInfoDetail> > files;
    // The records of the package's entries carried, by their stored names.
    QHash<QString, QSharedPointer<OfdFileInfoDetail> > entryRecords;
    QList<OfdPageDetail> pages;
    QSharedPointer<XmlNode> signaturesRoot;
    QSharedPointer<OfdFileInfoDetail> signaturesFile;
    QSharedPointer<SignInfoInput> signInput;
    QString providerCompany;
    QString providerVersion;
    QString providerName;
    QString errorText;
    QString newSignaturePart;
};

// SM3 of the bytes: raw, and in Base64.
QByteArray sm3_digest_ByteArray(const QByteArray& data);
QString sm3_digest_base64(const QByteArray& data);

#endif // SIGNOFDFILE_H
