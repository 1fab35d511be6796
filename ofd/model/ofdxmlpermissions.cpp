/*
 * Fills the permission fields from a Permissions element and answers, for a whole document,
 * whether export and annotation are allowed. Each flag defaults to allowed when its element is
 * missing. Print limits come from a Print element's attributes, or, only when that element is
 * absent, from child elements. The validity period is read the same way from ValidPeriod or from
 * loose date elements.
 */
#include "ofd/model/ofdxmlpermissions.h"

#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/xmlnode.h"

namespace {

// The boolean forms of XML Schema: "true" and "1" (exact case) allow.
bool isTrueText(const QString& text)
{
    // Any other spelling, such as "True", "yes" or "0", counts as not allowed.
    return text == QLatin1String("true") || text == QLatin1String("1");
}

// A flag element's text; def when the element is absent.
bool readFlag(const QSharedPointer<XmlNode>& parent, const QString& name, bool def)
{
    const QSharedPointer<XmlNode> node = parent->GetChildByName(name);
    // An element that is present but has empty text reads as false, not as the default.
    return node.isNull() ? def : isTrueText(node->GetText());
}

int toCopies(const QString& text)
{
    // Text that is not a base-10 integer gives 0 through QString::toInt. For example, "3" becomes
    // 3 and "three" becomes 0, which is different from the -1 given when the copy count is absent.
    return text.toInt(nullptr, 10);
}

} // namespace

OfdXmlPermissions::OfdXmlPermissions() = default;

namespace {

QSharedPointer<OfdXmlPermissions> PermissionsOf(const QSharedPointer<OfdFileManageBase>& document)
{
    return document.isNull() ? QSharedPointer<OfdXmlPermissions>() : document->GetPermissions();
}

} // namespace

bool OfdXmlPermissions::AllowsExport(const QSharedPointer<OfdFileManageBase>& document)
{
    const QSharedPointer<OfdXmlPermissions> permissions = PermissionsOf(document);
    // A document with no permissions object is allowed everything.
    return permissions.isNull() || permissions->exportable;
}

bool OfdXmlPermissions::AllowsAnnot(const QSharedPointer<OfdFileManageBase>& document)
{
    const QSharedPointer<OfdXmlPermissions> permissions = PermissionsOf(document);
    return permissions.isNull() || permissions->annot;
}

QString OfdXmlPermissions::ExportRefusedText()
{
    return QStringLiteral("权限控制，不允许导出！");
}

void OfdXmlPermissions::ParseXml(const QSharedPointer<XmlNode>& permissions)
{
    if (permissions.isNull())
        return;
    // Each call overwrites every field, so a second parse does not merge with the first.
    edit = readFlag(permissions, QStringLiteral("Edit"), true);
    annot = readFlag(permissions, QStringLiteral("Annot"), true);
    exportable = readFlag(permissions, QStringLiteral("Export"), true);
    signature = readFlag(permissions, QStringLiteral("Signature"), true);
    watermark = readFlag(permissions, QStringLiteral("Watermark"), true);
    printScreen = readFlag(permissions, QStringLiteral("PrintScreen"), true);

    const QSharedPointer<XmlNode> print = permissions->GetChildByName(QStringLiteral("Print"));
    if (!print.isNull()) {
        const QString printableText = print->GetAttr(QStringLiteral("Printable"));
        // A Print element without Printable still allows printing.
        printable = printableText.isNull() ? true : isTrueText(printableText);
        const QString copiesText = print->GetAttr(QStringLiteral("Copies"));
        copies = copiesText.isNull() ? -1 : toCopies(copiesText);
    } else {
        // This path is reached only when there is no Print element, so a Print element's
        // attributes always take precedence over these child elements.
        printable = readFlag(permissions, QStringLiteral("Printable"), true);
        const QSharedPointer<XmlNode> copiesNode =
            permissions->GetChildByName(QStringLiteral("Copics"));
        copies = copiesNode.isNull() ? -1 : toCopies(copiesNode->GetText());
    }

    const QSharedPointer<XmlNode> period = permissions->GetChildByName(QStringLiteral("ValidPeriod"));
    if (!period.isNull()) {
        // Absent dates become empty, non-null strings, the same as in the other branch.
        startDate = period->GetAttr(QStringLiteral("StartDate"), QString(QLatin1String("")));
        endDate = period->GetAttr(QStringLiteral("EndDate"), QString(QLatin1String("")));
    } else {
        const QSharedPointer<XmlNode> start = permissions->GetChildByName(QStringLiteral("StartDate"));
        const QSharedPointer<XmlNode> end = permissions->GetChildByName(QStringLiteral("EndDate"));
        // A missing date element leaves that end of the period open, as an empty string.
        startDate = start.isNull() ? QString(QLatin1String("")) : start->GetText();
        endDate = end.isNull() ? QString(QLatin1String("")) : end->GetText();
    }
}
