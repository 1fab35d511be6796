#ifndef FORMOFDOUTLINE_H
#define FORMOFDOUTLINE_H

#include <QSharedPointer>
#include <QStandardItem>
#include <QTreeView>
#include <QWidget>

namespace Ui {
class FormOfdOutline;
}

class FormHeader;
class OfdOuline_Action;
class OfdOutline;
class OfdOutlineElem;
class QMouseEvent;
class QStandardItemModel;

// One outline entry of the tree, titled with the entry's Title, with one
// child row per child entry. Not "OutlineItem": the PDF library has a class
// of that name, and a program defining one too would have the library's
// destructor calls land in ours.
class OfdOutlineItem : public QStandardItem
{
public:
    enum { Type = QStandardItem::UserType + 31 };
    OfdOutlineItem();
    int type() const override { return Type; }

    // Makes the rows of the entry's children too.
    void SetOutlineData(QSharedPointer<OfdOutlineElem>& entry);
    QSharedPointer<OfdOutlineElem> GetOutlineData() const { return outlineData; }
    // False without an entry.
    bool IsExpanded() const;

private:
    QSharedPointer<OfdOutlineElem> outlineData;
};

// The outline's tree view; owns its model. A left press on the row that is
// then the selected one is a click on that entry.
class OutlineTree : public QTreeView
{
    Q_OBJECT
public:
    explicit OutlineTree(QWidget* parent = nullptr);
    ~OutlineTree() override;

    // Opens every entry marked expanded that has children, at every depth.
    void ExpandNode();
    // The item after this one in depth-first order; null after the last.
    QStandardItem* GetNextItem(QStandardItem* item) const;

signals:
    void LeftClicked(OutlineTree* sender, OfdOutlineItem* outlineItem);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The left-bar panel "大纲": the document's outline as a read-only tree. A
// click on an entry hands each of its actions, in order, to the tab, which
// performs the jumps.
class FormOfdOutline : public QWidget
{
    Q_OBJECT
public:
    explicit FormOfdOutline(QWidget* parent = nullptr);
    ~FormOfdOutline() override;

    void SetOutlineData(QSharedPointer<OfdOutline> data) { outline = data; }
    // Once: the tree, or below the header only a stretch without an outline.
    void BuildTree();
    QStandardItemModel* CreateTreeModel();
    // Null until BuildTree made one.
    OutlineTree* GetTree() const { return tree; }

public slots:
    void TreeNodeClick(OutlineTree* sender, OfdOutlineItem* item);

signals:
    void signalOutlineAction(FormOfdOutline* sender, OfdOutlineItem* outlineItem,
                             QSharedPointer<OfdOuline_Action> action);
    void SignalClickClose(FormOfdOutline* sender);

private:
    Ui::FormOfdOutline* ui;
    QSharedPointer<OfdOutline> outline;
    OutlineTree* tree = nullptr;
};

#endif // FORMOFDOUTLINE_H
