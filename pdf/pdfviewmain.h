#ifndef PDFVIEWMAIN_H
#define PDFVIEWMAIN_H

#include <QList>
#include <QStringList>
#include <QWidget>

namespace Ui {
class PdfViewMain;
}
class PdfReadWidget;

// The Home page of a PDF tab's ribbon: hand and text tools, the zoom box
// with its presets and zoom buttons, real size, fit width and height, full
// screen and conversion to OFD. It only emits; the tab acts.
//
// Zoom box entry 0 is the custom scale (real size and the fits rewrite it);
// entries 1 to 10 are the presets from 6.25% to 400%. The box shows the
// zoom pages are drawn at: a preset outside that range ("6.25%", "400%")
// selects the custom entry of the zoom it gives. Zooming in or out goes to
// the next preset drawn larger or smaller than the zoom shown.
class PdfViewMain : public QWidget
{
    Q_OBJECT
public:
    explicit PdfViewMain(PdfReadWidget* parent = nullptr);
    ~PdfViewMain() override;

    void showButton(bool show);
    // Makes s, held to the zooms pages are drawn at, the custom entry,
    // selects and applies it.
    void z_setSelfDefineScale(double s);

    // The preset (index 1 up) nearest to x, the first of equally near ones;
    // 0 when there is no preset.
    static int z_findValue(const QList<double>& scales, double x);
    // The label of a custom scale: "100%" near 1, else the percentage with
    // up to two decimals below 1 and up to one from 1 on, trailing zeros cut.
    static QString ScaleLabel(double s);

    int currentZoomIndex() const;
    QString currentZoomText() const;
    double zoomScale(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void signalSetDragMoveType();
    void signalSetArrowTool();
    void signalZoomChanged(double scale);
    void signalFullScreen();
    void singnalPdf2Ofd();

public slots:
    void on_btnHand_clicked();
    void on_btnText_clicked();
    void on_comboBoxPageZoom_currentIndexChanged(int index);
    void on_btnZoomIn_clicked();
    void on_btnZoomOut_clicked();
    void on_btnSizeReal_clicked();
    void on_btnSizeFitWidth_clicked();
    void on_btnSizeFitHeight_clicked();
    void on_btnSizeFull_clicked();
    void on_btnConvertToOfd_clicked();

private:
    void InitButtons();
    void InitZoom();
    // Selects the entry and applies it even when it was already selected.
    void SelectZoom(int index);
    // The first preset drawn larger (the last drawn smaller) than the zoom
    // shown; -1 when there is none.
    int StepIndex(bool larger) const;

    Ui::PdfViewMain* ui;
    PdfReadWidget* readWidget;
    QStringList zoomLabels;
    QList<double> zoomScales;
};

#endif // PDFVIEWMAIN_H
