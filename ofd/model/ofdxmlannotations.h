#ifndef OFDXMLANNOTATIONS_H
#define OFDXMLANNOTATIONS_H

#include "ofd/model/ofdxml.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

class OfdXmlAnnotation;
class XmlNode;

// One "Page" entry of the annotation list: a page ID and the resolved
// package path of one annotation file of that page.
class AnnotationsPageAttr
{
public:
    int pageId = 0;
    QString fileLoc;
};

// The annotation files of one page, shared with the list part (the same
// objects on every request).
class OfdXmlAnnotationManage
{
public:
    bool IsEmpty() const { return annotations.isEmpty(); }
    int AnnotationCount() const { return annotations.size(); }
    // File i, from 0; null outside the range.
    QSharedPointer<OfdXmlAnnotation> GetAnnotation(int i) const { return annotations.value(i); }
    void Add(const QSharedPointer<OfdXmlAnnotation>& annotation) { annotations.append(annotation); }
    void Add(const QList<QSharedPointer<OfdXmlAnnotation> >& list) { annotations.append(list); }
    const QList<QSharedPointer<OfdXmlAnnotation> >& GetAnnotations() const { return annotations; }

private:
    QList<QSharedPointer<OfdXmlAnnotation> > annotations;
};

// The annotation list part named by Document.xml. Parsing reads only the
// list; a page's annotation files are read on the first request for that
// page. Missing or broken files are skipped: the page then has no
// annotations from them.
class OfdXmlAnnotations : public OfdXml
{
public:
    OfdXmlAnnotations();
    ~OfdXmlAnnotations() override;

    bool PasrseXml(QByteArray bytes) override;
    // Keeps the entry unless it has no "FileLoc".
    void ParseNodePage(QSharedPointer<XmlNode>& node);

    // No entry was kept.
    bool IsEmpty() const { return pageAttrs.isEmpty(); }
    // Some entry names that page, whether or not its file can be read.
    bool HavePageAnnot(int pageId) const;
    // The page's files, read on the first request; null when the page has
    // none that could be read (a page whose files are all missing is tried
    // again on the next request).
    QSharedPointer<OfdXmlAnnotationManage> GetPageAnnotGroup(int pageId);
    // Among the files read so far, those of that page in reading order;
    // null when there are none.
    QSharedPointer<OfdXmlAnnotationManage> GetPageAnnotGroupInner(int pageId) const;
    // Reads and parses the file of each entry, once per page and file; an
    // empty entry is skipped, a file that does not parse is kept without
    // annotations. The files parsed share one cap on their objects.
    void ParseXmlAnnotation(const QList<QSharedPointer<AnnotationsPageAttr> >& entries);

    const QList<QSharedPointer<AnnotationsPageAttr> >& GetPageAttrs() const { return pageAttrs; }

private:
    QList<QSharedPointer<AnnotationsPageAttr> > pageAttrs;
    QList<QSharedPointer<OfdXmlAnnotation> > annotations;
};

#endif // OFDXMLANNOTATIONS_H
