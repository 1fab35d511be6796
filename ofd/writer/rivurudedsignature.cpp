// Signatures that stamp copied pages, and the copied pages' annotations.

#include "ofd/writer/rivuruded.h"
#include "common/logcategories.h"

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdnamedparts.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/ofdxmlannotation.h"
#include "ofd/model/ofdxmlannotations.h"
#include "ofd/model/ofdxmlroot.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/writer/ofdcreator.h"
#include "ofd/writer/ofdcreatorfile.h"
#include "ofd/writer/ofdmergemanage.h"
#include "ofd/writer/xmlnodecopy.h"

#include <QDebug>

// Must run after CreatePage, whose pageIds map is read here. It walks the source's signature list,
// rewrites each StampAnnot's PageRef to its page's new ID, and hands the signatures that still
// stamp a copied page to the creator along with their value and seal bytes. It returns false only
// when a named value or seal cannot be read; a missing or unparsable list or signature is skipped
// and still returns true.
bool RivUruded::CreateSignature()
{
    const QSharedPointer<OfdXmlRoot> root = document->GetXmlRoot();
    const QString listPath = root ? root->GetSignaturesPath() : QString();
    if (listPath.isEmpty())
        return true;
    const QSharedPointer<XmlNode> list = XmlNode::FromData(SourceXml(listPath));
    if (!list) {
        qCDebug(lcWriter) << "merge: signature list" << listPath << "does not parse";
        return true;
    }
    bool carried = false;
    // A part named again is the signature already carried, as the reader
    // lists it once.
    OfdNamedParts named(reader);
    // In the source's list order: later signatures sign over earlier ones.
    for (const QSharedPointer<XmlNode>& entry : list->GetAllChildByName(QStringLiteral("Signature"))) {
        // The BaseLoc, resolved against the list's own path, is the key that IsFirstMention
        // compares across entries.
        const QString path = OfdPathHelper::GetOfdFullPath(listPath, entry->GetAttr_BaseLoc().trimmed());
        if (!named.IsFirstMention(path))
            continue;
        const QSharedPointer<XmlNode> signature = XmlNode::FromData(SourceXml(path));
        const QSharedPointer<XmlNode> signedInfo =
            signature ? signature->GetChildByName(QStringLiteral("SignedInfo")) : QSharedPointer<XmlNode>();
        if (!signedInfo) {
            qCDebug(lcWriter) << "merge: signature" << path << "unreadable, not carried";
            continue;
        }
        bool stampsCopiedPage = false;
        for (const QSharedPointer<XmlNode>& stamp : signedInfo->GetAllChildByName(QStringLiteral("StampAnnot"))) {
            // An unknown PageRef gives 0. For example, PageRef "5" on a page copied as new ID 42
            // becomes "42", while a stamp on a page not copied is taken out of SignedInfo.
            const int id = pageIds.value(OfdObjectIdMap::Key(stamp->GetAttr(QStringLiteral("PageRef"))), 0);
            if (id > 0) {
                stamp->SetAttr(QStringLiteral("PageRef"), QString::number(id));
                stampsCopiedPage = true;
            } else {
                stamp->RemoveFromParent();
            }
        }
        // A signature whose stamps all fell away is not carried at all.
        if (!stampsCopiedPage)
            continue;
        XmlNodeCopy::EnsureOfdNamespace(signature);

        QSharedPointer<OfdSignatureInfoOfMerge> record(new OfdSignatureInfoOfMerge);
        record->signature = signature;
        // Both paths are resolved from the signature file's own path; a signature that names no
        // value or seal leaves that field empty.
        const SignatureFiles files = SignatureFilesOf(signature, path);
        // A value or seal named but not read whole would be written empty,
        // one damaged as sound.
        if ((HasEntry(files.signedValue)
             && !ReadSignatureFile(files.signedValue, record->signedValue, record->storedSignedValue))
            || (HasEntry(files.seal) && !ReadSignatureFile(files.seal, record->seal, record->storedSeal)))
            return false;
        // The Type comes from the list entry, not from the signature file.
        record->type = entry->GetAttr(QStringLiteral("Type"));
        creator->AddSignature(record);
        carried = true;
    }
    // The list's MaxSignId values reach the creator only when this source carried at least one
    // signature.
    if (carried) {
        for (const QSharedPointer<XmlNode>& max : list->GetAllChildByName(QStringLiteral("MaxSignId")))
            creator->NoteMaxSignId(max->GetText());
    }
    return true;
}

// A failed read returns false at once. Bytes that match the package entry's recorded size and CRC
// are used as read; otherwise the entry as stored is taken instead, and success depends on that
// lookup giving a non-null result.
bool RivUruded::ReadSignatureFile(const QString& path, QByteArray& bytes, QSharedPointer<OfdFileInfo>& stored)
{
    if (!ReadWhole(path, bytes, true))
        return false;
    const QString entry = EntryName(path);
    if (reader->IsEntryIntact(entry, bytes))
        return true;
    qCDebug(lcWriter) << "merge: signature file" << entry << "does not match its size and CRC";
    stored = StoredEntry(entry, QString());
    return !stored.isNull();
}

