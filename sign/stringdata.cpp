/*
 * Copies text as UTF-8 into a zero-padded buffer, and wipes both the temporary copy and, on
 * destruction, the buffer.
 */
#include "sign/stringdata.h"

#include <algorithm>

StringData::~StringData()
{
    if (!buffer.isEmpty())
        std::fill(buffer.begin(), buffer.end(), '\0');
}

QSharedPointer<StringData> StringData::FromString(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    auto data = QSharedPointer<StringData>::create();
    data->length = utf8.size();
    data->buffer = QByteArray(utf8.size() + 10, '\0');
    std::copy(utf8.constBegin(), utf8.constEnd(), data->buffer.begin());
    // The local UTF-8 array is cleared as well, so freeing it leaves no second copy of the text.
    std::fill(utf8.begin(), utf8.end(), '\0');
    return data;
}
