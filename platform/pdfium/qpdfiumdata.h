#ifndef QPDFIUMDATA_H
#define QPDFIUMDATA_H

// The wrapper's own insides; included by its sources only.

#include <QSharedPointer>
#include <QString>

#include <memory>

namespace Poppler {
class Document;
class Page;
} // namespace Poppler

class QPdfiumData
{
public:
    QSharedPointer<Poppler::Document> document;
    QString fileName;
};

// A page keeps its document alive.
class QPdfiumPageData
{
public:
    QSharedPointer<Poppler::Document> document;
    std::unique_ptr<Poppler::Page> page;
    int index = -1;
};

#endif // QPDFIUMDATA_H
