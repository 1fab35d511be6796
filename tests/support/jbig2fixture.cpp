#include "support/jbig2fixture.h"

#include <QtEndian>

namespace {

enum SegmentType {
    ImmediateGenericRegion = 38,
    PageInformation = 48,
    EndOfPage = 49,
};

QByteArray Number(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray Number16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A segment of page 1 that refers to no other.
QByteArray Segment(quint32 number, int type, const QByteArray& data)
{
    return Number(number) + char(type) + char(0) + char(1) + Number(quint32(data.size())) + data;
}

QByteArray PageInformationData(quint32 width, quint32 height, quint16 striping)
{
    // Width, height, no resolution, flags, striping.
    return Number(width) + Number(height) + Number(0) + Number(0) + char(0) + Number16(striping);
}

// Two-dimensional fax coding (MMR) of the 16 x 16 square, row by row
// against the row above: white rows are one vertical step; the square's
// first row goes in horizontal mode (4 white, 8 black), its rows after
// that follow the one above; the row below it passes the square.
QByteArray SquareRegionData()
{
    QString bits = QStringLiteral("1111") + QStringLiteral("001" "1011" "000101" "1");
    for (int row = 0; row < 7; ++row)
        bits += QStringLiteral("111");
    bits += QStringLiteral("0001" "1") + QStringLiteral("111");
    // End of the coded data.
    bits += QStringLiteral("000000000001000000000001");
    while (bits.size() % 8 != 0)
        bits += QLatin1Char('0');
    QByteArray coded;
    for (int i = 0; i < bits.size(); i += 8)
        coded += char(bits.mid(i, 8).toUInt(nullptr, 2));
    // The region: 16 x 16 at (0, 0), combined by OR; MMR coded.
    return Number(16) + Number(16) + Number(0) + Number(0) + char(0) + char(1) + coded;
}

} // namespace

QByteArray Jbig2Fixture::Square(Form form)
{
    const bool striped = form == EmbeddedStriped;
    QByteArray segments = Segment(0, PageInformation,
                                  PageInformationData(16, striped ? 0xffffffff : 16, striped ? 0x8000 | 16 : 0))
                          + Segment(1, ImmediateGenericRegion, SquareRegionData());
    if (form == File || form == Embedded)
        segments += Segment(2, EndOfPage, QByteArray());
    if (form != File)
        return segments;
    // Sequential, one page.
    return QByteArray("\x97JB2\r\n\x1a\n", 8) + char(1) + Number(1) + segments;
}

QByteArray Jbig2Fixture::CutShort()
{
    const QByteArray whole = Square(EmbeddedOpen);
    return whole.left(whole.size() - 6);
}

QByteArray Jbig2Fixture::BlankPage(quint32 width, quint32 height)
{
    return Segment(0, PageInformation, PageInformationData(width, height, 0)) + Segment(1, EndOfPage, QByteArray());
}

QByteArray Jbig2Fixture::EndlessTextRegion()
{
    return QByteArray("\x97JB2\r\n\x1a\n\x01\x00\x00\x00\x01", 13)
           + QByteArray::fromHex("000000000400ff000000460000000500000080100000bf000000440000001b1e0000100000001000e300"
                                 "c89e0c00506100000000000000000000005d000600000000a2174152b4bfcd5714940005bd0b13");
}
