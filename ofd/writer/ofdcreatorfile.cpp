/*
 * Implements what all part writers share: package paths, the order of a part's children, the text
 * of numbers written into the XML, and packing file bytes as raw deflate for the package.
 * OfdFilePacker holds one zlib stream. Add feeds it and tracks the CRC-32 and size of the input;
 * Finish ends the stream and hands the bytes to an OfdFileInfo, which from then on keeps only the
 * packed form. Package paths always carry a leading "/", and normalising them keeps ".." from
 * climbing above the root.
 */
#include "ofd/writer/ofdcreatorfile.h"

#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreator.h"
#include "ofd/writer/ofdcreatorparam.h"

#include <QStringList>
#include <QVector>

#include <algorithm>

#include <climits>
#include <cmath>

#include <zlib.h>

namespace {

// Only text with a decimal point loses zeros: "1.500" gives "1.5" and "2.000" gives "2", while
// "100" is left alone.
QString StripTrailingZeros(QString text)
{
    if (!text.contains(QLatin1Char('.')))
        return text;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// "-0", "-0.0", ... read back as zero; the sign would only surprise.
QString DropNegativeZero(const QString& text)
{
    if (!text.startsWith(QLatin1Char('-')))
        return text;
    for (int i = 1; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != QLatin1Char('0') && ch != QLatin1Char('.'))
            return text;
    }
    // Every character after the sign was "0" or ".", so "-0.000" becomes "0.000"; "-0.5" kept its
    // sign above.
    return text.mid(1);
}

} // namespace

OfdCreatorFile::OfdCreatorFile()
    : rootNode(XmlNode::Create())
{
}

OfdCreatorFile::~OfdCreatorFile() = default;

EN_OfdFileDataType OfdCreatorFile::GetOfdFileType()
{
    return fileType;
}

void OfdFileInfo::SetPacked(const QByteArray& bytes, int method, quint32 crc32, qint64 size)
{
    packed = bytes;
    packedMethod = method;
    crc = crc32;
    unpackedSize = size;
    // The unpacked bytes are dropped; IsPacked now holds because unpackedSize is at least zero.
    data = QByteArray();
}

struct OfdFilePacker::Stream
{
    z_stream z = {};
};

