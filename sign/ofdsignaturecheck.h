#ifndef OFDSIGNATURECHECK_H
#define OFDSIGNATURECHECK_H

#include <QList>
#include <QString>
#include <QStringList>

// The outcome of one check of a signature.
enum EN_SignCheckState {
    SignCheck_NotDone = 0,
    SignCheck_OK = 1,
    SignCheck_Failed = 2,
    // A method or structure this reader does not verify (a digest method
    // other than SM3, a CMS signature): never counted as success.
    SignCheck_Unsupported = 3,
    // Nothing to check, e.g. a seal that carries no maker signature, or a
    // signature without a separate seal file.
    SignCheck_NotApplicable = 4,
    // Failed because a value the check needs cannot be read (a signing time
    // in no known form, a seal without a readable validity period).
    SignCheck_Unreadable = 5,
    // Failed because a part the signature names is not in the package.
    SignCheck_Missing = 6,
};

// Short English word for logs and the verify bench: ok, FAIL, unsupported,
// n/a, unreadable, missing, not checked.
QString SignCheckStateText(EN_SignCheckState state);

// The outcome of several checks: Failed when any failed (or was missing,
// unreadable or not done), else Unsupported when any could not be made,
// else OK. Checks that did not apply count as passed.
EN_SignCheckState CombinedSignCheckState(const QList<EN_SignCheckState>& states);

// What the user reads of an outcome: "成功", "无法验证" (Unsupported) or
// "失败".
QString SignCheckOutcomeText(EN_SignCheckState outcome);

// The checks that tie a signature's seal to the signature.
//
// The signer's key comes from the certificate inside the signed value, which
// anyone can put there. What binds the signature to the seal is the seal
// itself: its maker signed it, it lists the certificates allowed to sign with
// it, and it is valid for a period. A document edited and signed again with
// another key, keeping the seal, fails here.
class OfdSealCheckInfo
{
public:
    // Overall: every check below passed or did not apply. Unsupported when
    // the signed value carries no seal this reader knows (e.g. CMS).
    EN_SignCheckState state = SignCheck_NotDone;
    // The maker's signature over the seal verifies under the maker
    // certificate the seal carries; not applicable when the seal has none.
    EN_SignCheckState makerSignature = SignCheck_NotDone;
    // The signing time lies within the seal's validity period: Failed when
    // outside it, Unreadable when the time or the period cannot be read.
    EN_SignCheckState validity = SignCheck_NotDone;
    // The signer certificate is among the seal's signer certificates (or
    // their SM3 digests).
    EN_SignCheckState signerListed = SignCheck_NotDone;
    // The seal file the signature part names is the seal that was signed;
    // not applicable without a seal file.
    EN_SignCheckState sealFile = SignCheck_NotDone;
    // Common name of the maker certificate; empty when the seal has none.
    QString maker;

    bool IsOK() const { return state == SignCheck_OK; }
};

// One signature's verification result as the verify command, the seal tip
// and the seal details show it.
class OfdSignatureCheckInfo
{
public:
    // Position among the Signature entries of the list part, and the entry's ID.
    int signatureIndex = -1;
    QString signatureId;
    // Package path of the signed value: the key of a signature elsewhere.
    QString signedValuePath;

    // The first stamp: page ID (0 when none or not a number), 0-based page
    // index (-1 when no page has that ID) and Boundary as written.
    int pageId = 0;
    int pageIndex = -1;
    QString boundary;
    int stampCount = 0;

    // From the seal and the signed value; empty when not readable.
    QString sealName;
    QString sealId;
    // Common name of the signer certificate.
    QString signer;
    // "yyyy-MM-dd hh:mm:ss" in local time.
    QString signTime;
    // 0 unknown, 1 GM/T 0031-2014, 2 GB/T 38540-2020, and its display text.
    int standard = 0;
    QString standardText;

    // Reference digests: OK when there is at least one reference and all
    // match; Unsupported for a digest method other than SM3.
    EN_SignCheckState references = SignCheck_NotDone;
    // The signed value: data hash and SM2 signature; Unsupported when it is
    // of neither seal standard or names a signature algorithm other than
    // SM2; Missing when the part names none or the package does not hold it.
    EN_SignCheckState signedValue = SignCheck_NotDone;
    OfdSealCheckInfo seal;

    // The three together (CombinedSignCheckState): OK, Failed when a check
    // was made and did not hold (or what it needs is missing or
    // unreadable), Unsupported when none failed but some could not be made.
    EN_SignCheckState outcome = SignCheck_NotDone;
    // What could not be checked, in the user's words, when the outcome is
    // Unsupported ("不支持的签名算法：sha1WithRSAEncryption", ...).
    QStringList uncheckable;
    // What failed, in the user's words, when the outcome is Failed
    // ("文件已被修改：Doc_0/Pages/Page_0/Content.xml", "签名值验证失败", ...).
    QStringList failed;
    // Why the outcome is what it is: what failed, or what could not be
    // checked; empty when it passed.
    QStringList Reasons() const { return outcome == SignCheck_Failed ? failed : uncheckable; }
    // All three passed.
    bool result = false;
    // SignCheckOutcomeText of the outcome.
    QString resultText;
};

#endif // OFDSIGNATURECHECK_H
