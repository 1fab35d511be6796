/*
 * Parses and writes the text forms of OFD attribute values: whitespace-separated number lists,
 * rectangles, transforms, colors with "#" hex components, offset lists with "g" repeat runs,
 * booleans and alpha. Numbers first go through a fast plain-decimal reader (ReadDecimalPrefix),
 * and any other form falls back to QString conversion. Colors are clamped to 0..255 before they
 * become a QColor, and are black when the space and the component count disagree. Page counting
 * opens a package in an OfdFileReader and hands it to an OfdFileManage for the chosen document.
 */
#include "ofd/model/ofdhelper.h"
#include "common/logcategories.h"

#include "common/qthelper.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdtypedefine.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <limits>

const QString OfdHelper::Separator = QStringLiteral(" ");
const QString OfdHelper::TextTrue = QStringLiteral("true");
// In ParseDeltaDoubleValue this token starts a run: the next token is the count and the one after
// it is the value repeated.
const QString OfdHelper::RepeatMarker = QStringLiteral("g");

namespace {

// The pieces of a list, without a copy of each: every object of a page
// reads a boundary and offsets, and a page can hold a hundred thousand.
using TokenRefs = QVarLengthArray<QStringRef, 16>;

// A whole token read as a plain decimal; false when it is another form.
bool readPlainDecimal(QStringView text, double& value)
{
    // Only a prefix covering the whole token counts: "1.5e3" stops at "e" with 3 of 5 read, so it
    // goes to the QString path.
    const int length = int(text.size());
    return length > 0 && OfdHelper::ReadDecimalPrefix(text.data(), length, value) == length;
}

// Splits at XML whitespace, collapsing runs and dropping blanks at both ends, so " 1  2 " gives
// "1" and "2"; the refs point into text, which must outlive tokens, and are appended to what
// tokens already holds.
void splitRefs(const QString& text, TokenRefs& tokens)
{
    const int n = text.size();
    int start = -1;
    for (int i = 0; i < n; ++i) {
        if (OfdHelper::IsXmlSpace(text.at(i))) {
            if (start >= 0) {
                tokens.append(text.midRef(start, i - start));
                start = -1;
            }
        } else if (start < 0) {
            start = i;
        }
    }
    // A token running to the end has no blank after it to close it.
    if (start >= 0)
        tokens.append(text.midRef(start));
}

} // namespace

QStringList OfdHelper::SplitList(const QString& text)
{
    TokenRefs refs;
    splitRefs(text, refs);
    QStringList tokens;
    tokens.reserve(refs.size());
    for (const QStringRef& ref : refs)
        tokens.append(ref.toString());
    return tokens;
}

// Returns how many characters form the number (0 for none): an optional "-", digits, then "." with
// at least one digit; a "+", a leading ".", an exponent and a point with no digit after it are not
// read, so "12." gives 2.
int OfdHelper::ReadDecimalPrefix(const QChar* text, int size, double& value)
{
    const bool negative = size > 0 && text[0].unicode() == '-';
    int k = negative ? 1 : 0;
    // The digits as one integer, how many there are, and how many of them
    // follow the point.
    quint64 mantissa = 0;
    int count = 0;
    int fraction = 0;
    for (; k < size; ++k) {
        // The unsigned subtraction wraps characters below '0' to large values, so one comparison
        // rejects both sides.
        const unsigned digit = unsigned(text[k].unicode()) - '0';
        if (digit > 9)
            break;
        mantissa = mantissa * 10 + digit;
        ++count;
    }
    // "-" alone or ".5" gives 0, and callers then take their fallback.
    if (count == 0)
        return 0;
    // Example: "-3.25" gives mantissa 325, count 3 and fraction 2, so the value is 325 / 100 =
    // 3.25, negated, with 5 returned.
    if (k + 1 < size && text[k].unicode() == '.' && unsigned(text[k + 1].unicode()) - '0' <= 9) {
        for (++k; k < size; ++k) {
            const unsigned digit = unsigned(text[k].unicode()) - '0';
            if (digit > 9)
                break;
            mantissa = mantissa * 10 + digit;
            ++count;
            ++fraction;
        }
    }
    // Up to 15 digits make an integer below 2^53: it and a power of ten of
    // at most 22 are exact doubles, so their quotient is the correctly
    // rounded number. Longer ones go the long way.
    static const double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // count is at most 15 here, so fraction is too and powers[fraction] stays inside the table.
    if (count <= 15) {
        const double magnitude = double(mantissa) / powers[fraction];
        value = negative ? -magnitude : magnitude;
        return k;
    }
    // The long way copies the prefix, sign included, as ASCII; a prefix of 64 characters or more
    // gives 0, and from_chars must consume all of it (the overflowed mantissa is not used).
    char digits[64];
    if (k >= int(sizeof(digits)))
        return 0;
    for (int i = 0; i < k; ++i)
        digits[i] = char(text[i].unicode());
    const std::from_chars_result result = std::from_chars(digits, digits + k, value);
    return result.ec == std::errc() && result.ptr == digits + k ? k : 0;
}

