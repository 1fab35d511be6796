/*
 * Reads the annotation list part into page entries, each a page ID and a resolved file path, and
 * reads each page's annotation files only when that page is first asked for. GetPageAnnotGroup
 * checks that the page has entries, then looks among the files already read, and parses the page's
 * files only when none of them are there yet. The parsed files build up in one list that is shared
 * across requests. Each request builds a new group that holds those same file objects. All files
 * parsed for one page share one OfdPageItemLimit.
 */
#include "ofd/model/ofdxmlannotations.h"
#include "common/logcategories.h"

#include "ofd/model/ofdxmlannotation.h"
#include "ofd/model/ofdxmlname.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/model/xmlnode.h"

#include <QDebug>
#include <QPair>
#include <QSet>

OfdXmlAnnotations::OfdXmlAnnotations() = default;
OfdXmlAnnotations::~OfdXmlAnnotations() = default;

bool OfdXmlAnnotations::PasrseXml(QByteArray bytes)
{
    if (!OfdXml::PasrseXml(bytes))
        return false;
    // Only "Page" children of the root become entries; any other child is ignored.
    for (QSharedPointer<XmlNode> child : nodeHeader->GetChildren()) {
        if (child->GetName() == OfdXmlName::Page)
            ParseNodePage(child);
    }
    return true;
}

void OfdXmlAnnotations::ParseNodePage(QSharedPointer<XmlNode>& node)
{
    // An entry without "FileLoc" is dropped entirely, so HavePageAnnot never reports its page.
    const QSharedPointer<XmlNode> loc = node->GetChildByName(OfdXmlName::FileLoc);
    if (loc.isNull())
        return;
    QSharedPointer<AnnotationsPageAttr> attr = QSharedPointer<AnnotationsPageAttr>::create();
    // A missing PageID is read with the fallback 0 passed here.
    attr->pageId = node->GetAttr_Int(OfdXmlName::PageID, 0);
    attr->fileLoc = GetOfdFullPath(loc->GetText());
    pageAttrs.append(attr);
}

bool OfdXmlAnnotations::HavePageAnnot(int pageId) const
{
    for (const QSharedPointer<AnnotationsPageAttr>& attr : pageAttrs) {
        if (attr->pageId == pageId)
            return true;
    }
    return false;
}

QSharedPointer<OfdXmlAnnotationManage> OfdXmlAnnotations::GetPageAnnotGroup(int pageId)
{
    QList<QSharedPointer<AnnotationsPageAttr> > entries;
    for (const QSharedPointer<AnnotationsPageAttr>& attr : pageAttrs) {
        if (attr->pageId == pageId)
            entries.append(attr);
    }
    // A page that the list never names returns null without reading any file.
    if (entries.isEmpty())
        return QSharedPointer<OfdXmlAnnotationManage>();
    // Files already read are reused, so each file is parsed once. A page whose files all came back
    // empty finds nothing here, and its files are read again.
    const QSharedPointer<OfdXmlAnnotationManage> group = GetPageAnnotGroupInner(pageId);
    if (!group.isNull())
        return group;
    // The entries passed here may repeat a file. ParseXmlAnnotation removes the repeats.
    ParseXmlAnnotation(entries);
    return GetPageAnnotGroupInner(pageId);
}

QSharedPointer<OfdXmlAnnotationManage> OfdXmlAnnotations::GetPageAnnotGroupInner(int pageId) const
{
    QSharedPointer<OfdXmlAnnotationManage> group;
    for (const QSharedPointer<OfdXmlAnnotation>& annotation : annotations) {
        if (annotation->GetPageId() != pageId)
            continue;
        if (group.isNull())
            group = QSharedPointer<OfdXmlAnnotationManage>::create();
        group->Add(annotation);
    }
    return group;
}

void OfdXmlAnnotations::ParseXmlAnnotation(const QList<QSharedPointer<AnnotationsPageAttr> >& entries)
{
    // One cap for all files of the page, and each file once however often
    // the list names it for the page: a list naming one file thousands of
    // times would otherwise draw its annotations thousands of times over.
    const QSharedPointer<OfdPageItemLimit> limit = QSharedPointer<OfdPageItemLimit>::create();
    QSet<QPair<int, QString> > read;
    for (const QSharedPointer<AnnotationsPageAttr>& entry : entries) {
        // All entries here share one page ID, so the key in effect removes repeated paths. For
        // entries A, A, B, the files A and B are read and one repeat is logged.
        const QPair<int, QString> key(entry->pageId, entry->fileLoc);
        if (read.contains(key))
            continue;
        read.insert(key);
        const QByteArray bytes = GetXmlFileContent(entry->fileLoc);
        // An empty file adds no annotation object, but its key stays in the set, so it is not read
        // again within this call.
        if (bytes.isEmpty())
            continue;
        QSharedPointer<OfdXmlAnnotation> annotation = QSharedPointer<OfdXmlAnnotation>::create();
        annotation->SetPageAttr(entry);
        annotation->SetItemLimit(limit);
        // The object is appended whatever the parse gives, so a file that does not parse still
        // makes the page's group non-null.
        ParseChildPart(*annotation, entry->fileLoc, bytes);
        annotations.append(annotation);
    }
    // The set counts every distinct key, unreadable files included, so the difference is only the
    // repeated entries.
    if (read.size() < entries.size())
        qCDebug(lcModel) << "annotation list names a page's file more than once:" << entries.size() - read.size()
                 << "repeats skipped";
}
