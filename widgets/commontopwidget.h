#ifndef COMMONTOPWIDGET_H
#define COMMONTOPWIDGET_H

#include "widgets/stylepewidget.h"

#include <QColor>

// A top bar that wears the "CommonWindow" skin and follows skin changes.
class CommonTopWidget : public StylePEWidget
{
    Q_OBJECT

public:
    explicit CommonTopWidget(QWidget* parent = nullptr);

public slots:
    void onSignalSkinChanged(const QColor& color);
};

#endif // COMMONTOPWIDGET_H
