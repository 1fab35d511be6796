#ifndef OFDOPENPROBLEM_H
#define OFDOPENPROBLEM_H

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class OfdFileReader;

// Why a file gives no document to show, in the words the user is told (no
// closing punctuation): the first fault found on the way from the file to
// the pages. Empty when nothing is found wrong at that step.
namespace OfdOpenProblem {

// What a file's first bytes say it is. A PDF may have a few bytes before
// its "%PDF-" (readers of PDF look in the first 1024); a ZIP archive starts
// with a local header or, empty, with its end record, and is taken as one
// whatever PDF it stores.
enum class Content { Empty, Pdf, Zip, Other };
Content Sniff(const QByteArray& head);
// The first bytes of the file at path (as many as Sniff reads); empty when
// it cannot be read.
QByteArray Head(const QString& path);

// The file before it is read: missing, no ordinary file, not readable.
QString OfFile(const QString& path);
// Bytes that did not open as a package: empty, a PDF, a damaged ZIP
// archive, anything else.
QString OfBytes(const QByteArray& bytes);
// A package that opened but gives no page: its OFD.xml, the document's
// part, and each is missing, cannot be read (damaged, too large), is no XML
// or names nothing; else the document lists no page.
QString OfPackage(OfdFileReader& reader);

} // namespace OfdOpenProblem

// Files that did not open, each with why, to be told together.
class OfdOpenFailures
{
public:
    void Add(const QString& path, const QString& why);
    bool IsEmpty() const { return failures.isEmpty(); }
    int Count() const { return failures.size(); }
    // One file: "无法打开文件“path”：why。"; several: a heading and a line
    // each, up to ListedLimit lines, then how many more there are, so the
    // message stays within the screen.
    QString Text() const;
    static constexpr int ListedLimit = 10;
    // Every file with why, a line each, for the log.
    QString Listing() const;
    // The text for one file.
    static QString TextFor(const QString& path, const QString& why);

private:
    QList<QPair<QString, QString>> failures;
};

#endif // OFDOPENPROBLEM_H
