#ifndef STRINGDATA_H
#define STRINGDATA_H

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

// Text as the seal library takes it: UTF-8 bytes and their length, in a
// buffer followed by at least ten zero bytes, so a library that reads up to
// a NUL stops inside it. The buffer is wiped when the StringData goes: the
// PIN travels in one.
class StringData
{
public:
    ~StringData();

    static QSharedPointer<StringData> FromString(const QString& text);

    const unsigned char* GetData() const { return reinterpret_cast<const unsigned char*>(buffer.constData()); }
    // The UTF-8 bytes, without the zero bytes after them.
    int GetLength() const { return length; }

private:
    QByteArray buffer;
    int length = 0;
};

#endif // STRINGDATA_H
