#ifndef ORGANISERTAB_H
#define ORGANISERTAB_H

class FormOfdView;
class FormPagesMerge;
class MainWindow;

// A document tab of the main window brought to the front with its Page
// tab chosen. Compiled into the tests that use it, which link the
// application.
class OrganiserTab
{
public:
    // The tab's page organiser once it shows its first page; null when it
    // does not.
    static FormPagesMerge* Show(MainWindow& window, FormOfdView* view);
};

#endif // ORGANISERTAB_H
