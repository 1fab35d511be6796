#ifndef OFDTYPETEXTCODE_H
#define OFDTYPETEXTCODE_H

#include "ofd/model/xmlnode.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVector>

#include <climits>
#include <functional>

// Offsets written back as text, 6 significant digits each, no repetition runs.
QString GetTextDeltaList(const QList<double>& values);

// One "TextCode" of a text object: a start point, the characters (one per
// UTF-16 unit) and the offsets between consecutive characters, in mm. White
// space around line breaks is the writer's XML layout: dropped at the ends
// of the text, one space inside it. A character beyond the basic plane is
// two units (a surrogate pair) and takes one offset, its second unit
// standing where its first does; unless the offsets are exactly one per
// unit, as some writers give them, which step over both units.
class OfdTypeTextCode
{
public:
    OfdTypeTextCode();
    ~OfdTypeTextCode();

    void ParseXml(const QSharedPointer<XmlNode>& node);
    void SetTextCodeIndex(int index) { textCodeIndex = index; }
    // Where the previous TextCode of the text object ended.
    void SetPrePostion(double x, double y);

    int GetCharCount() const { return text.size(); }
    // X and Y advanced by all offsets.
    void GetLastPostion(double& x, double& y) const;
    // Character i and its position. x and y hold the previous character's
    // position on entry; character 0 starts at X, Y. An offset list shorter
    // than the text repeats its last value. Always true.
    bool GetChar(int i, QChar& ch, double& x, double& y) const;
    // The offsets step once for a surrogate pair: the unit at i is the
    // second half of one and takes no offset.
    bool TakesNoOffset(int i) const
    {
        return offsetPerCharacter && i > 0 && text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate();
    }
    // The offsets as text; a TextCode after the first starts with the step
    // from the previous TextCode's end to its own start.
    QString GetTextDeltaX() const;
    QString GetTextDeltaY() const;

    QString GetText() const { return text; }
    double GetX() const { return X; }
    double GetY() const { return Y; }
    const QList<double>& GetDeltaX() const { return DeltaX; }
    const QList<double>& GetDeltaY() const { return DeltaY; }
    // Whether X, Y, every offset and where they lead are numbers in pixels.
    bool IsFinite() const { return finite; }

private:
    QString text;
    double X = 0;
    double Y = 0;
    QList<double> DeltaX;
    QList<double> DeltaY;
    int textCodeIndex = 0;
    // The text holds a surrogate pair, and the offsets are not one per unit.
    bool offsetPerCharacter = false;
    double preX = 0;
    double preY = 0;
    bool finite = true;
};

class OfdTypeCGTransform;
class OfdTypeCGTransformManage;

// How the characters of a run that one CGTransform draws with another
// number of glyphs share its glyphs, and where the glyphs stand.
struct OfdGlyphRunLayout
{
    // For each character of the run, the first of the glyphs that draw it
    // (indices into the run's glyphs, never decreasing): character k is
    // drawn by the glyphs from its first up to the next character's first,
    // at least one; the last character by the rest.
    QVector<int> firstGlyphs;
    // Where the file places each glyph, in mm; empty when its offsets step
    // from character to character (the glyphs then follow each other by
    // their advances from the first character's position).
    QVector<QPointF> places;

    // The glyphs of character k: first, and one past the last; and how
    // many characters start at that first glyph (sharers, more than one
    // for a ligature) and which of them k is (share).
    void GlyphsOf(int k, int glyphCount, int& first, int& end, int& share, int& sharers) const;
};

// All TextCodes of one text object, in document order, answering for each
// character of the object what it is and where it stands.
class OfdTypeTextCodeManage
{
public:
    OfdTypeTextCodeManage();
    ~OfdTypeTextCodeManage();

    // Called once per "TextCode" child, in document order.
    void ParseXml(const QSharedPointer<XmlNode>& node);
    int GetCharCount() const;
    // Character i of the whole object; false past the last TextCode.
    bool GetChar(int i, QChar& ch, double& x, double& y) const;
    QString GetText() const;
    // The whole object as one run of offsets from the first TextCode's start.
    QString GetTextDeltaX() const;
    QString GetTextDeltaY() const;
    float GetStartX() const;
    float GetStartY() const;
    int GetTextCodeCount() const { return textCodes.size(); }
    // Whether every TextCode so far IsFinite.
    bool IsFinite() const { return finite; }
    const OfdTypeTextCode& GetTextCode(int i) const { return textCodes.at(i); }
    // The position of every character, in mm, in character order, at most
    // limit characters, the first ones. A TextCode's offsets step from
    // character to character when it has one per character (or none).
    // Otherwise, when a run of characters that one CGTransform draws with
    // a different number of glyphs (a ligature, a character of two glyphs,
    // a line whose glyph list is short of its count) starts in it, they
    // step from glyph to glyph, as converters write them: each glyph of the
    // run gets a place of its own and each character stands at its first
    // glyph. runs, when given, receives the layout of every such run by its
    // first character; glyphOf, when given, is the font's character map
    // (-1 for none), by which the run's characters find their glyphs.
    void GetCharPositions(const OfdTypeCGTransformManage* transforms, QVector<QPointF>& out,
                          int limit = INT_MAX, QHash<int, OfdGlyphRunLayout>* runs = nullptr,
                          const std::function<int(uint)>& glyphOf = std::function<int(uint)>()) const;

private:
    QString JoinDeltas(QString (OfdTypeTextCode::*deltas)() const) const;

