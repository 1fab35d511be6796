#ifndef VIEWCONFIG_H
#define VIEWCONFIG_H

class QToolButton;

// The look of the large toolbar buttons, applied by every toolbar.
class ViewConfig
{
public:
    ViewConfig();
    // Small toolbar font; the button is sized to its text.
    static void SetToolbarFont(QToolButton* button);
};

#endif // VIEWCONFIG_H
