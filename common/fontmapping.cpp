#include "common/fontmapping.h"

#include <QAtomicInt>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

namespace {

struct FontGroup
{
    // Installed faces in order of preference; Qt takes the first it has.
    QStringList faces;
    QStringList names;
};

const QStringList SongFaces = {QStringLiteral("Noto Serif CJK SC"),
                               QStringLiteral("Noto Sans CJK SC")};
const QStringList HeiFaces = {QStringLiteral("Noto Sans CJK SC"),
                              QStringLiteral("Noto Serif CJK SC")};
const QStringList KaiFaces = {QStringLiteral("AR PL UKai CN"), QStringLiteral("Noto Serif CJK SC")};

const QList<FontGroup>& table()
{
    static const QList<FontGroup> groups = {
        {SongFaces,
         {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("新宋体"),
          QStringLiteral("NSimSun"), QStringLiteral("SimSun-ExtB"), QStringLiteral("华文宋体"),
          QStringLiteral("STSong"), QStringLiteral("华文中宋"), QStringLiteral("STZhongsong"),
          QStringLiteral("方正小标宋简体"), QStringLiteral("方正小标宋_GBK"),
          QStringLiteral("FZXiaoBiaoSong-B05S"), QStringLiteral("方正书宋简体"),
          QStringLiteral("方正书宋_GBK")}},
        // No Debian package has a FangSong face that covers GB2312 (cwTeX
        // FangSong lacks about a third of the simplified characters), so
        // FangSong shares the Song face.
        {SongFaces,
         {QStringLiteral("仿宋"), QStringLiteral("FangSong"), QStringLiteral("仿宋_GB2312"),
          QStringLiteral("FangSong_GB2312"), QStringLiteral("华文仿宋"),
          QStringLiteral("STFangsong"), QStringLiteral("方正仿宋简体"),
          QStringLiteral("方正仿宋_GBK")}},
        {HeiFaces,
         {QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("微软雅黑"),
          QStringLiteral("Microsoft YaHei"), QStringLiteral("Microsoft YaHei UI"),
          QStringLiteral("华文黑体"), QStringLiteral("STHeiti"), QStringLiteral("等线"),
          QStringLiteral("DengXian"), QStringLiteral("方正黑体简体"),
          QStringLiteral("方正黑体_GBK")}},
        {KaiFaces,
         {QStringLiteral("楷体"), QStringLiteral("KaiTi"), QStringLiteral("楷体_GB2312"),
          QStringLiteral("KaiTi_GB2312"), QStringLiteral("华文楷体"), QStringLiteral("STKaiti"),
          QStringLiteral("方正楷体简体"), QStringLiteral("方正楷体_GBK")}},
        {{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")},
         {QStringLiteral("Times New Roman"), QStringLiteral("Times"), QStringLiteral("Cambria")}},
        {{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")},
         {QStringLiteral("Arial"), QStringLiteral("Helvetica"), QStringLiteral("Calibri"),
          QStringLiteral("Verdana"), QStringLiteral("Tahoma"), QStringLiteral("Segoe UI")}},
        {{QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans"),
          QStringLiteral("DejaVu Sans")},
         {QStringLiteral("Arial Narrow")}},
        {{QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")},
         {QStringLiteral("Courier New"), QStringLiteral("Courier"), QStringLiteral("Consolas")}},
        // Symbol and Wingdings text reaches the painter with its signs put
        // at their Unicode places (SymbolCharacter). A symbol-encoded face
        // such as URW's Standard Symbols, which fontconfig gives for
        // "Symbol", has no Unicode map for them and would draw boxes.
        {{QStringLiteral("DejaVu Sans")},
         {QStringLiteral("Symbol"), QStringLiteral("Wingdings")}},
    };
    return groups;
}

// Where the signs of the Windows symbol fonts sit in Unicode, by their
// position in the font (the private-use code point minus U+F000). The
// Symbol font follows the PostScript Symbol encoding.
const QHash<uint, uint>& symbolTable()
{
    static const QHash<uint, uint> table = {
        {0x20, 0x0020}, {0x21, 0x0021}, {0x22, 0x2200}, {0x23, 0x0023}, {0x24, 0x2203},
        {0x25, 0x0025}, {0x26, 0x0026}, {0x27, 0x220B}, {0x28, 0x0028}, {0x29, 0x0029},
        {0x2A, 0x2217}, {0x2B, 0x002B}, {0x2C, 0x002C}, {0x2D, 0x2212}, {0x2E, 0x002E},
        {0x2F, 0x002F}, {0x30, 0x0030}, {0x31, 0x0031}, {0x32, 0x0032}, {0x33, 0x0033},
        {0x34, 0x0034}, {0x35, 0x0035}, {0x36, 0x0036}, {0x37, 0x0037}, {0x38, 0x0038},
        {0x39, 0x0039}, {0x3A, 0x003A}, {0x3B, 0x003B}, {0x3C, 0x003C}, {0x3D, 0x003D},
        {0x3E, 0x003E}, {0x3F, 0x003F}, {0x40, 0x2245}, {0x41, 0x0391}, {0x42, 0x0392},
        {0x43, 0x03A7}, {0x44, 0x0394}, {0x45, 0x0395}, {0x46, 0x03A6}, {0x47, 0x0393},
        {0x48, 0x0397}, {0x49, 0x0399}, {0x4A, 0x03D1}, {0x4B, 0x039A}, {0x4C, 0x039B},
        {0x4D, 0x039C}, {0x4E, 0x039D}, {0x4F, 0x039F}, {0x50, 0x03A0}, {0x51, 0x0398},
        {0x52, 0x03A1}, {0x53, 0x03A3}, {0x54, 0x03A4}, {0x55, 0x03A5}, {0x56, 0x03C2},
        {0x57, 0x03A9}, {0x58, 0x039E}, {0x59, 0x03A8}, {0x5A, 0x0396}, {0x5B, 0x005B},
        {0x5C, 0x2234}, {0x5D, 0x005D}, {0x5E, 0x22A5}, {0x5F, 0x005F}, {0x60, 0x203E},
        {0x61, 0x03B1}, {0x62, 0x03B2}, {0x63, 0x03C7}, {0x64, 0x03B4}, {0x65, 0x03B5},
        {0x66, 0x03C6}, {0x67, 0x03B3}, {0x68, 0x03B7}, {0x69, 0x03B9}, {0x6A, 0x03D5},
        {0x6B, 0x03BA}, {0x6C, 0x03BB}, {0x6D, 0x03BC}, {0x6E, 0x03BD}, {0x6F, 0x03BF},
        {0x70, 0x03C0}, {0x71, 0x03B8}, {0x72, 0x03C1}, {0x73, 0x03C3}, {0x74, 0x03C4},
        {0x75, 0x03C5}, {0x76, 0x03D6}, {0x77, 0x03C9}, {0x78, 0x03BE}, {0x79, 0x03C8},
        {0x7A, 0x03B6}, {0x7B, 0x007B}, {0x7C, 0x007C}, {0x7D, 0x007D}, {0x7E, 0x223C},
        {0xA0, 0x20AC}, {0xA1, 0x03D2}, {0xA2, 0x2032}, {0xA3, 0x2264}, {0xA4, 0x2044},
        {0xA5, 0x221E}, {0xA6, 0x0192}, {0xA7, 0x2663}, {0xA8, 0x2666}, {0xA9, 0x2665},
        {0xAA, 0x2660}, {0xAB, 0x2194}, {0xAC, 0x2190}, {0xAD, 0x2191}, {0xAE, 0x2192},
        {0xAF, 0x2193}, {0xB0, 0x00B0}, {0xB1, 0x00B1}, {0xB2, 0x2033}, {0xB3, 0x2265},
        {0xB4, 0x00D7}, {0xB5, 0x221D}, {0xB6, 0x2202}, {0xB7, 0x2022}, {0xB8, 0x00F7},
        {0xB9, 0x2260}, {0xBA, 0x2261}, {0xBB, 0x2248}, {0xBC, 0x2026}, {0xBD, 0x23D0},
        {0xBE, 0x23AF}, {0xBF, 0x21B5}, {0xC0, 0x2135}, {0xC1, 0x2111}, {0xC2, 0x211C},
        {0xC3, 0x2118}, {0xC4, 0x2297}, {0xC5, 0x2295}, {0xC6, 0x2205}, {0xC7, 0x2229},
        {0xC8, 0x222A}, {0xC9, 0x2283}, {0xCA, 0x2287}, {0xCB, 0x2284}, {0xCC, 0x2282},
        {0xCD, 0x2286}, {0xCE, 0x2208}, {0xCF, 0x2209}, {0xD0, 0x2220}, {0xD1, 0x2207},
        {0xD2, 0x00AE}, {0xD3, 0x00A9}, {0xD4, 0x2122}, {0xD5, 0x220F}, {0xD6, 0x221A},
        {0xD7, 0x22C5}, {0xD8, 0x00AC}, {0xD9, 0x2227}, {0xDA, 0x2228}, {0xDB, 0x21D4},
        {0xDC, 0x21D0}, {0xDD, 0x21D1}, {0xDE, 0x21D2}, {0xDF, 0x21D3}, {0xE0, 0x25CA},
        {0xE1, 0x27E8}, {0xE2, 0x00AE}, {0xE3, 0x00A9}, {0xE4, 0x2122}, {0xE5, 0x2211},
        {0xE6, 0x239B}, {0xE7, 0x239C}, {0xE8, 0x239D}, {0xE9, 0x23A1}, {0xEA, 0x23A2},
        {0xEB, 0x23A3}, {0xEC, 0x23A7}, {0xED, 0x23A8}, {0xEE, 0x23A9}, {0xEF, 0x23AA},
        {0xF1, 0x27E9}, {0xF2, 0x222B}, {0xF3, 0x2320}, {0xF4, 0x23AE}, {0xF5, 0x2321},
        {0xF6, 0x239E}, {0xF7, 0x239F}, {0xF8, 0x23A0}, {0xF9, 0x23A4}, {0xFA, 0x23A5},
        {0xFB, 0x23A6}, {0xFC, 0x23AB}, {0xFD, 0x23AC}, {0xFE, 0x23AD},
    };
    return table;
}

// Wingdings: the signs lists and forms use, by the same positions; its
// pictures that few installed faces draw are left out.
const QHash<uint, uint>& wingdingsTable()
{
    static const QHash<uint, uint> table = {
        {0x20, 0x0020}, {0x22, 0x2702}, {0x23, 0x2701}, {0x28, 0x260E}, {0x29, 0x2706},
        {0x2A, 0x2709}, {0x36, 0x231B}, {0x37, 0x2328}, {0x3E, 0x2707}, {0x3F, 0x270D},
        {0x41, 0x270C}, {0x45, 0x261C}, {0x46, 0x261E}, {0x47, 0x261D}, {0x48, 0x261F},
        {0x4A, 0x263A}, {0x4C, 0x2639}, {0x4E, 0x2620}, {0x51, 0x2708}, {0x52, 0x263C},
        {0x54, 0x2744}, {0x56, 0x271E}, {0x58, 0x2720}, {0x59, 0x2721}, {0x5A, 0x262A},
        {0x5B, 0x262F}, {0x5C, 0x0950}, {0x5D, 0x2638}, {0x5E, 0x2648}, {0x5F, 0x2649},
        {0x60, 0x264A}, {0x61, 0x264B}, {0x62, 0x264C}, {0x63, 0x264D}, {0x64, 0x264E},
        {0x65, 0x264F}, {0x66, 0x2650}, {0x67, 0x2651}, {0x68, 0x2652}, {0x69, 0x2653},
        {0x6C, 0x25CF}, {0x6D, 0x274D}, {0x6E, 0x25A0}, {0x6F, 0x25A1}, {0x70, 0x25FB},
        {0x71, 0x2751}, {0x72, 0x2752}, {0x73, 0x2B27}, {0x74, 0x29EB}, {0x75, 0x25C6},
        {0x76, 0x2756}, {0x77, 0x2B25}, {0x78, 0x2327}, {0x7A, 0x2318}, {0x80, 0x24EA},
        {0x81, 0x2460}, {0x82, 0x2461}, {0x83, 0x2462}, {0x84, 0x2463}, {0x85, 0x2464},
        {0x86, 0x2465}, {0x87, 0x2466}, {0x88, 0x2467}, {0x89, 0x2468}, {0x8A, 0x2469},
        {0x8B, 0x24FF}, {0x8C, 0x2776}, {0x8D, 0x2777}, {0x8E, 0x2778}, {0x8F, 0x2779},
        {0x90, 0x277A}, {0x91, 0x277B}, {0x92, 0x277C}, {0x93, 0x277D}, {0x94, 0x277E},
        {0x95, 0x277F}, {0x9E, 0x00B7}, {0x9F, 0x2022}, {0xA0, 0x25AA}, {0xA1, 0x25CB},
        {0xA4, 0x25C9}, {0xA5, 0x25CE}, {0xA7, 0x25AA}, {0xA8, 0x25FB}, {0xAA, 0x2726},
        {0xAB, 0x2605}, {0xAC, 0x2736}, {0xAD, 0x2734}, {0xAE, 0x2739}, {0xAF, 0x2735},
        {0xB1, 0x2316}, {0xB3, 0x2311}, {0xB5, 0x272A}, {0xB6, 0x2730}, {0xD5, 0x232B},
        {0xD6, 0x2326}, {0xD8, 0x27A2}, {0xDF, 0x2190}, {0xE0, 0x2192}, {0xE1, 0x2191},
        {0xE2, 0x2193}, {0xE3, 0x2196}, {0xE4, 0x2197}, {0xE5, 0x2199}, {0xE6, 0x2198},
        {0xE7, 0x2190}, {0xE8, 0x2794}, {0xE9, 0x2191}, {0xEA, 0x2193}, {0xEB, 0x2196},
        {0xEC, 0x2197}, {0xED, 0x2199}, {0xEE, 0x2198}, {0xEF, 0x21E6}, {0xF0, 0x21E8},
        {0xF1, 0x21E7}, {0xF2, 0x21E9}, {0xF3, 0x2B04}, {0xF4, 0x21F3}, {0xFB, 0x2717},
        {0xFC, 0x2713}, {0xFD, 0x2612}, {0xFE, 0x2611},
    };
    return table;
}

const QHash<uint, uint>* symbolFamilyTable(const QString& family)
{
    if (family.compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) == 0)
        return &wingdingsTable();
    if (family.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
        return &symbolTable();
    return nullptr;
}

// Names asked of the font database.
QAtomicInt lookUps;

// Names remembered by the lookups below, each with its answer; past this
// many a name is looked up again every time.
const int MaxRememberedNames = 4096;

// A family name as the names producers write are compared with it: case
// and spaces do not count ("TimesNewRoman" is "Times New Roman").
QString Folded(const QString& name)
{
    QString folded = name.toCaseFolded();
    folded.remove(QLatin1Char(' '));
    return folded;
}

struct StyleEnding
{
    QLatin1String word;
    bool bold;
    bool italic;
};

// The style words a name may end with, the longer before those they end
// with.
const StyleEnding StyleEndings[] = {
    {QLatin1String("BoldItalic"), true, true}, {QLatin1String("BoldOblique"), true, true},
    {QLatin1String("Bold"), true, false},      {QLatin1String("Italic"), false, true},
    {QLatin1String("Oblique"), false, true},   {QLatin1String("Regular"), false, false},
    {QLatin1String("Roman"), false, false},    {QLatin1String("Light"), false, false},
};

bool IsNameSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('-');
}

// Takes one ending off the name: a style word after a space, comma or
// hyphen (its style added to face), or the PostScript "MT" or "PS". False
// when the name has none.
bool DropEnding(QString& name, FontMapping::NamedFace& face)
{
    for (const StyleEnding& ending : StyleEndings) {
        const int at = name.size() - ending.word.size() - 1;
        if (at < 1 || !IsNameSeparator(name.at(at)) || !name.endsWith(ending.word, Qt::CaseInsensitive))
            continue;
        name.truncate(at);
        face.bold = face.bold || ending.bold;
        face.italic = face.italic || ending.italic;
        return true;
    }
    for (const QLatin1String ending : {QLatin1String("MT"), QLatin1String("PS")}) {
        if (name.size() <= ending.size() || !name.endsWith(ending))
            continue;
        name.chop(ending.size());
        while (!name.isEmpty() && IsNameSeparator(name.back()))
            name.chop(1);
        return true;
    }
    return false;
}

// Names of fonts and of fontconfig's aliases are short; a name longer than
// this and than every installed or mapped family is no family.
const int LongestAliasName = 64;

int LongestFamilyName(const QStringList& installed)
{
    int longest = LongestAliasName;
    for (const FontGroup& group : table()) {
        for (const QString& known : group.names)
            longest = qMax(longest, known.size());
    }
    for (const QString& family : installed)
        longest = qMax(longest, family.size());
    return longest;
}

// The table's names and the installed families by their folded names.
QHash<QString, QString> FamiliesByFolded(const QStringList& installed)
{
    QHash<QString, QString> byFolded;
    for (const FontGroup& group : table()) {
        for (const QString& known : group.names)
            byFolded.insert(Folded(known), known);
    }
    for (const QString& family : installed) {
        const QString folded = Folded(family);
        if (!byFolded.contains(folded))
            byFolded.insert(folded, family);
    }
    return byFolded;
}

FontMapping::NamedFace ReadName(const QString& name)
{
    FontMapping::NamedFace plain;
    plain.family = name;
    if (name.isEmpty())
        return plain;
    const QStringList installed = QFontDatabase().families();
    const int longest = LongestFamilyName(installed);
    if (name.size() <= longest && FontMapping::IsKnownFamily(name))
        return plain;

    static const QRegularExpression subsetPrefix(QStringLiteral("^[A-Z]{6}\\+"));
    QString rest = name.trimmed();
    rest.remove(subsetPrefix);
    // Each shorter name is compared with the table and the installed
    // families; only the name left when no ending remains is asked of the
    // font database as well (a fontconfig substitution, which knows its
    // aliases). A name of many style words thus costs one look-up, not one
    // per word.
    QHash<QString, QString> byFolded;
    FontMapping::NamedFace read;
    do {
        if (rest.isEmpty() || rest.size() > longest)
            continue;
        if (byFolded.isEmpty())
            byFolded = FamiliesByFolded(installed);
        const QString known = byFolded.value(Folded(rest));
        if (!known.isEmpty()) {
            // As written when only the letter case differs.
            read.family = known.compare(rest, Qt::CaseInsensitive) == 0 ? rest : known;
            return read;
        }
    } while (DropEnding(rest, read));
    if (rest.size() <= longest && FontMapping::IsKnownFamily(rest)) {
        read.family = rest;
        return read;
    }
    return plain;
}

// Answers per name, kept while there is room.
template <typename Answer>
class NameAnswers
{
public:
    template <typename Ask>
    Answer Get(const QString& name, Ask ask)
    {
        {
            QMutexLocker lock(&mutex);
            auto it = answers.constFind(name);
            if (it != answers.constEnd())
                return it.value();
        }
        // Asked unlocked: a lookup asks other names in turn.
        const Answer answer = ask(name);
        QMutexLocker lock(&mutex);
        if (answers.size() < MaxRememberedNames)
            answers.insert(name, answer);
        return answer;
    }

private:
    QMutex mutex;
    QHash<QString, Answer> answers;
};

} // namespace

void FontMapping::Install()
{
    // Qt asks fontconfig for Han fallbacks in the default language; outside a
    // Chinese locale that ranks the Japanese CJK faces first.
    if (qEnvironmentVariableIsEmpty("FC_LANG"))
        qputenv("FC_LANG", "zh-cn");

    for (const FontGroup& group : table()) {
        for (const QString& name : group.names)
            QFont::insertSubstitutions(name, group.faces);
    }
}

bool FontMapping::IsMappedName(const QString& family)
{
    for (const FontGroup& group : table()) {
        if (group.names.contains(family, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool FontMapping::IsKnownFamily(const QString& family)
{
    if (family.isEmpty())
        return false;
    static NameAnswers<bool> known;
    return known.Get(family, [](const QString& name) {
        if (IsMappedName(name))
            return true;
        lookUps.fetchAndAddRelaxed(1);
        return QFontDatabase().hasFamily(name);
    });
}

int FontMapping::GetLookUpCount()
{
    return lookUps.loadRelaxed();
}

FontMapping::NamedFace FontMapping::ReadFaceName(const QString& name)
{
    static NameAnswers<NamedFace> read;
    return read.Get(name, ReadName);
}

QString FontMapping::FallbackFamily()
{
    return QStringLiteral("Simsun");
}

uint FontMapping::SymbolCharacter(const QString& family, uint ucs4)
{
    const QHash<uint, uint>* table = symbolFamilyTable(family.trimmed());
    if (table == nullptr || ucs4 < 0xF020 || ucs4 > 0xF0FF)
        return ucs4;
    return table->value(ucs4 - 0xF000, ucs4);
}

bool FontMapping::IsSymbolFamily(const QString& family)
{
    return symbolFamilyTable(family.trimmed()) != nullptr;
}
