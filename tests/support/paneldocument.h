#ifndef PANELDOCUMENT_H
#define PANELDOCUMENT_H

#include <QByteArray>
#include <QMap>
#include <QSharedPointer>
#include <QString>

class OfdFileManage;

// A document with everything the side panels show: five 100 × 60 mm pages
// of text in DejaVu Sans ("Page N" as object 10N+1 at 10 mm, "Body N" as
// object 10N+2 at 30 mm), two templates (ID 100, a blue bar along the top,
// on pages 1 to 3; ID 101, a green bar along the bottom, on pages 3 to 5),
// a seal stamped on pages 2 and 4, an outline, three attachments and a
// custom tag file.
class PanelDocument
{
public:
    // Outline: "Chapter 1" (to page 1) with "Section 1.1" (to page 3, 30 mm
    // down); "Closed" (Expanded "false") with "Inside"; "Twice" with two
    // actions (pages 4 and 5); "Nothing" without actions.
    // Attachments: "Note.TXT" (text with a zero byte after "note text"),
    // "data.xml", "report.pdf".
    // Custom tags: root "Invoice" with "InvoiceNo" (page 4, object 42, data
    // "No. 7" and "second") and "Buyer" (page 2, object 22, no data) holding
    // "BuyerName" (page 4, object 41).
    static QMap<QString, QByteArray> Entries();
    // The custom tag file's path, and the same tags (root "eInvoice") in the
    // form tax e-invoices write: elements of an empty prefix, declared as
    // xmlns:="", and "ofd:ObjectRef" without a declaration of "ofd".
    static const char* const TagFilePath;
    static QByteArray EInvoiceTagFile();
    static QSharedPointer<OfdFileManage> Open();
    // Object IDs of a page's two lines.
    static int TitleId(int page) { return 10 * page + 1; }
    static int BodyId(int page) { return 10 * page + 2; }
};

#endif // PANELDOCUMENT_H
