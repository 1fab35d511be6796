#ifndef FORMSEALSELECT_H
#define FORMSEALSELECT_H

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QSet>
#include <QSharedPointer>

namespace Ui {
class FormSealSelect;
}

class FormOfdView;
class OES_SealConfig;
class OES_SealInfoEx;
class OES_SealInfoGroup;
class OfdSignBase;
class QCheckBox;
class QStandardItemModel;

// The dialog "添加印章": one seal of the signer and the ways to place it
// (one page, a page range, every hit of a keyword, a riding seal on one
// edge of every page). OK hands the choice to the document view as seal
// configurations, which the view places on the pages as previews. The view
// keeps one dialog and shows it again, with its choices kept.
class FormSealSelect : public QDialog
{
    Q_OBJECT
public:
    // Gets a signer and lists its seals; a signer that cannot start is
    // reported in a warning and leaves the list empty.
    explicit FormSealSelect(QWidget* parent = nullptr);
    ~FormSealSelect() override;

    void SetFormOfdView(FormOfdView* view) { ofdView = view; }
    // Fills the page box with 1 to count.
    void SetPageCount(int count);
    // The configurations of the current choice, made afresh; null without
    // a selected seal.
    QSharedPointer<QList<QSharedPointer<OES_SealConfig> > > GetSelectedSeal();
    QSharedPointer<OES_SealInfoEx> GetSelectedSealInfo() const { return selectedSeal; }
    // A new group id: the time as "hhmmss" and the dialog's count of ids,
    // so that no two ids of the dialog are equal.
    QString CreateSealGroupId();

protected:
    // Enter in the keyword's field is 搜索, not 确定.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void slotlistViewForCheckin(const QModelIndex& index);

private:
    void ShowSeal();
    void SetConfigSeal();
    QSharedPointer<OES_SealConfig> NewConfig(int type, int page, const QString& groupId) const;
    // OK hands the choice over unless its page range names no page, which
    // is said and keeps the dialog open.
    void Close(bool accepted);
    QList<QCheckBox*> PlacementBoxes() const;
    // Typed into the field of that way of placing: it is ticked, and the
    // ways the user did not tick are cleared.
    void Choose(QCheckBox* box);

    Ui::FormSealSelect* ui;
    FormOfdView* ofdView = nullptr;
    int pageCount = 0;
    QSharedPointer<OfdSignBase> signer;
    QSharedPointer<OES_SealInfoGroup> sealGroup;
    QSharedPointer<OES_SealInfoEx> selectedSeal;
    QSharedPointer<QList<QSharedPointer<OES_SealConfig> > > result;
    QStandardItemModel* model = nullptr;
    int groupCounter = 0;
    QString lastGroupId;
    // The ways of placing the user ticked, by a click or by typing.
    QSet<QCheckBox*> chosen;
};

#endif // FORMSEALSELECT_H
