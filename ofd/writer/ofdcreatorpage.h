#ifndef OFDCREATORPAGE_H
#define OFDCREATORPAGE_H

#include "ofd/writer/ofdcreatorfile.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Writer of the content part of one page made here (new-pages mode): its
// area, one layer, image objects and, for OCR, one text object per
// recognised character. Lengths in millimetres, y downwards.
class OfdCreatorPage : public OfdCreatorFile
{
public:
    OfdCreatorPage();
    ~OfdCreatorPage() override;

    // Root "Page" with the namespace.
    void Init();

    // Area/PhysicalBox "0 0 <width> <height>"; x and y are not used.
    void SetPageArea(const QRectF& rect);
    // The first Layer of the first Content, each appended when missing; a
    // new layer takes a new object ID.
    QSharedPointer<XmlNode> GetPageLayerNode();
    // One image resource of the document part (format "png" when empty) and
    // one ImageObject stretched over size at position.
    void AddImage(const QByteArray& data, const QString& format, const QPointF& position,
                  const QSizeF& size);
    // The font of this page's characters ("宋体", no file), registered with
    // the first character.
    int TryAddOcrFont();
    // One character as a TextObject over its box in millimetres; visible
    // false writes Fill "false" (text under the page image for search).
    void AddOcrChar(const QString& text, const QPointF& position, double width, double height,
                    bool visible);
    // A word of characters as one TextObject over the word's box in
    // millimetres, as AddOcrChar writes one character: each character (a
    // code point) at its own left edge (lefts, millimetres from the page's
    // left, one per code point of text), on one baseline, so that the
    // word reads as one.
    void AddOcrWord(const QString& text, const QList<double>& lefts, const QRectF& box, bool visible);

private:
    // The TextObject of an OCR text over that box, its TextCode on the
    // box's baseline; the TextCode.
    QSharedPointer<XmlNode> AddOcrTextCode(const QString& text, const QRectF& box, bool visible);

    double ocrTextScale = 0;
    int ocrFontId = 0;
};

#endif // OFDCREATORPAGE_H
