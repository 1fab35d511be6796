#ifndef OFDXMLPERMISSIONS_H
#define OFDXMLPERMISSIONS_H

#include <QSharedPointer>
#include <QString>

class OfdFileManageBase;
class XmlNode;

// What a document allows its reader, from Document.xml's "Permissions".
// Everything is allowed, copies unlimited (-1) and the period open when the
// document says nothing.
//
// Read in the standard form (flag elements with "true"/"false" texts,
// <Print Printable=".." Copies=".."/>, <ValidPeriod StartDate=".." EndDate=".."/>)
// and, where the standard form is absent, in the older child-text form
// ("Printable", "Copics", "StartDate", "EndDate" elements).
class OfdXmlPermissions
{
public:
    OfdXmlPermissions();

    // A null element keeps the defaults.
    void ParseXml(const QSharedPointer<XmlNode>& permissions);

    // The document lets its content out (Export); true for a null document
    // or one without permissions.
    static bool AllowsExport(const QSharedPointer<OfdFileManageBase>& document);
    // What the user is told when a road out is refused for it.
    static QString ExportRefusedText();
    // The document lets its annotations be added, changed or removed
    // (Annot); true for a null document or one without permissions.
    static bool AllowsAnnot(const QSharedPointer<OfdFileManageBase>& document);

    bool edit = true;
    bool annot = true;
    bool exportable = true;
    bool signature = true;
    bool watermark = true;
    bool printScreen = true;
    bool printable = true;
    int copies = -1;
    QString startDate;
    QString endDate;
};

#endif // OFDXMLPERMISSIONS_H
