#ifndef OFDCREATORANNOTATIONS_H
#define OFDCREATORANNOTATIONS_H

#include "ofd/writer/ofdcreatorfile.h"

class OfdAnnotationInfoOfMerge;

// Writer of the annotation list "Annotations.xml" and of one page
// annotation part per annotated page, Annots/Annotation<n>.xml with n
// counting from 0 in order of arrival.
class OfdCreatorAnnotations : public OfdCreatorFile
{
public:
    OfdCreatorAnnotations();
    ~OfdCreatorAnnotations() override;

    // Root "Annotations" with the namespace.
    void Init();
    void FillHeader(const QSharedPointer<XmlNode>& root);
    void AddAnnotation(const QSharedPointer<OfdAnnotationInfoOfMerge>& annotation);
    // Lists a "Page" with PageID and its FileLoc; path receives the file's
    // package path.
    void AddAnnotation(const QString& pageId, QString& path);
    EN_OfdFileDataType GetOfdFileType() override { return OfdFileDataType_AnnotationList; }
    // Nothing without pages; else the list, then each page's part.
    QList<QSharedPointer<OfdFileInfo> > GetFileInfo() override;

private:
    QList<QSharedPointer<OfdAnnotationInfoOfMerge> > pages;
};

#endif // OFDCREATORANNOTATIONS_H
