/*
 * Maps UrlDocumentArgs' reading of the argument onto the launch's choice: Unsupported becomes
 * Refused with its problem, any URL-mode result (a download, or a local path with an upload
 * address) becomes TavroUrl, and everything else a LocalFile.
 */
#include "app/openargument.h"
#include "app/urldocumentargs.h"
#include "common/addresslimit.h"

OpenArgument OpenArgument::Parse(const QStringList& arguments)
{
    OpenArgument result;
    const UrlDocumentArgs parsed = UrlDocumentArgs::Parse(arguments);
    if (parsed.kind == UrlDocumentArgs::Kind::None)
        return result;
    if (parsed.kind == UrlDocumentArgs::Kind::Unsupported) {
        result.kind = Refused;
        // Named by its start: an address may be very long.
        result.text = AddressLimit::Quoted(arguments.value(1));
        result.why = parsed.problem;
        return result;
    }
    if (parsed.urlMode) {
        result.kind = TavroUrl;
        // The whole argument, not the parsed path, with backslashes turned to slashes as the
        // parser does.
        result.text = arguments.value(1);
        result.text.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return result;
    }
    result.kind = LocalFile;
    result.text = parsed.localPath;
    return result;
}