    // Held inline: nearly every text object has one TextCode, and a page can
    // hold a hundred thousand text objects.
    QVarLengthArray<OfdTypeTextCode, 1> textCodes;
    bool finite = true;
};

// One "CGTransform": the glyphs of the embedded font that draw a run of
// characters. It covers CodeCount characters of the whole text object from
// CodePosition on (counting across its TextCodes) with GlyphCount glyphs.
class OfdTypeCGTransform
{
public:
    void ParseXml(const QSharedPointer<XmlNode>& node);

    // The first character covered; 0 when CodePosition is absent or not a
    // number.
    int GetCodePosition() const;
    // The number of characters covered. Without a CodeCount the element
    // covers one character per glyph, as single-element files expect.
    int GetCodeCount() const;
    // The glyph indices: the first GlyphCount entries of "Glyphs" (an entry
    // that is not a number reads 0); empty when GlyphCount is not above 0.
    const QList<int>& GetGlyphs() const { return glyphs; }
    // Characters and glyphs correspond one to one.
    bool IsOneToOne() const { return GetCodeCount() == glyphs.size(); }
    // For each of the run's characters (text: as many as the object has
    // from CodePosition on, at most CodeCount), the first of its glyphs
    // (OfdGlyphRunLayout::firstGlyphs). Characters whose glyph the font's
    // character map (glyphOf, -1 for none) gives as the next of the run
    // take it one to one; between such, and without a map, characters and
    // glyphs share out evenly.
    QVector<int> FirstGlyphs(const QString& text, const std::function<int(uint)>& glyphOf) const;
    bool Covers(int i) const;
    // Glyph of character i of the text object, or -1: its own glyph when
    // the run maps one to one, else the run's first glyph for the run's
    // first character and -1 for the others.
    int GetGlyphIndex(int i) const;

    QString glyphText;
    QString CodePosition;
    int CodeCount = 0;
    int GlyphCount = 0;
    QStringList glyphList;

private:
    QList<int> glyphs;
};

// Every "CGTransform" of one text object, in document order. A character
// covered by none is drawn through the font's own character map.
class OfdTypeCGTransformManage
{
public:
    // Called once per "CGTransform" child, in document order.
    void ParseXml(const QSharedPointer<XmlNode>& node);
    bool IsEmpty() const { return transforms.isEmpty(); }
    // Makes the lookups for characters 0 to characters - 1 take constant
    // time instead of a walk of every element (an object may have one per
    // character); the index lasts until the next ParseXml.
    void PrepareLookup(int characters) const;
    const QList<QSharedPointer<OfdTypeCGTransform> >& GetCGTransforms() const { return transforms; }

    // The glyphs of character i. False when no CGTransform covers it (the
    // first one that does answers). Where characters and glyphs do not
    // correspond one to one (a ligature, a character made of several
    // glyphs) the run's first character answers all of its glyphs and the
    // run's other characters answer true with no glyph (GetCharPositions
    // places them).
    bool GetGlyphs(int i, QList<int>& out) const;
    // Character i belongs to such a run and is not its first character.
    bool IsClusterTail(int i) const;
    // The CGTransform of such a run that covers character i; null when the
    // character is drawn one glyph to one character, or by none.
    const OfdTypeCGTransform* GetRun(int i) const;
    // The glyph index of the first CGTransform that covers character i
    // (the first glyph GetGlyphs gives), or -1.
    int GetGlyphIndex(int i) const;
    // The "Glyphs" texts of all elements, joined by single spaces.
    QString GetGlyphText() const;
    // The glyphs of all elements.
    int GetGlyphCount() const;

private:
    const OfdTypeCGTransform* Find(int i) const;

    QList<QSharedPointer<OfdTypeCGTransform> > transforms;
    // From PrepareLookup: for each character, the index of the first element
    // covering it, or -1.
    mutable QVector<int> firstCover;
};

#endif // OFDTYPETEXTCODE_H
