#ifndef OFDUNREADABLEPART_H
#define OFDUNREADABLEPART_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a part no XML reader reads in full names (a damaged attachment
// list, a version's part): found by the tags wherever they are, also past
// the fault, in every way its bytes may be meant.
class OfdUnreadablePart
{
public:
    // The texts of the elements of those names (a regular expression),
    // references resolved where they read as XML; each once, in the order
    // first found.
    QStringList locations;
    // The largest ID of an Attachment element; 0 when none.
    qint64 largestId = 0;

    // The bytes read as they declare, as UTF-8, as UTF-16 of either byte
    // order from either byte and as UTF-32 of either order from each of
    // four: a wrong byte order mark or a stray byte leaves the text after
    // it in one of those readings. One reading is held at a time.
    static OfdUnreadablePart Scan(const QByteArray& bytes, const QString& elements);
};

#endif // OFDUNREADABLEPART_H
