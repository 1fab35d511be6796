#ifndef FONTMAPPING_H
#define FONTMAPPING_H

#include <QString>

// Documents name Windows fonts ("宋体", "SimHei", "Arial", ...) that a Debian
// desktop does not have. fontconfig alone maps most of them to DejaVu, and
// Han characters then fall back to whichever CJK face sorts first, often
// the Japanese one. This is the one table that maps those names to the
// installed faces: Song and FangSong to Noto Serif CJK SC, Hei and YaHei to
// Noto Sans CJK SC, Kai to AR PL UKai CN, the Latin faces to Liberation
// (DejaVu when Liberation is missing).
class FontMapping
{
public:
    // Puts the table into Qt's font substitutions and makes fontconfig rank
    // Simplified Chinese faces first when Qt falls back for Han characters
    // (FC_LANG, unless the environment already sets it). Call once at start,
    // before the first text is measured or drawn: main before it makes the
    // application object, tests in initTestCase. Calling it again is harmless.
    static void Install();

    // True when the table maps this family name (case-insensitive).
    static bool IsMappedName(const QString& family);

    // True when Qt draws text of this family in a face chosen for it: the
    // table maps the name, or a face of that name is installed or aliased.
    // Asked once per name.
    static bool IsKnownFamily(const QString& family);

    // A font a document names without its file, as producers write the
    // name: the family to ask Qt for and the style the name carries.
    struct NamedFace
    {
        QString family;
        bool bold = false;
        bool italic = false;
    };
    // Reads "TimesNewRomanPS-BoldItalicMT", "Arial Bold", "微软雅黑,Bold" or
    // "ABCDEE+KaiTi" as a known family and a style: a subset prefix of six
    // capitals is dropped, then the PostScript endings "PS" and "MT" and
    // style endings after a space, comma or hyphen ("Bold", "Italic",
    // "BoldItalic", "Regular", "Light"…, any case), until what is left is a
    // known family, compared without regard to case or spaces. A known name,
    // and one with no known family in it, comes back as it is, plain. At
    // most two names are asked of the font database, however many words
    // the name has.
    static NamedFace ReadFaceName(const QString& name);
    // How many names have been asked of the font database (a fontconfig
    // substitution each) so far.
    static int GetLookUpCount();

    // The family text is drawn in when an embedded font file cannot be used;
    // the table maps it to the Song face.
    static QString FallbackFamily();

    // Wingdings and Symbol keep their signs at private-use code points
    // (U+F020 to U+F0FF) that no installed face draws. For a character of
    // such a family drawn without the font's own file: the Unicode sign it
    // stands for (U+F06C in Wingdings is "●"), or ucs4 unchanged when the
    // family is another or the table has no equivalent.
    static uint SymbolCharacter(const QString& family, uint ucs4);
    // True for the families SymbolCharacter maps (case-insensitive).
    static bool IsSymbolFamily(const QString& family);
};

#endif // FONTMAPPING_H
