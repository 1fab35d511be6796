// Page and template contents copied in one pass of a stream reader: the bulk
// of every save, kept free of a node tree per page. Actions and the page
// area, small and rare, go through the tree walk.

#include "ofd/writer/rivuruded.h"

#include "ofd/model/ofdpathhelper.h"
#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreatorparam.h"

#include <QDebug>
#include <QXmlStreamReader>

namespace {

const QString NameActions = QStringLiteral("Actions");
const QString NameArea = QStringLiteral("Area");
const QString NamePageRes = QStringLiteral("PageRes");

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
QSharedPointer<XmlNode> ReadElement(QXmlStreamReader& reader)
{
    QSharedPointer<XmlNode> node = XmlNode::Create(reader.name().toString());
    node->SetNameSpace(reader.prefix().toString());
    node->SetNameSpaceUrl(reader.namespaceUri().toString());
    node->SetNameSpaceAttr(reader.namespaceDeclarations());
    for (const QXmlStreamAttribute& attr : reader.attributes())
        node->AddAttr(attr.qualifiedName().toString(), attr.value().toString());
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            node->AddChild(ReadElement(reader), false);
        else if (token == QXmlStreamReader::EndElement)
            break;
        else if (token == QXmlStreamReader::Characters && node->GetChildCount() == 0 && !node->IsHaveText())
            node->SetText(reader.text().toString());
    }
    return node;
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

QList<QSharedPointer<OfdSourceResPart> > RivUruded::TakePageRes(const QByteArray& bytes, const QString& path)
{
    QList<QSharedPointer<OfdSourceResPart> > parts;
    if (!bytes.contains("PageRes"))
        return parts;
    QXmlStreamReader reader(bytes);
    AddOfdDeclaration(reader);
    if (!reader.readNextStartElement())
        return parts;
    while (reader.readNextStartElement()) {
        if (reader.name() != NamePageRes) {
            reader.skipCurrentElement();
            continue;
        }
        const QString partPath = OfdPathHelper::GetOfdFullPath(path, reader.readElementText().trimmed());
        QSharedPointer<OfdSourceResPart> part = pageResParts.value(partPath);
        if (!part) {
            // The reader does not read page resources: one that is missing or
            // broken only leaves its references out, as they were on screen.
            const QSharedPointer<XmlNode> root = XmlNode::FromData(SourceFile(partPath));
            if (!root) {
                qDebug() << "merge: page resources" << partPath << "missing or broken";
                continue;
            }
            part.reset(new OfdSourceResPart);
            part->Index(partPath, root);
            pageResParts.insert(partPath, part);
        }
        parts.append(part);
    }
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
            if (name == NameActions || (isPage && depth == 1 && name == NameArea)) {
                const QSharedPointer<XmlNode> node = ReadElement(reader);
                if (name == NameArea) {
                    sawArea = true;
                    CompleteArea(node, oldPageId);
                } else if (AdjustContent(node, scope, false) != KeepNode || node->GetChildCount() == 0) {
                    continue;
                }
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
            if (depth == 0 && rootPrefix == OfdCreatorParam::OFD_NameSpace) {
                bool declared = false;
                for (const QXmlStreamNamespaceDeclaration& d : declarations)
                    declared = declared || d.prefix() == OfdCreatorParam::OFD_NameSpace;
                if (!declared)
                    text += QStringLiteral(" xmlns:ofd=\"") + OfdCreatorParam::OFD_NameSpaceUrl + QLatin1Char('"');
            }
            text += attributes + QLatin1Char('>');
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            if (--depth == 0 && isPage && !sawArea) {
                // A page without an Area of its own gets one, last.
                QSharedPointer<XmlNode> area = XmlNode::Create(NameArea);
                area->SetNameSpace(rootPrefix);
                CompleteArea(area, oldPageId);
                if (area->GetChildCount() > 0)
                    WriteElement(area, text);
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
