// tavro-widgets-demo [--shot FILE.png [--delay MS]]
// A frameless window built from the widget kit: an orange title strip that
// moves the window, edges that resize it, a row of tiles that can be
// reordered by dragging, a nine-grid frame, a tab button, a menu button and
// an icon-font glyph. With --shot it grabs the whole screen into FILE.png
// once the window is shown (after MS milliseconds, 800 by default, so that
// input can be played into it first) and quits; the folder of FILE.png is
// made when it is missing. Exit 0 when the window was closed or the picture
// written; 1 when it was not; 2 for a usage error.

#include "bench/toolargs.h"
#include "common/appresources.h"
#include "common/iconhelper.h"
#include "widgets/draghboxlayout.h"
#include "widgets/framelesshelper.h"
#include "widgets/menubutton.h"
#include "widgets/qclicklabel.h"
#include "widgets/spliter9gridimage.h"
#include "widgets/tabbutton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

namespace {
class FramedPanel : public QWidget
{
public:
    explicit FramedPanel(QWidget* parent)
        : QWidget(parent)
    {
        frame.setImage(QStringLiteral(":/res/pdf/main_back.png"), QPoint(8, 8));
        setMinimumSize(120, 80);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        frame.draw(&painter, rect(), 255);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("nine-grid frame"));
    }

private:
    Spliter9GridImage frame;
};

QLabel* tile(const QString& text, const QColor& color)
{
    QLabel* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumSize(80, 60);
    label->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: bold;")
                             .arg(color.name()));
    label->setProperty("candrag", true);
    return label;
}
}

int main(int argc, char** argv)
{
    QString file;
    int delay = 800;
    ToolArgs args("usage: tavro-widgets-demo [--shot FILE.png [--delay MS]]\n"
                  "Shows a window built from the widget kit.\n"
                  "  --shot FILE.png  grab the screen once the window is shown, then quit\n"
                  "  --delay MS       wait that long before the grab (default 800)\n");
    args.Text("--shot", &file);
    args.Count("--delay", 0, 3600000, &delay);
    const int parsed = args.Parse(argc, argv, 0, 0);
    if (parsed >= 0)
        return parsed;

    QApplication app(argc, argv);
    AppResources::Init();
    if (!file.isEmpty() && !MakeFolderOf(file))
        return 1;

    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setObjectName(QStringLiteral("demoWindow"));
    window.setStyleSheet(QStringLiteral("QWidget#demoWindow { background: #f4f4f4; }"));
    window.setGeometry(60, 60, 560, 330);
    FramelessHelper* helper = new FramelessHelper(&window);
    helper->activateOn(&window);
    helper->setTitleHeight(40);

    QVBoxLayout* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);

    QLabel* title = new QLabel(QStringLiteral("  tavro widget kit"));
    title->setFixedHeight(40);
    title->setStyleSheet(QStringLiteral(
        "background: rgb(239,111,12); color: white; font-size: 15px;"));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    outer->addWidget(title);

    DragHBoxLayout* tiles = new DragHBoxLayout(&window);
    QHBoxLayout* tileRow = new QHBoxLayout(tiles);
    tileRow->setContentsMargins(12, 4, 12, 4);
    tiles->addWidget(tile(QStringLiteral("1"), QColor(22, 154, 218)));
    tiles->addWidget(tile(QStringLiteral("2"), QColor(76, 175, 80)));
    tiles->addWidget(tile(QStringLiteral("3"), QColor(156, 39, 176)));
    tiles->addWidget(tile(QStringLiteral("4"), QColor(239, 111, 12)));
    outer->addWidget(tiles);

    QHBoxLayout* controls = new QHBoxLayout;
    controls->setContentsMargins(12, 0, 12, 12);
    FramedPanel* panel = new FramedPanel(&window);
    controls->addWidget(panel);
    QVBoxLayout* column = new QVBoxLayout;
    TabButton* tab = new TabButton(&window);
    tab->setCheckable(true);
    tab->setCloseBtnVisible(true);
    tab->setFixedSize(150, 30);
    tab->setChecked(true);
    tab->setButtonText(QStringLiteral("a rather long document title.ofd"));
    column->addWidget(tab);
    MenuButton* menu = new MenuButton(&window);
    menu->setText(QStringLiteral("menu"));
    menu->setFixedSize(150, 30);
    column->addWidget(menu);
    QClickLabel* link = new QClickLabel(&window);
    link->setText(QStringLiteral("clickable label"));
    column->addWidget(link);
    QLabel* glyph = new QLabel(&window);
    IconHelper::Instance()->setIcon(glyph, QChar(0xf1c1), 28); // a document glyph
    column->addWidget(glyph);
    controls->addLayout(column);
    outer->addLayout(controls);

    window.show();

    if (!file.isEmpty()) {
        QTimer::singleShot(delay, &window, [&window, file]() {
            // The whole screen, so that where the window went shows too.
            const QPixmap pixmap = window.screen()->grabWindow(0);
            QApplication::exit(SaveOutputImage(pixmap.toImage(), file) ? 0 : 1);
        });
    }
    return app.exec();
}
