#ifndef OFDCREATORFROMOCR_H
#define OFDCREATORFROMOCR_H

#include "ocr/ocrhttpparam.h"
#include "ocr/rirareocrparam.h"
#include "ocr/rirareocrresult.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QSharedPointer>
#include <QSizeF>
#include <QString>

class OfdCreator;
class OfdCreatorPage;
class OfdFileManage;

// Builds the searchable OFD of an OCR run: one new page per source page, of
// the source page's size, with the page image over the whole page (setting
// IsOcrShowImage) and one text object per recognised character over its
// place in the image, invisible unless the setting IsOcrShowText is on.
// Every source page is kept: a page whose recognition gave nothing keeps
// its image alone, a page that had no image stays empty; those pages are
// listed by GetPagesWithoutText. Made for one result, GUI thread.
class OfdCreatorFromOcr
{
public:
    OfdCreatorFromOcr();
    ~OfdCreatorFromOcr();

    // A name only; nothing is read from it.
    void SetOfdFileName(const QString& name) { fileName = name; }
    // The source document: page count, page sizes.
    void SetOfdFileManage(const QSharedPointer<OfdFileManage>& document) { fileManage = document; }
    void SetOcrResult(const QList<QSharedPointer<TZ_PostNetResult> >& results);
    void SetOcrResultHangwang(const QList<QSharedPointer<Ocr_PostNetResult> >& results);

    // From the inference service's replies; sorts them by page. The package
    // bytes; empty when the source document has no page or zipping failed.
    QByteArray CreateOfd();
    // From the Hanwang back ends' results; sorts them by page.
    QByteArray CreateOfdHanwang();

    // After a build: 0-based indices of the source pages written without any
    // character, in page order.
    QList<int> GetPagesWithoutText() const { return pagesWithoutText; }
    // Those pages named for the user; empty when there are none.
    QString GetPagesWithoutTextNote() const;

    // A box of image pixels in millimetres of the page, each axis by its
    // own ratio of page size to image size.
    static QPointF PointToMM(const QSizeF& imageSize, const QSizeF& pageSize, const QPointF& point);
    static double PointToMM_X(const QSizeF& imageSize, const QSizeF& pageSize, double x);
    static double PointToMM_Y(const QSizeF& imageSize, const QSizeF& pageSize, double y);
    // Eight numbers, the corners of a box: its top-left corner, width and
    // height. False for any other count.
    static bool ParseCharLocation(const QList<double>& location, QPointF& topLeft, double& w, double& h);
    // Four numbers, left, top, right and bottom. False for any other count.
    static bool ParseCharLocation_Int2(const QList<int>& position, QPointF& topLeft, double& w, double& h);

private:
    void CreateOfdPage(const QSharedPointer<TZ_PostNetResult>& reply);
    void CreateOfdPage(int pageIndex, const QByteArray& image, const QString& imageName,
                       const QSharedPointer<TZ_OcrImageResult>& result);
    void CreateOfdPage2(int pageIndex, const QByteArray& image, const QString& imageType,
                        const QSharedPointer<ImageOcrResult>& result);
    // The new page of that source page, its image on it; null when the source
    // has no such page. pageSize receives the page's size in millimetres.
    QSharedPointer<OfdCreatorPage> CreatePageWithImage(int pageIndex, const QByteArray& image,
                                                       const QString& format, QSizeF& pageSize);
    // The service's image size when it is one, else the image's own; false
    // when neither is.
    static bool UsableImageSize(const QSizeF& reported, const QByteArray& image, QSizeF& size);
    void StartPackage();
    QByteArray FinishPackage();

    QString fileName;
    QSharedPointer<OfdFileManage> fileManage;
    QList<QSharedPointer<TZ_PostNetResult> > ocrResults;
    QList<QSharedPointer<Ocr_PostNetResult> > hanwangResults;
    QSharedPointer<OfdCreator> creator;
    QList<int> pagesWithoutText;
};

// The sort orders of the results: by the page index of the first image of
// each result's request; results without request or image go first.
bool OcrResultCompare(const QSharedPointer<TZ_PostNetResult>& a, const QSharedPointer<TZ_PostNetResult>& b);
bool OcrResultCompareHanwang2(const QSharedPointer<Ocr_PostNetResult>& a, const QSharedPointer<Ocr_PostNetResult>& b);

#endif // OFDCREATORFROMOCR_H
