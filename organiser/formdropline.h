#ifndef FORMDROPLINE_H
#define FORMDROPLINE_H

#include <QColor>
#include <QWidget>

namespace Ui {
class FormDropLine;
}

// The red bar between two thumbnails that shows where a dragged page would
// land. Hidden lines keep their room, so showing one never moves the grid.
class FormDropLine : public QWidget
{
    Q_OBJECT
public:
    explicit FormDropLine(QWidget* parent = nullptr);
    ~FormDropLine() override;

    static QColor Colour() { return QColor(252, 85, 49); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::FormDropLine* ui;
};

#endif // FORMDROPLINE_H
