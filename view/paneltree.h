#ifndef PANELTREE_H
#define PANELTREE_H

class QMouseEvent;
class QStandardItem;
class QTreeView;

// What the side panels' read-only trees share.
class PanelTree
{
public:
    // The program's scroll bars, no editing, no header row.
    static void Setup(QTreeView* tree);
    // After the view has handled a press: the item pressed with the left
    // button when it is also the item of the last selected index; null for
    // any other press (another button, empty space).
    static QStandardItem* LeftClickedItem(QTreeView* tree, QMouseEvent* event);
};

#endif // PANELTREE_H
