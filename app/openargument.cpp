#include "app/openargument.h"

#include <QFileInfo>
#include <QUrl>

OpenArgument OpenArgument::Parse(const QStringList& arguments)
{
    OpenArgument result;
    QString argument = arguments.value(1);
    argument.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (argument.isEmpty())
        return result;

    if (argument.startsWith(QLatin1String("tavro://"), Qt::CaseInsensitive)) {
        result.kind = TavroUrl;
        result.text = argument;
        return result;
    }

    result.kind = LocalFile;
    if (argument.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) {
        result.text = QUrl::fromPercentEncoding(argument.mid(7).toUtf8());
        return result;
    }
    // A plain path is taken as it stands when a file is there: names may
    // hold "%" of their own. Otherwise it may come percent-encoded.
    result.text = QFileInfo::exists(argument) ? argument : QUrl::fromPercentEncoding(argument.toUtf8());
    return result;
}
