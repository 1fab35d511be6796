#include "ofd/writer/ofdcreatorfile.h"

#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreator.h"
#include "ofd/writer/ofdcreatorparam.h"

#include <QStringList>
#include <QVector>

#include <algorithm>

#include <cmath>

#include <zlib.h>

namespace {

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
    data = QByteArray();
}

void OfdFileInfo::Pack()
{
    if (IsPacked())
        return;
    z_stream stream = {};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    // The output grows as it comes: a large file, mostly markup that
    // deflates well, is then not held a second time at its full size.
    const qint64 bound = qint64(deflateBound(&stream, uLong(data.size())));
    QByteArray out(int(qMin(bound, qMax<qint64>(64 * 1024, bound / 8))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (qint64(stream.total_out) == out.size())
            out.resize(int(qMin(bound, qint64(out.size()) * 2)));
        stream.next_out = reinterpret_cast<Bytef*>(out.data()) + stream.total_out;
        stream.avail_out = uInt(out.size() - qint64(stream.total_out));
        rc = deflate(&stream, Z_FINISH);
    }
    const qint64 made = qint64(stream.total_out);
    deflateEnd(&stream);
    if (rc != Z_STREAM_END)
        return;
    out.resize(int(made));
    out.squeeze();
    SetPacked(out, Z_DEFLATED,
              quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()))),
              data.size());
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
    const int slash = filePath.indexOf(QLatin1Char('/'), 1);
    return slash < 0 ? QString() : filePath.left(slash);
}

QString OfdCreatorFile::OfdRemovePathStartSlash(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
}

QString OfdCreatorFile::OfdCombinePath(const QString& a, const QString& b)
{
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
    const auto rank = [&order](const QSharedPointer<XmlNode>& child) {
        const int index = order.indexOf(child->GetName());
        return index < 0 ? order.size() : index;
    };
    std::stable_sort(children.begin(), children.end(),
                     [&rank](const QSharedPointer<XmlNode>& a, const QSharedPointer<XmlNode>& b) {
                         return rank(a) < rank(b);
                     });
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
        const int exponent = int(std::floor(std::log10(std::fabs(rounded))));
        text = StripTrailingZeros(QString::number(rounded, 'f', qMax(0, 5 - exponent)));
    }
    return DropNegativeZero(text);
}

QString OfdCreatorFile::FixedText(double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0;
    return DropNegativeZero(QString::number(value, 'f', decimals));
}
