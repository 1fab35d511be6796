#ifndef OFDTEXTEXTRACT_H
#define OFDTEXTEXTRACT_H

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

class OfdFileManage;

// The text of one page.
class OfdTextExtractPage
{
public:
    // 0-based.
    int pageIndex = 0;
    QString text;
};

// The text of every page, in page order.
class OfdTextExtractResult
{
public:
    QList<QSharedPointer<OfdTextExtractPage> > pages;
};

// The text of an OFD package held as bytes, page by page, in reading order
// as the page copy forms it. Each page's scene is built (its text laid out,
// nothing painted) and dropped in turn. GUI thread only.
class OfdTextExtract
{
public:
    OfdTextExtract();
    ~OfdTextExtract();

    // A display name only (the text tab's title comes from it).
    void SetFileName(const QString& name) { fileName = name; }
    QString GetFileName() const { return fileName; }

    // Opens the bytes and parses their first document. False only when they
    // do not open as a package (the caller tells the user: "打开文件失败！");
    // a document that does not parse has no pages.
    bool ParseOfd(const QByteArray& bytes);
    // 0 without a document.
    int GetPageCount() const;
    // A record with that index; its text is empty for an index out of range.
    QSharedPointer<OfdTextExtractPage> GetPageText(int index);
    // Every page's text, computed afresh on each call.
    QSharedPointer<OfdTextExtractResult> GetText();

private:
    QString fileName;
    QSharedPointer<OfdFileManage> document;
};

#endif // OFDTEXTEXTRACT_H
