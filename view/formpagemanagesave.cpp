// Saving and exporting the pages of the reading view. Every file is written
// through QSaveFile, so a failed or refused write never damages what was
// there; the user hears of every failure and is asked before a save breaks
// signatures or an export overwrites files it did not name.

#include "view/formpagemanage.h"

#include "common/appconfig.h"
#include "common/logcategories.h"
#include "common/qthelper.h"
#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/render/ofdgraphicstext.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/writer/ofdmergemanage.h"
#include "view/formofdpage.h"
#include "view/viewmessage.h"

#include <QBuffer>
#include <QDebug>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QSaveFile>
#include <QSet>

namespace {

const QString TitleError = QStringLiteral("错误");
const QString TitleWarning = QStringLiteral("警告");
const QString TitleTip = QStringLiteral("提示");

// Any document of the pages has a signature: a save renumbers the package
// (or leaves unstamped pages' signatures out), so none would verify after it.
bool AnySigned(const QList<FormOfdPage*>& pages)
{
    QSet<int> seen;
    for (FormOfdPage* page : pages) {
        const QSharedPointer<OfdFileManageBase> document = page->GetFileMange();
        if (document.isNull() || seen.contains(document->GetFileId()))
            continue;
        seen.insert(document->GetFileId());
        QList<QSharedPointer<OfdXmlSignature> > signatures;
        if (document->GetSignature(0, signatures) > 0)
            return true;
    }
    return false;
}

// A PDF page of that size in millimetres, turned to landscape when wider
// than tall, without margins.
QPageLayout PdfPageLayout(double width, double height)
{
    const bool landscape = width > height;
    const QSizeF portrait = landscape ? QSizeF(height, width) : QSizeF(width, height);
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

// Draws the page over white at that resolution into the canvas, which is
// made anew only when its size does not fit. Without an alpha channel: the
// PDF writer would carry one as a mask of its own. False for a page that
// has no size.
bool DrawPdfPageImage(OfdPageScene& scene, int dpi, QImage& canvas)
{
    const double zoom = OfdPageRender::ImageZoom(scene, OfdRenderParam::AtDpi(dpi));
    const QSize size = OfdPageRender::ImageSize(scene, zoom);
    if (size.isEmpty())
        return false;
    if (canvas.size() != size || canvas.format() != QImage::Format_RGB32) {
        canvas = QImage(size, QImage::Format_RGB32);
        if (canvas.isNull()) {
            qCWarning(lcView) << "export pdf: no memory for a page image of" << size;
            return false;
        }
    }
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // What a page view draws with.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    OfdPageRender::Render(scene, &painter, QRectF(QPointF(0, 0), size), OfdRenderParam());
    return true;
}

// The face of the hidden text. The PDF writer maps each glyph back to the
// lowest character that shows it, so a face that draws the radical blocks
// with the ideographs' glyphs would make its text read radicals ("⼦" for
// "子"); a Chinese face without them is taken when there is one.
QFont HiddenTextFont()
{
    static const QString family = []() {
        const QFontDatabase fonts;
        for (const QString& name : fonts.families(QFontDatabase::SimplifiedChinese)) {
            const QRawFont face = QRawFont::fromFont(QFont(name), QFontDatabase::SimplifiedChinese);
            if (face.isValid() && face.familyName() == name && face.supportsCharacter(QChar(0x5B50))
                && !face.supportsCharacter(QChar(0x2F26)) && !face.supportsCharacter(QChar(0x2E80)))
                return name;
        }
        return QString();
    }();
    QFont font;
    if (!family.isEmpty())
        font.setFamily(family);
    return font;
}

// The page's characters, drawn invisibly over its image where they stand,
// so that the PDF's text can be found, copied and extracted as in the
// document. Each is stretched up to the next one on its line: letters set
// apart by their positions still read as one word, a wider gap as a space.
void DrawHiddenText(QPainter& painter, OfdPageScene& scene, const QRectF& placed)
{
    const QRectF page = scene.sceneRect();
    if (page.width() <= 0 || page.height() <= 0)
        return;
    const QTransform toPdf = QTransform::fromTranslate(-page.x(), -page.y())
                             * QTransform::fromScale(placed.width() / page.width(), placed.height() / page.height())
                             * QTransform::fromTranslate(placed.x(), placed.y());
    QList<OfdGraphicsText*> texts;
    scene.GetAllGraphicsText(texts);
    painter.save();
    painter.setPen(QColor(0, 0, 0, 0));
    QFont font = HiddenTextFont();
    for (OfdGraphicsText* text : qAsConst(texts)) {
        if (!text->IsVisible())
            continue;
        QList<QSharedPointer<TextPositionInfo> > characters;
        text->GetAllTextInfo(characters);
        for (int i = 0; i < characters.size(); ++i) {
            const QChar character = characters.at(i)->character;
            const QRectF box = toPdf.mapRect(characters.at(i)->rect);
            if (character.isNull() || box.width() <= 0 || box.height() <= 0)
                continue;
            double width = box.width();
            if (i + 1 < characters.size()) {
                const QRectF next = toPdf.mapRect(characters.at(i + 1)->rect);
                const bool sameLine = qAbs(next.center().y() - box.center().y()) < box.height() / 2;
                if (sameLine && next.left() > box.right() && next.left() - box.right() < 0.8 * box.height())
                    width = next.left() - box.left();
            }
            font.setPixelSize(qMax(1, qRound(box.height())));
            const QFontMetricsF metrics(font, painter.device());
            const double advance = metrics.horizontalAdvance(character);
            if (advance <= 0)
                continue;
            painter.setFont(font);
            painter.setTransform(QTransform::fromScale(width / advance, 1)
                                 * QTransform::fromTranslate(box.left(), box.top() + metrics.ascent()));
            painter.drawText(QPointF(0, 0), QString(character));
        }
    }
    painter.restore();
}

// The path without its file name's extension; a dot in a folder name is
// not one.
QString WithoutExtension(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > path.lastIndexOf(QLatin1Char('/')) ? path.left(dot) : path;
}

// base1.ext, base2.ext, ... numbered from offset + 1.
QStringList PageFileNames(const QString& base, const QString& extension, int count, int offset)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << base + QString::number(i + offset + 1) + QLatin1Char('.') + extension;
    return names;
}

// True when none of the files exists or the user lets them be overwritten.
bool MayOverwrite(const QStringList& names)
{
    for (const QString& name : names) {
        if (QFileInfo::exists(name)) {
            return ViewMessage::Question(TitleTip, QStringLiteral("文件“%1”已存在，是否覆盖已存在的同名文件？")
                                                 .arg(QFileInfo(name).fileName()));
        }
    }
    return true;
}

// Hands every write on to the file at once and notes a short one: the PDF
// writer does not look at what its device answers, and a buffered QSaveFile
// loses the failure of its last flush in commit().
class CheckedDevice : public QIODevice
{
public:
    explicit CheckedDevice(QSaveFile& file) : file(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool Failed() const { return failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        const qint64 written = file.write(data, size);
        failed = failed || written != size;
        return written;
    }

private:
    QSaveFile& file;
    bool failed = false;
};

void ReportFailedPages(int failed, int count)
{
    if (failed > 0)
        ViewMessage::Information(TitleError, QStringLiteral("共%1页，其中%2页导出失败。").arg(count).arg(failed));
}

} // namespace

QSharedPointer<OfdPageScene> FormPageManage::GetPageScene(int fileId, int pageId)
{
    return qAsConst(*this).GetPageScene(fileId, pageId);
}

bool FormPageManage::SaveFile(const QString& path, bool* declined)
{
    if (declined != nullptr)
        *declined = false;
    _lastExportPagePath = path;
    if (pages.isEmpty()) {
        ViewMessage::Information(TitleError, QStringLiteral("没有可保存的页面，未保存。"));
        return false;
    }
    if (AnySigned(pages) && !ViewMessage::Question(TitleWarning, QStringLiteral("保存后文档中的签章将失效，是否继续保存？"))) {
        qCDebug(lcView) << "save: declined for a signed document, nothing written to" << path;
        if (declined != nullptr)
            *declined = true;
        return false;
    }

    QSharedPointer<OfdMergeInput> input(new OfdMergeInput);
    for (FormOfdPage* page : qAsConst(pages)) {
        QSharedPointer<OfdMergeInputPage> entry(new OfdMergeInputPage);
        entry->sourcePackage = page->GetOfdFileData();
        entry->fileId = page->GetFileId();
        entry->pageIndex = page->GetPageIndex();
        input->pages.append(entry);
    }
    OfdMergeManage merge;
    merge.SetCreatorCallback(this);
    const QSharedPointer<OfdMergeOutput> output = merge.MergeFile(input);
    if (!output->success || output->package.isEmpty()) {
        qCDebug(lcView) << "save: merge failed, nothing written:" << output->errorDetail;
        ViewMessage::Information(TitleError, output->errorText.isEmpty() ? QStringLiteral("生成文件失败，未保存。")
                                                                   : output->errorText);
        return false;
    }
    QString reason;
    if (!QtHelper::FileWriteAllByte(path, output->package, &reason)) {
        qCDebug(lcView) << "save: cannot write" << path << reason;
        ViewMessage::Information(TitleError, QStringLiteral("写入文件失败，未保存：%1\n%2").arg(path, reason));
        return false;
    }
    if (!viewStatus.isNull())
        viewStatus->SetFileModify(false);
    if (!output->noticeText.isEmpty())
        ViewMessage::Information(TitleTip, output->noticeText);
    return true;
}

bool FormPageManage::SaveToPdf(const QString& path)
{
    ShowAllPagesReal();
    return SaveToPdfInner(path);
}

bool FormPageManage::SaveToPdfInner(const QString& path)
{
    const QString cannotWrite = QStringLiteral("导出PDF失败，无法写入文件：%1").arg(path);
    if (pages.isEmpty()) {
        ViewMessage::Information(TitleError, QStringLiteral("没有可导出的页面。"));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qCWarning(lcView) << "export pdf: cannot open" << path;
        ViewMessage::Information(TitleError, cannotWrite);
        return false;
    }
    CheckedDevice device(file);
    const int dpi = AppConfig::inst()->GetPdfExportDpi();
    // One canvas for every page of a size: a page image at this resolution
    // is tens of megabytes, and fresh memory of that size costs more to
    // fault in than the page costs to draw.
    QImage image;
    QPdfWriter writer(&device);
    writer.setCreator(QStringLiteral("tavro"));
    QPainter painter;
    int failed = 0;
    for (int i = 0; i < pages.size(); ++i) {
        FormOfdPage* page = pages.at(i);
        const QSharedPointer<OfdPageScene> scene = page->GetPageScene();
        // Sharp on paper: the image's pixels go into the PDF as they are.
        const bool drawn = !scene.isNull() && DrawPdfPageImage(*scene, dpi, image);
        const QPageLayout layout = !drawn || scene->GetPageWidth() <= 0 || scene->GetPageHeight() <= 0
                                       ? PdfPageLayout(210, 297)
                                       : PdfPageLayout(scene->GetPageWidth(), scene->GetPageHeight());
        writer.setPageLayout(layout);
        if (i == 0) {
            if (!painter.begin(&writer)) {
                qCWarning(lcView) << "export pdf: the painter does not begin on" << path;
                file.cancelWriting();
                ViewMessage::Information(TitleError, cannotWrite);
                return false;
            }
        } else if (!writer.newPage()) {
            ++failed;
            continue;
        }
        const QRect target(0, 0, writer.width(), writer.height());
        painter.setViewport(target);
        painter.setWindow(target);
        if (!drawn) {
            ++failed;
            continue;
        }
        const QSize fitted = image.size().scaled(target.size(), Qt::KeepAspectRatio);
        const QRect placed(QPoint((target.width() - fitted.width()) / 2, (target.height() - fitted.height()) / 2),
                           fitted);
        painter.drawImage(placed, image);
        DrawHiddenText(painter, *scene, placed);
    }
    painter.end();
    if (failed > 0) {
        file.cancelWriting();
        ViewMessage::Information(TitleError,
                           QStringLiteral("共%1页，其中%2页无法生成页面图像，未导出PDF。").arg(pages.size()).arg(failed));
        return false;
    }
    if (device.Failed() || !file.commit()) {
        file.cancelWriting();
        qCWarning(lcView) << "export pdf: cannot write" << path;
        ViewMessage::Information(TitleError, cannotWrite);
        return false;
    }
    return true;
}

int FormPageManage::SaveToImage(QString& path, const QString& format, int numberOffset)
{
    const QString extension = format.toLower();
    path = WithoutExtension(path);
    if (!QImageWriter::supportedImageFormats().contains(extension.toLatin1())) {
        qCDebug(lcView) << "export images: no writer for" << format;
        ViewMessage::Information(TitleError, QStringLiteral("不支持导出%1格式的图片。").arg(format.toUpper()));
        return 0;
    }
    const QStringList names = PageFileNames(path, extension, pages.size(), numberOffset);
    if (!MayOverwrite(names))
        return 0;

    ShowAllPagesReal();
    ClearSearchAndSelect();
    QtHelper::DelayAsyn(100);
    int written = 0;
    for (int i = 0; i < pages.size() && i < names.size(); ++i) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const QPixmap image = pages.at(i)->GetPageImage(1.0f);
        if (!image.isNull() && image.save(&buffer, qPrintable(format.toUpper()))
            && QtHelper::FileWriteAllByte(names.at(i), bytes)) {
            ++written;
        } else {
            qCDebug(lcView) << "export images: page" << i + 1 << "not written to" << names.at(i);
        }
    }
    ReportFailedPages(pages.size() - written, pages.size());
    return written;
}

