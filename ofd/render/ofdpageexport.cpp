#include "ofd/render/ofdpageexport.h"

#include "common/logcategories.h"
#include "common/qthelper.h"
#include "common/workprogress.h"
#include "ofd/render/gifimagewriter.h"
#include "ofd/render/ofdgraphicstext.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "ofd/render/textreading.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QSaveFile>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

namespace {

const QString TitleError = QStringLiteral("错误");
const QString TitleTip = QStringLiteral("提示");

bool IsFinite(const QRectF& box)
{
    return std::isfinite(box.x()) && std::isfinite(box.y()) && std::isfinite(box.width())
           && std::isfinite(box.height());
}

double Dot(const QPointF& a, const QPointF& b)
{
    return a.x() * b.x() + a.y() * b.y();
}

double Length(const QPointF& a)
{
    return std::hypot(a.x(), a.y());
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

// Draws the page, unturned, over white at that resolution into the canvas,
// which is made anew only when its size does not fit. Without an alpha
// channel: the PDF writer would carry one as a mask of its own. False for
// a page that has no size.
bool DrawPdfPageImage(OfdPageScene& scene, int dpi, QImage& canvas)
{
    scene.TryCreateScene(false);
    const double zoom = OfdPageRender::ImageZoom(scene, OfdRenderParam::AtDpi(dpi));
    const QSize size = OfdPageRender::ImageSize(scene, zoom);
    if (size.isEmpty())
        return false;
    if (canvas.size() != size || canvas.format() != QImage::Format_RGB32) {
        canvas = QImage(size, QImage::Format_RGB32);
        if (canvas.isNull()) {
            qCWarning(lcRender) << "export pdf: no memory for a page image of" << size;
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

// The pixel size the hidden text's font is measured at; each line is
// scaled from it to its own size.
const int HiddenTextPixels = 100;

// One line of the page's text drawn invisibly: its characters (entries
// from to end of the reading's order) one after another along the
// direction it is read in (a turned line's and a curve's left to right), each
// stretched up to the next one of its word, on one baseline, so that a
// PDF reader takes the line as the page's text reads it: its words apart
// where the reading has a space, joined where it has none.
void DrawHiddenLine(QPainter& painter, const QFont& font, const QVector<ReadingChar>& chars,
                    const TextReading& reading, int from, int end, QPointF along, const QTransform& toDevice)
{
    // Readers take a line along the page's edges, not one turned between
    // them (a watermark at 45 degrees): such a line, and a curve's
    // characters, go left to right where they stand.
    const double degrees = Length(along) > 0 ? std::atan2(along.y(), along.x()) * 180 / 3.14159265358979323846 : 1;
    if (qAbs(std::remainder(degrees, 90.0)) > 0.5)
        along = QPointF(1, 0);
    const QPointF u = along / Length(along);
    // Across the line, towards where the glyphs' feet are.
    const QPointF n(-u.y(), u.x());
    const bool readAlong = Length(chars.at(reading.order.at(from)).placement.direction - u) < 1e-3;
    // Where each character starts and ends along the line; the baseline
    // and size the line is drawn at.
    QVector<double> starts;
    QVector<double> ends;
    QVector<double> baselines;
    QVector<double> sizes;
    double feet = -std::numeric_limits<double>::max();
    for (int k = from; k < end; ++k) {
        const ReadingChar& c = chars.at(reading.order.at(k));
        const QPolygonF corners(c.rect);
        double lo = std::numeric_limits<double>::max();
        double hi = -std::numeric_limits<double>::max();
        for (const QPointF& corner : corners) {
            lo = qMin(lo, Dot(corner, u));
            hi = qMax(hi, Dot(corner, u));
            feet = qMax(feet, Dot(corner, n));
        }
        const bool placed = c.placement.size > 0 && Length(c.placement.direction) > 0;
        if (readAlong && placed) {
            lo = Dot(c.placement.origin, u);
            hi = lo + c.placement.advance;
            baselines.append(Dot(c.placement.origin, n));
        }
        starts.append(lo);
        ends.append(qMax(lo, hi));
        sizes.append(placed ? c.placement.size : c.rect.height() / 1.2);
    }
    std::sort(sizes.begin(), sizes.end());
    const double size = sizes.at(sizes.size() / 2);
    double baseline = feet - 0.2 * size;
    if (!baselines.isEmpty()) {
        std::sort(baselines.begin(), baselines.end());
        baseline = baselines.at(baselines.size() / 2);
    }
    if (!(size > 0) || !std::isfinite(size) || !std::isfinite(baseline))
        return;
    const QFontMetricsF metrics(font, painter.device());
    const double scale = qBound(1e-3, size, 1e6) / HiddenTextPixels;
    // Each character from where it stands or where the one before ended,
    // up to where the next one of its word starts; words at least a fifth
    // of the size apart.
    double cursor = -std::numeric_limits<double>::max();
    for (int k = from; k < end; ++k) {
        const int at = k - from;
        const bool spaced = k > from && reading.before.at(k) == ReadingBreak::Space;
        const double start = qMax(starts.at(at), spaced ? cursor + 0.3 * size : cursor);
        double stop = qMax(ends.at(at), start + 0.1 * size);
        const bool joined = k + 1 < end && reading.before.at(k + 1) == ReadingBreak::None;
        if (joined && starts.at(at + 1) > start)
            stop = qMax(start + 0.1 * size, starts.at(at + 1));
        cursor = stop;
        const QString character(chars.at(reading.order.at(k)).character);
        const double advance = metrics.horizontalAdvance(character);
        if (!(advance > 0) || !std::isfinite(start) || !std::isfinite(stop))
            continue;
        const QPointF point = u * start + n * baseline;
        const double stretch = (stop - start) / (advance * scale);
        painter.setTransform(QTransform::fromScale(stretch * scale, scale)
                             * QTransform(u.x(), u.y(), n.x(), n.y(), point.x(), point.y()) * toDevice);
        painter.drawText(QPointF(0, 0), character);
    }
}

// The page's characters, drawn invisibly over its image where they stand,
// line by line in the order the page's text is copied in (ReadText), so
// that the PDF's text reads, is found and is copied as in the document.
// placed is where the unturned page image lies before turn maps it onto
// the PDF page.
void DrawHiddenText(QPainter& painter, OfdPageScene& scene, const QRectF& placed, const QTransform& turn)
{
    const QRectF page = scene.sceneRect();
    if (page.width() <= 0 || page.height() <= 0)
        return;
    const QTransform toPdf = QTransform::fromTranslate(-page.x(), -page.y())
                             * QTransform::fromScale(placed.width() / page.width(), placed.height() / page.height())
                             * QTransform::fromTranslate(placed.x(), placed.y());
    QList<OfdGraphicsText*> texts;
    scene.GetAllGraphicsText(texts);
    QVector<ReadingChar> chars;
    // A character is taken within a page's size of the page: a matrix that
    // throws it kilometres away, or stretches it as far, would write a font
    // scaled by millions, which PDF readers cannot draw.
    const QRectF near = page.adjusted(-page.width(), -page.height(), page.width(), page.height());
    // The characters are read in the reading's own pixels.
    const QTransform toReading = SceneToReading();
    const QRectF nearRead = toReading.mapRect(near);
    // Bottom first, as the page draws them.
    for (auto it = texts.crbegin(); it != texts.crend(); ++it) {
        if (!(*it)->IsVisible())
            continue;
        QList<QSharedPointer<TextPositionInfo> > placedChars;
        (*it)->GetAllTextInfo(placedChars);
        for (const QSharedPointer<TextPositionInfo>& placedChar : qAsConst(placedChars)) {
            const QRectF box = toPdf.mapRect(placedChar->rect & near);
            // A character placed by a matrix of no number has nowhere to go.
            if (placedChar->character.isNull() || !(box.width() > 0) || !(box.height() > 0) || !IsFinite(box))
                continue;
            ReadingChar c = ReadingOf(*placedChar);
            if (!nearRead.contains(c.rect)) {
                // Only the part near the page is written, as a box.
                c.rect &= nearRead;
                c.placement = CharPlacement();
            }
            chars.append(c);
        }
    }
    const TextReading reading = ReadText(chars);
    painter.save();
    painter.setPen(QColor(0, 0, 0, 0));
    QFont font = HiddenTextFont();
    font.setPixelSize(HiddenTextPixels);
    painter.setFont(font);
    int line = 0;
    for (int k = 0; k < reading.order.size(); ++line) {
        int end = k + 1;
        while (end < reading.order.size() && reading.before.at(end) != ReadingBreak::Line)
            ++end;
        DrawHiddenLine(painter, font, chars, reading, k, end, reading.lines.value(line),
                       toReading.inverted() * toPdf * turn);
        k = end;
    }
    painter.restore();
}

// Maps a rectangle of that size at the origin, turned clockwise by that
// many quarter turns, onto the rectangle it becomes at the origin.
QTransform TurnAtOrigin(const QSizeF& size, int turns)
{
    switch (turns) {
    case 1:
        return QTransform().rotate(90) * QTransform::fromTranslate(size.height(), 0);
    case 2:
        return QTransform().rotate(180) * QTransform::fromTranslate(size.width(), size.height());
    case 3:
        return QTransform().rotate(270) * QTransform::fromTranslate(0, size.width());
    default:
        return QTransform();
    }
}

// Hands every write on to the file at once and notes a short one, with the
// system's error of the first: the PDF writer does not look at what its
// device answers, and a buffered QSaveFile loses the failure of its last
// flush in commit().
class CheckedDevice : public QIODevice
{
public:
    explicit CheckedDevice(QSaveFile& file) : file(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool Failed() const { return failed; }
    int Error() const { return error; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        errno = 0;
        const qint64 written = file.write(data, size);
        if (written != size && !failed) {
            failed = true;
            error = errno;
        }
        return written;
    }

private:
    QSaveFile& file;
    bool failed = false;
    int error = 0;
};

// A device writing through a file's pieces (QtHelper::FileWriteInPieces);
// a piece not written fails the device.
class PieceDevice : public QIODevice
{
public:
    explicit PieceDevice(const QtHelper::PutPiece& put) : put(put) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool Failed() const { return failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (put(data, size))
            return size;
        failed = true;
        return -1;
    }

private:
    const QtHelper::PutPiece& put;
    bool failed = false;
};

// Items built only for the export go again once their page is written, so
// that a long export does not keep every page it passed.
class BuiltForExport
{
public:
    explicit BuiltForExport(const QSharedPointer<OfdPageScene>& scene)
        : scene(scene), wasBuilt(scene.isNull() || scene->IsBuilt())
    {
    }
    ~BuiltForExport()
    {
        if (!wasBuilt && scene->IsReleasable())
            scene->ReleaseItems();
    }

private:
    QSharedPointer<OfdPageScene> scene;
    bool wasBuilt;
};

// Page files written under a hidden name beside their targets and put in
// place together once every page is through: an export stopped half way
// leaves the folder as it was, old files of those names included. A target
// that is a link to a file is written where the link leads.
class StagedPages
{
public:
    StagedPages() = default;
    StagedPages(const StagedPages&) = delete;
    StagedPages& operator=(const StagedPages&) = delete;
    // What was not put in place goes.
    ~StagedPages() { Discard(); }

    // Removes every page staged and not put in place.
    void Discard()
    {
        for (const Staged& page : qAsConst(pages))
            QFile::remove(page.staged);
        pages.clear();
    }

    // False, with the reason in the user's words, when the page could not
    // be written; fill writes it as QtHelper::FileWriteInPieces has it.
    bool Write(const QString& name,
               const std::function<bool(const QtHelper::PutPiece& put, QString* why)>& fill, QString& reason)
    {
        const QFileInfo link(name);
        const QString target = link.isSymLink() && link.exists() ? link.canonicalFilePath() : name;
        const QFileInfo info(target);
        QString staged;
        for (int n = 0; staged.isEmpty() || QFileInfo::exists(staged); ++n) {
            staged = info.dir().filePath(QStringLiteral(".%1.part%2").arg(info.fileName()).arg(n));
            if (n > 1000) {
                reason = QtHelper::WriteFailureReason(target, EEXIST, false);
                return false;
            }
        }
        if (!QtHelper::FileWriteInPieces(staged, -1, fill, &reason))
            return false;
        pages.append({staged, target});
        return true;
    }

    // Renames every staged page over its target; the number put in place.
    // reason: why the first that could not be put in place was not.
    int Publish(QString& reason)
    {
        int placed = 0;
        for (const Staged& page : qAsConst(pages)) {
            // rename() replaces the target in one step.
            errno = 0;
            if (std::rename(QFile::encodeName(page.staged).constData(), QFile::encodeName(page.target).constData())
                == 0) {
                ++placed;
            } else {
                if (reason.isEmpty())
                    reason = QtHelper::WriteFailureReason(page.target, errno, false);
                qCDebug(lcRender) << "export: cannot put" << page.target << "in place";
                QFile::remove(page.staged);
            }
        }
        pages.clear();
        return placed;
    }

private:
    struct Staged
    {
        QString staged;
        QString target;
    };
    QList<Staged> pages;
};

// What the user hears when an export's file cannot be written: the file
// and why, as a save says it. what: "PDF", "图片", ...
QString CannotWrite(const QString& what, const QString& path, const QString& reason)
{
    return QStringLiteral("导出%1失败，无法写入文件：%2\n%3").arg(what, path, reason);
}

QString JoinPageTexts(const QStringList& texts)
{
    QString text;
    for (int i = 0; i < texts.size(); ++i) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += texts.at(i);
        text += QStringLiteral("\r\n------------第 %1 页---------------\r\n").arg(i + 1);
    }
    return text;
}

} // namespace

OfdExportAsk& OfdExportAsk::Quiet()
{
    class QuietAsk : public OfdExportAsk
    {
    public:
        bool Question(const QString& title, const QString& text) override
        {
            qCDebug(lcRender) << "export: nobody to answer" << title << text;
            return false;
        }
        void Inform(const QString& title, const QString& text) override
        {
            qCDebug(lcRender) << "export: nobody to tell" << title << text;
        }
    };
    static QuietAsk ask;
    return ask;
}

QString OfdPageExport::WithoutExtension(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > path.lastIndexOf(QLatin1Char('/')) ? path.left(dot) : path;
}

QString OfdPageExport::WithSuffix(const QString& path, const QString& suffix)
{
    return path.endsWith(suffix) ? path : path + suffix;
}

QStringList OfdPageExport::PageFileNames(const QString& prefix, const QString& extension, int count, int offset)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << prefix + QString::number(i + offset + 1) + QLatin1Char('.') + extension;
    return names;
}

bool OfdPageExport::OrdinaryTargets(const QString& what, const QStringList& names)
{
    for (const QString& name : names) {
        const QString problem = QtHelper::WriteTargetProblem(name);
        if (!problem.isEmpty()) {
            qCDebug(lcRender) << "export: refused, no ordinary file at" << name;
            Tell(TitleError, CannotWrite(what, name, problem));
            return false;
        }
    }
    return true;
}

bool OfdPageExport::MayWrite(const QString& what, const QStringList& names)
{
    if (!OrdinaryTargets(what, names))
        return false;
    for (const QString& name : names) {
        if (QFileInfo::exists(name)) {
            return ask.Question(TitleTip, QStringLiteral("文件“%1”已存在，是否覆盖已存在的同名文件？")
                                              .arg(QFileInfo(name).fileName()));
        }
    }
    return true;
}

bool OfdPageExport::Proceed(int done, int count)
{
    if (progress != nullptr && !progress->Step(done, count)) {
        qCDebug(lcRender) << "export: stopped before page" << done + 1 << "of" << count;
        return false;
    }
    return true;
}

void OfdPageExport::Tell(const QString& title, const QString& text)
{
    if (progress != nullptr)
        progress->Finish();
    ask.Inform(title, text);
}

bool OfdPageExport::ExportPdf(const QList<QSharedPointer<OfdPageScene> >& scenes, const QString& path)
{
    const QString what = QStringLiteral("PDF");
    if (scenes.isEmpty()) {
        Tell(TitleError, QStringLiteral("没有可导出的页面。"));
        return false;
    }
    if (!OrdinaryTargets(what, {path}))
        return false;
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString reason = QtHelper::WriteFailureReason(path, errno, true, file.errorString());
        qCWarning(lcRender) << "export pdf: cannot open" << path;
        Tell(TitleError, CannotWrite(what, path, reason));
        return false;
    }
    CheckedDevice device(file);
    const int turns = OfdPageRender::QuarterTurns(rotation);
    // One canvas for every page of a size: a page image at this resolution
    // is tens of megabytes, and fresh memory of that size costs more to
    // fault in than the page costs to draw.
    QImage image;
    QPdfWriter writer(&device);
    writer.setCreator(QStringLiteral("tavro"));
    QPainter painter;
    int failed = 0;
    for (int i = 0; i < scenes.size(); ++i) {
        if (!Proceed(i, scenes.size())) {
            if (painter.isActive())
                painter.end();
            file.cancelWriting();
            return false;
        }
        // The disk is full, or the file at its size limit: the pages left
        // would go nowhere.
        if (device.Failed())
            break;
        const QSharedPointer<OfdPageScene>& scene = scenes.at(i);
        const BuiltForExport built(scene);
        // Sharp on paper: the image's pixels go into the PDF as they are.
        const bool drawn = !scene.isNull() && DrawPdfPageImage(*scene, pdfDpi, image);
        QSizeF millimetres(210, 297);
        if (drawn && scene->GetPageWidth() > 0 && scene->GetPageHeight() > 0)
            millimetres = QSizeF(scene->GetPageWidth(), scene->GetPageHeight());
        if (turns % 2 == 1)
            millimetres.transpose();
        writer.setPageLayout(PdfPageLayout(millimetres.width(), millimetres.height()));
        if (i == 0) {
            if (!painter.begin(&writer)) {
                qCWarning(lcRender) << "export pdf: the painter does not begin on" << path;
                file.cancelWriting();
                Tell(TitleError, CannotWrite(what, path, QtHelper::WriteFailureReason(path, device.Error(), false)));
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
        // The unturned page fills the unturned target; the turn lays both
        // onto the PDF page.
        const QSize upright = turns % 2 == 1 ? target.size().transposed() : target.size();
        const QSize fitted = image.size().scaled(upright, Qt::KeepAspectRatio);
        const QRect placed(QPoint((upright.width() - fitted.width()) / 2, (upright.height() - fitted.height()) / 2),
                           fitted);
        const QTransform turn = TurnAtOrigin(upright, turns);
        painter.setTransform(turn);
        painter.drawImage(placed, image);
        scene->LayOutText();
        DrawHiddenText(painter, *scene, placed, turn);
        painter.resetTransform();
    }
    if (painter.isActive())
        painter.end();
    if (device.Failed()) {
        file.cancelWriting();
        qCWarning(lcRender) << "export pdf: cannot write" << path;
        Tell(TitleError, CannotWrite(what, path, QtHelper::WriteFailureReason(path, device.Error(), false)));
        return false;
    }
    if (failed > 0) {
        file.cancelWriting();
        Tell(TitleError, QStringLiteral("共%1页，其中%2页无法生成页面图像，未导出PDF。").arg(scenes.size()).arg(failed));
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        const QString reason = QtHelper::WriteFailureReason(path, errno, false, file.errorString());
        qCWarning(lcRender) << "export pdf: cannot put" << path << "in place";
        Tell(TitleError, CannotWrite(what, path, reason));
        return false;
    }
    return true;
}

bool OfdPageExport::CanWriteImages(const QString& format)
{
    const QByteArray name = format.toLower().toLatin1();
    return name == "gif" || QImageWriter::supportedImageFormats().contains(name);
}

bool OfdPageExport::WriteImage(const QImage& image, const QString& format, QIODevice* device)
{
    const QByteArray name = format.toLower().toLatin1();
    if (name != "gif")
        return image.save(device, name.toUpper().constData());
    const QByteArray gif = GifImageWriter::Encode(image);
    return !gif.isEmpty() && device->write(gif) == gif.size();
}

int OfdPageExport::ExportImages(const QList<QSharedPointer<OfdPageScene> >& scenes, const QStringList& names,
                                const QString& format)
{
    if (!CanWriteImages(format)) {
        qCDebug(lcRender) << "export images: no writer for" << format;
        Tell(TitleError, QStringLiteral("不支持导出%1格式的图片。").arg(format.toUpper()));
        return 0;
    }
    return ExportPages(scenes, names, QStringLiteral("图片"), [this, &format](OfdPageScene& scene, QIODevice& device,
                                                                            bool&) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImage image = OfdPageRender::RenderImage(scene, OfdRenderParam::AtZoom(1.0, rotation));
        if (!image.isNull())
            image = image.convertToFormat(QImage::Format_RGB32);
        if (image.isNull() || !WriteImage(image, format, &buffer) || bytes.isEmpty())
            return false;
        device.write(bytes);
        return true;
    });
}

int OfdPageExport::ExportSvg(const QList<QSharedPointer<OfdPageScene> >& scenes, const QStringList& names)
{
    // Written as it is drawn: a page of hundreds of thousands of characters
    // makes hundreds of megabytes of SVG.
    return ExportPages(scenes, names, QStringLiteral("SVG"), [](OfdPageScene& scene, QIODevice& device,
                                                              bool& outOfMemory) {
        scene.TryCreateScene(true);
        return scene.SaveToSvg(&device, &outOfMemory);
    });
}

int OfdPageExport::ExportPages(const QList<QSharedPointer<OfdPageScene> >& scenes, const QStringList& names,
                               const QString& what, const PageWriter& write)
{
    if (!MayWrite(what, names))
        return 0;
    const int count = qMin(scenes.size(), names.size());
    StagedPages staged;
    int unmade = 0;
    for (int i = 0; i < count; ++i) {
        if (!Proceed(i, count))
            return 0;
        const QSharedPointer<OfdPageScene>& scene = scenes.at(i);
        if (scene.isNull()) {
            qCDebug(lcRender) << "export:" << what << "of page" << i + 1 << "has no page";
            ++unmade;
            continue;
        }
        const BuiltForExport built(scene);
        // Whether the page was drawn, and whether its file took what was
        // written of it (it may not even open).
        bool ran = false;
        bool made = false;
        bool putFailed = false;
        bool outOfMemory = false;
        QString reason;
        const bool written = staged.Write(names.at(i),
                                          [&](const QtHelper::PutPiece& put, QString*) {
                                              ran = true;
                                              PieceDevice device(put);
                                              try {
                                                  made = write(*scene, device, outOfMemory);
                                              } catch (const std::bad_alloc&) {
                                                  outOfMemory = true;
                                              }
                                              putFailed = device.Failed();
                                              return made && !outOfMemory && !putFailed;
                                          },
                                          reason);
        if (outOfMemory) {
            // What was staged goes before the user hears of it.
            qCWarning(lcRender) << "export:" << what << "of page" << i + 1 << "ran out of memory";
            staged.Discard();
            Tell(TitleError, QStringLiteral("导出%1失败：内存不足，无法导出第%2页。").arg(what).arg(i + 1));
            return 0;
        }
        if (ran && !made && !putFailed) {
            qCDebug(lcRender) << "export:" << what << "of page" << i + 1 << "not made";
            ++unmade;
            continue;
        }
        // A page that cannot be written (a full disk) stops the export: the
        // pages staged before it go, and the folder stays as it was.
        if (!written) {
            qCDebug(lcRender) << "export: page" << i + 1 << "not written to" << names.at(i) << reason;
            // Gone before the user hears of it.
            staged.Discard();
            Tell(TitleError, CannotWrite(what, names.at(i), reason));
            return 0;
        }
    }
    QString reason;
    const int written = staged.Publish(reason);
    if (written < count - unmade) {
        Tell(TitleError, QStringLiteral("导出%1失败，共%2页，其中%3页无法放入文件夹。\n%4")
                             .arg(what)
                             .arg(count)
                             .arg(count - unmade - written)
                             .arg(reason));
    } else if (unmade > 0) {
        Tell(TitleError, QStringLiteral("共%1页，其中%2页无法生成页面图像，未导出。").arg(count).arg(unmade));
    }
    return written;
}

QStringList OfdPageExport::PageTexts(const QList<QSharedPointer<OfdPageScene> >& scenes, WorkProgress* progress)
{
    QStringList texts;
    for (int i = 0; i < scenes.size(); ++i) {
        if (progress != nullptr && !progress->Step(i, scenes.size()))
            break;
        const QSharedPointer<OfdPageScene>& scene = scenes.at(i);
        const BuiltForExport built(scene);
        texts << (scene.isNull() ? QString() : scene->GetPageText());
    }
    return texts;
}

bool OfdPageExport::ExportText(const QList<QSharedPointer<OfdPageScene> >& scenes, const QString& path)
{
    const QStringList texts = PageTexts(scenes, progress);
    if (texts.size() < scenes.size()) {
        qCDebug(lcRender) << "export text: stopped, nothing written to" << path;
        return false;
    }
    QString reason;
    if (!QtHelper::FileWriteText(path, JoinPageTexts(texts), &reason)) {
        qCDebug(lcRender) << "export text: cannot write" << path << reason;
        Tell(TitleError, CannotWrite(QStringLiteral("文本"), path, reason));
        return false;
    }
    return true;
}
