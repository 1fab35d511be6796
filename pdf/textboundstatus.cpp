#include "pdf/textboundstatus.h"

QList<QRectF> TextBoundStatus_t::getSelectStatusTextRectf(SelectTextStatus_t kind) const
{
    // values() lists the most recently inserted first.
    QList<QRectF> merged;
    for (QRectF rect : rects.values(kind)) {
        rect = rect.normalized();
        // A union can reach rectangles the new one did not touch: repeat
        // until the collected ones are apart.
        bool grown = true;
        while (grown) {
            grown = false;
            for (int i = merged.size() - 1; i >= 0; --i) {
                if (merged.at(i).intersects(rect)) {
                    rect = rect.united(merged.takeAt(i));
                    grown = true;
                }
            }
        }
        merged.append(rect);
    }
    return merged;
}
