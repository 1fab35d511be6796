/*
 * Builds the package entry part OFD.xml. Init names the root and sets the default DocType and
 * Version, which SetVersion and SetDocType replace only when the given text has the expected form.
 * Each document is a DocBody reached by its index among the root's children, and its DocInfo,
 * CustomDatas and Signatures nodes are fetched or made on demand, so these calls can come in any
 * order after Init. GetFileInfo sorts each body's children and each DocInfo's children into the
 * order lists before the base class writes the part, so children appended in call order still come
 * out in the format's sequence.
 */
#include "ofd/writer/ofdcreatorroot.h"

#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreatorparam.h"

#include <QRegularExpression>

namespace {
const QString DocBody = QStringLiteral("DocBody");
const QString DocRoot = QStringLiteral("DocRoot");
const QString DocInfo = QStringLiteral("DocInfo");
const QString CustomDatas = QStringLiteral("CustomDatas");
const QString CustomData = QStringLiteral("CustomData");
const QString Signatures = QStringLiteral("Signatures");

// Order GetFileInfo gives a DocBody's children: DocInfo comes out first even when AddDocInfo ran
// after SetDocRoot.
const QStringList DocBodyOrder = {DocInfo, DocRoot, QStringLiteral("Versions"), Signatures};
// Order of a DocInfo's children, with CustomDatas last however early AddCustomDatas was called.
const QStringList DocInfoOrder = {QStringLiteral("DocID"),        QStringLiteral("Title"),
                                  QStringLiteral("Author"),       QStringLiteral("Subject"),
                                  QStringLiteral("Abstract"),     QStringLiteral("CreationDate"),
                                  QStringLiteral("ModDate"),      QStringLiteral("DocUsage"),
                                  QStringLiteral("Cover"),        QStringLiteral("Keywords"),
                                  QStringLiteral("Creator"),      QStringLiteral("CreatorVersion"),
                                  CustomDatas};
} // namespace

OfdCreatorRoot::OfdCreatorRoot() = default;
OfdCreatorRoot::~OfdCreatorRoot() = default;

void OfdCreatorRoot::Init()
{
    SetCurFileFullPath(OfdCreatorParam::OFD_FileNameRoot);
    rootNode->SetName(OfdCreatorParam::OFD_Name);
    SetOfdNameSpace(rootNode);
    rootNode->AddAttr(QStringLiteral("DocType"), QStringLiteral("OFD"));
    rootNode->AddAttr(QStringLiteral("Version"), QStringLiteral("1.0"));
    rootNode->ResetNodeId();
}

void OfdCreatorRoot::SetVersion(const QString& version)
{
    // Accepts one to four dot-separated groups of one to four digits: "1.0" and "2.10.3" pass,
    // while "v1.0", "1." or "1.0.0.0.0" leave the current Version as it is. The trimmed text is
    // what gets stored.
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,4}(\\.[0-9]{1,4}){0,3}$"));
    const QString text = version.trimmed();
    if (number.match(text).hasMatch())
        rootNode->SetAttr(QStringLiteral("Version"), text);
}

void OfdCreatorRoot::SetDocType(const QString& docType)
{
    // Accepts "OFD" alone or followed by one hyphenated suffix of 1 to 16 letters or digits:
    // "OFD-A" passes, while "ofd" or "OFD-" keep the current DocType.
    static const QRegularExpression profile(QStringLiteral("^OFD(-[A-Za-z0-9]{1,16})?$"));
    const QString text = docType.trimmed();
    if (profile.match(text).hasMatch())
        rootNode->SetAttr(QStringLiteral("DocType"), text);
}

QString OfdCreatorRoot::GetDirRootName(int doc)
{
    return QStringLiteral("Doc_%1").arg(doc);
}

QString OfdCreatorRoot::GetDocumentPath(int doc)
{
    return QStringLiteral("%1/%2").arg(GetDirRootName(doc), OfdCreatorParam::OFD_FileNameDocument);
}

QSharedPointer<XmlNode> OfdCreatorRoot::GetDocBodyNode(int doc)
{
    bool created = false;
    QSharedPointer<XmlNode> body = rootNode->GetOrCreateNode(QStringLiteral("0:0*1:%1").arg(doc), created);
    // The node is renamed on every call, whether it is new or already existed, so a node made by
    // the path always carries the name DocBody.
    if (body)
        body->SetName(DocBody);
    return body;
}

void OfdCreatorRoot::SetDocRoot(int doc, int folder)
{
    // doc picks the body and folder picks the document it points at: doc 0 with folder 2 gives
    // "Doc_2/Document.xml".
    GetDocBodyNode(doc)->SetChild(DocRoot, GetDocumentPath(folder));
}

QSharedPointer<XmlNode> OfdCreatorRoot::GetDocInfoNode(int doc)
{
    bool created = false;
    return GetDocBodyNode(doc)->GetOrCreateChildByName(DocInfo, created);
}

void OfdCreatorRoot::AddDocInfo(const QString& name, const QString& value, int doc)
{
    GetDocInfoNode(doc)->AddChild(name, value, true);
}

void OfdCreatorRoot::AddCustomDatas(const QString& name, const QString& value, int doc)
{
    bool created = false;
    QSharedPointer<XmlNode> datas = GetDocInfoNode(doc)->GetOrCreateChildByName(CustomDatas, created);
    // The CustomDatas node is made once per DocInfo and then reused. Each call appends another
    // CustomData with the value as its text and the name in its Name attribute.
    datas->AddChild(CustomData, value, true)->AddAttr(QStringLiteral("Name"), name);
}

void OfdCreatorRoot::AddSignatures(QString& path, int doc, int folder)
{
    bool created = false;
    QSharedPointer<XmlNode> node = GetDocBodyNode(doc)->GetOrCreateChildByName(Signatures, created);
    // path is an out parameter that tells the caller where to write the list. It uses folder, not
    // doc: doc 0 with folder 3 gives "Doc_3/Signs/Signatures.xml". A repeated call overwrites the
    // text of the same Signatures node.
    path = QStringLiteral("%1/Signs/Signatures.xml").arg(GetDirRootName(folder));
    node->SetText(path);
}

void OfdCreatorRoot::AddDocBody(const QSharedPointer<XmlNode>& body)
{
    // A null body is ignored and nothing is appended.
    if (body.isNull())
        return;
    body->SetName(DocBody);
    rootNode->AddChild(body, true);
}

void OfdCreatorRoot::ReplaceDocInfo(const QSharedPointer<XmlNode>& docInfo, int doc)
{
    QSharedPointer<XmlNode> info = GetDocInfoNode(doc);
    // The children are copied out before removal, so the loop never walks the list it is
    // shrinking.
    const QVector<QSharedPointer<XmlNode> > oldChildren = info->GetChildren();
    for (const QSharedPointer<XmlNode>& child : oldChildren)
        child->RemoveFromParent();
    // Only docInfo's children are added, so the body keeps its own DocInfo node and its place.
    for (const QSharedPointer<XmlNode>& child : docInfo->GetChildren())
        info->AddChild(child, true);
}

QList<QSharedPointer<OfdFileInfo> > OfdCreatorRoot::GetFileInfo()
{
    // Ordering happens here, at write time, which lets every Add method simply append.
    for (const QSharedPointer<XmlNode>& body : rootNode->GetChildren()) {
        OrderChildren(body, DocBodyOrder);
        for (const QSharedPointer<XmlNode>& info : body->GetAllChildByName(DocInfo))
            OrderChildren(info, DocInfoOrder);
    }
    return OfdCreatorFile::GetFileInfo();
}
