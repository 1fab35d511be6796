/*
 * Writes the annotation list Annotations.xml and one part per annotated page. Each AddAnnotation
 * gives a page the next Annots/Annotation<n>.xml path, adds a Page entry with PageID and FileLoc
 * to the list, and keeps the page's info. GetFileInfo then serializes the list, followed by each
 * kept page's PageAnnot root at its path.
 */
#include "ofd/writer/ofdcreatorannotations.h"

#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreator.h"

OfdCreatorAnnotations::OfdCreatorAnnotations() = default;
OfdCreatorAnnotations::~OfdCreatorAnnotations() = default;

void OfdCreatorAnnotations::Init()
{
    FillHeader(rootNode);
    rootNode->ResetNodeId();
}

void OfdCreatorAnnotations::FillHeader(const QSharedPointer<XmlNode>& root)
{
    root->SetName(QStringLiteral("Annotations"));
    SetOfdNameSpace(root);
}

void OfdCreatorAnnotations::AddAnnotation(const QSharedPointer<OfdAnnotationInfoOfMerge>& annotation)
{
    QString path;
    AddAnnotation(QString::number(annotation->pageId), path);
    annotation->path = path;
    pages.append(annotation);
}

void OfdCreatorAnnotations::AddAnnotation(const QString& pageId, QString& path)
{
    const int n = pages.size();
    path = OfdCombinePath(GetRootDir(), QStringLiteral("Annots/Annotation%1.xml").arg(n));
    QSharedPointer<XmlNode> page = rootNode->AddChildByName(QStringLiteral("Page"), true);
    page->AddAttr(QStringLiteral("PageID"), pageId);
    page->AddChild(QStringLiteral("FileLoc"), path, true);
}

QList<QSharedPointer<OfdFileInfo> > OfdCreatorAnnotations::GetFileInfo()
{
    QList<QSharedPointer<OfdFileInfo> > files;
    // Without pages, not even the list is zipped.
    if (pages.isEmpty())
        return files;
    files = OfdCreatorFile::GetFileInfo();
    for (const QSharedPointer<OfdAnnotationInfoOfMerge>& page : qAsConst(pages)) {
        page->pageAnnotations->ResetNodeId();
        files.append(QSharedPointer<OfdFileInfo>::create(page->path,
                                                         page->pageAnnotations->CreateXml(true).toUtf8()));
    }
    return files;
}
