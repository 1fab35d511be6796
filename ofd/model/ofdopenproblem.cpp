/*
 * Turns a file that gave no document into the first fault on the way to its pages, as a message
 * for the user, and gathers such messages for several files. OfFile checks the file on disk, while
 * Sniff and OfBytes judge bytes that did not open as a package. OfPackage walks OFD.xml and then
 * the document part it names, checking each with EntryProblem. OfdOpenFailures keeps path and
 * reason pairs in the order added and renders them as one dialog text or as log lines.
 */
#include "ofd/model/ofdopenproblem.h"

#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdparam.h"
#include "ofd/model/ofdxmlroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {
// The number of bytes Head reads and Sniff searches for a PDF marker.
const int HeadSize = 1024;

// The entry at path of the package: missing, too large, empty or damaged.
QString EntryProblem(OfdFileReader& reader, const QString& path, bool xml)
{
    if (reader.FindEntry(path) < 0)
        return QStringLiteral("压缩包中没有“%1”").arg(path);
    bool refused = false;
    const QByteArray bytes = xml ? reader.GetXmlFileContent(path) : reader.GetFileContent(path, &refused);
    // GetXmlFileContent reports no size refusal, so for an XML part the reader is asked about it
    // separately.
    if (xml)
        refused = reader.IsXmlPartRefused(path);
    if (refused)
        return QStringLiteral("压缩包中的“%1”过大，无法读取").arg(path);
    // With bytes in hand, a binary part is done; an XML part is read to its end so that any syntax
    // error surfaces.
    if (!bytes.isEmpty()) {
        if (!xml)
            return QString();
        QXmlStreamReader check(bytes);
        while (!check.atEnd())
            check.readNext();
        return check.hasError() ? QStringLiteral("“%1”不是有效的XML").arg(path) : QString();
    }
    // No bytes came back: a deferred entry that is itself empty means the part holds nothing,
    // otherwise the bytes were lost in reading and the part is taken as damaged.
    if (reader.GetFileContentLater(path).IsEmpty())
        return QStringLiteral("压缩包中的“%1”是空的").arg(path);
    return QStringLiteral("压缩包中的“%1”无法读取（数据已损坏）").arg(path);
}
} // namespace

OfdOpenProblem::Content OfdOpenProblem::Sniff(const QByteArray& head)
{
    if (head.isEmpty())
        return Content::Empty;
    // A package first: one that stores a PDF attachment uncompressed near
    // its start holds "%PDF-" in its first bytes too.
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return Content::Zip;
    // Only the first HeadSize bytes are searched, even when a longer array is passed, such as the
    // whole file given to OfBytes.
    if (head.left(HeadSize).contains("%PDF-"))
        return Content::Pdf;
    return Content::Other;
}

QByteArray OfdOpenProblem::Head(const QString& path)
{
    QFile file(path);
    // Only an ordinary file is read: a pipe or a device could block.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(HeadSize);
}

QString OfdOpenProblem::OfFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return QStringLiteral("文件不存在");
    if (info.isDir())
        return QStringLiteral("这是一个文件夹，不是文件");
    if (!info.isFile())
        return QStringLiteral("不是普通文件");
    QFile file(path);
    // Opening is the test of readability; when it fails, the readable flag picks between a general
    // read failure and a missing permission.
    if (!file.open(QIODevice::ReadOnly))
        return info.isReadable() ? QStringLiteral("无法读取文件") : QStringLiteral("没有读取文件的权限");
    return QString();
}

QString OfdOpenProblem::OfBytes(const QByteArray& bytes)
{
    switch (Sniff(bytes)) {
    case Content::Empty:
        return QStringLiteral("文件为空");
    case Content::Pdf:
        return QStringLiteral("这是PDF文件，不是OFD文件");
    case Content::Zip:
        return QStringLiteral("文件已损坏或不完整（无法读取ZIP压缩包）");
    case Content::Other:
        break;
    }
    return QStringLiteral("不是OFD文件（不是ZIP压缩包），也不是PDF文件");
}

QString OfdOpenProblem::OfPackage(OfdFileReader& reader)
{
    const QString root = OfdParam::File_OfdRoot;
    if (reader.FindEntry(root) < 0)
        return QStringLiteral("压缩包中没有%1，不是OFD文件").arg(root);
    QString why = EntryProblem(reader, root, true);
    if (!why.isEmpty())
        return why;
    OfdXmlRoot parsed;
    parsed.SetCurrentFileIndex(0);
    // A tree that does not parse and one without a document root both give an empty path and the
    // same message.
    const QString document = parsed.SetTree(reader.GetPackageRootTree()) ? parsed.GetDocRootPath() : QString();
    if (document.isEmpty())
        return QStringLiteral("%1中没有文档").arg(root);
    why = EntryProblem(reader, document, true);
    if (!why.isEmpty())
        return why;
    // Both parts are present and are valid XML, so the fault left is a document that lists no
    // page.
    return QStringLiteral("文档中没有页面");
}

void OfdOpenFailures::Add(const QString& path, const QString& why)
{
    failures.append({path, why});
}

QString OfdOpenFailures::TextFor(const QString& path, const QString& why)
{
    return QStringLiteral("无法打开文件“%1”：%2。").arg(QDir::toNativeSeparators(path), why);
}

QString OfdOpenFailures::Text() const
{
    // Example: 13 failures give a heading with 13, ten file lines and a last line naming 3 more.
    if (failures.size() == 1)
        return TextFor(failures.first().first, failures.first().second);
    QStringList lines{QStringLiteral("以下%1个文件无法打开：").arg(failures.size())};
    for (int i = 0; i < failures.size() && i < ListedLimit; ++i)
        lines << QStringLiteral("“%1”：%2").arg(QDir::toNativeSeparators(failures.at(i).first), failures.at(i).second);
    if (failures.size() > ListedLimit)
        lines << QStringLiteral("……另有%1个文件无法打开。").arg(failures.size() - ListedLimit);
    return lines.join(QLatin1Char('\n'));
}

QString OfdOpenFailures::Listing() const
{
    QStringList lines;
    // Unlike Text, paths keep their own separators, nothing is capped, and a plain colon separates
    // path from reason.
    for (const QPair<QString, QString>& failure : failures)
        lines << failure.first + QStringLiteral(": ") + failure.second;
    return lines.join(QLatin1Char('\n'));
}
