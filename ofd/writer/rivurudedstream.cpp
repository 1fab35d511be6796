// Page and template contents copied in one pass of a stream reader: the bulk
// of every save, kept free of a node tree per page. Templates, actions and
// the page area, small and rare, go through the tree walk.

#include "ofd/writer/rivuruded.h"
#include "common/logcategories.h"

#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/xmlnode.h"
#include "ofd/model/xmlnodeparse.h"
#include "ofd/writer/ofdcreatorparam.h"

#include <QDebug>
#include <QSet>
#include <QXmlStreamReader>

namespace {

const QString NameActions = QStringLiteral("Actions");
const QString NameArea = QStringLiteral("Area");
const QString NamePageRes = QStringLiteral("PageRes");
const QString NameTemplate = QStringLiteral("Template");

void AddOfdDeclaration(QXmlStreamReader& reader)
{
    // The model's reader takes "ofd" as declared; so does the copy.
    reader.addExtraNamespaceDeclaration(
        QXmlStreamNamespaceDeclaration(OfdCreatorParam::OFD_NameSpace, OfdCreatorParam::OFD_NameSpaceUrl));
}

QString QualifiedName(const QSharedPointer<XmlNode>& node)
{
    return node->GetNameSpace().isEmpty() ? node->GetName() : node->GetNameSpace() + QLatin1Char(':') + node->GetName();
}

void AppendDeclarations(const QXmlStreamNamespaceDeclarations& declarations, QString& out)
{
    for (const QXmlStreamNamespaceDeclaration& d : declarations) {
        out += d.prefix().isEmpty() ? QStringLiteral(" xmlns=\"") : QStringLiteral(" xmlns:") + d.prefix() + QStringLiteral("=\"");
        out += XmlAttrEscape(d.namespaceUri().toString()) + QLatin1Char('"');
    }
}

// The element the reader stands on, with its subtree, as a node tree that
// keeps each prefix as written (none included); the reader ends on its end.
// Null when the subtree nests deeper than the model reads XML at all: the
// copy would otherwise recurse as deep as the bytes go.
QSharedPointer<XmlNode> ReadElement(QXmlStreamReader& reader, int depth = 1)
{
    if (depth > XmlNodeParse::MaxDepth)
        return QSharedPointer<XmlNode>();
    QSharedPointer<XmlNode> node = XmlNode::Create(reader.name().toString());
    node->SetNameSpace(reader.prefix().toString());
    node->SetNameSpaceUrl(reader.namespaceUri().toString());
    node->SetNameSpaceAttr(reader.namespaceDeclarations());
    for (const QXmlStreamAttribute& attr : reader.attributes())
        node->AddAttr(attr.qualifiedName().toString(), attr.value().toString());
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QSharedPointer<XmlNode> child = ReadElement(reader, depth + 1);
            if (!child)
                return child;
            node->AddChild(child, false);
        }
        else if (token == QXmlStreamReader::EndElement)
            break;
        else if (token == QXmlStreamReader::Characters && node->GetChildCount() == 0 && !node->IsHaveText())
            node->SetText(reader.text().toString());
    }
    return node;
}

bool NestedTooDeeply(const QString& path)
{
    qCWarning(lcWriter) << "merge:" << path << "nests too deeply to copy";
    return false;
}

void WriteElement(const QSharedPointer<XmlNode>& node, QString& out)
{
    const QString name = QualifiedName(node);
    out += QLatin1Char('<') + name;
    for (const QSharedPointer<NamePair>& d : node->GetNameSpaceAttrs()) {
        out += d->name.isEmpty() ? QStringLiteral(" xmlns=\"") : QStringLiteral(" xmlns:") + d->name + QStringLiteral("=\"");
        out += XmlAttrEscape(d->value) + QLatin1Char('"');
    }
    for (const NamePair& attr : node->Attributes())
        out += QLatin1Char(' ') + attr.name + QStringLiteral("=\"") + XmlAttrEscape(attr.value) + QLatin1Char('"');
    out += QLatin1Char('>');
    if (node->GetChildCount() > 0) {
        for (const QSharedPointer<XmlNode>& child : node->GetChildren())
            WriteElement(child, out);
    } else {
        out += XmlStringEscape(node->GetText());
    }
    out += QStringLiteral("</") + name + QLatin1Char('>');
}

} // namespace