// Reads the SignedValue text and the SignedInfo/Seal/BaseLoc text and resolves each against the
// signature's path. A null signature or any missing node leaves that field default-constructed.
RivUruded::SignatureFiles RivUruded::SignatureFilesOf(const QSharedPointer<XmlNode>& signature,
                                                      const QString& path)
{
    SignatureFiles files;
    if (!signature)
        return files;
    if (const QSharedPointer<XmlNode> value = signature->GetChildByName(QStringLiteral("SignedValue")))
        files.signedValue = OfdPathHelper::GetOfdFullPath(path, value->GetText().trimmed());
    const QSharedPointer<XmlNode> signedInfo = signature->GetChildByName(QStringLiteral("SignedInfo"));
    const QSharedPointer<XmlNode> seal = signedInfo ? signedInfo->GetChildByName(QStringLiteral("Seal")) : signedInfo;
    const QSharedPointer<XmlNode> sealBase = seal ? seal->GetChildByName(QStringLiteral("BaseLoc")) : seal;
    if (sealBase)
        files.seal = OfdPathHelper::GetOfdFullPath(path, sealBase->GetText().trimmed());
    return files;
}

// A fresh PageAnnot root with the OFD namespace set; each annotated page gets one of its own.
QSharedPointer<XmlNode> RivUruded::CreateAnnotPage() const
{
    QSharedPointer<XmlNode> root = XmlNode::Create(QStringLiteral("PageAnnot"));
    OfdCreatorFile::SetOfdNameSpace(root);
    return root;
}

// For each copied page, this gathers its annotations from the view's scene or from the file. It
// copies them into a new PageAnnot with their object IDs renumbered and records the result under
// the page's new ID.
void RivUruded::CreateAnnotation()
{
    // The annotation list names pages by ID: its entry for an ID that
    // several pages have is the first of them's. Found when first needed.
    QHash<int, int> firstPageOfId;
    // The map is built on first use by walking page indices downward, so for a shared ID the
    // lowest index is inserted last and kept. For example, if pages 0 and 3 both have ID 7, page 3
    // is inserted, then page 0 replaces it, so only page 0 takes the file's annotations for ID 7.
    const auto isFirstOfItsId = [this, &firstPageOfId](const OfdMergeFilePage& page) {
        if (firstPageOfId.isEmpty()) {
            for (int index = document->GetPageCount() - 1; index >= 0; --index) {
                if (const QSharedPointer<OfdPageInfo> info = document->GetPageInfo(index))
                    firstPageOfId.insert(info->pageId.trimmed().toInt(), index);
            }
        }
        // An old ID absent from the map yields -1, which matches no page index.
        return firstPageOfId.value(page.oldPageId, -1) == page.pageIndex;
    };
    for (int i = 0; i < file->pages.size(); ++i) {
        const QSharedPointer<OfdMergeFilePage> page = file->pages.at(i);
        if (page->newPageId == 0)
            continue;
        // The page as shown (edits and new annotations included) when the
        // saving view has its scene, else as the file has it. The scene is
        // that of the page listed here: pages of one ID each keep their own,
        // and the annotation list's entry for an ID is the first page's.
        QList<QSharedPointer<XmlNode> > fromFile;
        QList<QSharedPointer<XmlNode> > drawn;
        // The scene is looked up by target position, so two listings of one source page each use
        // their own scene.
        const QSharedPointer<OfdPageScene> scene = creator->GetListedPageScene(page->targetPosition);
        if (scene) {
            fromFile = scene->GetOldAnnot();
            drawn = scene->GetNewAnnot();
        } else if (const QSharedPointer<OfdXmlAnnotationManage> parts =
                       isFirstOfItsId(*page) ? document->GetPageAnnotGroup(page->oldPageId)
                                             : QSharedPointer<OfdXmlAnnotationManage>()) {
            for (const QSharedPointer<OfdXmlAnnotation>& part : parts->GetAnnotations()) {
                for (const QSharedPointer<PageAnnot>& annot : part->GetPageAnnot())
                    fromFile.append(annot->GetCurXmlNode());
            }
        }
        // A page with nothing from either source gets no annotation part.
        if (fromFile.isEmpty() && drawn.isEmpty())
            continue;

        const QSharedPointer<XmlNode> root = CreateAnnotPage();
        ContentScope scope;
        // File annotations share the object ID map that CreatePage gave this listing. References
        // to the page's objects therefore land on the same new IDs that the copied content uses.
        scope.objects = listedPageObjects.at(i).data();
        for (const QSharedPointer<XmlNode>& annot : qAsConst(fromFile)) {
            const QSharedPointer<XmlNode> copy = XmlNodeCopy::CopyAsOfd(annot);
            AdjustContent(copy, scope, true);
            root->AddChild(copy, true);
        }
        // Drawn annotations number themselves per document; they get IDs
        // that nothing else on the page can have.
        OfdObjectIdMap drawnIds;
        ContentScope drawnScope;
        drawnScope.objects = &drawnIds;
        for (const QSharedPointer<XmlNode>& annot : qAsConst(drawn)) {
            // Null entries in the scene's list are skipped.
            if (!annot)
                continue;
            const QSharedPointer<XmlNode> copy = XmlNodeCopy::CopyAsOfd(annot);
            AdjustContent(copy, drawnScope, true);
            root->AddChild(copy, true);
        }
        QSharedPointer<OfdAnnotationInfoOfMerge> record(new OfdAnnotationInfoOfMerge);
        record->pageAnnotations = root;
        // The record names the page by its new ID; the old ID is not used.
        record->pageId = page->newPageId;
        creator->AddAnnotation(record);
    }
}
