/*
 * Builds a new OFD package with one page for each page of the source file, from the OCR results of
 * either back end: TZ replies through CreateOfd, Hanwang results through CreateOfdHanwang. Each
 * build sorts the results by page index and keeps the first result per page. For every source page
 * index it then creates a page with the source's physical box, optionally draws the scanned image
 * across it, and writes the recognised characters scaled from image pixels to millimetres. Pages
 * on which nothing gets written are collected for GetPagesWithoutTextNote. The results must be set
 * before the matching Create call, which starts and finishes the package itself.
 */
#include "ocr/ofdcreatorfromocr.h"

#include "common/appconfig.h"
#include "common/logcategories.h"
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfileparam.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/writer/ofdcreator.h"
#include "ofd/writer/ofdcreatorpage.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {
int pageIndexOf(const QSharedPointer<TZ_PostNetResult>& reply)
{
    // A reply without a request or images gets -1, so it sorts before every real page and is never
    // kept for one.
    if (reply.isNull() || reply->request.isNull() || reply->request->images.isEmpty())
        return -1;
    return reply->request->images.first()->pageIndex;
}

int pageIndexOf(const QSharedPointer<Ocr_PostNetResult>& result)
{
    if (result.isNull() || result->request.isNull() || result->request->ListImage.isEmpty())
        return -1;
    return result->request->ListImage.first()->PageIndex;
}

bool allFinite(double a, double b, double c, double d)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// One recognised character: its text and its box in image pixels.
struct CharBox
{
    QString text;
    QPointF corner;
    double w = 0;
    double h = 0;
    // The service gave it in one word with the character before: no white
    // space between them in its line's text.
    bool joinsPrevious = false;
};

// How a box of the service becomes the box a character is written in. The
// inference service's boxes are generous: a fifth smaller and centred. The
// engine's sit tight on the glyphs: a fifth larger and lifted by a tenth of
// that, so that selecting over the character finds it.
enum class BoxFit { Shrink, Grow };

bool IsBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Which characters of a line continue the word of the one before, as the
// line's own text tells: where it has no white space between them. A line
// whose text does not spell its characters tells nothing.
void MarkWords(QList<CharBox>& line, const QString& lineText)
{
    // Whitespace is removed from both sides before comparing, so only the characters must agree,
    // not the spacing.
    QString spelled;
    for (const CharBox& box : qAsConst(line))
        spelled += box.text;
    spelled.remove(QRegularExpression(QStringLiteral("\\s")));
    QString written = lineText;
    written.remove(QRegularExpression(QStringLiteral("\\s")));
    if (spelled.isEmpty() || spelled != written)
        return;
    int at = 0;
    for (int i = 0; i < line.size(); ++i) {
        CharBox& box = line[i];
        bool spaced = false;
        while (at < lineText.size() && lineText.at(at).isSpace()) {
            spaced = true;
            ++at;
        }
        for (const QChar c : qAsConst(box.text)) {
            if (!c.isSpace())
                ++at;
        }
        // Blank characters never join or get joined. A previous box with width -1 or 0, one
        // without text or location, cannot start a word either.
        box.joinsPrevious = i > 0 && !spaced && !IsBlank(box.text) && !IsBlank(line.at(i - 1).text)
                            && line.at(i - 1).w > 0;
    }
}

// A character placed where the line goes on from the one before: not back
// to the left, and sharing at least half the height of the shorter.
bool ContinuesLine(const QRectF& before, const QRectF& after)
{
    // For a box spanning y 10 to 20 followed by one spanning 14 to 22, shared is 6, which is at
    // least half of 8. The line continues if the second box's left edge is not left of the
    // first's.
    const double shared = qMin(before.bottom(), after.bottom()) - qMax(before.top(), after.top());
    return after.left() >= before.left() && shared >= 0.5 * qMin(before.height(), after.height());
}