void RivUruded::WriteNewArea(const QString& prefix, int oldPageId, QString& out)
{
    // The first source's PageArea is the saved document's: its pages keep
    // taking their area from it, as they did.
    const QSharedPointer<XmlNode> documentArea = SourcePageArea();
    if (documentArea && carryDocumentContent)
        return;
    // A page of another source gets the area it had from its own document.
    QSharedPointer<XmlNode> area = XmlNode::Create(NameArea);
    area->SetNameSpace(prefix);
    if (documentArea) {
        for (const QSharedPointer<XmlNode>& box : documentArea->GetChildren()) {
            QSharedPointer<XmlNode> copy = XmlNode::Create(box->GetName());
            copy->SetNameSpace(prefix);
            copy->SetText(box->GetText());
            area->AddChild(copy, false);
        }
    }
    CompleteArea(area, oldPageId);
    if (area->GetChildCount() > 0)
        WriteElement(area, out);
}

QList<QSharedPointer<OfdSourceResPart> > RivUruded::TakePageRes(const QByteArray& bytes, const QString& path)
{
    QList<QSharedPointer<OfdSourceResPart> > parts;
    if (!bytes.contains("PageRes"))
        return parts;
    QXmlStreamReader reader(bytes);
    AddOfdDeclaration(reader);
    if (!reader.readNextStartElement())
        return parts;
    QStringList partPaths;
    while (reader.readNextStartElement()) {
        if (reader.name() != NamePageRes) {
            reader.skipCurrentElement();
            continue;
        }
        partPaths.append(OfdPathHelper::GetOfdFullPath(path, reader.readElementText().trimmed()));
    }
    // The parts still alive are taken first: the last page's go before any
    // other is read, unless this page names them too. A part missing or
    // broken is looked for once.
    QList<QSharedPointer<OfdSourceResPart> > alive;
    bool readsAny = false;
    for (const QString& partPath : qAsConst(partPaths)) {
        if (unreadablePageRes.contains(partPath))
            continue;
        const QSharedPointer<OfdSourceResPart> part = pageResParts.value(partPath).toStrongRef();
        if (part)
            alive.append(part);
        else
            readsAny = true;
    }
    if (readsAny)
        lastPageRes.clear();
    for (const QString& partPath : qAsConst(partPaths)) {
        if (unreadablePageRes.contains(partPath))
            continue;
        QSharedPointer<OfdSourceResPart> part = pageResParts.value(partPath).toStrongRef();
        if (!part) {
            // One that is missing or broken only leaves its references to
            // the document's parts, as the reader does.
            const QSharedPointer<XmlNode> root = XmlNode::FromData(SourceXml(partPath));
            if (!root) {
                qCDebug(lcWriter) << "merge: page resources" << partPath << "missing or broken";
                unreadablePageRes.insert(partPath);
                continue;
            }
            part.reset(new OfdSourceResPart);
            part->Index(partPath, root);
            pageResParts.insert(partPath, part);
        }
        // A part named again adds nothing.
        if (!parts.contains(part))
            parts.append(part);
    }
    lastPageRes = parts;
    return parts;
}

