#include "ofd/writer/ofdcreator.h"

#include "common/qthelper.h"
#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreatordocument.h"
#include "ofd/writer/ofdcreatorpage.h"
#include "ofd/writer/ofdcreatorparam.h"
#include "ofd/writer/ofdcreatorres.h"
#include "ofd/writer/ofdcreatorroot.h"
#include "ofd/writer/ofdfilewriter.h"


OfdCreator::OfdCreator()
{
    Init();
}

OfdCreator::~OfdCreator() = default;

void OfdCreator::Init()
{
    if (initialised)
        return;
    initialised = true;

    root.reset(new OfdCreatorRoot);
    root->SetCreator(this);
    root->Init();
    root->SetDocRoot(documentIndex);
    docId = QtHelper::getUuid();
    root->AddDocInfo(QStringLiteral("DocID"), docId, documentIndex);
    root->AddDocInfo(QStringLiteral("CreationDate"), QtHelper::GetNowDatetime(), documentIndex);
    root->AddCustomDatas(QStringLiteral("Creator"), QStringLiteral("tavro"), documentIndex);
    root->AddCustomDatas(QStringLiteral("模块"), QStringLiteral("OFD拆分合并"), documentIndex);

    document.reset(new OfdCreatorDocument);
    document->SetCreator(this);
    document->SetCurFileFullPath(OfdCreatorRoot::GetDocumentPath(documentIndex));
    document->Init();
    document->SetPublicRes(OfdCreatorParam::OFD_FileNamePublicRes);
    document->SetDocumentRes(OfdCreatorParam::OFD_FileNameDocumentRes);

    publicRes.reset(new OfdCreatorRes);
    publicRes->SetCreator(this);
    publicRes->SetOfdFileType(OfdFileDataType_PublicRes);
    publicRes->SetCurFileFullPath(document->GetPublicResFullPath());
    publicRes->Init();

    documentRes.reset(new OfdCreatorRes);
    documentRes->SetCreator(this);
    documentRes->SetOfdFileType(OfdFileDataType_DocumentRes);
    documentRes->SetCurFileFullPath(document->GetDocumentResFullPath());
    documentRes->Init();

    parts << root << publicRes << documentRes;
}

int OfdCreator::GetNewId()
{
    return nextUnitId++;
}

int OfdCreator::GetNewId(int)
{
    return GetNewId();
}

int OfdCreator::AddPage(const QSharedPointer<OfdPageInfoOfMerge>& page)
{
    return document->AddPage(page);
}

void OfdCreator::AddTemplate(const QSharedPointer<OfdTemplateInfoOfMerge>& templateInfo)
{
    document->AddTemplate(templateInfo);
}

int OfdCreator::AddFont(const QSharedPointer<OfdTypeFont>& font)
{
    return publicRes->AddFont(font);
}

int OfdCreator::AddColorSpace(const QSharedPointer<OfdTypeColorSpace>& colorSpace)
{
    return publicRes->AddColorSpace(colorSpace);
}

int OfdCreator::AddMultiMedia(const QSharedPointer<OfdTypeMultiMedia>& media)
{
    return documentRes->AddMultiMedia(media);
}

QSharedPointer<OfdCreatorPage> OfdCreator::CreatePage()
{
    QString id;
    int index = 0;
    QString path;
    document->CreateNewPage(id, index, path);
    QSharedPointer<OfdCreatorPage> page(new OfdCreatorPage);
    parts.append(page);
    page->SetCurFileFullPath(path);
    page->SetOfdFileType(OfdFileDataType_PageContent);
    page->SetCreator(this);
    page->Init();
    return page;
}

QByteArray OfdCreator::CreateFile()
{
    Init();
    OfdFileWriter writer;
    for (const QSharedPointer<OfdCreatorFile>& part : qAsConst(parts))
        writer.AddFile(part->GetFileInfo());
    writer.AddFile(document->GetFileInfo());
    return writer.GetZipData();
}
