#include "ofd/model/ofdtypeabbreviateddata.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdhelper.h"

#include <QVarLengthArray>

#include <cmath>

namespace {

const QString kCommandLetters = QStringLiteral("SMLQBAC");

} // namespace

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
    // One copy of the list made to its size, then converted in place.
    valuesQt = values;
    for (int i = 0; i < valuesQt.size(); ++i)
        valuesQt[i] = OfdConvert::OfdMMToPixel(valuesQt.at(i));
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
    // more than the rest of the page's parse. A command's numbers gather
    // here first, so that its list is made once at its size.
    const QChar* const data = text.constData();
    const int size = text.size();
    // The list of commands is sized once too: at most one per letter.
    int letters = 0;
    for (int k = 0; k < size; ++k) {
        if (IsPathCmd(data[k]))
            ++letters;
    }
    items.reserve(items.size() + letters);
    QVarLengthArray<double, 256> numbers;
    QSharedPointer<OfdAbbreviatedDataItem> current;
    const auto finish = [&]() {
        if (current.isNull())
            return;
        // Both lists at once, each made at its size.
        current->values.reserve(int(numbers.size()));
        current->valuesQt.reserve(int(numbers.size()));
        for (double v : qAsConst(numbers)) {
            const double pixels = OfdConvert::OfdMMToPixel(v);
            finite = finite && std::isfinite(pixels);
            current->values.append(v);
            current->valuesQt.append(pixels);
        }
        numbers.clear();
        items.append(current);
    };
    int i = 0;
    while (i < size) {
        if (OfdHelper::IsXmlSpace(data[i])) {
            ++i;
            continue;
        }
        const int start = i;
        if (IsPathCmd(data[i])) {
            while (i < size && IsPathCmd(data[i]))
                ++i;
            if (i - start == 1) {
                finish();
                current = QSharedPointer<OfdAbbreviatedDataItem>::create();
                current->type = OfdAbbreviatedDataItem::GetDataType(data[start]);
            } else if (!current.isNull()) {
                // Several command letters in a row are no command: they
                // read 0 like any other text that is not a number.
                numbers.append(0.0);
            }
            continue;
        }
        // A number, read in the same pass when it is a plain decimal that
        // the token ends with; any other token is read whole.
        double value = 0;
        i += OfdHelper::ReadDecimalPrefix(data + i, size - i, value);
        if (i == start || (i < size && !OfdHelper::IsXmlSpace(data[i]) && !IsPathCmd(data[i]))) {
            while (i < size && !OfdHelper::IsXmlSpace(data[i]) && !IsPathCmd(data[i]))
                ++i;
            value = OfdHelper::ReadDouble(QStringView(data + start, i - start));
        }
        if (!current.isNull())
            numbers.append(value);
    }
    finish();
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
