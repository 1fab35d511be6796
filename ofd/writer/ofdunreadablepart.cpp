#include "ofd/writer/ofdunreadablepart.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QTextCodec>
#include <QXmlStreamReader>

namespace {

// A reading of the bytes: a codec and the byte it starts from.
using Reading = QPair<QTextCodec*, int>;

// The ways the bytes may be meant. A declaration may say what the bytes
// are not; a reading that is not theirs finds no tags.
QList<Reading> ReadingsOf(const QByteArray& bytes)
{
    QList<Reading> readings;
    QXmlStreamReader declaration(bytes);
    declaration.readNext();
    QTextCodec* declared = QTextCodec::codecForName(declaration.documentEncoding().toLatin1());
    if (declared != nullptr)
        readings << Reading(declared, 0);
    const auto add = [&readings](const char* name, int starts) {
        QTextCodec* codec = QTextCodec::codecForName(name);
        for (int from = 0; codec != nullptr && from < starts; ++from) {
            if (!readings.contains(Reading(codec, from)))
                readings << Reading(codec, from);
        }
    };
    add("UTF-8", 1);
    add("UTF-16LE", 2);
    add("UTF-16BE", 2);
    add("UTF-32LE", 4);
    add("UTF-32BE", 4);
    return readings;
}

// A reading that is not the bytes' own yields halves of surrogate pairs
// alone, and a regular expression finds nothing in text of such: they
// become U+FFFD, which matches nothing looked for.
void PairSurrogates(QString& text)
{
    QChar* data = text.data();
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        if (!data[i].isSurrogate())
            continue;
        if (data[i].isHighSurrogate() && i + 1 < size && data[i + 1].isLowSurrogate())
            ++i;
        else
            data[i] = QChar(QChar::ReplacementCharacter);
    }
}

} // namespace

OfdUnreadablePart OfdUnreadablePart::Scan(const QByteArray& bytes, const QString& elements)
{
    OfdUnreadablePart part;
    // An element of those names, with or without a prefix and attributes,
    // and the text up to the next tag.
    const QRegularExpression location(
        QStringLiteral("<(?:[^\\s<>/:!?]+:)?%1(?:\\s[^<>]*)?(?<!/)>([^<]*)<").arg(elements));
    static const QRegularExpression Id(
        QStringLiteral("<(?:[^\\s<>/:!?]+:)?Attachment\\s[^<>]*?\\bID\\s*=\\s*[\"']\\s*(\\d{1,18})\\s*[\"']"));
    QSet<QString> found;
    // One reading at a time: a list of tens of megabytes is held once more,
    // not once per reading.
    for (const Reading& reading : ReadingsOf(bytes)) {
        const int from = qMin(reading.second, bytes.size());
        QString text = reading.first->toUnicode(bytes.constData() + from, bytes.size() - from);
        PairSurrogates(text);
        for (QRegularExpressionMatchIterator it = location.globalMatch(text); it.hasNext();) {
            QString value = it.next().captured(1);
            if (value.contains(QLatin1Char('&'))) {
                QXmlStreamReader element(QStringLiteral("<a>%1</a>").arg(value));
                element.readNextStartElement();
                const QString read = element.readElementText();
                if (!element.hasError())
                    value = read;
            }
            value = value.trimmed();
            if (!found.contains(value)) {
                found.insert(value);
                part.locations << value;
            }
        }
        for (QRegularExpressionMatchIterator it = Id.globalMatch(text); it.hasNext();)
            part.largestId = qMax(part.largestId, it.next().captured(1).toLongLong());
    }
    return part;
}