double OfdHelper::ReadDouble(QStringView text)
{
    double value = 0;
    if (readPlainDecimal(text, value))
        return value;
    return QString::fromRawData(text.data(), int(text.size())).toDouble();
}

float OfdHelper::ReadFloat(QStringView text)
{
    // QString::toFloat narrows its double; only out of the float range does
    // it do more, and such numbers go to it.
    double value = 0;
    // Zero and normal float magnitudes narrow directly; subnormal or too large values go to
    // toFloat.
    if (readPlainDecimal(text, value)
        && (value == 0 || (std::fabs(value) >= double(std::numeric_limits<float>::min())
                           && std::fabs(value) <= double(std::numeric_limits<float>::max()))))
        return float(value);
    return QString::fromRawData(text.data(), int(text.size())).toFloat();
}

QString OfdHelper::NumberText(double value)
{
    // Six significant digits in 'g' form, so 1234567 is written as "1.23457e+06" and 0.5 as "0.5".
    return QString::number(value, 'g', 6);
}

QString OfdHelper::NumberListText(const QList<double>& values)
{
    QStringList parts;
    parts.reserve(values.size());
    for (double v : values)
        parts.append(NumberText(v));
    return parts.join(Separator);
}

// Exactly four tokens, x y width height read as floats; any other count gives an empty rectangle
// at the origin.
QRectF OfdHelper::PasrseRect(const QString& text)
{
    TokenRefs tokens;
    splitRefs(text, tokens);
    if (tokens.size() != 4)
        return QRectF(0, 0, 0, 0);
    return QRectF(ReadFloat(tokens[0]), ReadFloat(tokens[1]), ReadFloat(tokens[2]), ReadFloat(tokens[3]));
}

QSharedPointer<QRectF> OfdHelper::PasrseRect2(const QString& text)
{
    return QSharedPointer<QRectF>::create(PasrseRect(text));
}

bool OfdHelper::IsFiniteRect(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height());
}

QString OfdHelper::GetBoundary(const QRectF& rect)
{
    return NumberListText({rect.x(), rect.y(), rect.width(), rect.height()});
}

// Empty text gives def; every other text but a case-insensitive "true" gives false, "1" included.
bool OfdHelper::ParseBoolAttr(const QString& text, bool def)
{
    if (text.isEmpty())
        return def;
    return text.compare(TextTrue, Qt::CaseInsensitive) == 0;
}

float OfdHelper::StringToFloat(const QString& text)
{
    return text.toFloat();
}

int OfdHelper::StringToInt(const QString& text)
{
    return text.toInt(nullptr, 10);
}

// Only whole non-negative numbers count, capped at 255: "128" gives 128, "300" gives 255, and
// "1.5", "-1" or "abc" give opaque 255.
int OfdHelper::ParseAlpha(const QString& text)
{
    // Absent on most objects.
    if (text.isEmpty())
        return 255;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value != std::floor(value))
        return 255;
    return value > 255 ? 255 : int(value);
}

// Any number of tokens is handed to SetValue; only text with no token fails, and an unreadable
// token reads as 0.
bool OfdHelper::GetCTMFromText(const QString& text, OfdTypeCTM& ctm)
{
    TokenRefs tokens;
    splitRefs(text, tokens);
    if (tokens.isEmpty())
        return false;
    QList<double> values;
    values.reserve(tokens.size());
    for (const QStringRef& token : tokens)
        values.append(ReadDouble(token));
    ctm.SetValue(values);
    return true;
}

// A "#" token is read as hexadecimal, so "#FF" is 255; each token appends one value to what values
// already holds, and the count of tokens is returned.
int OfdHelper::ParseColorValue(const QString& text, QList<float>& values)
{
    TokenRefs tokens;
    splitRefs(text, tokens);
    values.reserve(values.size() + tokens.size());
    for (const QStringRef& token : tokens) {
        if (token.startsWith(QLatin1Char('#')))
            values.append(float(token.mid(1).toUInt(nullptr, 16)));
        else
            values.append(ReadFloat(token));
    }
    return tokens.size();
}