int FormPageManage::SaveToSvg(QString& path)
{
    path = WithoutExtension(path);
    const QStringList names = PageFileNames(path, QStringLiteral("svg"), pages.size(), 0);
    if (!MayOverwrite(names))
        return 0;

    ShowAllPagesReal();
    int written = 0;
    for (int i = 0; i < pages.size(); ++i) {
        QByteArray bytes;
        if (pages.at(i)->SaveToSvg(bytes) && !bytes.isEmpty() && QtHelper::FileWriteAllByte(names.at(i), bytes))
            ++written;
        else
            qCDebug(lcView) << "export svg: page" << i + 1 << "not written to" << names.at(i);
    }
    ReportFailedPages(pages.size() - written, pages.size());
    return written;
}

int FormPageManage::SaveToText(QString& path)
{
    ShowAllPagesReal();
    if (IsAllPageTextShow())
        SaveToTextInner(path);
    else {
        pendingTextExports.append(path);
        WakeTimer();
    }
    return pages.size();
}

int FormPageManage::SaveToTextInner(const QString& path)
{
    QString text;
    for (int i = 0; i < pages.size(); ++i) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += pages.at(i)->GetPageText();
        text += QStringLiteral("\r\n------------第 %1 页---------------\r\n").arg(i + 1);
    }
    if (!QtHelper::FileWriteText(path, text)) {
        qCDebug(lcView) << "export text: cannot write" << path;
        ViewMessage::Information(TitleError, QStringLiteral("导出文本失败，无法写入文件：%1").arg(path));
        return 0;
    }
    return pages.size();
}

void FormPageManage::DoSaveTextToFile()
{
    if (pendingTextExports.isEmpty() || !IsAllPageTextShow())
        return;
    const QList<QString> paths = pendingTextExports;
    pendingTextExports.clear();
    for (const QString& path : paths)
        SaveToTextInner(path);
}