// Writes a run of characters of one word: one alone as a character, more
// as one text object, each code point of a box spread evenly over it.
void writeWord(OfdCreatorPage& page, const QList<QPair<QString, QRectF> >& word, bool visible)
{
    if (word.size() == 1) {
        const QRectF& box = word.first().second;
        page.AddOcrChar(word.first().first, box.topLeft(), box.width(), box.height(), visible);
        return;
    }
    QString text;
    QList<double> lefts;
    QRectF all;
    for (const QPair<QString, QRectF>& character : word) {
        // Slots are counted in code points, so a surrogate pair takes one slot. A box at left 10
        // and width 6 holding two code points gives lefts 10 and 13.
        const QVector<uint> points = character.first.toUcs4();
        for (int k = 0; k < points.size(); ++k)
            lefts.append(character.second.left() + k * character.second.width() / points.size());
        text += character.first;
        // all starts as a null rectangle and grows to the union of every box in the word.
        all |= character.second;
    }
    page.AddOcrWord(text, lefts, all, visible);
}

// Writes the characters over the page, in millimetres, a word of the
// service as one text object; the number of characters written.
int addCharacters(OfdCreatorPage& page, const QList<CharBox>& boxes, const QSizeF& imageSize, const QSizeF& pageSize,
                  BoxFit fit)
{
    // Read once, this setting decides visibility for every character and word written on the page.
    const bool visible = AppConfig::inst()->IsOcrShowText;
    int written = 0;
    QList<QPair<QString, QRectF> > word;
    bool lastWritten = false;
    for (const CharBox& box : boxes) {
        const QPointF at = OfdCreatorFromOcr::PointToMM(imageSize, pageSize, box.corner);
        double x = at.x();
        double y = at.y();
        double bw = OfdCreatorFromOcr::PointToMM_X(imageSize, pageSize, box.w);
        double bh = OfdCreatorFromOcr::PointToMM_Y(imageSize, pageSize, box.h);
        // A 10 × 5 mm box shrinks to 8 × 4 mm and moves 1.6 right and 0.8 down. Growing instead
        // makes it 12 × 6 mm and moves it 0.6 up.
        if (fit == BoxFit::Shrink) {
            bw *= 0.8;
            bh *= 0.8;
            x += 0.2 * bw;
            y += 0.2 * bh;
        } else {
            bw *= 1.2;
            bh *= 1.2;
            y -= 0.1 * bh;
        }
        // Non-finite values drop the character. Clearing lastWritten stops the next character from
        // joining across the gap.
        if (!allFinite(x, y, bw, bh)) {
            lastWritten = false;
            continue;
        }
        const QRectF placed(x, y, bw, bh);
        // A character left out breaks the word: its neighbours are not one.
        if (!word.isEmpty()
            && !(box.joinsPrevious && lastWritten && ContinuesLine(word.last().second, placed))) {
            // The pending word is flushed unless this character joins the previous one in the
            // service's text, the previous one was written, and the two boxes lie along one line.
            writeWord(page, word, visible);
            word.clear();
        }
        word.append(qMakePair(box.text, placed));
        lastWritten = true;
        // written counts characters, not text objects, so a page written as words still reports
        // its characters.
        ++written;
    }
    if (!word.isEmpty())
        writeWord(page, word, visible);
    return written;
}
}

bool OcrResultCompare(const QSharedPointer<TZ_PostNetResult>& a, const QSharedPointer<TZ_PostNetResult>& b)
{
    // Results are ordered by page index, and entries without one sort first.
    return pageIndexOf(a) < pageIndexOf(b);
}

bool OcrResultCompareHanwang2(const QSharedPointer<Ocr_PostNetResult>& a, const QSharedPointer<Ocr_PostNetResult>& b)
{
    return pageIndexOf(a) < pageIndexOf(b);
}

OfdCreatorFromOcr::OfdCreatorFromOcr() = default;
OfdCreatorFromOcr::~OfdCreatorFromOcr() = default;

void OfdCreatorFromOcr::SetOcrResult(const QList<QSharedPointer<TZ_PostNetResult> >& results)
{
    ocrResults = results;
}

void OfdCreatorFromOcr::SetOcrResultHangwang(const QList<QSharedPointer<Ocr_PostNetResult> >& results)
{
    hanwangResults = results;
}

QString OfdCreatorFromOcr::GetPagesWithoutTextNote() const
{
    if (pagesWithoutText.isEmpty())
        return QString();
    // pagesWithoutText holds the page indices in ascending order, as the builds append them page
    // by page.
    return QStringLiteral("以下页面未识别出文字：第%1页").arg(QtHelper::PageNumberList(pagesWithoutText));
}

