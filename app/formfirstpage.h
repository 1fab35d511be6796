#ifndef FORMFIRSTPAGE_H
#define FORMFIRSTPAGE_H

#include <QList>
#include <QWidget>

namespace Ui {
class FormFirstPage;
}
class FileFavorite;
class FileRecentOpen;
class FormRecentOpen;
class PageFileItem;
class QTreeWidgetItem;

// The start page, the main window's first tab: the logo, a navigation tree
// with "最近打开文件" and "本地收藏夹", the button "浏览", and on the right
// the list the chosen entry names. It opens on the recent list.
class FormFirstPage : public QWidget
{
    Q_OBJECT
public:
    explicit FormFirstPage(QWidget* parent = nullptr);
    ~FormFirstPage() override;

    void UpdateRecentFileView();
    void UpdateFavoriteFileView();
    // Marks one entry as current (tree selection and marker).
    void SetFileItemSelected(PageFileItem* entry);
    // Shows the list of the clicked entry, rebuilt from the store.
    void SetFileItemSelected(QTreeWidgetItem* item);

    FormRecentOpen* RecentList() const { return recentList; }
    FormRecentOpen* FavoriteList() const { return favoriteList; }

public slots:
    void treeWidget_ItemClicked(QTreeWidgetItem* item, int column);

protected:
    // Whenever the page comes into view it shows the list as the store has
    // it now.
    void showEvent(QShowEvent* event) override;

private:
    Ui::FormFirstPage* ui;
    FileRecentOpen* recentEntry = nullptr;
    FileFavorite* favoriteEntry = nullptr;
    QList<PageFileItem*> entries;
    FormRecentOpen* recentList = nullptr;
    FormRecentOpen* favoriteList = nullptr;
};

#endif // FORMFIRSTPAGE_H
