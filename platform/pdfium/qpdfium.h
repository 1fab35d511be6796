#ifndef QPDFIUM_H
#define QPDFIUM_H

#include "platform/pdfium/qpdfiumpage.h"

#include <QList>
#include <QMetaType>
#include <QScopedPointer>
#include <QString>

class QPdfiumData;

// A PDF document opened read-only from a file. The file itself is never
// written. Not thread-safe: one document is used from one thread.
class QPdfium
{
public:
    // Load results: 0 is loaded.
    enum Status
    {
        Success = 0,
        FileError = 1,    // missing, unreadable or not a PDF
        PasswordError = 2 // encrypted and the password does not open it
    };

    // One outline entry. The wrapper gives every entry of a level in
    // `children` (and the top level in the list getDirectory fills), so
    // `siblings`, the entries that follow an entry at its own level, stays
    // empty in what it gives; readers of an outline honour both.
    struct PdfDirectory
    {
        int pageIndex = -1; // 0-based target page; -1 when it has none
        QString title;
        QList<PdfDirectory> children;
        QList<PdfDirectory> siblings;
    };

    QPdfium();
    ~QPdfium();

    // Replaces whatever was loaded. A failed load leaves the document empty:
    // no pages, no outline, and an empty filename().
    int loadFile(const QString& path, const QString& password);
    bool isValid() const;
    int pageCount() const;
    // An invalid page for an index out of range.
    QPdfiumPage page(int index) const;
    // The path given to the last successful loadFile.
    QString filename() const;
    // The outline; empty when the document has none.
    void getDirectory(QList<PdfDirectory>& directory) const;

private:
    Q_DISABLE_COPY(QPdfium)
    QScopedPointer<QPdfiumData> d;
};

Q_DECLARE_METATYPE(QList<QPdfium::PdfDirectory>)

#endif // QPDFIUM_H
