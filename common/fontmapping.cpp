#include "common/fontmapping.h"

#include <QFont>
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
    };
    return groups;
}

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

QString FontMapping::FallbackFamily()
{
    return QStringLiteral("Simsun");
}
