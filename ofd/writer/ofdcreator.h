#ifndef OFDCREATOR_H
#define OFDCREATOR_H

#include "ofd/writer/ofdcreatorfile.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

struct NamePair;
class OfdCreatorDocument;
class OfdCreatorPage;
class OfdCreatorRes;
class OfdCreatorRoot;
class OfdTypeColorSpace;
class OfdTypeFont;
class OfdTypeMultiMedia;
class XmlNode;

// One copied page: its content root ("Page", IDs already in the new
// package's numbers), its 0-based place in the new package and the page ID
// AddPage gives it.
class OfdPageInfoOfMerge
{
public:
    QSharedPointer<XmlNode> content;
    int targetPosition = 0;
    int newPageId = 0;
};

// One copied template page: its content as UTF-8 XML (IDs renumbered), its
// ID in the new package and the other attributes of its TemplatePage
// element in the source (Name, ZOrder), written after ID and BaseLoc.
class OfdTemplateInfoOfMerge
{
public:
    QByteArray content;
    int newId = 0;
    QList<QSharedPointer<NamePair> > attrs;
};

// Builds one OFD package wholly in memory and returns its ZIP bytes: owns
// the part writers, hands out every ID of the package from one counter
// (starting at 1; MaxUnitID is drawn last) and zips all parts at the end.
// Used for one package: made, filled, CreateFile once, dropped. GUI thread.
class OfdCreator
{
public:
    OfdCreator();
    ~OfdCreator();

    // Makes OFD.xml (DocRoot, DocInfo with a new DocID, the creation time and
    // the custom data Creator "tavro" and 模块 "OFD拆分合并"), Document.xml
    // and the two resource parts; once.
    void Init();

    void SetCreatorType(EN_OfdCreatorType type) { creatorType = type; }
    EN_OfdCreatorType GetCreatorType() const { return creatorType; }

    // The next ID of the package.
    int GetNewId();
    int GetNewId(int oldId);

    // Merge mode: pages and templates copied from other packages.
    int AddPage(const QSharedPointer<OfdPageInfoOfMerge>& page);
    void AddTemplate(const QSharedPointer<OfdTemplateInfoOfMerge>& templateInfo);
    // Fonts and colour spaces go to PublicRes.xml, the rest to DocumentRes.xml.
    int AddFont(const QSharedPointer<OfdTypeFont>& font);
    int AddColorSpace(const QSharedPointer<OfdTypeColorSpace>& colorSpace);
    int AddMultiMedia(const QSharedPointer<OfdTypeMultiMedia>& media);

    // New-pages mode: a new page (ID drawn, listed as Page_1, Page_2, ...)
    // for the caller to fill.
    QSharedPointer<OfdCreatorPage> CreatePage();

    // Zips every part; empty bytes when zipping failed.
    QByteArray CreateFile();

    QSharedPointer<OfdCreatorRoot> GetRoot() const { return root; }
    QSharedPointer<OfdCreatorDocument> GetDocument() const { return document; }
    QSharedPointer<OfdCreatorRes> GetPublicRes() const { return publicRes; }
    QSharedPointer<OfdCreatorRes> GetDocumentRes() const { return documentRes; }
    QString GetDocId() const { return docId; }
    int GetDocumentIndex() const { return documentIndex; }

private:
    bool initialised = false;
    EN_OfdCreatorType creatorType = OfdCreatorType_Merge;
    int nextUnitId = 1;
    int documentIndex = 0;
    QString docId;
    QSharedPointer<OfdCreatorRoot> root;
    QSharedPointer<OfdCreatorRes> publicRes;
    QSharedPointer<OfdCreatorRes> documentRes;
    QSharedPointer<OfdCreatorDocument> document;
    // Zipped in this order, before the document writer's files.
    QList<QSharedPointer<OfdCreatorFile> > parts;

    OfdCreator(const OfdCreator&) = delete;
    OfdCreator& operator=(const OfdCreator&) = delete;
};

#endif // OFDCREATOR_H