OfdFilePacker::OfdFilePacker()
    : stream(new Stream)
{
    // A negative window size makes zlib write raw deflate with no zlib header or trailer, which is
    // the form a ZIP entry stores.
    ok = deflateInit2(&stream->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    crc = quint32(crc32(0L, Z_NULL, 0));
    // On failure the stream is freed at once and ok stays false, so Add and Finish fail and the
    // destructor skips deflateEnd.
    if (!ok) {
        delete stream;
        stream = nullptr;
    }
}

OfdFilePacker::~OfdFilePacker()
{
    if (stream) {
        deflateEnd(&stream->z);
        delete stream;
    }
}

bool OfdFilePacker::Deflate(int flush)
{
    // The output grows as it comes: what deflates well is never held at
    // the size it had.
    z_stream& z = stream->z;
    // With Z_FINISH the loop ends only on Z_STREAM_END or an error; with Z_NO_FLUSH it ends once
    // all input is taken.
    for (;;) {
        // A full buffer doubles, to at least 64 KiB and at most INT_MAX bytes; writing resumes at
        // total_out, so earlier output stays in place.
        if (qint64(z.total_out) == out.size())
            out.resize(int(qMin<qint64>(qint64(INT_MAX), qMax<qint64>(64 * 1024, qint64(out.size()) * 2))));
        z.next_out = reinterpret_cast<Bytef*>(out.data()) + z.total_out;
        z.avail_out = uInt(out.size() - qint64(z.total_out));
        const int rc = deflate(&z, flush);
        if (rc == Z_STREAM_END)
            return true;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            return false;
        // Done when the input is taken and room was left over.
        if (z.avail_in == 0 && z.avail_out > 0 && flush == Z_NO_FLUSH)
            return true;
        // No progress although there was room to write: nothing more can come out, so this stops
        // instead of looping.
        if (rc == Z_BUF_ERROR && z.avail_out > 0)
            return false;
    }
}

bool OfdFilePacker::Add(const char* data, qint64 count)
{
    for (qint64 done = 0; ok && done < count;) {
        // avail_in is a 32-bit count, so large input goes in pieces of at most 1 GiB, and the CRC
        // is extended piece by piece.
        const uInt piece = uInt(qMin<qint64>(count - done, 1 << 30));
        const Bytef* bytes = reinterpret_cast<const Bytef*>(data + done);
        crc = quint32(crc32(crc, bytes, piece));
        stream->z.next_in = const_cast<Bytef*>(bytes);
        stream->z.avail_in = piece;
        ok = Deflate(Z_NO_FLUSH);
        done += piece;
    }
    size += count;
    return ok;
}

bool OfdFilePacker::Finish(OfdFileInfo& file)
{
    if (!ok)
        return false;
    stream->z.next_in = nullptr;
    stream->z.avail_in = 0;
    ok = Deflate(Z_FINISH);
    if (!ok)
        return false;
    // Trims the buffer to what zlib wrote and frees spare capacity; out is then emptied so the
    // packer holds nothing.
    out.resize(int(stream->z.total_out));
    out.squeeze();
    file.SetPacked(out, Z_DEFLATED, crc, size);
    out = QByteArray();
    return true;
}

void OfdFileInfo::Pack()
{
    // A second pack would deflate the emptied data, so a packed file stays as it is.
    if (IsPacked())
        return;
    OfdFilePacker packer;
    // Finish is skipped when Add failed, so the file keeps its unpacked data.
    if (packer.Add(data.constData(), data.size()))
        packer.Finish(*this);
}

QList<QSharedPointer<OfdFileInfo> > OfdCreatorFile::GetFileInfo()
{
    QList<QSharedPointer<OfdFileInfo> > files;
    files.append(QSharedPointer<OfdFileInfo>::create(filePath, SerializeRoot()));
    return files;
}

QByteArray OfdCreatorFile::SerializeRoot() const
{
    return rootNode->CreateXml(true).toUtf8();
}

EN_OfdCreatorType OfdCreatorFile::GetCreatorType() const
{
    return creator ? creator->GetCreatorType() : OfdCreatorType_Merge;
}

void OfdCreatorFile::SetCurFileFullPath(const QString& path)
{
    // "Doc_0/Document.xml" and "/Doc_0/Document.xml" both store "/Doc_0/Document.xml".
    filePath = path.startsWith(OfdCreatorParam::OFD_FileSlash) ? path
                                                             : OfdCreatorParam::OFD_FileSlash + path;
}

QString OfdCreatorFile::GetDir() const
{
    const int slash = filePath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : filePath.left(slash);
}

QString OfdCreatorFile::GetRootDir() const
{
    // Searching from index 1 skips the leading "/": "/Doc_0/Pages/Page_1/Content.xml" gives
    // "/Doc_0", and "/OFD.xml" gives an empty string.
    const int slash = filePath.indexOf(QLatin1Char('/'), 1);
    return slash < 0 ? QString() : filePath.left(slash);
}

QString OfdCreatorFile::OfdRemovePathStartSlash(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
}

QString OfdCreatorFile::OfdCombinePath(const QString& a, const QString& b)
{
    // ("/Doc_0", "Res") and ("/Doc_0/", "/Res") both give "/Doc_0/Res"; an empty a gives "/"
    // followed by b.
    const bool bSlash = b.startsWith(QLatin1Char('/'));
    if (a.endsWith(QLatin1Char('/')))
        return bSlash ? a + b.mid(1) : a + b;
    return bSlash ? a + b : a + QLatin1Char('/') + b;
}

QString OfdCreatorFile::NormalizePackagePath(const QString& path)
{
    QString text = path;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList kept;
    const QStringList segments = text.split(QLatin1Char('/'));
    // "a\b/./../c" keeps "a", drops "b" at the "..", and ends as "/a/c"; a ".." with nothing kept
    // is ignored, so "/../x" gives "/x".
    for (const QString& segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(segment);
    }
    return OfdCreatorParam::OFD_FileSlash + kept.join(QLatin1Char('/'));
}

QString OfdCreatorFile::GetFileFullPath(const QString& location) const
{
    QString text = location;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (text.startsWith(QLatin1Char('/')))
        return NormalizePackagePath(text);
    // A relative location is joined to the part's folder, so "Res/x.png" written in
    // "/Doc_0/Document.xml" resolves to "/Doc_0/Res/x.png".
    if (text.startsWith(QLatin1String("./")))
        text = text.mid(2);
    return NormalizePackagePath(OfdCombinePath(GetDir(), text));
}

void OfdCreatorFile::SetOfdNameSpace(const QSharedPointer<XmlNode>& node)
{
    node->SetNameSpace(OfdCreatorParam::OFD_NameSpace);
    node->SetNameSpaceUrl(OfdCreatorParam::OFD_NameSpaceUrl);
}

void OfdCreatorFile::OrderChildren(const QSharedPointer<XmlNode>& node, const QStringList& order)
{
    QVector<QSharedPointer<XmlNode> > children = node->GetChildren();
    // A name missing from the list ranks after every listed name, so those children go last.
    const auto rank = [&order](const QSharedPointer<XmlNode>& child) {
        const int index = order.indexOf(child->GetName());
        return index < 0 ? order.size() : index;
    };
    std::stable_sort(children.begin(), children.end(),
                     [&rank](const QSharedPointer<XmlNode>& a, const QSharedPointer<XmlNode>& b) {
                         return rank(a) < rank(b);
                     });
    // When the children are already in order, the tree is left untouched; otherwise all of them
    // are detached and appended again in sorted order.
    if (children == node->GetChildren())
        return;
    for (const QSharedPointer<XmlNode>& child : qAsConst(children))
        child->RemoveFromParent();
    for (const QSharedPointer<XmlNode>& child : qAsConst(children))
        node->AddChild(child, true);
}

QString OfdCreatorFile::NumberText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 6);
    if (text.contains(QLatin1Char('e'))) {
        // Same six digits, written out: readers of the format expect plain
        // decimals, and 1e-05 reads back as 1 in some of them.
        const double rounded = text.toDouble();
        // The exponent sets enough decimals for six significant digits: 1.23456e-05 has exponent
        // -5, gets 10 decimals and gives "0.0000123456"; 1.23457e+06 has exponent 6, gets 0
        // decimals and gives "1234570".
        const int exponent = int(std::floor(std::log10(std::fabs(rounded))));
        text = StripTrailingZeros(QString::number(rounded, 'f', qMax(0, 5 - exponent)));
    }
    return DropNegativeZero(text);
}

QString OfdCreatorFile::FixedText(double value, int decimals)
{
    // NaN and infinities are written as zero with the requested decimals, e.g. "0.000" for three.
    if (!std::isfinite(value))
        value = 0;
    return DropNegativeZero(QString::number(value, 'f', decimals));
}
