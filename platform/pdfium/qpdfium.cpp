/*
 * Opens a PDF with Poppler and hands out its pages and outline, sending Poppler's diagnostics to
 * the debug log and to the innermost LibraryComplaints object alive on the calling thread. QPdfium
 * keeps the loaded document in a shared pointer that each QPdfiumPage it makes also holds, so a
 * page handle stays usable after a reload. LibraryComplaints objects form a per-thread stack
 * through the listening pointer and each object's outer link, so they must end in the reverse
 * order of their creation, as stack objects do.
 */
#include "platform/pdfium/qpdfium.h"
#include "platform/pdfium/qpdfiumdata.h"

#include "common/logcategories.h"

#include <QFileInfo>

#include <poppler-qt5.h>

namespace {
// The innermost live LibraryComplaints on this thread, or null when none listens; being
// thread_local, a render on one thread never collects another thread's messages.
thread_local LibraryComplaints* listening = nullptr;

// The library's complaints about a broken file are diagnostics, not output;
// work that asked for them hears them too.
void LibraryMessage(const QString& message, const QVariant&)
{
    qCDebug(lcPdf) << message;
    LibraryComplaints::Hear(message);
}

// Converts Poppler's outline tree into PdfDirectory entries depth first, putting each entry's
// subentries in children and leaving siblings empty; null items are dropped.
QList<QPdfium::PdfDirectory> ToDirectory(const QVector<Poppler::OutlineItem>& items)
{
    QList<QPdfium::PdfDirectory> entries;
    for (const Poppler::OutlineItem& item : items) {
        if (item.isNull())
            continue;
        QPdfium::PdfDirectory entry;
        entry.title = item.name();
        const QSharedPointer<const Poppler::LinkDestination> target = item.destination();
        // Poppler counts pages from 1; 0 is an entry without a page.
        if (target)
            entry.pageIndex = target->pageNumber() - 1;
        if (item.hasChildren())
            entry.children = ToDirectory(item.children());
        entries.append(entry);
    }
    return entries;
}
} // namespace

LibraryComplaints::LibraryComplaints()
    : outer(listening)
{
    // Pushes this object; the previous listener, saved in outer, comes back when this one is
    // destroyed.
    listening = this;
}

LibraryComplaints::~LibraryComplaints()
{
    listening = outer;
}

void LibraryComplaints::Hear(const QString& message)
{
    if (listening != nullptr)
        listening->messages.append(message);
}

QPdfium::QPdfium()
    : d(new QPdfiumData)
{
    qRegisterMetaType<QList<QPdfium::PdfDirectory>>("QList<QPdfium::PdfDirectory>");
    // Poppler's handler is global to the process, so it is installed only once, by the first
    // QPdfium made, through a static whose initialisation is thread-safe.
    static const bool quiet = [] {
        Poppler::setDebugErrorFunction(LibraryMessage, QVariant());
        return true;
    }();
    Q_UNUSED(quiet);
}

QPdfium::~QPdfium() = default;

int QPdfium::loadFile(const QString& path, const QString& password)
{
    // Clearing first makes a failed load leave an empty document rather than the previous one.
    d->document.reset();
    d->fileName.clear();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return FileError;
    QSharedPointer<Poppler::Document> document(Poppler::Document::load(path));
    if (!document)
        return FileError;
    if (document->isLocked()) {
        const QByteArray secret = password.toUtf8();
        // Poppler's unlock returns true when the document stays locked; the same text is tried
        // both as the owner password and as the user password.
        if (document->unlock(secret, secret))
            return PasswordError;
    }
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    d->document = document;
    d->fileName = path;
    return Success;
}

bool QPdfium::isValid() const
{
    return !d->document.isNull();
}

int QPdfium::pageCount() const
{
    return d->document ? d->document->numPages() : 0;
}

QPdfiumPage QPdfium::page(int index) const
{
    if (!d->document || index < 0 || index >= d->document->numPages())
        return QPdfiumPage();
    // The page data shares the document pointer, so the Poppler document stays alive as long as
    // any page handle does.
    QSharedPointer<QPdfiumPageData> data(new QPdfiumPageData);
    data->page.reset(d->document->page(index));
    if (!data->page)
        return QPdfiumPage();
    data->document = d->document;
    data->index = index;
    return QPdfiumPage(data);
}

QString QPdfium::filename() const
{
    return d->fileName;
}

void QPdfium::getDirectory(QList<PdfDirectory>& directory) const
{
    directory.clear();
    if (d->document)
        directory = ToDirectory(d->document->outline());
}
