/*
 * Two start-page entries, each built from its own designer form, whose only behaviour is showing
 * or hiding their current-entry marker label.
 */
#include "app/filerecentopen.h"
#include "ui_filefavorite.h"
#include "ui_filerecentopen.h"

FileRecentOpen::FileRecentOpen(QWidget* parent)
    : PageFileItem(parent)
    , ui(new Ui::FileRecentOpen)
{
    ui->setupUi(this);
}

FileRecentOpen::~FileRecentOpen()
{
    delete ui;
}

void FileRecentOpen::showCurFlag(bool show)
{
    ui->labelCurFlag->setVisible(show);
}

FileFavorite::FileFavorite(QWidget* parent)
    : PageFileItem(parent)
    , ui(new Ui::FileFavorite)
{
    ui->setupUi(this);
}

FileFavorite::~FileFavorite()
{
    delete ui;
}

void FileFavorite::showCurFlag(bool show)
{
    ui->labelCurFlag->setVisible(show);
}
