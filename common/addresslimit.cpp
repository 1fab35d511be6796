/*
 * Shortens an address for quoting and words the message refusing one that is too long.
 */
#include "common/addresslimit.h"

QString AddressLimit::Quoted(const QString& text)
{
    if (text.size() <= QuotedLength)
        return text;
    // For example, a 250-character text gives its first 200 characters and then the ellipsis.
    return text.left(QuotedLength) + QStringLiteral("…");
}

QString AddressLimit::TooLongText(int length)
{
    return QStringLiteral("地址过长（%1 个字符，最多 %2 个）").arg(length).arg(MaxLength);
}