void OfdCreatorFromOcr::StartPackage()
{
    // Each build gets a fresh creator, so calling CreateOfd or CreateOfdHanwang again starts an
    // empty package. The list of pages without text is cleared along with it.
    creator.reset(new OfdCreator);
    creator->SetCreatorType(OfdCreatorType_NewPages);
    pagesWithoutText.clear();
}

QByteArray OfdCreatorFromOcr::FinishPackage()
{
    // Without a source page there is nothing to build: a package without
    // pages would open as an empty tab in place of the scan.
    if (fileManage.isNull() || fileManage->GetPageCount() == 0) {
        qCDebug(lcOcr) << fileName << "no source pages, no package";
        return QByteArray();
    }
    if (!pagesWithoutText.isEmpty())
        qCDebug(lcOcr) << fileName << "pages without text:" << pagesWithoutText;
    // The creator serialises every page added since StartPackage.
    return creator->CreateFile();
}

QByteArray OfdCreatorFromOcr::CreateOfd()
{
    StartPackage();
    std::sort(ocrResults.begin(), ocrResults.end(), OcrResultCompare);
    QHash<int, QSharedPointer<TZ_PostNetResult> > byPage;
    for (const QSharedPointer<TZ_PostNetResult>& reply : qAsConst(ocrResults)) {
        const int index = pageIndexOf(reply);
        // After sorting, the first reply for each page is kept and later ones for the same page
        // are ignored.
        if (index >= 0 && !byPage.contains(index))
            byPage.insert(index, reply);
    }
    // Pages come from the source file, not from the replies. A source page with no reply is still
    // built, with no image and no text, and is listed as without text.
    const int count = fileManage.isNull() ? 0 : fileManage->GetPageCount();
    for (int index = 0; index < count; ++index) {
        const QSharedPointer<TZ_PostNetResult> reply = byPage.value(index);
        if (reply.isNull())
            CreateOfdPage(index, QByteArray(), QString(), QSharedPointer<TZ_OcrImageResult>());
        else
            CreateOfdPage(reply);
    }
    return FinishPackage();
}

void OfdCreatorFromOcr::CreateOfdPage(const QSharedPointer<TZ_PostNetResult>& reply)
{
    const QSharedPointer<TZ_HttpPostImageData> image = reply->request->images.first();
    QSharedPointer<TZ_OcrResult> read;
    QSharedPointer<TZ_OcrImageResult> result;
    // Characters are used only when the body parses and holds exactly one image result. Otherwise
    // the page keeps its image and is listed as without text.
    if (ToOcrResult(reply->body, read) && read->result.size() == 1)
        result = read->result.first();
    // The image file name only supplies the format suffix.
    CreateOfdPage(image->pageIndex, QByteArray::fromBase64(image->imageContent.toLatin1()),
                  QtHelper::GetFileName(image->imageFileName), result);
}

void OfdCreatorFromOcr::CreateOfdPage(int pageIndex, const QByteArray& image, const QString& imageName,
                                      const QSharedPointer<TZ_OcrImageResult>& result)
{
    QSizeF pageSize;
    const QSharedPointer<OfdCreatorPage> page
        = CreatePageWithImage(pageIndex, image, QtHelper::GetFileNameExt(imageName), pageSize);
    if (page.isNull())
        return;
    QList<CharBox> boxes;
    if (result) {
        for (const QSharedPointer<TZ_OcrImageResult_doc>& document : qAsConst(result->documents)) {
            for (const QSharedPointer<TZ_OcrImageResult_doc_text>& text : qAsConst(document->text)) {
                // Every character of the line takes its place in the line's
                // text; those left out then break their word.
                QList<CharBox> line;
                for (const QSharedPointer<TZ_OcrImageResult_doc_text_char>& character : qAsConst(text->charInfos)) {
                    CharBox box;
                    // -1 marks a character without text or location. It stays in the line so
                    // MarkWords stays aligned, and it is filtered out below.
                    box.w = -1;
                    if (!character->charContent.isEmpty() && !character->charContent.first().isEmpty()) {
                        box.text = character->charContent.first();
                        if (!ParseCharLocation(character->charLocation, box.corner, box.w, box.h))
                            box.w = -1;
                    }
                    line.append(box);
                }
                // Only the first entry of textContent is compared, and a line without one gets no
                // words marked.
                MarkWords(line, text->textContent.isEmpty() ? QString() : text->textContent.first());
                for (const CharBox& box : qAsConst(line)) {
                    if (!box.text.isEmpty() && box.w >= 0)
                        boxes.append(box);
                }
            }
        }
    }
    QSizeF imageSize;
    int written = 0;
    // boxes can only be non-empty when result is non-null, so GetImageSize is never reached
    // without a result.
    if (!boxes.isEmpty() && UsableImageSize(result->GetImageSize(), image, imageSize))
        written = addCharacters(*page, boxes, imageSize, pageSize, BoxFit::Shrink);
    if (written == 0)
        pagesWithoutText.append(pageIndex);
}