// Example: "1 g 3 2 5" gives 1, 2, 2, 2, 5. Repeated values together stay within MaxDeltaValues: a
// run that would pass it is dropped whole. A trailing "g" or count with no value adds nothing. The
// count of tokens is returned, not of values added.
int OfdHelper::ParseDeltaDoubleValue(const QString& text, QList<double>& values)
{
    TokenRefs tokens;
    splitRefs(text, tokens);
    // The offsets gather here first, so that the list grows once, to its size.
    QVarLengthArray<double, 256> read;
    // 0 plain, 1 expecting the count, 2 expecting the value.
    int state = 0;
    qint64 count = 0;
    qint64 expanded = 0;
    for (const QStringRef& token : tokens) {
        if (token == RepeatMarker) {
            state = 1;
            continue;
        }
        const double number = ReadDouble(token);
        if (state == 0) {
            read.append(number);
        } else if (state == 1) {
            // Truncated toward zero; limited before the cast so any count stays defined.
            if (!(number >= 1))
                count = 0;
            else if (number > double(MaxDeltaValues))
                count = qint64(MaxDeltaValues) + 1;
            else
                count = qint64(number);
            state = 2;
        } else {
            if (count > 0 && expanded + count <= MaxDeltaValues) {
                for (qint64 k = 0; k < count; ++k)
                    read.append(number);
                expanded += count;
            } else if (count > 0) {
                qCDebug(lcModel) << "OfdHelper: repetition run too long, skipped";
            }
            state = 0;
        }
    }
    values.reserve(values.size() + int(read.size()));
    for (double number : qAsConst(read))
        values.append(number);
    return tokens.size();
}

QColor OfdHelper::CreateDefaultColor()
{
    return QColor(Qt::black);
}

QSharedPointer<QBrush> OfdHelper::CreateDefaultBrush()
{
    QSharedPointer<QBrush> brush = QSharedPointer<QBrush>::create();
    brush->setColor(CreateDefaultColor());
    return brush;
}

// The values are scaled by the space first when it asks for that; both paths end in the list-based
// overload.
QColor OfdHelper::CreateQColor(const OfdTypeFillColor& color, const OfdTypeColorSpace& space)
{
    if (!space.IsNeedAdjustColorValue())
        return CreateQColor(color.Value, space, color.Alpha);
    QList<float> scaled;
    space.AdjustColorValue(color.Value, scaled);
    return CreateQColor(scaled, space, color.Alpha);
}

// Negative and NaN components become 0 (NaN > 0 is false), large ones 255; the caller's int cast
// then truncates, so 127.9 gives 127.
float OfdHelper::BoundColorComponent(float value)
{
    return value > 0 ? qMin(value, 255.0f) : 0.0f;
}

QColor OfdHelper::CreateQColor(const QList<float>& values, const OfdTypeColorSpace& space,
                               int alpha)
{
    // Held to the range before any conversion: a component past the range
    // of int (3e9, 1e39) has no int to be.
    int r = 0;
    int g = 0;
    int b = 0;
    // The count must match the space, 3 for RGB, 1 for gray and 4 for CMYK; any other pairing is
    // black.
    if (space.IsRGB() && values.size() == 3) {
        r = int(BoundColorComponent(values[0]));
        g = int(BoundColorComponent(values[1]));
        b = int(BoundColorComponent(values[2]));
    } else if (space.IsGRAY() && values.size() == 1) {
        r = g = b = int(BoundColorComponent(values[0]));
    } else if (space.IsCMYK() && values.size() == 4) {
        float fr = 0;
        float fg = 0;
        float fb = 0;
        QtHelper::CMYK2RGB(BoundColorComponent(values[0]), BoundColorComponent(values[1]),
                           BoundColorComponent(values[2]), BoundColorComponent(values[3]), fr, fg, fb);
        r = int(fr);
        g = int(fg);
        b = int(fb);
    } else {
        return CreateDefaultColor();
    }
    QColor result;
    result.setRgb(r, g, b, 255);
    result.setAlpha(alpha);
    return result;
}

// Empty bytes or a package that fails to open give 0 pages; documentIndex picks the document
// before the pages are counted, and the shared reader lives as long as the manager holds it.
int OfdHelper::GetOfdFileCount(QByteArray bytes, int documentIndex)
{
    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    if (bytes.isEmpty() || !reader->Open(bytes))
        return 0;
    QSharedPointer<OfdFileManage> document = QSharedPointer<OfdFileManage>::create();
    document->SetCurrentFileIndex(documentIndex);
    document->SetFileReader(reader);
    return document->ParsePageCount();
}

// The whole file is read; an empty or unreadable file counts 0 pages.
int OfdHelper::GetOfdFileCount(QString path, int documentIndex)
{
    const QByteArray bytes = QtHelper::FileReadAllByte(path);
    return bytes.isEmpty() ? 0 : GetOfdFileCount(bytes, documentIndex);
}
