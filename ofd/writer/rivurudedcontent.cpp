// The renumbering walk: every own ID of copied content gets a new ID, every
// reference the new package's ID of what it names.

#include "ofd/writer/rivuruded.h"
#include "common/logcategories.h"

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdtypedefine.h"
#include "ofd/model/xmlnode.h"
#include "ofd/writer/ofdcreator.h"
#include "ofd/writer/xmlnodecopy.h"

#include <QDebug>

namespace {

const QString AttrId = QStringLiteral("ID");

// The kind of resource an attribute names; false for other attributes.
bool ReferenceKind(const QString& attribute, const QString& element, EN_OfdResKind& kind)
{
    if (attribute == QLatin1String("DrawParam") || attribute == QLatin1String("Relative"))
        kind = OfdResKind_DrawParam;
    else if (attribute == QLatin1String("ColorSpace"))
        kind = OfdResKind_ColorSpace;
    else if (attribute == QLatin1String("Font"))
        kind = OfdResKind_Font;
    else if (attribute == QLatin1String("ResourceID"))
        kind = element == QLatin1String("CompositeObject") ? OfdResKind_CompositeGraphicUnit
                                                           : OfdResKind_MultiMedia;
    else if (attribute == QLatin1String("Substitution") || attribute == QLatin1String("ImageMask")
             || attribute == QLatin1String("Thumbnail"))
        kind = OfdResKind_MultiMedia;
    else
        return false;
    return true;
}

bool IsNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

// Elements that go whole when what they lead to is not in the new package.
bool IsActionLike(const QString& name)
{
    return name == QLatin1String("Action") || name == QLatin1String("Bookmark");
}

// Lists that hold at least one of those when they are written at all.
bool IsActionList(const QString& name)
{
    return name == QLatin1String("Actions") || name == QLatin1String("Bookmarks");
}

} // namespace

RivUruded::WalkResult RivUruded::AdjustContent(const QSharedPointer<XmlNode>& node, ContentScope& scope, bool isRoot)
{
    const QString name = node->GetName();
    const bool actionLike = IsActionLike(name);
    scope.actionDepth += actionLike ? 1 : 0;
    WalkResult result = KeepNode;
    // A copy: the loop changes the node's own attributes.
    const XmlAttributes attrs = node->Attributes();
    for (const NamePair& attr : attrs) {
        QString value = attr.value;
        const AttributeStep step = AdjustAttribute(name, attr.name, value, scope, isRoot);
        if (step == KeepAttribute) {
            node->SetAttr(attr.name, value);
        } else if (step == DropAttribute) {
            node->RemoveAttr(attr.name);
        } else {
            result = step == DropElement || actionLike ? RemoveNode : RemoveAction;
            break;
        }
    }
    if (result == KeepNode) {
        const QVector<QSharedPointer<XmlNode> > children = node->GetChildren();
        for (const QSharedPointer<XmlNode>& child : children) {
            const WalkResult childResult = AdjustContent(child, scope, false);
            if (childResult == RemoveNode) {
                child->RemoveFromParent();
            } else if (childResult == RemoveAction) {
                result = actionLike ? RemoveNode : RemoveAction;
                break;
            }
        }
        // A list whose every action led to what was left out goes with them.
        if (result == KeepNode && IsActionList(name) && node->GetChildCount() == 0)
            result = RemoveNode;
    }
    scope.actionDepth -= actionLike ? 1 : 0;
    return result;
}

RivUruded::AttributeStep RivUruded::AdjustAttribute(const QString& element, const QString& attribute, QString& value,
                                                    ContentScope& scope, bool isRoot)
{
    if (attribute == AttrId) {
        // Every element gets an ID of its own, also where the source repeats
        // one; references by ID (custom tags) name the first.
        if (!(isRoot && scope.rootIsResource))
            value = QString::number(scope.objects->NewId(value, creator));
        return KeepAttribute;
    }
    EN_OfdResKind kind;
    if (ReferenceKind(attribute, element, kind)) {
        if (kind == OfdResKind_Font && !IsNumber(value) && !value.trimmed().isEmpty()) {
            // A font named rather than numbered becomes a font of that name.
            QSharedPointer<OfdTypeFont> font(new OfdTypeFont);
            font->FamilyName = value;
            font->FontName = value;
            value = QString::number(creator->AddFont(font));
            return KeepAttribute;
        }
        const int id = MapResource(kind, value, scope);
        if (id > 0) {
            value = QString::number(id);
            return KeepAttribute;
        }
        qCDebug(lcWriter) << "merge: dropped" << attribute << value << "of" << element << "(names nothing)";
        return DropAttribute;
    }
    if (attribute == QLatin1String("TemplateID")) {
        const int id = GetTemplateNewId(value);
        if (id > 0) {
            value = QString::number(id);
            return KeepAttribute;
        }
        return DropElement;
    }
    const bool page = attribute == QLatin1String("PageID");
    if (page || attribute == QLatin1String("AttachID")) {
        const QString key = OfdObjectIdMap::Key(value);
        if (page && pageIds.value(key, 0) > 0) {
            value = QString::number(pageIds.value(key));
            return KeepAttribute;
        }
        if (!page && attachmentIds.value(key, 0) > 0) {
            value = QString::number(attachmentIds.value(key));
            return KeepAttribute;
        }
        // The list kept its IDs, those past its fault too.
        if (!page && attachmentsAsStored)
            return KeepAttribute;
        // An action or bookmark that leads nowhere in the new package goes.
        qCDebug(lcWriter) << "merge: dropped a reference to" << attribute << value;
        return scope.actionDepth > 0 ? DropAction : DropAttribute;
    }
    return KeepAttribute;
}