QByteArray OfdCreatorFromOcr::CreateOfdHanwang()
{
    StartPackage();
    // After sorting, the first request that lists a page wins, and its image and answer are used
    // for that page.
    std::sort(hanwangResults.begin(), hanwangResults.end(), OcrResultCompareHanwang2);
    // Per page: the image item that asked for it and the answer for it.
    QHash<int, QPair<QSharedPointer<OcrHttpParamImageItem>, QSharedPointer<ImageOcrResult> > > byPage;
    for (const QSharedPointer<Ocr_PostNetResult>& result : qAsConst(hanwangResults)) {
        if (result.isNull() || result->request.isNull())
            continue;
        for (const QSharedPointer<OcrHttpParamImageItem>& item : qAsConst(result->request->ListImage)) {
            if (byPage.contains(item->PageIndex))
                continue;
            // A request with no answer, such as a filler from CompleteResults, still maps its page
            // to the image, with a null result.
            const QSharedPointer<ImageOcrResult> answer
                = result->answer.isNull() ? QSharedPointer<ImageOcrResult>()
                                          : result->answer->GetImageOcrResult(item->PageIndex);
            byPage.insert(item->PageIndex, qMakePair(item, answer));
        }
    }
    const int count = fileManage.isNull() ? 0 : fileManage->GetPageCount();
    for (int index = 0; index < count; ++index) {
        const auto found = byPage.constFind(index);
        if (found == byPage.constEnd()) {
            CreateOfdPage2(index, QByteArray(), QString(), QSharedPointer<ImageOcrResult>());
            continue;
        }
        const QSharedPointer<OcrHttpParamImageItem>& item = found->first;
        // ImageType serves as the image format of the page.
        CreateOfdPage2(index, QByteArray::fromBase64(item->ImageContent.toLatin1()), item->ImageType,
                       found->second);
    }
    return FinishPackage();
}

void OfdCreatorFromOcr::CreateOfdPage2(int pageIndex, const QByteArray& image, const QString& imageType,
                                       const QSharedPointer<ImageOcrResult>& result)
{
    QSizeF pageSize;
    const QSharedPointer<OfdCreatorPage> page = CreatePageWithImage(pageIndex, image, imageType, pageSize);
    if (page.isNull())
        return;
    QList<CharBox> boxes;
    if (result) {
        for (const QSharedPointer<OcrCharInfo>& character : qAsConst(result->ListChar)) {
            CharBox box;
            // MarkWords is not called here, so joinsPrevious stays false and addCharacters writes
            // each engine character on its own. Characters without text, or whose position is not
            // exactly four numbers, are skipped.
            if (character->Text.isEmpty() || !ParseCharLocation_Int2(character->Position, box.corner, box.w, box.h))
                continue;
            box.text = character->Text;
            boxes.append(box);
        }
    }
    QSizeF imageSize;
    int written = 0;
    if (!boxes.isEmpty() && UsableImageSize(QSizeF(result->ImageWidth, result->ImageHeight), image, imageSize))
        written = addCharacters(*page, boxes, imageSize, pageSize, BoxFit::Grow);
    if (written == 0)
        pagesWithoutText.append(pageIndex);
}

