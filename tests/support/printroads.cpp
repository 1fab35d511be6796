/*
 * Plays the user at the print dialog and gathers one page as each output road draws it.
 * PrintDialog shows the dialog over a list of page scenes; Choose sets its controls and Print
 * presses OK. ViewPrompts holds the view's message hook while it lives. AddOutputRoads renders the
 * page, exports it as SVG and PDF, and prints it to a PDF file, which needs both of these.
 */
#include "support/printroads.h"

#include "ofd/model/ofdfilemanage.h"
#include "ofd/render/ofdpageexport.h"
#include "ofd/render/ofdpagerender.h"
#include "ofd/render/ofdpagescene.h"
#include "support/pagepixels.h"
#include "support/readingview.h"
#include "view/formpagemanage.h"
#include "view/viewmessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <poppler-qt5.h>

#include <algorithm>

PrintDialog::PrintDialog(const QSharedPointer<OfdFileManage>& document) : PrintDialog(ReadingView::Scenes(document))
{
}

PrintDialog::PrintDialog(const QList<QSharedPointer<OfdPageScene> >& pageScenes) : scenes(pageScenes)
{
    dialog.reset(new FormOfdPrint);
    dialog->SetOfdView(scenes);
    dialog->Init();
    dialog->show();
    // Lets the event loop run briefly, so the shown dialog's pending events are handled before a
    // test sets its controls.
    QTest::qWait(20);
}

PrintDialog::~PrintDialog() = default;

void PrintDialog::Choose(int start, int end, const QString& copies, bool collate, bool pageNumbers)
{
    // start picks the range mode: 0 every page, negative the current page, positive the range
    // start to end. end is read only in that last case.
    if (start == 0) {
        Find<QRadioButton>("radioButtonPageRangAll")->setChecked(true);
    } else if (start < 0) {
        Find<QRadioButton>("radioButtonPageRangeCur")->setChecked(true);
    } else {
        Find<QRadioButton>("radioButtonRangeSet")->setChecked(true);
        Find<QComboBox>("comboBoxPageStart")->setCurrentText(QString::number(start));
        Find<QComboBox>("comboBoxPageEnd")->setCurrentText(QString::number(end));
    }
    Find<QComboBox>("comboBoxCopyCount")->setEditText(copies);
    Find<QCheckBox>("checkBoxPrintByPageIndex")->setChecked(collate);
    Find<QCheckBox>("checkBoxPrintPageNum")->setChecked(pageNumbers);
}

QList<int> PrintDialog::PagesToPrint()
{
    QHash<int, int> pages;
    // The hash's keys come in no set order, so they are sorted: keys {3, 1, 2} give 1, 2, 3.
    dialog->GetPageToPrint(pages);
    QList<int> positions = pages.keys();
    std::sort(positions.begin(), positions.end());
    return positions;
}

void PrintDialog::Print()
{
    Find<QPushButton>("pushButtonOk")->click();
}

ViewPrompts::ViewPrompts()
{
    // The reply is answer as it stands when the prompt comes, so a test may change it between
    // steps.
    ViewMessage::SetHook([this](const QString& title, const QString& text, bool question) {
        (question ? questions : messages) << title + QLatin1Char(':') + text;
        return answer;
    });
}

ViewPrompts::~ViewPrompts()
{
    // An empty hook takes the capture off again.
    ViewMessage::SetHook(ViewMessage::Hook());
}

void AddOutputRoads(ReadingView& view, const QSharedPointer<OfdPageScene>& scene, QMap<QString, QImage>& roads)
{
    QTemporaryDir files;
    const auto pdfPage = [](const QString& path) {
        std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(path));
        // Reads only the first page, at 150 dpi; a file that fails to load gives a null image.
        return pdf ? std::unique_ptr<Poppler::Page>(pdf->page(0))->renderToImage(150, 150) : QImage();
    };
    roads.insert(QStringLiteral("page image"), OfdPageRender::RenderImage(*scene, OfdRenderParam::AtDpi(150)));
    OfdPageExport exporter(OfdExportAsk::Quiet());
    const QString svgPath = files.filePath(QStringLiteral("page.svg"));
    // A failed QCOMPARE or QVERIFY returns at once, so roads then holds only the roads drawn
    // before it.
    QCOMPARE(exporter.ExportSvg({scene}, {svgPath}), 1);
    QFile svgFile(svgPath);
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    QString error;
    roads.insert(QStringLiteral("SVG"), PagePixels::SvgReadBack(svgFile.readAll(), QSize(794, 1123), error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString pdfPath = files.filePath(QStringLiteral("page.pdf"));
    QVERIFY(exporter.ExportPdf({scene}, pdfPath));
    roads.insert(QStringLiteral("PDF"), pdfPage(pdfPath));
    // Made before the dialog, so a message raised while printing is caught; any message fails the
    // test.
    ViewPrompts prompts;
    // Prints the view's own scene group, not scene, choosing page 1, one copy, and no collation or
    // page numbers.
    PrintDialog d(view.container->GetPageSceneGroup());
    const QString printed = files.filePath(QStringLiteral("printed.pdf"));
    d.dialog->SetOutputFileName(printed);
    d.Choose(1, 1, QStringLiteral("1"), false, false);
    d.Print();
    QVERIFY(prompts.messages.isEmpty());
    roads.insert(QStringLiteral("print"), pdfPage(printed));
}
