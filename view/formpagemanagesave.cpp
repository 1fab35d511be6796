// Saving and exporting the pages of the reading view. Until the package
// writer is part of the program every save fails: nothing is written and
// the document stays marked as modified.

#include "view/formpagemanage.h"

#include <QDebug>

bool FormPageManage::SaveFile(const QString& path)
{
    qDebug() << "save: no package writer, nothing written to" << path;
    return false;
}

bool FormPageManage::SaveToPdf(const QString& path)
{
    qDebug() << "export pdf: not available, nothing written to" << path;
    return false;
}

int FormPageManage::SaveToImage(QString& path, const QString& format, int numberOffset)
{
    Q_UNUSED(numberOffset)
    qDebug() << "export images: not available, nothing written to" << path << format;
    return 0;
}

int FormPageManage::SaveToSvg(QString& path)
{
    qDebug() << "export svg: not available, nothing written to" << path;
    return 0;
}

int FormPageManage::SaveToText(QString& path)
{
    qDebug() << "export text: not available, nothing written to" << path;
    return 0;
}

void FormPageManage::DoSaveTextToFile()
{
}
