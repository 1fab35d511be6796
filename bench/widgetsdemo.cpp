// tavro-widgets-demo [--shot FILE.png [--delay MS]]
// A frameless window built from the widget kit: an orange title strip that
// moves the window, edges that resize it, a row of tiles that can be
// reordered by dragging, a nine-grid frame, a tab button, a menu button and
// an icon-font glyph. With --shot it grabs the whole screen into FILE.png
// once the window is shown (after MS milliseconds, 800 by default, so that
// input can be played into it first) and quits.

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
    QApplication app(argc, argv);
    AppResources::Init();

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

    const QStringList args = app.arguments();
    const int shot = args.indexOf(QStringLiteral("--shot"));
    if (shot >= 0 && shot + 1 < args.size()) {
        const QString file = args.at(shot + 1);
        const int delayArg = args.indexOf(QStringLiteral("--delay"));
        const int delay = delayArg >= 0 && delayArg + 1 < args.size()
                              ? args.at(delayArg + 1).toInt()
                              : 800;
        QTimer::singleShot(delay, &window, [&window, file]() {
            // The whole screen, so that where the window went shows too.
            const QPixmap pixmap = window.screen()->grabWindow(0);
            QApplication::exit(pixmap.save(file) ? 0 : 1);
        });
    }
    return app.exec();
}
