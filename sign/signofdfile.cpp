#include "sign/signofdfile.h"

#include "common/logcategories.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/ofdsignaturelist.h"
#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreatorparam.h"
#include "ofd/writer/ofdfilewriter.h"
#include "ofd/writer/ofdversionfiles.h"
#include "sign/ofdfileparsemanage.h"
#include "sign/ofdsignbase.h"
#include "sign/oessealinfo.h"
#include "sign/signatureparamdefine.h"
#include "sign/sm3.h"

#include <QHash>
#include <QSet>

namespace {

const QString StartSignId = QStringLiteral("s1");

QSharedPointer<XmlNode> Find(const QSharedPointer<XmlNode>& node, const QString& name)
{
    return node.isNull() ? node : node->GetNodeByName(name, XmlNodeSearchLevel::CreateInfinity());
}

QByteArray Serialise(const QSharedPointer<XmlNode>& root)
{
    root->ResetNodeId();
    return root->CreateXml(true).toUtf8();
}

QList<QSharedPointer<XmlNode> > DocBodies(const QByteArray& rootPart)
{
    const QSharedPointer<XmlNode> root = XmlNode::FromData(rootPart);
    return root.isNull() ? QList<QSharedPointer<XmlNode> >() : root->GetAllChildByName(QStringLiteral("DocBody"));
}

// The signature list a DocBody names (a location in OFD.xml is relative to
// the package root); empty when it names none.
QString ListNamedBy(const QSharedPointer<XmlNode>& body)
{
    const QSharedPointer<XmlNode> list = Find(body, QStringLiteral("Signatures"));
    const QString text = list.isNull() ? QString() : list->GetText().trimmed();
    return text.isEmpty() ? text : OfdPathHelper::GetOfdFullPath(OfdParam::File_OfdRoot, text);
}

} // namespace

QByteArray sm3_digest_ByteArray(const QByteArray& data)
{
    return sm3_digest(data);
}

QString sm3_digest_base64(const QByteArray& data)
{
    return QString::fromLatin1(sm3_digest(data).toBase64());
}

SignOfdFile::SignOfdFile()
    : signInput(new SignInfoInput),
      providerCompany(QStringLiteral("company")),
      providerVersion(QStringLiteral("2.0")),
      providerName(QStringLiteral("providerName"))
{
}

void SignOfdFile::SetProvider(const QString& company, const QString& name, const QString& version)
{
    providerCompany = company;
    providerName = name;
    providerVersion = version;
}

int SignOfdFile::Fail(int status, const QString& reason)
{
    errorText = reason;
    qCDebug(lcSign) << "signing stopped, status" << status;
    return status;
}

QSharedPointer<XmlNode> SignOfdFile::NewElement(const QString& name) const
{
    QSharedPointer<XmlNode> node = XmlNode::Create(name);
    node->SetNameSpace(OfdCreatorParam::OFD_NameSpace);
    node->SetNameSpaceUrl(OfdCreatorParam::OFD_NameSpaceUrl);
    return node;
}

QSharedPointer<OfdFileInfoDetail> SignOfdFile::GetOfdFile(EN_OfdFileDataType type) const
{
    for (const QSharedPointer<OfdFileInfoDetail>& file : files) {
        if (file->fileType == type)
            return file;
    }
    return QSharedPointer<OfdFileInfoDetail>();
}

bool SignOfdFile::IsPathUsed(const QString& path) const
{
    for (const QSharedPointer<OfdFileInfoDetail>& file : files) {
        if (IsOfdFilePathEqual(file->path, path))
            return true;
    }
    return false;
}

