#ifndef OFDTYPETEXTCODE_H
#define OFDTYPETEXTCODE_H

#include "ofd/model/xmlnode.h"

#include <QChar>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

// Offsets written back as text, 6 significant digits each, no repetition runs.
QString GetTextDeltaList(const QList<double>& values);

// One "TextCode" of a text object: a start point, the characters (one per
// UTF-16 unit) and the offsets between consecutive characters, in mm.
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
    bool GetChar(int i, QChar& ch, double& x, double& y, int shift) const;
    // The offsets as text; a TextCode after the first starts with the step
    // from the previous TextCode's end to its own start.
    QString GetTextDeltaX() const;
    QString GetTextDeltaY() const;

    QString GetText() const { return text; }
    double GetX() const { return X; }
    double GetY() const { return Y; }
    const QList<double>& GetDeltaX() const { return DeltaX; }
    const QList<double>& GetDeltaY() const { return DeltaY; }

private:
    QString text;
    double X = 0;
    double Y = 0;
    QList<double> DeltaX;
    QList<double> DeltaY;
    int textCodeIndex = 0;
    double preX = 0;
    double preY = 0;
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
    bool GetChar(int i, QChar& ch, double& x, double& y, int shift) const;
    QString GetText() const;
    // The whole object as one run of offsets from the first TextCode's start.
    QString GetTextDeltaX() const;
    QString GetTextDeltaY() const;
    float GetStartX() const;
    float GetStartY() const;
    const QList<QSharedPointer<OfdTypeTextCode> >& GetTextCodes() const { return textCodes; }

private:
    QString JoinDeltas(QString (OfdTypeTextCode::*deltas)() const) const;

    QList<QSharedPointer<OfdTypeTextCode> > textCodes;
};

// One "CGTransform": which glyphs of the embedded font draw the characters.
// Entry i of the glyph list serves character i of the whole text object.
class OfdTypeCGTransform
{
public:
    // A later element replaces the counts and position, the glyph text when
    // it has "Glyphs", and the glyph list only when its GlyphCount is above 0.
    void ParseXml(const QSharedPointer<XmlNode>& node);
    // Glyph of character i, or -1.
    int GetGlyphIndex(int i) const;

    QString glyphText;
    QString CodePosition;
    int CodeCount = 0;
    int GlyphCount = 0;
    QStringList glyphList;
};

#endif // OFDTYPETEXTCODE_H
