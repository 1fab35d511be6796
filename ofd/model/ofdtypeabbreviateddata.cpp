#include "ofd/model/ofdtypeabbreviateddata.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdhelper.h"

#include <charconv>

namespace {

const QString kCommandLetters = QStringLiteral("SMLQBAC");

} // namespace

bool IsPathCmd(QChar ch)
{
    switch (ch.unicode()) {
    case 'S': case 'M': case 'L': case 'Q': case 'B': case 'A': case 'C':
        return true;
    default:
        return false;
    }
}

QStringList PathStringSplit(const QString& text)
{
    QStringList tokens;
    QString current;
    bool lastWasCommand = false;
    for (const QChar ch : text) {
        if (OfdHelper::IsXmlSpace(ch)) {
            if (!current.isEmpty())
                tokens.append(current);
            current.clear();
        } else if (IsPathCmd(ch)) {
            if (!lastWasCommand && !current.isEmpty()) {
                tokens.append(current);
                current.clear();
            }
            current += ch;
            lastWasCommand = true;
        } else {
            if (lastWasCommand && !current.isEmpty()) {
                tokens.append(current);
                current.clear();
            }
            current += ch;
            lastWasCommand = false;
        }
    }
    if (!current.isEmpty())
        tokens.append(current);
    return tokens;
}

// ---- OfdAbbreviatedDataItem

OfdAbbreviatedDataItem::EN_DataType OfdAbbreviatedDataItem::GetDataType(const QString& token)
{
    return token.size() == 1 ? GetDataType(token.at(0)) : DataType_None;
}

OfdAbbreviatedDataItem::EN_DataType OfdAbbreviatedDataItem::GetDataType(QChar letter)
{
    const int index = kCommandLetters.indexOf(letter);
    return index < 0 ? DataType_None : EN_DataType(index + 1);
}

QString OfdAbbreviatedDataItem::AbbreviatedDataTypeToString(EN_DataType type)
{
    if (type <= DataType_None || type > DataType_C)
        return QStringLiteral("none");
    return QString(kCommandLetters.at(int(type) - 1));
}

void OfdAbbreviatedDataItem::ToValuesQt()
{
    valuesQt.clear();
    valuesQt.reserve(values.size());
    for (double v : values)
        valuesQt.append(OfdConvert::OfdMMToPixel(v));
}

void OfdAbbreviatedDataItem::TranformValuesQt(const QTransform& transform)
{
    for (int i = 0; i + 1 < valuesQt.size(); i += 2) {
        const QPointF p = transform.map(QPointF(valuesQt[i], valuesQt[i + 1]));
        valuesQt[i] = p.x();
        valuesQt[i + 1] = p.y();
    }
}

QString OfdAbbreviatedDataItem::PathText() const
{
    QString text = AbbreviatedDataTypeToString(type);
    for (double v : values)
        text += OfdHelper::Separator + OfdHelper::NumberText(v);
    return text;
}

// ---- OfdTypeAbbreviatedData

void OfdTypeAbbreviatedData::ParseAbbreviatedData(const QString& text)
{
    // The tokens of PathStringSplit, read in place: template borders and
    // maps carry thousands of paths, and a list of strings per path cost
    // more than the rest of the page's parse.
    const QChar* const data = text.constData();
    const int size = text.size();
    QSharedPointer<OfdAbbreviatedDataItem> current;
    int i = 0;
    while (i < size) {
        if (OfdHelper::IsXmlSpace(data[i])) {
            ++i;
            continue;
        }
        const int start = i;
        const bool command = IsPathCmd(data[i]);
        while (i < size && !OfdHelper::IsXmlSpace(data[i]) && IsPathCmd(data[i]) == command)
            ++i;
        const int length = i - start;
        if (command && length == 1) {
            if (!current.isNull())
                items.append(current);
            current = QSharedPointer<OfdAbbreviatedDataItem>::create();
            current->type = OfdAbbreviatedDataItem::GetDataType(data[start]);
        } else if (!current.isNull()) {
            // Several command letters in a row are no command: they read 0
            // like any other text that is not a number.
            current->values.append(command ? 0.0 : ParseNumber(data + start, length));
        }
    }
    if (!current.isNull())
        items.append(current);
}

double OfdTypeAbbreviatedData::ParseNumber(const QChar* text, int length)
{
    // The plain decimals producers write ("-12.5") are read directly,
    // correctly rounded as QString::toDouble reads them; any other form
    // (exponents, signs, stray characters) is left to QString::toDouble.
    char digits[64];
    bool plain = length > 0 && length < int(sizeof(digits));
    bool point = false;
    bool digit = false;
    for (int k = 0; plain && k < length; ++k) {
        const ushort c = text[k].unicode();
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '-' && k == 0) {
        } else if (c == '.' && !point && digit && k + 1 < length) {
            point = true;
        } else {
            plain = false;
        }
        digits[k] = char(c);
    }
    if (plain && digit && text[length - 1].unicode() != '-') {
        double value = 0;
        const std::from_chars_result result = std::from_chars(digits, digits + length, value);
        if (result.ec == std::errc() && result.ptr == digits + length)
            return value;
    }
    return QString::fromRawData(text, length).toDouble();
}

void OfdTypeAbbreviatedData::ParseXml(const QSharedPointer<XmlNode>& node)
{
    if (!node.isNull())
        ParseAbbreviatedData(node->GetText());
}

void OfdTypeAbbreviatedData::ToValuesQt()
{
    for (const QSharedPointer<OfdAbbreviatedDataItem>& item : items)
        item->ToValuesQt();
}

void OfdTypeAbbreviatedData::TranformValuesQt(const QTransform& transform)
{
    for (const QSharedPointer<OfdAbbreviatedDataItem>& item : items)
        item->TranformValuesQt(transform);
}

QString OfdTypeAbbreviatedData::PathText() const
{
    QStringList parts;
    parts.reserve(items.size());
    for (const QSharedPointer<OfdAbbreviatedDataItem>& item : items)
        parts.append(item->PathText());
    return parts.join(OfdHelper::Separator);
}
