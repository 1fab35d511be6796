#ifndef OFDCREATORFROMOCR_H
#define OFDCREATORFROMOCR_H

#include "ocr/rirareocr.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

class OfdFileManage;

// Builds the searchable OFD of an OCR run: the source pages with the
// recognised characters over them. This build has no reader of the
// service's replies, so no package comes out: CreateOfd is empty, which
// every caller treats as failure.
class OfdCreatorFromOcr
{
public:
    void SetOfdFileName(const QString& name) { fileName = name; }
    void SetOfdFileManage(QSharedPointer<OfdFileManage> document) { fileManage = document; }
    void SetOcrResult(const QList<QSharedPointer<TZ_PostNetResult>>& results) { ocrResults = results; }
    // The package bytes; empty when none could be built.
    QByteArray CreateOfd();

private:
    QString fileName;
    QSharedPointer<OfdFileManage> fileManage;
    QList<QSharedPointer<TZ_PostNetResult>> ocrResults;
};

#endif // OFDCREATORFROMOCR_H
