#include "app/openargument.h"
#include "app/urldocumentargs.h"

OpenArgument OpenArgument::Parse(const QStringList& arguments)
{
    OpenArgument result;
    const UrlDocumentArgs parsed = UrlDocumentArgs::Parse(arguments);
    if (parsed.kind == UrlDocumentArgs::Kind::None)
        return result;
    if (parsed.urlMode) {
        result.kind = TavroUrl;
        result.text = arguments.value(1);
        result.text.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return result;
    }
    result.kind = LocalFile;
    result.text = parsed.localPath;
    return result;
}
