/*
 * Defines the process-wide export state and the two registration points of the page-edit view: a
 * creator function and a file chooser, each kept in a static. Create and ChooseOfdFiles consult
 * these statics and return null or an empty list when nothing is registered.
 */
#include "organiser/pagesmergeviewbase.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

QString _lastExportPagePath;
int _lastExportType = 0;
int _lastPageRangType = 0;

PagesMergeViewBase::Creator PagesMergeViewBase::creator = nullptr;

namespace {
PagesMergeViewBase::FileChooser fileChooser;
}

PagesMergeViewBase::PagesMergeViewBase(QWidget* parent) : QWidget(parent) {}

PagesMergeViewBase::~PagesMergeViewBase() = default;

void PagesMergeViewBase::SetCreator(Creator newCreator)
{
    creator = newCreator;
}

PagesMergeViewBase* PagesMergeViewBase::Create()
{
    return creator ? creator() : nullptr;
}

QString PagesMergeViewBase::GetExportDlgInitPath(const QString& lastPath, const QString& name)
{
    return GetExportDlgInitPath(lastPath, name, QDateTime::currentDateTime());
}

QString PagesMergeViewBase::GetExportDlgInitPath(const QString& lastPath, const QString& name, const QDateTime& time)
{
    const QFileInfo info(name);
    // completeBaseName drops only the last extension. Example: with no lastPath,
    // "/docs/report.ofd" gives "/docs/report" plus the time suffix; with lastPath "/out/a.pdf" it
    // gives "/out/report" plus the suffix.
    QString base;
    if (lastPath.isEmpty())
        base = name.left(name.size() - info.fileName().size()) + info.completeBaseName();
    else
        base = QDir(QFileInfo(lastPath).absolutePath()).filePath(info.completeBaseName());
    return base + time.toString(QStringLiteral("_yyyyMMddhhmmss"));
}

void PagesMergeViewBase::SetOfdFileChooser(const FileChooser& chooser)
{
    fileChooser = chooser;
}

QStringList PagesMergeViewBase::ChooseOfdFiles()
{
    return fileChooser ? fileChooser() : QStringList();
}
