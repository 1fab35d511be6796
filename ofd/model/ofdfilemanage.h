#ifndef OFDFILEMANAGE_H
#define OFDFILEMANAGE_H

#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdfileparam.h"

class OfdXmlDocument;
class OfdXmlResManage;
class OfdXmlRoot;
class OfdXmlSignatureManage;

// The document handle: opens one document of a package (ParseFile) and
// answers the document interface by forwarding to the part that knows.
class OfdFileManage : public OfdFileManageBase
{
public:
    OfdFileManage();
    ~OfdFileManage() override;

    bool SetFileReader(const QSharedPointer<OfdFileReader>& reader);
    // Reads OFD.xml, the chosen Document.xml, the resource parts (with their
    // font files) and the signature list. Called once, after SetCurrentPtr,
    // SetCurrentFileIndex and SetFileReader. False when OFD.xml, the chosen
    // DocBody or its Document.xml cannot be read; what was read stays usable.
    bool ParseFile();
    // One resource part; false (and not added) when the part is missing.
    bool ParseRes(const QString& path, EN_OfdResType type);
    void ParseSignatureManage();

    QSharedPointer<OfdFileReader> GetFileReader() override;
    int GetFileId() override;
    QString GetFileFullName() override;
    QByteArray GetCurFileData() override;
    QByteArray GetFileContent(const QString& path) override;
    int GetOfdFileCount() override;
    int GetPageCount() override;
    QSharedPointer<OfdPageInfo> GetPageInfo(int index) override;
    int GetTemplateIndex(int templateId) override;
    QString GetTemplatePagePath(int templateId) override;
    QByteArray GetTemplatePageData(int templateId) override;
    QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id) override;
    QSharedPointer<OfdTypeFont> GetFont(const InputFontId& id) override;
    QSharedPointer<OfdTypeDrawParam> GetDrawParam(int id, int pageId) override;
    QSharedPointer<OfdTypeMultiMedia> GetMultiMedia(int id, int pageId) override;
    QSharedPointer<XmlNode> GetCompositeGraphicUnit(int id, int pageId) override;
    int GetSignature(int pageId, QList<QSharedPointer<OfdXmlSignature> >& list) override;
    bool IsCheckSign(QString& message) override;
    QSharedPointer<OfdOutline> GetOutline() override;
    QSharedPointer<OfdXmlPermissions> GetPermissions() override;

    QSharedPointer<OfdXmlRoot> GetXmlRoot() const { return xmlRoot; }
    QSharedPointer<OfdXmlDocument> GetXmlDocument() const { return xmlDocument; }
    QSharedPointer<OfdXmlResManage> GetResManage() const { return resManage; }
    QSharedPointer<OfdXmlSignatureManage> GetSignatureManage() const { return signatureManage; }

private:
    int fileId;
    QSharedPointer<OfdTypeColorSpace> defaultColorSpace;
    QSharedPointer<OfdFileReader> fileReader;
    QSharedPointer<OfdXmlRoot> xmlRoot;
    QSharedPointer<OfdXmlDocument> xmlDocument;
    QSharedPointer<OfdXmlResManage> resManage;
    // Null when OFD.xml names no signature list.
    QSharedPointer<OfdXmlSignatureManage> signatureManage;
};

#endif // OFDFILEMANAGE_H
