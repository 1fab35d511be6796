/*
 * Declares the start page's two PageFileItem entries, recent files and favourites. They differ
 * only in their designer form; each owns its generated ui and overrides showCurFlag.
 */
#ifndef FILERECENTOPEN_H
#define FILERECENTOPEN_H

#include "app/pagefileitem.h"

namespace Ui {
class FileRecentOpen;
class FileFavorite;
}

// The start page's entry "最近打开文件".
class FileRecentOpen : public PageFileItem
{
    Q_OBJECT
public:
    explicit FileRecentOpen(QWidget* parent = nullptr);
    ~FileRecentOpen() override;
    void showCurFlag(bool show) override;

private:
    Ui::FileRecentOpen* ui;
};

// The start page's entry "本地收藏夹".
class FileFavorite : public PageFileItem
{
    Q_OBJECT
public:
    explicit FileFavorite(QWidget* parent = nullptr);
    ~FileFavorite() override;
    void showCurFlag(bool show) override;

private:
    Ui::FileFavorite* ui;
};

#endif // FILERECENTOPEN_H
