#ifndef QPDFIUMDATA_H
#define QPDFIUMDATA_H

// The wrapper's own insides; included by its sources only.

#include <QSharedPointer>
#include <QString>
#include <QStringList>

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

// What the library says on this thread while an object lives (the one made
// last hears it): its complaints about what it could not read or draw.
class LibraryComplaints
{
public:
    LibraryComplaints();
    ~LibraryComplaints();
    LibraryComplaints(const LibraryComplaints&) = delete;
    LibraryComplaints& operator=(const LibraryComplaints&) = delete;

    // The library's message handler passes each message here.
    static void Hear(const QString& message);

    QStringList messages;

private:
    LibraryComplaints* outer;
};

#endif // QPDFIUMDATA_H
