#ifndef FORMRECENTOPENITEM_H
#define FORMRECENTOPENITEM_H

#include <QSharedPointer>
#include <QString>
#include <QWidget>

namespace Ui {
class FormRecentOpenItem;
}
class AppFileRecordItem;

// The pictures the favourite button's style sheet names.
extern const QString NameFavorite;       // "favorite.png"
extern const QString NamefavoriteSelect; // "favoriteSelect.png"

// One row of a start-page list: the file's name and folder, a remove button
// and a favourite button.
class FormRecentOpenItem : public QWidget
{
    Q_OBJECT
public:
    explicit FormRecentOpenItem(QWidget* parent = nullptr);
    ~FormRecentOpenItem() override;

    void SetFileRecord(QSharedPointer<AppFileRecordItem> record);
    QSharedPointer<AppFileRecordItem> GetFileRecord() const { return record; }
    void UpdateView();
    // The favourite button shows the set or the unset picture.
    void ShowFavoriteView(bool favorite);

signals:
    void signalRemoveItem(FormRecentOpenItem* sender);
    void signalFavoriteChanged(FormRecentOpenItem* sender);

private:
    void ToggleFavorite();

    Ui::FormRecentOpenItem* ui;
    QSharedPointer<AppFileRecordItem> record;
};

#endif // FORMRECENTOPENITEM_H
