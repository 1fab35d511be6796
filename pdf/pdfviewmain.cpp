/*
 * Builds the Home ribbon page and turns its buttons, the zoom box and the box's wheel and arrow
 * keys into signals for the reading tab. Zoom state lives in two parallel lists, zoomLabels and
 * zoomScales, whose positions match the box's entries. Only entry 0 is ever rewritten, by
 * z_setSelfDefineScale. Every change of zoom ends in on_comboBoxPageZoom_currentIndexChanged,
 * reached through SelectZoom; that handler maps a preset to the scale
 * ImageItemDelegate::ScaleInUse reports and emits signalZoomChanged. Zooming in and out picks its
 * target with StepIndex, which compares the scales pages are drawn at rather than the labels.
 */
#include "pdf/pdfviewmain.h"
#include "ui_pdfviewmain.h"

#include "common/viewconfig.h"
#include "pdf/imageitemdelegate.h"
#include "pdf/pdfreadwidget.h"

#include <QKeyEvent>
#include <QWheelEvent>

#include <cmath>

PdfViewMain::PdfViewMain(PdfReadWidget* parent)
    : QWidget(parent)
    , ui(new Ui::PdfViewMain)
    , readWidget(parent)
{
    ui->setupUi(this);
    InitButtons();
    InitZoom();
}

PdfViewMain::~PdfViewMain()
{
    delete ui;
}

void PdfViewMain::InitButtons()
{
    const struct {
        QToolButton* button;
        const char* icon;
        bool shown;
    } table[] = {
        {ui->btnHand, "hand.png", true},
        {ui->btnText, "text.png", true},
        {ui->btnZoomIn, "zoomin.png", true},
        {ui->btnZoomOut, "zoomout.png", true},
        {ui->btnSizeReal, "realSize.png", true},
        {ui->btnSizeFitWidth, "fitWidth.png", true},
        {ui->btnSizeFitHeight, "fitHeight.png", true},
        {ui->btnSizeFull, "fullScreen.png", true},
        {ui->btnConvertToOfd, "convertToOfd.png", true},
        {ui->btnClockwise, "clockwise.png", false},
        {ui->btnAnticlockwise, "anticlockwise.png", false},
        {ui->btnPageSingle, "singlePage.png", false},
        {ui->btnPageSingle_Smooth, "singlePageSmooth.png", false},
        {ui->btnPageDouble, "doublePage.png", false},
        {ui->btnPageDouble_Smooth, "doublePageSmooth.png.png", false},
        {ui->btnTextSearch, "textSearch.png", false},
        {ui->btnCheckSign, "checkSign3.png", false},
        {ui->btnOfdOcr, "ocrText2.png", false},
    };
    for (const auto& row : table) {
        ViewConfig::SetToolbarFont(row.button);
        row.button->setIcon(QIcon(QStringLiteral(":/res/ofdview/") + QLatin1String(row.icon)));
        row.button->setIconSize(QSize(32, 32));
        row.button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // Rows marked false are hidden, not disabled; afterwards showButton changes only the
        // convert button's visibility.
        row.button->setVisible(row.shown);
    }
    for (QWidget* hidden : {static_cast<QWidget*>(ui->searchText), static_cast<QWidget*>(ui->line_2),
                            static_cast<QWidget*>(ui->line_3)})
        hidden->setVisible(false);
}

void PdfViewMain::InitZoom()
{
    // The leading "100%" and 1.0 form the starting custom entry and repeat the preset at position
    // 6. Both lists must keep the same length and order as the box's entries.
    zoomLabels = QStringList{QStringLiteral("100%"), QStringLiteral("6.25%"), QStringLiteral("12.5%"),
                             QStringLiteral("25%"),  QStringLiteral("50%"),   QStringLiteral("75%"),
                             QStringLiteral("100%"), QStringLiteral("125%"),  QStringLiteral("150%"),
                             QStringLiteral("200%"), QStringLiteral("400%")};
    zoomScales = {1.0, 0.0625, 0.125, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 4.0};
    ui->comboBoxPageZoom->setFont(QFont(QStringLiteral("微软雅黑"), 12));
    // Filling the box selects entry 0; nothing listens yet.
    const QSignalBlocker blocker(ui->comboBoxPageZoom);
    ui->comboBoxPageZoom->addItems(zoomLabels);
    // z_findValue never returns entry 0 when presets exist, so this selects position 6, the "100%"
    // preset.
    ui->comboBoxPageZoom->setCurrentIndex(z_findValue(zoomScales, 1.0));
    ui->comboBoxPageZoom->installEventFilter(this);
}