int RivUruded::MapResource(EN_OfdResKind kind, const QString& idText, const ContentScope& scope)
{
    bool ok = false;
    const int id = idText.trimmed().toInt(&ok);
    if (!ok)
        return 0;
    QSharedPointer<OfdSourceResPart> part;
    const QSharedPointer<XmlNode> element = FindResource(kind, id, scope, part);
    if (!element)
        return 0;
    const QString key = QStringLiteral("%1:%2#%3").arg(kind).arg(part->path).arg(id);
    const int known = resourceIds.value(key, 0);
    if (known > 0)
        return known;
    return CopyResource(kind, *part, element, key, scope);
}

QSharedPointer<XmlNode> RivUruded::FindResource(EN_OfdResKind kind, int id, const ContentScope& scope,
                                                QSharedPointer<OfdSourceResPart>& part) const
{
    // The page's own parts answer first, then the document's, as they do
    // for the reader.
    for (const QList<QSharedPointer<OfdSourceResPart> >* parts : {&scope.pageRes, &documentRes}) {
        for (const QSharedPointer<OfdSourceResPart>& candidate : *parts) {
            const QSharedPointer<XmlNode> element = candidate->Find(kind, id);
            if (element) {
                part = candidate;
                return element;
            }
        }
    }
    return QSharedPointer<XmlNode>();
}

int RivUruded::CopyResource(EN_OfdResKind kind, const OfdSourceResPart& part,
                            const QSharedPointer<XmlNode>& element, const QString& key,
                            const ContentScope& scope)
{
    const QSharedPointer<XmlNode> copy = XmlNodeCopy::CopyAsOfd(element);
    QString fileName;
    QByteArray data;
    QSharedPointer<OfdFileInfo> stored;
    bool hasFile = false;
    if (kind == OfdResKind_Font || kind == OfdResKind_MultiMedia) {
        const QSharedPointer<XmlNode> fileNode =
            copy->GetChildByName(kind == OfdResKind_Font ? QStringLiteral("FontFile") : QStringLiteral("MediaFile"));
        if (fileNode) {
            fileName = part.FilePath(fileNode->GetText());
            if (!ReadResourceFile(fileName, data, stored))
                return 0;
            hasFile = !data.isEmpty() || stored;
        }
        if (!hasFile) {
            if (kind == OfdResKind_MultiMedia) {
                qCDebug(lcWriter) << "merge: multimedia" << element->GetAttr_ID() << "has no file" << fileName;
                return 0;
            }
            // The reader draws such text with a system font by name.
            if (fileNode)
                fileNode->RemoveFromParent();
        }
    } else if (kind == OfdResKind_ColorSpace) {
        const QString profile = copy->GetAttr(QStringLiteral("Profile")).trimmed();
        if (!profile.isEmpty()) {
            fileName = part.FilePath(profile);
            if (!ReadResourceFile(fileName, data, stored))
                return 0;
            hasFile = !data.isEmpty() || stored;
            if (!hasFile)
                copy->RemoveAttr(QStringLiteral("Profile"));
        }
    }

    if (kind == OfdResKind_DrawParam || kind == OfdResKind_CompositeGraphicUnit) {
        // Drawn first: the content may name its own resource again. What it
        // names is copied from the queue, not from here: a draw parameter
        // Relative to the next, thousands deep, is a loop, not a recursion.
        const int id = creator->GetNewId();
        resourceIds.insert(key, id);
        QSharedPointer<PendingResource> pending(new PendingResource);
        pending->id = id;
        pending->kind = kind;
        pending->element = copy;
        pending->pageRes = scope.pageRes;
        pendingResources.append(pending);
        CopyPendingResources();
        return id;
    }
    const int id = creator->AddResource(kind, copy, fileName, data, hasFile, stored);
    resourceIds.insert(key, id);
    return id;
}

bool RivUruded::ReadResourceFile(const QString& path, QByteArray& data, QSharedPointer<OfdFileInfo>& stored)
{
    const QString entry = EntryName(path);
    if (entry.isEmpty())
        return true;
    bool refused = false;
    data = reader->GetFileContentFromZip(entry, &refused);
    // One too large to read goes with its references, as it is not shown.
    if (refused || reader->IsEntryIntact(entry, data))
        return true;
    // Damaged: written as the package stores it, under its new name.
    qCDebug(lcWriter) << "merge: resource file" << entry << "does not match its size and CRC";
    stored = StoredEntry(entry, QString());
    return !stored.isNull();
}

void RivUruded::CopyPendingResources()
{
    // Only the outermost call walks; calls made by the walk queue and return.
    if (copyingResources)
        return;
    copyingResources = true;
    while (!pendingResources.isEmpty()) {
        const QSharedPointer<PendingResource> pending = pendingResources.takeFirst();
        OfdObjectIdMap inner;
        ContentScope innerScope;
        innerScope.objects = &inner;
        innerScope.pageRes = pending->pageRes;
        innerScope.rootIsResource = true;
        AdjustContent(pending->element, innerScope, true);
        creator->AddResourceWithId(pending->id, pending->kind, pending->element, QString(), QByteArray(), false);
    }
    copyingResources = false;
}
