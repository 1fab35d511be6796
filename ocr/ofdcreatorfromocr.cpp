#include "ocr/ofdcreatorfromocr.h"
#include "ofd/model/ofdfilemanage.h"

#include <QDebug>

QByteArray OfdCreatorFromOcr::CreateOfd()
{
    qDebug() << "ocr: no searchable package in this build:" << fileName << ocrResults.size() << "replies";
    return QByteArray();
}