bool PdfViewMain::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel and the arrow keys on the closed zoom box step as the zoom
    // buttons do, up the list to a smaller zoom: stepping through the box's
    // entries would go from the custom entry at its top to "6.25%", however
    // large the custom zoom.
    if (watched == ui->comboBoxPageZoom) {
        int step = 0;
        if (event->type() == QEvent::Wheel) {
            const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
            // A positive delta (wheel turned away from the user) gives -1 and zooms out. A purely
            // horizontal wheel has a y delta of 0 and is passed on.
            step = delta > 0 ? -1 : delta < 0 ? 1 : 0;
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Arrows held with Shift, Ctrl or Alt are not taken over and reach the box unchanged.
            if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
                step = key->key() == Qt::Key_Up ? -1 : key->key() == Qt::Key_Down ? 1 : 0;
        }
        if (step != 0) {
            if (step > 0)
                on_btnZoomIn_clicked();
            else
                on_btnZoomOut_clicked();
            // Consuming the event keeps the box from also moving its own index after the zoom
            // button has already chosen one.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PdfViewMain::showButton(bool show)
{
    ui->btnConvertToOfd->setVisible(show);
}

int PdfViewMain::z_findValue(const QList<double>& scales, double x)
{
    int best = 0;
    for (int i = 1; i < scales.size(); ++i) {
        // The first pass always takes position 1, and ties keep the earlier entry. For x = 1.0 the
        // candidates narrow down through 0.0625 to 0.75, position 6 matches exactly, and 1.25 is
        // no closer, so the result is 6.
        if (best == 0 || std::fabs(scales.at(i) - x) < std::fabs(scales.at(best) - x))
            best = i;
    }
    return best;
}

QString PdfViewMain::ScaleLabel(double s)
{
    // Scales within a thousandth of 1, such as 0.9995, are labelled "100%" instead of "99.95%".
    if (s > 0.999 && s < 1.001)
        return QStringLiteral("100%");
    const double percent = 100.0 * s;
    // Below 1, two decimals are kept and trailing zeros are cut: 0.0625 gives "6.25%", 0.125 gives
    // "12.50" and then "12.5%", and 0.5 gives "50%".
    if (s < 1.0) {
        const QString two = QString::asprintf("%.2f", percent);
        if (two.endsWith(QLatin1String(".00")))
            return QString::asprintf("%.0f%%", percent);
        if (two.endsWith(QLatin1Char('0')))
            return QString::asprintf("%.1f%%", percent);
        return two + QLatin1Char('%');
    }
    // From 1 upward, one decimal is kept: 1.25 gives "125.0" and then "125%", and 1.234 gives
    // "123.4%".
    const QString one = QString::asprintf("%.1f", percent);
    if (one.endsWith(QLatin1String(".0")))
        return QString::asprintf("%.0f%%", percent);
    return one + QLatin1Char('%');
}

int PdfViewMain::currentZoomIndex() const
{
    return ui->comboBoxPageZoom->currentIndex();
}

QString PdfViewMain::currentZoomText() const
{
    return ui->comboBoxPageZoom->currentText();
}

double PdfViewMain::zoomScale(int index) const
{
    // An index outside the list gives 1.0 instead of failing.
    return zoomScales.value(index, 1.0);
}

void PdfViewMain::SelectZoom(int index)
{
    // setCurrentIndex emits no currentIndexChanged when the index does not change. The handler is
    // called directly here, so re-applying the current entry (for example a new fit scale in entry
    // 0) still emits signalZoomChanged.
    if (ui->comboBoxPageZoom->currentIndex() == index)
        on_comboBoxPageZoom_currentIndexChanged(index);
    else
        ui->comboBoxPageZoom->setCurrentIndex(index);
}

void PdfViewMain::on_btnHand_clicked()
{
    // The hand and text buttons are kept mutually exclusive by hand, on every click.
    ui->btnHand->setChecked(true);
    ui->btnText->setChecked(false);
    emit signalSetDragMoveType();
}

void PdfViewMain::on_btnText_clicked()
{
    ui->btnHand->setChecked(false);
    ui->btnText->setChecked(true);
    emit signalSetArrowTool();
}

void PdfViewMain::on_comboBoxPageZoom_currentIndexChanged(int index)
{
    // Covers -1, which the box reports when it has no current entry.
    if (index < 0 || index >= zoomScales.size())
        return;
    // A preset the pages are not drawn at ("6.25%", "400%") gives the
    // custom entry of the zoom they are drawn at, so that the box shows it.
    const double inUse = ImageItemDelegate::ScaleInUse(zoomScales.at(index));
    // Entry 0 already holds a drawn scale, which z_setSelfDefineScale stores, and is applied as it
    // is. A preset that ScaleInUse would change, such as one outside the drawable range, is turned
    // into a custom entry; that path re-enters this handler with index 0 and emits there.
    if (index > 0 && inUse != zoomScales.at(index)) {
        z_setSelfDefineScale(inUse);
        return;
    }
    emit signalZoomChanged(zoomScales.at(index));
}

int PdfViewMain::StepIndex(bool larger) const
{
    const int index = ui->comboBoxPageZoom->currentIndex();
    if (index < 0 || index >= zoomScales.size())
        return -1;
    // Presets rise with their index; they are compared as they are drawn.
    const double current = ImageItemDelegate::ScaleInUse(zoomScales.at(index));
    if (larger) {
        // Presets rise with their index, so the first one drawn larger than the current zoom is
        // the nearest larger one. For example, at 100% (position 6) it is position 7, assuming
        // presets are drawn at their own value.
        for (int i = 1; i < zoomScales.size(); ++i) {
            if (ImageItemDelegate::ScaleInUse(zoomScales.at(i)) > current)
                return i;
        }
    } else {
        // The search runs downward for the nearest smaller preset. From 100% it finds position 5,
        // 75%. Entry 0 is never a target.
        for (int i = zoomScales.size() - 1; i >= 1; --i) {
            if (ImageItemDelegate::ScaleInUse(zoomScales.at(i)) < current)
                return i;
        }
    }
    return -1;
}

void PdfViewMain::on_btnZoomIn_clicked()
{
    const int index = StepIndex(true);
    // StepIndex returns -1 at either end of the range, so the zoom stays where it is.
    if (index > 0)
        SelectZoom(index);
}

void PdfViewMain::on_btnZoomOut_clicked()
{
    const int index = StepIndex(false);
    if (index > 0)
        SelectZoom(index);
}

void PdfViewMain::on_btnSizeReal_clicked()
{
    // Real size goes through the custom entry, not the 100% preset, so it is also held to
    // ScaleInUse.
    z_setSelfDefineScale(1.0);
}

void PdfViewMain::on_btnSizeFitWidth_clicked()
{
    // Without a reading widget the fit buttons do nothing.
    if (readWidget != nullptr)
        z_setSelfDefineScale(readWidget->getScaleFitWidth());
}

void PdfViewMain::on_btnSizeFitHeight_clicked()
{
    if (readWidget != nullptr)
        z_setSelfDefineScale(readWidget->getScaleFitHeight());
}

void PdfViewMain::z_setSelfDefineScale(double s)
{
    // The scale is clamped first, so the label, the stored scale and the emitted value all agree.
    s = ImageItemDelegate::ScaleInUse(s);
    zoomLabels[0] = ScaleLabel(s);
    zoomScales[0] = s;
    // Both lists are updated before SelectZoom, because the handler reads zoomScales[0] when it
    // emits.
    ui->comboBoxPageZoom->setItemText(0, zoomLabels.first());
    SelectZoom(0);
}

void PdfViewMain::on_btnSizeFull_clicked()
{
    emit signalFullScreen();
}

void PdfViewMain::on_btnConvertToOfd_clicked()
{
    emit singnalPdf2Ofd();
}
