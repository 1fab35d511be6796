/*
 * Assembles one OFD package in memory and returns it as ZIP bytes. Init builds the OFD.xml root,
 * the Document part and the public and document resource parts, once. Merge calls then route
 * pages, templates, resources, signatures, annotations and carried files to those part writers.
 * CreateFile runs the source readers, checks page counts and kept names, and zips everything. Each
 * part writer is given this object through SetCreator, so IDs drawn through GetNewId come from the
 * one nextUnitId counter. The parts list sets the zip order; carried files follow it, and the
 * document writer's files come last.
 */
#include "ofd/writer/ofdcreator.h"
#include "common/logcategories.h"

#include "common/qthelper.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreatorannotations.h"
#include "ofd/writer/ofdcreatordocument.h"
#include "ofd/writer/ofdcreatorpage.h"
#include "ofd/writer/ofdcreatorparam.h"
#include "ofd/writer/ofdcreatorres.h"
#include "ofd/writer/ofdcreatorroot.h"
#include "ofd/writer/ofdcreatorsignatures.h"
#include "ofd/writer/ofdfilewriter.h"
#include "ofd/writer/ofdmergemanage.h"
#include "ofd/writer/rivuruded.h"

#include <QDate>
#include <QSet>
#include <QDebug>

OfdCreator::OfdCreator()
{
    // Init guards itself with initialised, so the second call from CreateFile does nothing.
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
    // Registers the document with index 0 in folder 0; SetDocumentFolder repeats this call with
    // the folder it is given.
    root->SetDocRoot(documentIndex, documentFolder);
    // A fresh UUID for each creator, kept in docId for GetDocId as well as written into DocInfo.
    docId = QtHelper::getUuid();
    root->AddDocInfo(QStringLiteral("DocID"), docId, documentIndex);
    // A date, as the format types it (a time after it does not read as one).
    root->AddDocInfo(QStringLiteral("CreationDate"), QDate::currentDate().toString(Qt::ISODate), documentIndex);
    root->AddCustomDatas(QStringLiteral("Creator"), QStringLiteral("tavro"), documentIndex);
    root->AddCustomDatas(QStringLiteral("模块"), QStringLiteral("OFD拆分合并"), documentIndex);

    document.reset(new OfdCreatorDocument);
    document->SetCreator(this);
    document->Init();
    document->SetPublicRes(OfdCreatorParam::OFD_FileNamePublicRes);
    document->SetDocumentRes(OfdCreatorParam::OFD_FileNameDocumentRes);

    publicRes.reset(new OfdCreatorRes);
    publicRes->SetCreator(this);
    publicRes->SetOfdFileType(OfdFileDataType_PublicRes);
    publicRes->Init();

    documentRes.reset(new OfdCreatorRes);
    documentRes->SetCreator(this);
    documentRes->SetOfdFileType(OfdFileDataType_DocumentRes);
    documentRes->Init();
    PlaceDocumentParts();

    // Not initialised here: AddSignature does that on the first signature, once OFD.xml has given
    // the list its path.
    signatures.reset(new OfdCreatorSignatures);
    signatures->SetCreator(this);

    // The document writer stays out of parts. CreateFile fetches its files after every part's, so
    // the MaxUnitID it draws comes after every ID the other parts draw.
    parts << root << publicRes << documentRes << signatures;
}

int OfdCreator::GetNewId()
{
    // Post-increment: the first call returns 1, the next 2.
    return nextUnitId++;
}

void OfdCreator::ReserveIdsThrough(int id)
{
    // For example, with nextUnitId at 5, reserving through 9 moves it to 10, while reserving
    // through 3 leaves it at 5.
    nextUnitId = qMax(nextUnitId, id + 1);
}

int OfdCreator::GetNewId(int)
{
    // The old ID is ignored; a fresh one is drawn each time.
    return GetNewId();
}

QString OfdCreator::GetNewSignId()
{
    // Padded to three digits: 7 gives "s007", while 1000 stays "s1000".
    QString text = QString::number(nextSignNumber++);
    while (text.size() < 3)
        text.prepend(QLatin1Char('0'));
    return QLatin1Char('s') + text;
}

QSharedPointer<OfdPageScene> OfdCreator::GetListedPageScene(int position)
{
    // The callback is a raw pointer that this class does not own.
    return creatorCallback ? creatorCallback->GetListedPageScene(position) : QSharedPointer<OfdPageScene>();
}

