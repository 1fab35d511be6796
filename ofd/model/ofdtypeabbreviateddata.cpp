#include "ofd/model/ofdtypeabbreviateddata.h"

#include "ofd/model/ofdconvert.h"
#include "ofd/model/ofdhelper.h"

namespace {

const QString kCommandLetters = QStringLiteral("SMLQBAC");

} // namespace

bool IsPathCmd(QChar ch)
{
    return kCommandLetters.contains(ch);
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
    if (token.size() != 1)
        return DataType_None;
    const int index = kCommandLetters.indexOf(token.at(0));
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
    const QStringList tokens = PathStringSplit(text);
    if (tokens.isEmpty())
        return;
    QSharedPointer<OfdAbbreviatedDataItem> current =
        QSharedPointer<OfdAbbreviatedDataItem>::create();
    for (const QString& token : tokens) {
        const OfdAbbreviatedDataItem::EN_DataType type = OfdAbbreviatedDataItem::GetDataType(token);
        if (current->type == OfdAbbreviatedDataItem::DataType_None) {
            if (type != OfdAbbreviatedDataItem::DataType_None)
                current->type = type;
            continue;
        }
        if (type != OfdAbbreviatedDataItem::DataType_None) {
            items.append(current);
            current = QSharedPointer<OfdAbbreviatedDataItem>::create();
            current->type = type;
        } else {
            current->values.append(token.toDouble());
        }
    }
    if (current->type != OfdAbbreviatedDataItem::DataType_None)
        items.append(current);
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
