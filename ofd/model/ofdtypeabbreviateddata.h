#ifndef OFDTYPEABBREVIATEDDATA_H
#define OFDTYPEABBREVIATEDDATA_H

#include "ofd/model/xmlnode.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QTransform>

// True for the command letters S M L Q B A C (upper case only). Inline:
// path data tests every character.
inline bool IsPathCmd(QChar ch)
{
    switch (ch.unicode()) {
    case 'S': case 'M': case 'L': case 'Q': case 'B': case 'A': case 'C':
        return true;
    default:
        return false;
    }
}
// Tokens of a path text: white space separates, and a command letter glued
// to numbers is a token of its own ("M10 20L30 40" gives M 10 20 L 30 40).
QStringList PathStringSplit(const QString& text);

// One command of abbreviated path data with its numbers in millimetres, and
// the same numbers in pixels once converted (and possibly transformed).
class OfdAbbreviatedDataItem
{
public:
    enum EN_DataType {
        DataType_None = 0,
        DataType_S = 1, // start a subpath
        DataType_M = 2, // move
        DataType_L = 3, // line
        DataType_Q = 4, // quadratic Bézier
        DataType_B = 5, // cubic Bézier
        DataType_A = 6, // elliptical arc
        DataType_C = 7, // close
    };

    // A one-letter token naming a command; DataType_None for anything else.
    static EN_DataType GetDataType(const QString& token);
    static EN_DataType GetDataType(QChar letter);
    static QString AbbreviatedDataTypeToString(EN_DataType type);

    // Pixel numbers := millimetre numbers at the screen resolution.
    void ToValuesQt();
    // Maps the pixel numbers as (x, y) pairs; an odd last number stays.
    void TranformValuesQt(const QTransform& transform);
    // The letter ("none" for no command) and the millimetre numbers.
    QString PathText() const;

    EN_DataType type = DataType_None;
    QList<double> values;
    QList<double> valuesQt;
};

// The text of an "AbbreviatedData" element as a list of commands in text order.
class OfdTypeAbbreviatedData
{
public:
    // Appends the commands of the text, with their numbers in millimetres
    // and in pixels; numbers before the first command are dropped, a token
    // that is not a number reads 0.
    void ParseAbbreviatedData(const QString& text);
    void ParseXml(const QSharedPointer<XmlNode>& node);
    void ToValuesQt();
    void TranformValuesQt(const QTransform& transform);
    QString PathText() const;

    const QList<QSharedPointer<OfdAbbreviatedDataItem> >& GetItems() const { return items; }
    // Whether every number read so far is a number in pixels too.
    bool IsFinite() const { return finite; }

private:
    QList<QSharedPointer<OfdAbbreviatedDataItem> > items;
    bool finite = true;
};

#endif // OFDTYPEABBREVIATEDDATA_H
