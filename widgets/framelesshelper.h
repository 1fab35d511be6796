#ifndef FRAMELESSHELPER_H
#define FRAMELESSHELPER_H

#include <QHash>
#include <QObject>

class QWidget;
class WidgetData;

// Options shared by the windows of one helper.
struct FramelessHelperPrivate
{
    QHash<QWidget*, WidgetData*> widgetData;
    bool movable = true;
    bool resizable = true;
    bool rubberBandOnResize = false;
    bool rubberBandOnMove = false;
    bool doubleClickTitle = true;
    // Given to windows attached later; each window keeps its own copy, so
    // one window's title strip never changes another's.
    int borderWidth;
    int titleHeight;
};

// Gives frameless windows back what the window manager's frame did: moving
// by the title strip, resizing by the edges and corners (live or through a
// rubber band) and a double-click on the title strip that calls the
// window's "onBtnMax" slot, when it has one.
class FramelessHelper : public QObject
{
    Q_OBJECT

public:
    explicit FramelessHelper(QObject* parent = nullptr);
    ~FramelessHelper() override;

    // A fixed-size frameless dialog moved live by its title strip of that
    // height; the helper belongs to the dialog.
    static FramelessHelper* MakeMovable(QWidget* dialog, unsigned int titleHeight);

    void activateOn(QWidget* window);
    void removeFrom(QWidget* window);

    void setWidgetMovable(bool movable);
    void setWidgetResizable(bool resizable);
    void setWidgetDoubleClickTitle(bool enable);
    void setRubberBandOnMove(bool enable);
    void setRubberBandOnResize(bool enable);
    // For the windows of this helper only; 0 leaves the value unchanged.
    void setBorderWidth(unsigned int width);
    void setTitleHeight(unsigned int height);

    bool widgetMovable() const;
    bool widgetResizable() const;
    bool rubberBandOnMove() const;
    bool rubberBandOnResisze() const;
    unsigned int borderWidth() const;
    unsigned int titleHeight() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FramelessHelperPrivate* d;
};

#endif // FRAMELESSHELPER_H