bool SignOfdFile::IsFolderUsed(const QString& folder) const
{
    const QString prefix = OfdPathHelper::RemoveStartSlash(folder) + QLatin1Char('/');
    for (const QSharedPointer<OfdFileInfoDetail>& file : files) {
        if (OfdPathHelper::RemoveStartSlash(file->path).startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void SignOfdFile::AddFile(const QString& path, EN_OfdFileDataType type, const QByteArray& content)
{
    auto file = QSharedPointer<OfdFileInfoDetail>::create();
    file->path = path;
    file->fileType = type;
    file->content = content;
    files.append(file);
}

QString SignOfdFile::AddSignaturesPathToRoot(const QSharedPointer<OfdFileInfoDetail>& root)
{
    const QSharedPointer<XmlNode> tree = XmlNode::FromData(root->content);
    if (tree.isNull())
        return QString();
    tree->ResetNodeId();
    const QSharedPointer<XmlNode> docBody = Find(tree, QStringLiteral("DocBody"));
    if (docBody.isNull())
        return QString();
    // The first body is the document signed: another body's list or
    // folder is another document's.
    // Locations resolve as the reader resolves them: the list the body
    // names takes the signature, wherever and however it is written.
    if (Find(docBody, QStringLiteral("Signatures")))
        return ListNamedBy(docBody);
    const QSharedPointer<XmlNode> docRoot = Find(docBody, QStringLiteral("DocRoot"));
    const QString documentPath =
        docRoot.isNull() ? QString() : OfdPathHelper::GetOfdFullPath(OfdParam::File_OfdRoot, docRoot->GetText());
    if (documentPath.isEmpty())
        return QString();
    const QString path = OfdPathHelper::GetOfdFullPath(documentPath, QStringLiteral("Signs/Signatures.xml"));
    docBody->AddChildByName(QStringLiteral("Signatures"), true)->SetText(OfdPathHelper::AddStartSlash(path));
    root->content = Serialise(tree);
    return path;
}

QSharedPointer<OfdFileInfoDetail> SignOfdFile::CreateSignaturesFile(const QString& path)
{
    const QSharedPointer<XmlNode> root = NewElement(QStringLiteral("Signatures"));
    root->AddChildByName(QStringLiteral("MaxSignId"), true)->SetText(QStringLiteral("s001"));
    auto file = QSharedPointer<OfdFileInfoDetail>::create();
    file->path = OfdPathHelper::RemoveStartSlash(path);
    file->fileType = OfdFileDataType_SignatureList;
    file->docIndex = 0;
    file->content = Serialise(root);
    return file;
}

bool SignOfdFile::IsSignaturePathExist(XmlNode* listRoot, const QString& listPath, const QString& candidate) const
{
    if (listRoot == nullptr)
        return false;
    for (const QSharedPointer<XmlNode>& entry : listRoot->GetAllChildByName(QStringLiteral("Signature"))) {
        const QString path = OfdPathHelper::GetOfdFullPath(listPath, entry->GetAttr_BaseLoc());
        if (OfdPathHelper::AddStartSlash(path) == candidate)
            return true;
    }
    return false;
}

QString SignOfdFile::AddSignaturePathToSignatures(const QSharedPointer<OfdFileInfoDetail>& list)
{
    const QSharedPointer<XmlNode> root = XmlNode::FromData(list->content);
    if (root.isNull() || root->GetName() != QLatin1String("Signatures"))
        return QString();
    root->ResetNodeId();
    signaturesRoot = root;
    signaturesFile = list;
    const int count = root->GetAllChildByName(QStringLiteral("Signature")).size();
    QString taken;
    for (int k = 0; k < 1000 && taken.isEmpty(); ++k) {
        const QString candidate =
            OfdPathHelper::GetOfdFullPath(list->path, QStringLiteral("Sign_%1/Signature.xml").arg(count + k));
        // A folder the list does not name may still hold files of the
        // package: a new signature never writes over them.
        if (!IsSignaturePathExist(root.data(), list->path, OfdPathHelper::AddStartSlash(candidate))
            && !IsFolderUsed(OfdPathHelper::RemoveLastPathItem(candidate)))
            taken = candidate;
    }
    if (taken.isEmpty())
        return QString();
    const QSharedPointer<XmlNode> entry = root->AddChildByName(QStringLiteral("Signature"), true);
    entry->AddAttr(QStringLiteral("BaseLoc"), OfdPathHelper::AddStartSlash(taken));
    entry->AddAttr(QStringLiteral("Type"), QStringLiteral("Seal"));
    entry->AddAttr(QStringLiteral("ID"), GetNextSignId());
    WriteSignatureList();
    return taken;
}

void SignOfdFile::WriteSignatureList()
{
    if (!signaturesRoot.isNull() && !signaturesFile.isNull())
        signaturesFile->content = Serialise(signaturesRoot);
}

QString SignOfdFile::GetNextSignId()
{
    if (signaturesRoot.isNull())
        return StartSignId;
    QSharedPointer<XmlNode> maxId = Find(signaturesRoot, QStringLiteral("MaxSignId"));
    if (maxId.isNull()) {
        signaturesRoot->AddChildByName(QStringLiteral("MaxSignId"), true)->SetText(StartSignId);
        return StartSignId;
    }
    const QString text = maxId->GetText();
    if (text.size() < 2) {
        maxId->SetText(StartSignId);
        return StartSignId;
    }
    bool ok = false;
    const int n = text.mid(1).toInt(&ok, 10);
    const QString id = QStringLiteral("s%1").arg((ok ? n : 0) + 1);
    maxId->SetText(id);
    return id;
}

QList<OfdPageDetail> SignOfdFile::GetOfdPageList() const
{
    return pages;
}

QString SignOfdFile::GetSealId() const
{
    if (configs.isEmpty() || configs.first()->seal.isNull())
        return QString();
    return configs.first()->seal->sealId;
}

QByteArray SignOfdFile::GetSealData() const
{
    if (configs.isEmpty() || configs.first()->seal.isNull())
        return QByteArray();
    return configs.first()->seal->sealData;
}

QString SignOfdFile::BoxText(double x, double y, double w, double h)
{
    auto number = [](double value) { return QString::number(double(float(value)), 'g', 6); };
    return QStringLiteral("%1 %2 %3 %4").arg(number(x), number(y), number(w), number(h));
}

void SignOfdFile::CreateStampAnnot_Free(const QSharedPointer<XmlNode>& signedInfo,
                                       const QSharedPointer<OES_SealConfig>& config, int pageId)
{
    const QSharedPointer<XmlNode> stamp = signedInfo->AddChildByName(QStringLiteral("StampAnnot"), true);
    stamp->AddAttr(QStringLiteral("PageRef"), QString::number(pageId));
    stamp->AddAttr(QStringLiteral("ID"), GetNextSignId());
    stamp->AddAttr(QStringLiteral("Boundary"), BoxText(config->position->x, config->position->y,
                                                         config->seal->width, config->seal->height));
}

void SignOfdFile::CreateStampAnnot_Ride(const QSharedPointer<XmlNode>& signedInfo,
                                       const QSharedPointer<OES_SealConfig>& config,
                                       const QList<OfdPageDetail>& pages)
{
    const int n = pages.size();
    if (n == 0)
        return;
    const float W = float(config->seal->width);
    const float H = float(config->seal->height);
    for (int i = 1; i <= n; ++i) {
        const QRectF box = OfdHelper::PasrseRect(pages.at(i - 1).physicalBox);
        // The place along the edge is the one chosen on the first page; on
        // a page where the seal would leave the paper there, its strip
        // moves inside.
        const RidingSealStamp strip = RidingSealStampOnPage(config->position->type, i, n, W, H, box.width(),
                                                            box.height(), config->position->x, config->position->y);
        const QString boundary =
            BoxText(strip.boundary.x(), strip.boundary.y(), strip.boundary.width(), strip.boundary.height());
        const QString clip = BoxText(strip.clip.x(), strip.clip.y(), strip.clip.width(), strip.clip.height());
        const QSharedPointer<XmlNode> stamp = signedInfo->AddChildByName(QStringLiteral("StampAnnot"), true);
        stamp->AddAttr(QStringLiteral("PageRef"), QString::number(pages.at(i - 1).pageId));
        stamp->AddAttr(QStringLiteral("ID"), GetNextSignId());
        stamp->AddAttr(QStringLiteral("Boundary"), boundary);
        stamp->AddAttr(QStringLiteral("Clip"), clip);
    }
}

bool SignOfdFile::SealsLandOnTheirPages()
{
    // Every seal must land on a page before any stamp is written: a seal
    // without its stamp would sign the document invisibly. A stamp names
    // its page by the page's ID: where another page has that ID too, it
    // would show there as well.
    auto sameId = [this](int page, int other) {
        errorText = QStringLiteral("签章失败！第%1页与第%2页的页面标识相同，无法确定印章所在的页。")
                        .arg(page + 1)
                        .arg(other + 1);
        return false;
    };
    for (const QSharedPointer<OES_SealConfig>& config : qAsConst(configs)) {
        const int type = config->position->type;
        const int page = config->position->page;
        if (type == SealPositionType_Free || type == SealPositionType_Keyword) {
            if (page < 1 || page > pages.size()) {
                errorText = QStringLiteral("签章失败！印章所在的第%1页不存在。").arg(page);
                return false;
            }
            for (int i = 0; i < pages.size(); ++i) {
                if (i != page - 1 && pages.at(i).pageId == pages.at(page - 1).pageId)
                    return sameId(page - 1, i);
            }
        } else if (type >= SealPositionType_Left && type <= SealPositionType_Bottom) {
            // A strip on every page.
            QHash<int, int> pageOfId;
            for (int i = 0; i < pages.size(); ++i) {
                const auto seen = pageOfId.constFind(pages.at(i).pageId);
                if (seen != pageOfId.constEnd())
                    return sameId(seen.value(), i);
                pageOfId.insert(pages.at(i).pageId, i);
            }
        }
    }
    return true;
}

bool SignOfdFile::CreateStampAnnot(const QSharedPointer<XmlNode>& signedInfo)
{
    if (!SealsLandOnTheirPages())
        return false;
    for (const QSharedPointer<OES_SealConfig>& config : qAsConst(configs)) {
        switch (config->position->type) {
        case SealPositionType_Free:
        case SealPositionType_Keyword:
            CreateStampAnnot_Free(signedInfo, config, pages.at(config->position->page - 1).pageId);
            break;
        case SealPositionType_Left:
        case SealPositionType_Top:
        case SealPositionType_Right:
        case SealPositionType_Bottom:
            CreateStampAnnot_Ride(signedInfo, config, pages);
            break;
        default:
            break;
        }
    }
    return true;
}

void SignOfdFile::AddSealToFile(const QString& path)
{
    AddFile(OfdPathHelper::RemoveStartSlash(path), OfdFileDataType_Seal, sealData);
}

bool SignOfdFile::CreateSignature(const QString& path, QByteArray& bytes, QString& signedValuePath)
{
    const QSharedPointer<XmlNode> root = NewElement(QStringLiteral("Signature"));
    const QSharedPointer<XmlNode> signedInfo = root->AddChildByName(QStringLiteral("SignedInfo"), true);
    const QSharedPointer<XmlNode> provider = signedInfo->AddChildByName(QStringLiteral("Provider"), true);
    provider->AddAttr(QStringLiteral("Company"), providerCompany);
    provider->AddAttr(QStringLiteral("Version"), providerVersion);
    provider->AddAttr(QStringLiteral("ProviderName"), providerName);
    signedInfo->AddChild(QStringLiteral("SignatureMethod"), signInput->signMethod, true);
    signedInfo->AddChild(QStringLiteral("SignatureDateTime"), signInput->signDateTime, true);
    // The seal file joins the package first, so that the references cover
    // it; its Seal element comes last, after the stamps, as the schema orders
    // the children of SignedInfo.
    QString sealPath;
    if (!sealData.isEmpty()) {
        sealPath = OfdPathHelper::GetOfdFullPath(path, QStringLiteral("Seal.esl"));
        AddSealToFile(sealPath);
    }
    const QSharedPointer<XmlNode> references = signedInfo->AddChildByName(QStringLiteral("References"), true);
    references->AddAttr(QStringLiteral("CheckMethod"), SignatureParamDefine::OID_SM3);
    for (const QSharedPointer<OfdFileInfoDetail>& file : qAsConst(files)) {
        if (file->fileType == OfdFileDataType_SignatureList || file->content.isEmpty())
            continue;
        const QSharedPointer<XmlNode> reference = references->AddChildByName(QStringLiteral("Reference"), true);
        reference->AddAttr(QStringLiteral("FileRef"), OfdPathHelper::AddStartSlash(file->path));
        reference->AddChild(QStringLiteral("CheckValue"), sm3_digest_base64(file->content), true);
    }
    if (!CreateStampAnnot(signedInfo))
        return false;
    if (!sealPath.isEmpty())
        signedInfo->AddChildByName(QStringLiteral("Seal"), true)
            ->AddChild(QStringLiteral("BaseLoc"), OfdPathHelper::AddStartSlash(sealPath), true);
    signedValuePath = OfdPathHelper::GetOfdFullPath(path, QStringLiteral("SignedValue.dat"));
    root->AddChild(QStringLiteral("SignedValue"), OfdPathHelper::AddStartSlash(signedValuePath), true);
    bytes = Serialise(root);
    AddFile(path, OfdFileDataType_Signature, bytes);
    return true;
}

QString SignOfdFile::FreeNameBeside(const QString& path) const
{
    const QString name = OfdPathHelper::RemoveStartSlash(path);
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const int split = dot > slash + 1 ? dot : name.size();
    // Names that differ only in case would be one file where names ignore
    // case.
    const auto taken = [this](const QString& candidate) {
        for (const QSharedPointer<OfdFileInfoDetail>& file : files) {
            if (OfdPathHelper::RemoveStartSlash(file->path).compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    QString candidate;
    for (int n = 2; candidate.isEmpty() || taken(candidate); ++n)
        candidate = QStringLiteral("%1_%2%3").arg(name.left(split)).arg(n).arg(name.mid(split));
    return candidate;
}

QSet<OfdFileInfoDetail*> SignOfdFile::CoveredFiles() const
{
    // As the verifier finds them: each reference resolved against its
    // signature's part, looked up as the reader looks.
    QSet<OfdFileInfoDetail*> covered;
    for (const QSharedPointer<OfdFileInfoDetail>& file : files) {
        if (file->fileType != OfdFileDataType_Signature)
            continue;
        const QSharedPointer<XmlNode> part = XmlNode::FromData(file->content);
        const QSharedPointer<XmlNode> info = part ? part->GetChildByName(QStringLiteral("SignedInfo")) : part;
        const QSharedPointer<XmlNode> references = info ? info->GetChildByName(QStringLiteral("References")) : info;
        if (!references)
            continue;
        for (const QSharedPointer<XmlNode>& reference : references->GetAllChildByName(QStringLiteral("Reference"))) {
            const QString path = fileReader->ReferencedPath(file->path, reference->GetAttr(QStringLiteral("FileRef")));
            if (OfdFileInfoDetail* const entry = entryRecords.value(fileReader->EntryName(path)).data())
                covered.insert(entry);
        }
    }
    return covered;
}

bool SignOfdFile::KeepVersionFiles(const QList<QSharedPointer<XmlNode> >& bodies,
                                   QHash<OfdFileInfoDetail*, QByteArray>& rewritten)
{
    // The versions every document lists.
    QList<OfdVersionFiles> versions;
    for (const QSharedPointer<XmlNode>& body : bodies) {
        QString tooLarge;
        if (!OfdVersionFiles::Read(*fileReader, body->GetChildByName(QStringLiteral("Versions")), versions, &tooLarge)) {
            errorText = QStringLiteral("签章失败！文件中的%1过大或过于复杂，无法读取。").arg(tooLarge);
            return false;
        }
    }
    if (versions.isEmpty())
        return true;
    const auto refuse = [this](const OfdVersionFiles& version, const QString& entry) {
        errorText = QStringLiteral("签章失败！版本“%1”的文件%2无法原样保存。").arg(version.element->GetAttr_ID(), entry);
        return false;
    };
    // A file the signing rewrites that a version names goes on as it was
    // under a new name beside it, which the version's part then names; the
    // part, rewritten so, is kept so in turn wherever a version names it.
    // A part an earlier signature covers stays as it is, so that the
    // signature holds: the file's old bytes are kept all the same.
    const QSet<OfdFileInfoDetail*> covered = CoveredFiles();
    QHash<OfdFileInfoDetail*, QString> kept;
    QSet<int> changed;
    for (bool more = true; more;) {
        more = false;
        for (int v = 0; v < versions.size(); ++v) {
            OfdVersionFiles& version = versions[v];
            OfdFileInfoDetail* const part = entryRecords.value(version.part).data();
            // A version whose part is OFD.xml or the list would need OFD.xml
            // to name its part anew.
            if (part != nullptr && rewritten.contains(part)
                && (part->fileType == OfdFileDataType_Root || part->fileType == OfdFileDataType_SignatureList))
                return refuse(version, version.part);
            for (int i = 0; i < version.files.size(); ++i) {
                OfdFileInfoDetail* const file = entryRecords.value(version.files.at(i)).data();
                if (file == nullptr || !rewritten.contains(file))
                    continue;
                const bool signedPart = part != nullptr && covered.contains(part);
                if (!version.tree && !signedPart)
                    return refuse(version, version.part);
                QString name = kept.value(file);
                if (name.isEmpty()) {
                    name = FreeNameBeside(file->path);
                    kept.insert(file, name);
                    AddFile(name, OfdFileDataType_None, rewritten.value(file));
                    qCDebug(lcSign) << "a file of version" << version.element->GetAttr_ID() << "goes from"
                                    << file->path << "to" << name;
                }
                const QString location = OfdPathHelper::AddStartSlash(name);
                if (signedPart) {
                    qCDebug(lcSign) << "the part of version" << version.element->GetAttr_ID()
                                    << "is signed already and stays as it is";
                    continue;
                }
                if (version.nodes.at(i)->GetText() != location) {
                    version.nodes.at(i)->SetText(location);
                    changed.insert(v);
                }
            }
            if (changed.contains(v) && part != nullptr && !rewritten.contains(part)) {
                rewritten.insert(part, part->content);
                more = true;
            }
        }
    }
    for (const int v : qAsConst(changed)) {
        if (const QSharedPointer<OfdFileInfoDetail> part = entryRecords.value(versions.at(v).part))
            part->content = versions.at(v).Serialised();
    }
    return true;
}

int SignOfdFile::CreateSignedValueData(const QSharedPointer<SignInfoInput>& input, QByteArray& value)
{
    const int status = signer->Sign(input, value);
    if (status != SignStatus_OK) {
        errorText = status == SignStatus_Cancelled ? QString() : signer->GetErrorText();
        if (status != SignStatus_Cancelled && errorText.isEmpty())
            errorText = QStringLiteral("签章失败！");
        return status;
    }
    if (value.isEmpty()) {
        errorText = QStringLiteral("签章失败！印章库没有给出签名值。");
        return SignStatus_EmptyValue;
    }
    return SignStatus_OK;
}

int SignOfdFile::SignFile()
{
    errorText.clear();
    newSignaturePart.clear();
    if (signer.isNull() || fileReader.isNull())
        return Fail(SignStatus_BadPackage, QStringLiteral("签章失败！"));
    OfdFileParseManage inventory;
    inventory.SetFileReader(fileReader);
    inventory.Parse();
    files.clear();
    // The pages of the document shown, which the seals' page numbers count.
    pages = inventory.GetPages(0);
    entryRecords.clear();
    for (const QSharedPointer<OfdFileInfoDetail>& file : inventory.GetAllFile()) {
        // A signature covers the files the signed copy carries and nothing
        // else: an entry the archive cannot hold under its name (a folder,
        // a name with a NUL) that the document does not name is left out
        // of both; one it names (an attachment stored as "..\x") would be a
        // file gone from the copy, which the signing refuses. A name
        // written with "\" is the path it means, as the reader finds it.
        const QString entry = file->path;
        const QString name = OfdPathHelper::WithSlashes(entry);
        if (!OfdFileWriter::IsEntryName(OfdPathHelper::RemoveStartSlash(name))) {
            if (file->fileType != OfdFileDataType_None && !entry.endsWith(QLatin1Char('/')))
                return Fail(SignStatus_BadPackage, QStringLiteral("签章失败！文件中的%1无法原样保存。").arg(entry));
            qCDebug(lcSign) << "not carried into the signed copy:" << entry;
            continue;
        }
        // An entry the archive holds twice goes into the copy once, as the
        // reader reads it: where the copies differ, which one the document
        // means is not known, and neither is signed.
        if (entryRecords.contains(entry)) {
            qCDebug(lcSign) << "stored twice, carried once:" << entry;
            continue;
        }
        if (fileReader->IsStoredTwice(entry) && !fileReader->StoredCopiesAgree(entry))
            return Fail(SignStatus_BadPackage, QStringLiteral("签章失败！文件中的%1出现了多次，内容各不相同。").arg(entry));
        // What the reader cannot show is not signed unseen.
        if (file->refused) {
            if (file->fileType == OfdFileDataType_PageContent)
                return Fail(SignStatus_BadPackage,
                            QStringLiteral("签章失败！第%1页的内容过大或过于复杂，无法读取。").arg(file->pageIndex + 1));
            return Fail(SignStatus_BadPackage,
                        QStringLiteral("签章失败！文件中的%1过大或过于复杂，无法读取。").arg(entry));
        }
        // Nor what it reads of a damaged entry (bytes that fail its CRC or
        // its sizes, a directory that calls it empty over its data): a
        // signature would vouch for bytes nobody had, packed as sound.
        if (!fileReader->IsEntryIntact(entry, file->content))
            return Fail(SignStatus_BadPackage, QStringLiteral("签章失败！文件中的%1无法读取。").arg(entry));
        if (name != entry) {
            // The entry of that name, if the package has one, keeps it.
            if (fileReader->GetEntrySize(OfdPathHelper::AddStartSlash(name)) >= 0
                || fileReader->GetEntrySize(OfdPathHelper::RemoveStartSlash(name)) >= 0)
                return Fail(SignStatus_BadPackage, QStringLiteral("签章失败！文件中的%1无法原样保存。").arg(entry));
            qCDebug(lcSign) << "carried under the path it means:" << entry << "as" << name;
            file->path = name;
        }
        entryRecords.insert(entry, file);
        files.append(file);
    }

    const QSharedPointer<OfdFileInfoDetail> root = GetOfdFile(OfdFileDataType_Root);
    if (root.isNull())
        return Fail(SignStatus_BadPackage, QStringLiteral("签章失败！文件中没有OFD.xml。"));
    // What the files the signing rewrites hold now: a version may name them.
    QHash<OfdFileInfoDetail*, QByteArray> rewritten;
    const QByteArray rootBytes = root->content;
    // The document signed is the one shown, the first body's: the list it
    // names, never another document's, takes the signature. (OFD.xml as
    // the package holds it.)
    const QList<QSharedPointer<XmlNode> > bodies = DocBodies(root->content);
    QSharedPointer<OfdFileInfoDetail> list;
    if (!bodies.isEmpty()) {
        const QSharedPointer<OfdFileInfoDetail> named = inventory.GetOfdFile(ListNamedBy(bodies.first()));
        if (named && named->fileType == OfdFileDataType_SignatureList)
            list = named;
    }
    // A list another document names too would change that document.
    for (int i = 1; list && i < bodies.size(); ++i) {
        if (inventory.GetOfdFile(ListNamedBy(bodies.at(i))) == list)
            return Fail(SignStatus_BadPackage,
                        QStringLiteral("签章失败！本文档的签名列表也属于文件中的其他文档，签章会改变其他文档。"));
    }
    if (list.isNull()) {
        const QString listPath = AddSignaturesPathToRoot(root);
        if (listPath.isEmpty())
            return Fail(SignStatus_BadPackage, QStringLiteral("签章失败！OFD.xml无法使用。"));
        // A file of that name that no DocBody names as a list stays as it is.
        if (IsPathUsed(listPath))
            return Fail(SignStatus_BadPackage, QStringLiteral("签章失败！签名列表的文件名已被占用：%1").arg(listPath));
        if (root->content != rootBytes)
            rewritten.insert(root.data(), rootBytes);
        list = CreateSignaturesFile(listPath);
        files.append(list);
    } else {
        rewritten.insert(list.data(), list->content);
    }
    // A signature past what a document may list would not be read back.
    int signatures = 0;
    for (const QSharedPointer<OfdFileInfoDetail>& file : qAsConst(files)) {
        if (file->fileType == OfdFileDataType_Signature && file->docIndex == list->docIndex)
            ++signatures;
    }
    if (signatures >= OfdSignatureList::MaxSignatures())
        return Fail(SignStatus_BadPackage, QStringLiteral("签章失败！文件中已有%1个签章，不能再添加。")
                                               .arg(OfdSignatureList::MaxSignatures()));
    const QString signaturePath = AddSignaturePathToSignatures(list);
    if (signaturePath.isEmpty())
        return Fail(SignStatus_BadPackage, QStringLiteral("签章失败！签名列表无法使用。"));
    signInput->docProperty = signaturePath;
    // Each file a version names keeps its bytes.
    if (!KeepVersionFiles(bodies, rewritten))
        return Fail(SignStatus_BadPackage, errorText);

    // A seal that cannot land is refused before the PIN is asked for.
    if (!SealsLandOnTheirPages())
        return Fail(SignStatus_NoPage, errorText);

    // The PIN first: the time written into the signature part is then the
    // time the library signs at, not the time the user was asked.
    const int ready = signer->PrepareSign();
    if (ready != SignStatus_OK)
        return Fail(ready, ready == SignStatus_Cancelled ? QString() : signer->GetErrorText());
    signer->GetSignMethod(signInput->signMethod);
    signer->GetSignDateTime(signInput->signDateTime);
    signInput->sealId = GetSealId();

    QByteArray signatureBytes;
    QString signedValuePath;
    if (!CreateSignature(signaturePath, signatureBytes, signedValuePath))
        return Fail(SignStatus_NoPage, errorText);
    signInput->digest = sm3_digest_ByteArray(signatureBytes);

    QByteArray value;
    const int status = CreateSignedValueData(signInput, value);
    if (status != SignStatus_OK)
        return status;
    AddFile(signedValuePath, OfdFileDataType_SignedValue, value);
    // The list keeps the last ID handed out, the stamps' included.
    WriteSignatureList();
    newSignaturePart = signaturePath;
    return SignStatus_OK;
}

QByteArray SignOfdFile::GetSignedOfdFile() const
{
    OfdFileWriter writer;
    for (const QSharedPointer<OfdFileInfoDetail>& file : files)
        writer.AddFile(QSharedPointer<OfdFileInfo>::create(file->path, file->content));
    return writer.GetZipData();
}
