/*
 * Opens one source package for a merge and keeps the small keyed maps that the copy renumbers
 * through. OpenSource gives the source its own reader and document model, checks that the header
 * and Document.xml parse, and indexes every document resource part by kind and numeric ID.
 * CreateFile runs the copy in a fixed order and stops at the first step that fails. Each failure
 * goes through Fail, which keeps the text for the user and the detail for the log.
 */
#include "ofd/writer/rivuruded.h"
#include "common/logcategories.h"

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/ofdxmldocument.h"
#include "ofd/model/ofdxmlres.h"
#include "ofd/model/ofdxmlresmanage.h"
#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreator.h"
#include "ofd/writer/ofdmergemanage.h"

#include <QAtomicInt>
#include <QDebug>

namespace {

// Names outside these five leave kind unset and return false, so Index skips those elements.
bool KindOfElement(const QString& name, EN_OfdResKind& kind)
{
    if (name == QLatin1String("Font"))
        kind = OfdResKind_Font;
    else if (name == QLatin1String("ColorSpace"))
        kind = OfdResKind_ColorSpace;
    else if (name == QLatin1String("DrawParam"))
        kind = OfdResKind_DrawParam;
    else if (name == QLatin1String("MultiMedia"))
        kind = OfdResKind_MultiMedia;
    else if (name == QLatin1String("CompositeGraphicUnit"))
        kind = OfdResKind_CompositeGraphicUnit;
    else
        return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------- OfdObjectIdMap

QString OfdObjectIdMap::Key(const QString& id)
{
    bool ok = false;
    // For example, "07" and " 7 " both key as "7". Text that is not an int, such as "a1" or a
    // number beyond int range, is kept trimmed and matches only itself.
    const int value = id.trimmed().toInt(&ok);
    return ok ? QString::number(value) : id.trimmed();
}

int OfdObjectIdMap::NewId(const QString& oldId, OfdCreator* creator)
{
    // A new ID is drawn on every call, so an old ID the source repeats gives each element its own
    // ID; only the first is remembered for Find.
    const int id = creator->GetNewId();
    const QString key = Key(oldId);
    if (!ids.contains(key))
        ids.insert(key, id);
    return id;
}

int OfdObjectIdMap::Find(const QString& oldId) const
{
    return ids.value(Key(oldId), 0);
}

// ---------------------------------------------------------------- OfdSourceResPart

namespace {

// Counts shared by every save, kept atomic so that parts made and freed on any thread are counted.
QAtomicInt sourceResPartsHeld;
QAtomicInt sourceResPartsMostHeld;
QAtomicInt sourceResPartsMade;

} // namespace

OfdSourceResPart::OfdSourceResPart()
{
    sourceResPartsMade.fetchAndAddOrdered(1);
    const int held = sourceResPartsHeld.fetchAndAddOrdered(1) + 1;
    // The maximum is raised only while held exceeds it. A failed testAndSet means another
    // constructor changed it first, so the value is loaded again and compared anew.
    for (int most = sourceResPartsMostHeld.loadAcquire();
         held > most && !sourceResPartsMostHeld.testAndSetOrdered(most, held);
         most = sourceResPartsMostHeld.loadAcquire()) {
    }
}

OfdSourceResPart::~OfdSourceResPart()
{
    sourceResPartsHeld.fetchAndSubOrdered(1);
}

int OfdSourceResPart::MostHeld()
{
    return sourceResPartsMostHeld.loadAcquire();
}

int OfdSourceResPart::Made()
{
    return sourceResPartsMade.loadAcquire();
}

void OfdSourceResPart::ResetMostHeld()
{
    sourceResPartsMade.storeRelease(0);
    // The maximum restarts at the parts alive now, not at zero, so parts still held count toward
    // the next measure.
    sourceResPartsMostHeld.storeRelease(sourceResPartsHeld.loadAcquire());
}

void OfdSourceResPart::Index(const QString& partPath, const QSharedPointer<XmlNode>& root)
{
    path = partPath;
    // With no root only the path is kept: Find then returns null for every ID.
    if (!root)
        return;
    baseLoc = root->GetAttr_BaseLoc();
    // Only two levels are indexed: the root's containers and their children.
    for (const QSharedPointer<XmlNode>& container : root->GetChildren()) {
        for (const QSharedPointer<XmlNode>& element : container->GetChildren()) {
            EN_OfdResKind kind;
            // An ID that does not read as a number is filed under 0.
            if (KindOfElement(element->GetName(), kind))
                elements[kind].insert(element->GetAttr_ID().trimmed().toInt(), element);
        }
    }
}

QSharedPointer<XmlNode> OfdSourceResPart::Find(EN_OfdResKind kind, int id) const
{
    return elements[kind].value(id);
}

QString OfdSourceResPart::FilePath(const QString& reference) const
{
    return OfdPathHelper::GetOfdFullPath(path, baseLoc, reference.trimmed());
}

// ---------------------------------------------------------------- RivUruded

RivUruded::RivUruded() = default;
RivUruded::~RivUruded() = default;

bool RivUruded::Fail(const QString& text, const QString& detail)
{
    errorText = text;
    errorDetail = detail;
    qCDebug(lcWriter) << "merge:" << detail;
    return false;
}

bool RivUruded::OpenSource()
{
    reader.reset(new OfdFileReader);
    if (!reader->Open(file->sourcePackage))
        return Fail(QStringLiteral("源文件无法打开，未保存。"),
                    QStringLiteral("source %1 is no package").arg(file->fileId));
    document.reset(new OfdFileManage);
    // The document is given a shared pointer to itself. Index 0 selects the package's first
    // document, the one the listed page indices count in.
    document->SetCurrentPtr(document);
    document->SetCurrentFileIndex(0);
    document->SetFileReader(reader);
    // OFD.xml, Document.xml and the resource parts are all the copy reads
    // through the model; pages are read as they are copied.
    document->ParsePageCount();
    const QSharedPointer<OfdXmlDocument> xmlDocument = document->GetXmlDocument();
    // A package whose OFD.xml or document header does not parse has nothing to copy from.
    if (!document->GetXmlRoot() || !xmlDocument || !xmlDocument->GetNodeHeader())
        return Fail(QStringLiteral("源文件无法解析，未保存。"),
                    QStringLiteral("source %1 does not parse").arg(file->fileId));
    document->ParseResParts();
    for (const QSharedPointer<OfdXmlRes>& res : document->GetResManage()->GetResList()) {
        QSharedPointer<OfdSourceResPart> part(new OfdSourceResPart);
        part->Index(res->GetCurrentFilePath(), res->GetNodeHeader());
        documentRes.append(part);
    }
    return true;
}

bool RivUruded::CreateFile()
{
    if (!OpenSource())
        return false;
    if (carryDocumentContent) {
        // First: what they keep decides the written document's folder.
        if (!ReadVersions() || !CarryOtherDocuments())
            return false;
        PlaceWrittenDocument();
        // Names are reserved in the written document's folder, so this follows
        // PlaceWrittenDocument, which may move that folder.
        ReserveWriterNames();
        if (!CarryVersions())
            return false;
        CarryAttachments();
        // A file that cannot be carried whole fails the save.
        if (!errorText.isEmpty())
            return false;
    }
    // Templates met on the pages are copied after them, and signatures stamp copied pages, so both
    // need the pages' new IDs first.
    if (!CreatePage() || !CreateTemplate() || !CreateSignature())
        return false;
    // Errors recorded here or in the document content surface only through the final check of
    // errorText.
    CreateAnnotation();
    if (carryDocumentContent)
        CarryDocumentContent();
    return errorText.isEmpty();
}

QString RivUruded::EntryName(const QString& path) const
{
    return reader->EntryName(path);
}

QByteArray RivUruded::SourceXml(const QString& path, bool* refused, bool keep) const
{
    const QString name = EntryName(path);
    QByteArray bytes;
    // A path with no entry yields empty bytes and refused false. With keep false, the part is read
    // past the reader's cache.
    if (!name.isEmpty())
        bytes = keep ? reader->GetXmlFileContent(name) : reader->ReadXmlFileContent(name);
    if (refused)
        *refused = !name.isEmpty() && reader->IsXmlPartRefused(name);
    return bytes;
}

int RivUruded::GetPageNewId(int oldPageId) const
{
    // Page IDs are keyed by the number as text; 0 means the page was not copied.
    return pageIds.value(QString::number(oldPageId), 0);
}
