#ifndef FORMOFDCUSTOMTAG_H
#define FORMOFDCUSTOMTAG_H

#include <QList>
#include <QSharedPointer>
#include <QStandardItem>
#include <QString>
#include <QTreeView>
#include <QWidget>

namespace Ui {
class FormOfdCustomtag;
}

class FormHeader;
class OfdFileManageBase;
class OfdXmlCustomTag;
class OfdXmlCustomTagItem;
class OfdXmlCustomTagManage;
class OutlineNameTransfer;
class QMouseEvent;
class QStandardItemModel;

// One element of a custom tag file, captioned through the caption table
// (names outside it as written), with one child row per child element.
class CustomtagItem : public QStandardItem
{
public:
    enum { Type = QStandardItem::UserType + 32 };
    CustomtagItem();
    int type() const override { return Type; }

    // Null: every element shows its own name.
    void SetNameTransfer(const QSharedPointer<OutlineNameTransfer>& transfer) { nameTransfer = transfer; }
    // Makes the rows of the element's children too, with the same caption
    // table and document.
    void SetCustomtagItemData(QSharedPointer<OfdXmlCustomTagItem>& element);
    void SetTreeNodeName(QSharedPointer<OfdXmlCustomTagItem>& element);
    QSharedPointer<OfdXmlCustomTagItem> GetCustomTagData() const { return customTagData; }
    void SetFileManage(QSharedPointer<OfdFileManageBase> document) { fileManage = document; }
    QSharedPointer<OfdFileManageBase> GetFileManage() const { return fileManage; }

private:
    QSharedPointer<OutlineNameTransfer> nameTransfer;
    QSharedPointer<OfdXmlCustomTagItem> customTagData;
    QSharedPointer<OfdFileManageBase> fileManage;
};

// The tag tree's view; owns its model. A left press on the row that is then
// the selected one is a click on that element.
class CustomtagTree : public QTreeView
{
    Q_OBJECT
public:
    explicit CustomtagTree(QWidget* parent = nullptr);
    ~CustomtagTree() override;

signals:
    void LeftClicked(CustomtagTree* sender, CustomtagItem* customtagItem);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The left-bar panel "标引": the first custom tag file of the document as a
// read-only tree of its elements, with the ObjectData texts of the element
// last clicked below it. A click also asks the tab to highlight the page
// objects the element and the elements below it refer to.
class FormOfdCustomtag : public QWidget
{
    Q_OBJECT
public:
    explicit FormOfdCustomtag(QWidget* parent = nullptr);
    ~FormOfdCustomtag() override;

    // Builds the tree of the first tag file; nothing when there is none.
    void Parse(QSharedPointer<OfdXmlCustomTagManage>& manage);
    void BuildTree(QSharedPointer<OfdXmlCustomTag>& file);
    QStandardItemModel* CreateTreeModel(QSharedPointer<OfdXmlCustomTag>& file);
    // An empty list hides the detail area (its text stays); otherwise shows
    // the non-empty start of the texts joined with "\r\n".
    void ShowObjectData(const QList<QSharedPointer<QString> >& list);
    // Null until a tree was built.
    CustomtagTree* GetTree() const { return tree; }
    QWidget* GetDetailArea() const;
    QString GetDetailText() const;

public slots:
    void TreeNodeClick(CustomtagTree* sender, CustomtagItem* item);

signals:
    void SignalShowCustomtagNode(FormOfdCustomtag* sender, CustomtagItem* customtagItem);
    void SignalClickClose(FormOfdCustomtag* sender);

private:
    Ui::FormOfdCustomtag* ui;
    QSharedPointer<OutlineNameTransfer> nameTransfer;
    CustomtagTree* tree = nullptr;
};

#endif // FORMOFDCUSTOMTAG_H
