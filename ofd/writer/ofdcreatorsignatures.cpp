/*
 * Builds the signature list and gathers the files of each carried signature. AddSignature numbers
 * signatures in order of arrival, takes a new ID from the creator, gives each signature the paths
 * of its Sign_<n> folder and rewrites the SignedValue text and Seal BaseLoc inside its XML to
 * match. GetFileInfo reads those paths, so it must run after the last AddSignature. MaxSignId is
 * computed when writing, from the numbers noted by NoteMaxSignId and the last ID given. A stored
 * file record, when there is one, is reused under the new path; otherwise the raw bytes are
 * written if they are not empty.
 */
#include "ofd/writer/ofdcreatorsignatures.h"

#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreator.h"

namespace {

// The number in a signature ID ("s006" 6, "002" 2); -1 without digits.
qint64 SignNumber(const QString& id)
{
    // Every digit is kept wherever it sits: "s006" gives "006", which is 6; "a1b2" gives "12",
    // which is 12.
    QString digits;
    for (const QChar ch : id) {
        if (ch.isDigit())
            digits += ch;
    }
    bool ok = false;
    // Only the last 18 digits are kept, so the number always fits in a qint64. An ID without
    // digits leaves the text empty, the conversion fails, and the result is -1.
    const qint64 number = digits.right(18).toLongLong(&ok);
    return ok ? number : -1;
}

} // namespace

OfdCreatorSignatures::OfdCreatorSignatures() = default;
OfdCreatorSignatures::~OfdCreatorSignatures() = default;

void OfdCreatorSignatures::Init()
{
    FillHeader(rootNode);
    rootNode->ResetNodeId();
}

void OfdCreatorSignatures::FillHeader(const QSharedPointer<XmlNode>& root)
{
    root->SetName(QStringLiteral("Signatures"));
    SetOfdNameSpace(root);
}

void OfdCreatorSignatures::AddSignature(const QSharedPointer<OfdSignatureInfoOfMerge>& signature)
{
    signatures.append(signature);
    // n is this signature's index, 0 for the first one, and names its folder Sign_<n>.
    const int n = signatures.size() - 1;
    const QString rootDir = GetRootDir();
    const QString id = creator->GetNewSignId();
    QSharedPointer<XmlNode> entry = rootNode->AddChildByName(QStringLiteral("Signature"), true);

    // With root dir "Doc_0" and n 1 the folder is "Doc_0/Signs/Sign_1/".
    const QString folder = QStringLiteral("%1/Signs/Sign_%2/").arg(rootDir).arg(n);
    signature->signaturePath = folder + QStringLiteral("Signature.xml");
    // A path is given only when there are bytes or a stored record. An empty path later skips both
    // the BaseLoc rewrite and the file.
    if (!signature->seal.isEmpty() || signature->storedSeal)
        signature->sealPath = folder + QStringLiteral("Seal.esl");
    if (!signature->signedValue.isEmpty() || signature->storedSignedValue)
        signature->signedValuePath = folder + QStringLiteral("SignedValue.dat");

    const QSharedPointer<XmlNode> root = signature->signature;
    // The text becomes the path, which is empty when the signature has no signed value.
    if (const QSharedPointer<XmlNode> value = root->GetChildByName(QStringLiteral("SignedValue")))
        value->SetText(signature->signedValuePath);
    if (!signature->sealPath.isEmpty()) {
        const QSharedPointer<XmlNode> base =
            root->GetChildByName(QStringLiteral("SignedInfo"), QStringLiteral("Seal"));
        // The Seal BaseLoc is rewritten only when both nodes exist; otherwise the XML keeps the
        // reference it came with.
        if (base && base->GetChildByName(QStringLiteral("BaseLoc")))
            base->GetChildByName(QStringLiteral("BaseLoc"))->SetText(signature->sealPath);
    }

    entry->AddAttr(QStringLiteral("BaseLoc"), signature->signaturePath);
    entry->AddAttr(QStringLiteral("ID"), id);
    if (!signature->type.isEmpty())
        entry->AddAttr(QStringLiteral("Type"), signature->type);
}

void OfdCreatorSignatures::NoteMaxSignId(const QString& id)
{
    // Keeps the largest number seen; the starting value -1 means none has been noted yet.
    maxSignNumber = qMax(maxSignNumber, SignNumber(id));
}

QList<QSharedPointer<OfdFileInfo> > OfdCreatorSignatures::GetFileInfo()
{
    QList<QSharedPointer<OfdFileInfo> > files;
    if (signatures.isEmpty())
        return files;
    // Any earlier MaxSignId is removed first, so a repeated call or a copied list never leaves
    // two.
    rootNode->RemoveChildByName(QStringLiteral("MaxSignId"));
    // In the form of the IDs given here (an XML ID, as the format types
    // it), never below them: they count up.
    const QString lastGiven = rootNode->GetAllChildByName(QStringLiteral("Signature")).last()->GetAttr_ID();
    // With "s010" noted and "s003" as the last ID given, the result is 10, written "s010". Padding
    // goes to three digits only: 7 gives "s007", 1234 gives "s1234".
    QString max = QString::number(qMax(maxSignNumber, SignNumber(lastGiven)));
    while (max.size() < 3)
        max.prepend(QLatin1Char('0'));
    rootNode->AddChild(QStringLiteral("MaxSignId"), QLatin1Char('s') + max, true);
    OrderChildren(rootNode, {QStringLiteral("MaxSignId"), QStringLiteral("Signature")});
    // The list part goes first, then each signature's part, signed value and seal.
    files = OfdCreatorFile::GetFileInfo();
    for (const QSharedPointer<OfdSignatureInfoOfMerge>& signature : qAsConst(signatures)) {
        files.append(QSharedPointer<OfdFileInfo>::create(signature->signaturePath,
                                                         signature->signature->CreateXml(true).toUtf8()));
        const auto add = [&files](const QString& path, const QByteArray& bytes,
                                  const QSharedPointer<OfdFileInfo>& stored) {
            // A stored record is renamed and reused, and the bytes are ignored in that case.
            if (stored) {
                stored->path = path;
                files.append(stored);
            } else if (!bytes.isEmpty()) {
                files.append(QSharedPointer<OfdFileInfo>::create(path, bytes));
            }
        };
        add(signature->signedValuePath, signature->signedValue, signature->storedSignedValue);
        add(signature->sealPath, signature->seal, signature->storedSeal);
    }
    return files;
}