QSharedPointer<OfdCreatorPage> OfdCreatorFromOcr::CreatePageWithImage(int pageIndex, const QByteArray& image,
                                                                      const QString& format, QSizeF& pageSize)
{
    if (fileManage.isNull())
        return {};
    // A page index the source does not have gives no page at all, so that page is not listed as
    // without text either.
    const QSharedPointer<OfdPageInfo> info = fileManage->GetPageInfo(pageIndex);
    if (info.isNull())
        return {};
    const QRectF area = fileManage->GetPageAreaAt(pageIndex, OFD_AreaType_PhysicalBox);
    const QSharedPointer<OfdCreatorPage> page = creator->CreatePage();
    page->SetPageArea(area);
    // pageSize is the physical box, which addCharacters treats as millimetres. The image is
    // stretched over the whole box from its origin.
    pageSize = area.size();
    // No image is drawn when the configuration hides images or the page has no image bytes.
    if (AppConfig::inst()->IsOcrShowImage && !image.isEmpty())
        page->AddImage(image, format, QPointF(0, 0), pageSize);
    return page;
}

bool OfdCreatorFromOcr::UsableImageSize(const QSizeF& reported, const QByteArray& image, QSizeF& size)
{
    const auto usable = [](const QSizeF& s) {
        return std::isfinite(s.width()) && std::isfinite(s.height()) && s.width() > 0 && s.height() > 0;
    };
    // A size is usable only when both sides are finite and positive. A reported 0 × 0, as from
    // missing JSON keys, falls back to the image's own size.
    if (usable(reported)) {
        size = reported;
        return true;
    }
    // The service did not say how large the image it read was: the image's
    // own size is the one its boxes were measured in.
    QBuffer buffer;
    buffer.setData(image);
    QImageReader reader(&buffer);
    // The reader gets the size from the image header alone; a full decode is tried only when that
    // fails.
    QSize own = reader.size();
    if (!own.isValid())
        own = QImage::fromData(image).size();
    size = QSizeF(own);
    if (usable(size))
        return true;
    qCDebug(lcOcr) << "no image size for the characters of a page; they are left out";
    return false;
}

QPointF OfdCreatorFromOcr::PointToMM(const QSizeF& imageSize, const QSizeF& pageSize, const QPointF& point)
{
    return QPointF(PointToMM_X(imageSize, pageSize, point.x()), PointToMM_Y(imageSize, pageSize, point.y()));
}

double OfdCreatorFromOcr::PointToMM_X(const QSizeF& imageSize, const QSizeF& pageSize, double x)
{
    // This is a plain proportion: on an image 2480 px wide and a page 210 mm wide, x = 1240 maps
    // to 105 mm.
    return x * pageSize.width() / imageSize.width();
}

double OfdCreatorFromOcr::PointToMM_Y(const QSizeF& imageSize, const QSizeF& pageSize, double y)
{
    return y * pageSize.height() / imageSize.height();
}

bool OfdCreatorFromOcr::ParseCharLocation(const QList<double>& location, QPointF& topLeft, double& w, double& h)
{
    if (location.size() != 8)
        return false;
    // The eight numbers are four x, y corners, and their bounding box is taken, so the corners may
    // come in any order. For example, 10,20 30,20 30,40 10,40 gives top left (10, 20), width 20
    // and height 20.
    double left = location.at(0);
    double right = left;
    double top = location.at(1);
    double bottom = top;
    for (int i = 2; i < 8; i += 2) {
        left = qMin(left, location.at(i));
        right = qMax(right, location.at(i));
        top = qMin(top, location.at(i + 1));
        bottom = qMax(bottom, location.at(i + 1));
    }
    topLeft = QPointF(left, top);
    w = right - left;
    h = bottom - top;
    return true;
}

bool OfdCreatorFromOcr::ParseCharLocation_Int2(const QList<int>& position, QPointF& topLeft, double& w, double& h)
{
    if (position.size() != 4)
        return false;
    // The numbers are left, top, right, bottom as ParseOcrChar builds them, so 10, 20, 30, 50
    // gives top left (10, 20), width 20 and height 30. Converting to double before subtracting
    // keeps the difference from overflowing int.
    topLeft = QPointF(position.at(0), position.at(1));
    w = double(position.at(2)) - position.at(0);
    h = double(position.at(3)) - position.at(1);
    return true;
}
