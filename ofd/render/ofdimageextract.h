#ifndef OFDIMAGEEXTRACT_H
#define OFDIMAGEEXTRACT_H

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

class OfdFileManage;
class OfdFileReader;
class OfdPageItemManage;
class OfdXmlPage;

// One embedded image of a page.
class OfdImage
{
public:
    // The MultiMedia resource's MediaFile as a package path.
    QString mediaFile;
    // The resource's Type attribute.
    QString type;
    QByteArray data;
};

// The images of one page, with a count of its other objects.
class OfdImageExtractPage
{
public:
    // 0-based index of the page in Document.xml.
    int pageIndex = 0;
    // One per image object that has image bytes, in content order.
    QList<QSharedPointer<OfdImage> > images;
    // Text and path objects of the page.
    int otherCount = 0;
};

// The pages that have any object, in page order.
class OfdImageExtractResult
{
public:
    // The record of that page, appended empty when there is none.
    QSharedPointer<OfdImageExtractPage> GetOrCreatePage(int pageIndex);

    QList<QSharedPointer<OfdImageExtractPage> > pages;
};

// Lists the embedded images of an OFD file page by page (what a scanned page
// holds), for OCR. Owns its own reader and document.
class OfdImageExtract
{
public:
    OfdImageExtract();
    ~OfdImageExtract();

    // Reads the file and adds what its first document's pages hold to the
    // result. False only when the file does not read or open as a package
    // (the caller tells the user: "打开文件失败！"); a document that does not
    // parse adds nothing.
    bool ParseOfd(const QString& path);
    // The same for a package held in memory (a document that has no file,
    // or whose tab holds changes the file has not).
    bool ParseOfd(const QByteArray& package);
    QSharedPointer<OfdImageExtractResult> GetResult() const { return result; }
    // The document of the last ParseOfd.
    QSharedPointer<OfdFileManage> GetFileManage() const { return document; }

private:
    void ExtractDocument(const QSharedPointer<OfdFileReader>& reader);
    void ExtractPage(int pageIndex, const QSharedPointer<OfdXmlPage>& page);
    void ExtractObjects(int pageIndex, const QSharedPointer<OfdPageItemManage>& objects);

    QSharedPointer<OfdImageExtractResult> result;
    QSharedPointer<OfdFileManage> document;
};

#endif // OFDIMAGEEXTRACT_H
