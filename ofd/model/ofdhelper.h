#ifndef OFDHELPER_H
#define OFDHELPER_H

#include <QBrush>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QStringView>

class OfdTypeCTM;
class OfdTypeColorSpace;
class OfdTypeFillColor;

// The one reader of the value syntaxes written in OFD attributes and texts:
// boxes, booleans, numbers, matrices, colour values and offset lists with
// repetition runs; and the step from an OFD colour to a QColor.
//
// Lists split at any XML white space (space, tab, CR, LF) with empty pieces
// dropped; a token that is not a number reads 0 and still counts. Nothing here
// reports an error.
class OfdHelper
{
public:
    OfdHelper() {}

    static const QString Separator;     // " "
    static const QString TextTrue;      // "true"
    static const QString RepeatMarker;  // "g"
    // Most values the repetition runs of one offset list may expand to; a run
    // that would go beyond it is skipped, so one attribute cannot demand
    // unbounded memory.
    static const int MaxDeltaValues = 100000;

    // Inline: path data and number lists test every character.
    static bool IsXmlSpace(QChar ch)
    {
        const ushort u = ch.unicode();
        return u == ' ' || u == '\t' || u == '\r' || u == '\n';
    }
    static QStringList SplitList(const QString& text);
    // One number token read bit for bit as QString::toDouble and
    // QString::toFloat read it (0 when it is none), without a string made of
    // it: a page's paths, boxes and offsets hold hundreds of thousands.
    static double ReadDouble(QStringView text);
    static float ReadFloat(QStringView text);
    // The plain decimal ("-12.5": a minus, digits, a point and digits) the
    // text begins with, read as ReadDouble reads it; the characters it
    // takes, 0 when the text begins with none (value then unset).
    static int ReadDecimalPrefix(const QChar* text, int size, double& value);
    // The number form the model writes: 6 significant digits, the shorter of
    // fixed and exponent notation ("210", "10.5", "1e+06", "1e-07").
    static QString NumberText(double value);
    // Numbers in that form joined by single spaces.
    static QString NumberListText(const QList<double>& values);

    // "x y width height" at single precision; (0, 0, 0, 0) unless exactly
    // four tokens.
    static QRectF PasrseRect(const QString& text);
    static QSharedPointer<QRectF> PasrseRect2(const QString& text);
    // Whether all four numbers of a box are finite.
    static bool IsFiniteRect(const QRectF& rect);
    static QString GetBoundary(const QRectF& rect);
    // Empty text gives def; otherwise "true" in any letter case.
    static bool ParseBoolAttr(const QString& text, bool def);
    static float StringToFloat(const QString& text);
    static int StringToInt(const QString& text);
    // An "Alpha" attribute, 0 to 255: a whole number as written (spaces
    // about it, a sign or a point with zeros after it allowed), one above
    // 255 held to 255; anything else (absent, empty, no number, a fraction,
    // a negative number) is the default 255, so that a malformed value
    // never hides what the object draws.
    static int ParseAlpha(const QString& text);
    // Sets the matrix when the text holds exactly six numbers; true when the
    // text had at least one token, whether or not the matrix was set.
    static bool GetCTMFromText(const QString& text, OfdTypeCTM& ctm);
    // Appends the components ("#FF" is hexadecimal); returns the token count.
    static int ParseColorValue(const QString& text, QList<float>& values);
    // DeltaX/DeltaY: numbers and runs "g N V" (V appended N times). Appends to
    // the list; returns the token count.
    static int ParseDeltaDoubleValue(const QString& text, QList<double>& values);

    // A colour component held to the 0 to 255 that every colour space has
    // once scaled for its bit depth; one that is no number is 0.
    static float BoundColorComponent(float value);
    static QColor CreateDefaultColor();
    static QSharedPointer<QBrush> CreateDefaultBrush();
    // The colour's values scaled for the colour space's bit depth, then as below.
    static QColor CreateQColor(const OfdTypeFillColor& color, const OfdTypeColorSpace& space);
    // RGB with 3, GRAY with 1, CMYK with 4 values (each held to 0 to 255 by
    // BoundColorComponent, then truncated); anything else is opaque black and
    // alpha is not applied.
    static QColor CreateQColor(const QList<float>& values, const OfdTypeColorSpace& space,
                               int alpha);

    // Pages of one document of a package (only OFD.xml and that document's
    // Document.xml are read); 0 when the bytes or the file are no readable
    // package or the package has no such document.
    static int GetOfdFileCount(QByteArray bytes, int documentIndex);
    static int GetOfdFileCount(QString path, int documentIndex);
};

#endif // OFDHELPER_H