int OfdCreator::AddPage(const QSharedPointer<OfdPageInfoOfMerge>& page)
{
    // Held deflated until the package is zipped: a save of many large
    // pages would otherwise hold them all at their full size.
    if (!page->contentBytes.isEmpty() && !page->packedContent) {
        // The path is left empty here and filled when the document writer places the page. A page
        // that already has packedContent is left as it is, so several pages can share one packed
        // part.
        page->packedContent = QSharedPointer<OfdFileInfo>::create(QString(), page->contentBytes);
        page->packedContent->Pack();
        // Emptying contentBytes drops the raw copy; from now on only the packed bytes are written.
        page->contentBytes = QByteArray();
    }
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

int OfdCreator::AddResource(EN_OfdResKind kind, const QSharedPointer<XmlNode>& element, const QString& fileName,
                            const QByteArray& data, bool hasFile, const QSharedPointer<OfdFileInfo>& stored)
{
    const bool isPublic = kind == OfdResKind_Font || kind == OfdResKind_ColorSpace;
    return (isPublic ? publicRes : documentRes)->AddResource(kind, element, fileName, data, hasFile, stored);
}

void OfdCreator::AddResourceWithId(int id, EN_OfdResKind kind, const QSharedPointer<XmlNode>& element,
                                   const QString& fileName, const QByteArray& data, bool hasFile)
{
    // Uses the same routing as AddResource, so a resource with a fixed ID lands in the part a
    // drawn one of its kind would.
    const bool isPublic = kind == OfdResKind_Font || kind == OfdResKind_ColorSpace;
    (isPublic ? publicRes : documentRes)->AddResourceWithId(id, kind, element, fileName, data, hasFile);
}

void OfdCreator::AddSignature(const QSharedPointer<OfdSignatureInfoOfMerge>& signature)
{
    // On the first signature only, OFD.xml gets the list entry and hands back its path, which the
    // signature writer needs before Init.
    if (signatures->IsEmpty()) {
        QString path;
        root->AddSignatures(path, documentIndex, documentFolder);
        signatures->SetCurFileFullPath(path);
        signatures->Init();
    }
    signatures->AddSignature(signature);
}

void OfdCreator::NoteMaxSignId(const QString& id)
{
    signatures->NoteMaxSignId(id);
}

void OfdCreator::AddAnnotation(const QSharedPointer<OfdAnnotationInfoOfMerge>& annotation)
{
    // Made on the first annotation and appended to parts at that moment. Its path comes from
    // Document.xml, which gains an Annotations entry if it has none.
    if (!annotations) {
        annotations.reset(new OfdCreatorAnnotations);
        annotations->SetCreator(this);
        annotations->SetCurFileFullPath(document->GetOrCreatAnnotationsPath());
        annotations->Init();
        parts.append(annotations);
    }
    annotations->AddAnnotation(annotation);
}

void OfdCreator::AddCarriedFile(const QSharedPointer<OfdFileInfo>& file)
{
    // Packed at once, so only deflated bytes are held until zipping.
    file->Pack();
    carriedFiles.append(file);
}

void OfdCreator::KeepName(const QString& path, const QString& refusal)
{
    // The key drops a leading slash and is lower-cased, so "/Doc_0/Attachs/A.pdf" and
    // "doc_0/attachs/a.pdf" are one name. A repeated path replaces the earlier refusal.
    keptNames.insert(OfdPathHelper::RemoveStartSlash(path).toLower(), refusal);
}

void OfdCreator::AddCarriedDocBody(const QSharedPointer<XmlNode>& body)
{
    root->AddDocBody(body);
}

void OfdCreator::SetDocumentFolder(int number)
{
    documentFolder = number;
    root->SetDocRoot(documentIndex, documentFolder);
    // The three document writers took their paths from the old folder during Init; this call moves
    // them.
    PlaceDocumentParts();
}

void OfdCreator::PlaceDocumentParts()
{
    // The Document path is set first, because the two resource paths are resolved from the
    // Document part's location and its CommonData entries.
    document->SetCurFileFullPath(OfdCreatorRoot::GetDocumentPath(documentFolder));
    publicRes->SetCurFileFullPath(document->GetPublicResFullPath());
    documentRes->SetCurFileFullPath(document->GetDocumentResFullPath());
}

QString OfdCreator::GetDocumentFolder() const
{
    return OfdCreatorRoot::GetDirRootName(documentFolder);
}

QSharedPointer<OfdCreatorPage> OfdCreator::CreatePage()
{
    QString id;
    int index = 0;
    QString path;
    // The document writer draws the page ID and gives back the page's full path.
    document->CreateNewPage(id, index, path);
    QSharedPointer<OfdCreatorPage> page(new OfdCreatorPage);
    // Appended to parts, so the page is zipped after every part made before it.
    parts.append(page);
    page->SetCurFileFullPath(path);
    page->SetOfdFileType(OfdFileDataType_PageContent);
    page->SetCreator(this);
    page->Init();
    return page;
}

bool OfdCreator::CopySources()
{
    const QList<QSharedPointer<OfdMergeFile> >& files = mergeInput->files;
    if (files.size() > 1) {
        noticeText = QStringLiteral("合并了多个文件的页面，目录、附件、自定义标引、权限和文档信息取自第一个文件。");
        qCDebug(lcWriter) << "merge: pages of" << files.size() << "files; document-level content from the first";
    }
    int copied = 0;
    for (int i = 0; i < files.size(); ++i) {
        RivUruded reader;
        reader.SetCreator(this);
        reader.SetOfdFile(files.at(i));
        // Only the first source carries document-level content; the other sources give pages only.
        reader.SetCarryDocumentContent(i == 0);
        // Stops at the first source that fails. Pages already copied from earlier sources stay in
        // the writers, but CreateFile then returns empty bytes.
        if (!reader.CreateFile()) {
            errorText = reader.GetErrorText();
            errorDetail = reader.GetErrorDetail();
            return false;
        }
        for (const QSharedPointer<OfdMergeFilePage>& page : qAsConst(files.at(i)->pages))
            copied += page->newPageId > 0 ? 1 : 0;
    }
    // For example, an input listing 12 pages where only 11 got an ID gives the detail "11 of 12
    // pages copied", and nothing is zipped.
    if (copied != mergeInput->GetPageCount()) {
        errorText = QStringLiteral("保存的页数与要保存的页数不一致，未保存。");
        errorDetail = QStringLiteral("%1 of %2 pages copied").arg(copied).arg(mergeInput->GetPageCount());
        return false;
    }
    return true;
}

QByteArray OfdCreator::CreateFile()
{
    Init();
    // Without merge input, only what callers added directly, such as pages from CreatePage, is
    // zipped.
    if (mergeInput && !CopySources())
        return QByteArray();
    QList<QSharedPointer<OfdFileInfo> > files;
    for (const QSharedPointer<OfdCreatorFile>& part : qAsConst(parts))
        files += part->GetFileInfo();
    files += carriedFiles;
    const QList<QSharedPointer<OfdFileInfo> > documentFiles = document->GetFileInfo();
    // Normalises paths the same way as KeepName, so the keys match.
    const auto key = [](const QString& path) { return OfdPathHelper::RemoveStartSlash(path).toLower(); };
    if (!keptNames.isEmpty()) {
        // Each kept name once: the carried file itself.
        QSet<QString> seen;
        // Each kept name may appear once, as the carried file itself. For example, a kept
        // "attachs/a.pdf" that also turns up among the written parts is seen twice, and the save
        // fails with that name's refusal.
        for (const QSharedPointer<OfdFileInfo>& file : qAsConst(files) + documentFiles) {
            const QString name = key(file->path);
            if (!keptNames.contains(name))
                continue;
            if (seen.contains(name)) {
                errorText = keptNames.value(name);
                errorDetail = QStringLiteral("%1 is a carried file's name and a written one's").arg(file->path);
                qCDebug(lcWriter) << "merge:" << errorDetail;
                return QByteArray();
            }
            seen.insert(name);
        }
    }
    OfdFileWriter writer;
    writer.AddFile(files);
    writer.AddFile(documentFiles);
    const QByteArray zip = writer.GetZipData();
    // Keeps any message already set and fills one in only when none is.
    if (zip.isEmpty() && errorText.isEmpty()) {
        errorText = QStringLiteral("生成文件失败，未保存。");
        errorDetail = QStringLiteral("zip writing failed");
    }
    return zip;
}