bool RivUruded::CopyContentPart(const QByteArray& bytes, const QString& path, int oldPageId, OfdObjectIdMap* objects,
                                QByteArray& out)
{
    ContentScope scope;
    scope.objects = objects;
    scope.pageRes = TakePageRes(bytes, path);
    const bool isPage = oldPageId > 0;

    QXmlStreamReader reader(bytes);
    AddOfdDeclaration(reader);
    QString text;
    text.reserve(bytes.size() + bytes.size() / 4);
    text += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    int depth = 0;
    bool sawRoot = false;
    bool sawArea = false;
    // Where the first element of the root that is no template, Area or
    // action begins in text; what goes before it and what goes last.
    int firstOther = -1;
    QString templates;
    // The templates' new IDs: one named again is written once.
    QSet<QString> templateIds;
    QString area;
    QString actions;
    QString rootPrefix;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.name().toString();
            if (depth == 0) {
                if (sawRoot)
                    return false;
                sawRoot = true;
                rootPrefix = reader.prefix().toString();
            }
            if (depth == 1 && name == NamePageRes) {
                reader.skipCurrentElement();
                continue;
            }
            if (depth == 1) {
                // The page's templates, Area and actions go where the format
                // has them, whatever the source's order: templates and Area
                // before the first other element, actions last.
                if (name == NameTemplate || name == NameActions || (isPage && name == NameArea)) {
                    const QSharedPointer<XmlNode> node = ReadElement(reader, depth + 1);
                    if (!node)
                        return NestedTooDeeply(path);
                    if (name == NameArea) {
                        if (!sawArea) {
                            sawArea = true;
                            CompleteArea(node, oldPageId);
                            WriteElement(node, area);
                        }
                    } else if (AdjustContent(node, scope, false) == KeepNode
                               && (name == NameTemplate || node->GetChildCount() > 0)) {
                        if (name == NameTemplate) {
                            const QString id = node->GetAttr(QStringLiteral("TemplateID"));
                            if (templateIds.contains(id))
                                continue;
                            templateIds.insert(id);
                        }
                        WriteElement(node, name == NameTemplate ? templates : actions);
                    }
                    continue;
                }
                if (firstOther < 0)
                    firstOther = text.size();
            }
            if (name == NameActions) {
                const QSharedPointer<XmlNode> node = ReadElement(reader, depth + 1);
                if (!node)
                    return NestedTooDeeply(path);
                if (AdjustContent(node, scope, false) == KeepNode && node->GetChildCount() > 0)
                    WriteElement(node, text);
                continue;
            }

            QString attributes;
            bool dropElement = false;
            for (const QXmlStreamAttribute& attr : reader.attributes()) {
                QString value = attr.value().toString();
                const AttributeStep step = AdjustAttribute(name, attr.name().toString(), value, scope, depth == 0);
                if (step == DropAttribute)
                    continue;
                if (step != KeepAttribute) {
                    dropElement = true;
                    break;
                }
                attributes += QLatin1Char(' ') + attr.qualifiedName() + QStringLiteral("=\"") + XmlAttrEscape(value)
                              + QLatin1Char('"');
            }
            if (dropElement) {
                reader.skipCurrentElement();
                continue;
            }
            text += QLatin1Char('<') + reader.qualifiedName();
            const QXmlStreamNamespaceDeclarations declarations = reader.namespaceDeclarations();
            AppendDeclarations(declarations, text);
            if (depth == 0) {
                // The reader takes an undeclared "ofd" as the OFD namespace,
                // on any element; the copy declares it where it is used.
                bool declared = false;
                for (const QXmlStreamNamespaceDeclaration& d : declarations)
                    declared = declared || d.prefix() == OfdCreatorParam::OFD_NameSpace;
                if (!declared && (rootPrefix == OfdCreatorParam::OFD_NameSpace || bytes.contains("<ofd:")))
                    text += QStringLiteral(" xmlns:ofd=\"") + OfdCreatorParam::OFD_NameSpaceUrl + QLatin1Char('"');
            }
            text += attributes + QLatin1Char('>');
            // Content nested deeper than the reader reads was never shown
            // whole, and every reader of the copy would have to go as deep.
            if (++depth > XmlNodeParse::MaxDepth)
                return NestedTooDeeply(path);
        } else if (token == QXmlStreamReader::EndElement) {
            if (--depth == 0) {
                // A page without an Area of its own gets one.
                if (isPage && !sawArea)
                    WriteNewArea(rootPrefix, oldPageId, area);
                text.insert(firstOther < 0 ? text.size() : firstOther, templates + area);
                text += actions;
            }
            text += QStringLiteral("</") + reader.qualifiedName() + QLatin1Char('>');
        } else if (token == QXmlStreamReader::Characters && depth > 0) {
            text += XmlStringEscape(reader.text().toString());
        }
    }
    if (reader.hasError() || !sawRoot)
        return false;
    out = text.toUtf8();
    return true;
}
