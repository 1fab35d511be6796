/*
 * Builds the model of an annotation file. Each Annot element becomes a PageAnnot. Its Appearance
 * becomes a page block parsed like page content, and its Parameters node is kept for lookups by
 * name. Each object gets a weak link to itself through SetCurrent before its children are made,
 * because each child takes a strong pointer to its parent from that link. Links to the package
 * document and the item limit go upward: appearance to annot to annotation file, whose link is a
 * raw pointer.
 */
#include "ofd/model/ofdxmlannotation.h"
#include "common/logcategories.h"

#include "ofd/model/ofdfilemanagebase.h"
#include "ofd/model/ofdhelper.h"
#include "ofd/model/ofdxmlannotations.h"
#include "ofd/model/ofdxmlpageblock.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/ofdgraphicsitemparent.h"

namespace {
// Matched exactly against both Type and Subtype in IsHighlight.
const QString kHighlight = QStringLiteral("Highlight");
} // namespace

// ---- PageAnnotAppearance

PageAnnotAppearance::PageAnnotAppearance() = default;
PageAnnotAppearance::~PageAnnotAppearance() = default;

void PageAnnotAppearance::Parse(QSharedPointer<XmlNode>& element)
{
    node = element;
    // The block links to itself and to this appearance; without a prior SetCurrent on the
    // appearance, as ParseAppearance does, the block's parent annot is null.
    pageBlock = QSharedPointer<OfdXmlPageBlock>::create();
    pageBlock->SetCurrent(pageBlock);
    pageBlock->SetParentAnnot(current.toStrongRef());
    const QSharedPointer<PageAnnot> annot = GetPageAnnot();
    // The limit object is created once per annotation file in its constructor and handed to each
    // appearance's block.
    if (!annot.isNull() && annot->GetParentAnnotation() != nullptr)
        pageBlock->SetItemLimit(annot->GetParentAnnotation()->GetItemLimit());
    // The appearance's Boundary places all its objects: without a number
    // there, none of them is placed.
    if (!OfdHelper::IsFiniteRect(OfdHelper::PasrseRect(GetBoundary()))) {
        qCWarning(lcModel) << "annotation appearance left out: a number that places it is not finite";
        return;
    }
    // The block is created before the check, so a left-out appearance still holds a block,
    // unparsed.
    pageBlock->ParseXml(node, QSharedPointer<OfdGraphicsItemParent>());
}

QString PageAnnotAppearance::GetID() const
{
    // A null string when Parse was never called.
    return node.isNull() ? QString() : node->GetAttr(QStringLiteral("ID"));
}

QString PageAnnotAppearance::GetBoundary() const
{
    return node.isNull() ? QString() : node->GetAttr(QStringLiteral("Boundary"));
}

QSharedPointer<OfdFileManageBase> PageAnnotAppearance::GetFileManage() const
{
    // Null when any link up the chain, appearance to annot to annotation file, is missing.
    const QSharedPointer<PageAnnot> annot = GetPageAnnot();
    return annot.isNull() ? QSharedPointer<OfdFileManageBase>() : annot->GetFileManage();
}

bool PageAnnotAppearance::IsHighlight() const
{
    const QSharedPointer<PageAnnot> annot = GetPageAnnot();
    return !annot.isNull() && annot->IsHighlight();
}

bool PageAnnotAppearance::IsVisible() const
{
    const QSharedPointer<PageAnnot> annot = GetPageAnnot();
    // An appearance without a live annot reads as hidden, whereas a PageAnnot without a node reads
    // as visible.
    return !annot.isNull() && annot->IsVisible();
}

// ---- PageAnnotParameters

PageAnnotParameters::PageAnnotParameters() = default;
PageAnnotParameters::~PageAnnotParameters() = default;

void PageAnnotParameters::Parse(QSharedPointer<XmlNode>& element)
{
    node = element;
}

QString PageAnnotParameters::GetValue(const QString& name) const
{
    // The value of the first Parameter child whose Name matches exactly; later duplicates are
    // never reached. A null string when there is no match or no node.
    if (node.isNull())
        return QString();
    for (const QSharedPointer<XmlNode>& child : node->GetChildren()) {
        if (child->GetName() == QLatin1String("Parameter")
            && child->GetAttr(QStringLiteral("Name")) == name)
            return child->GetText();
    }
    return QString();
}

// ---- PageAnnot

PageAnnot::PageAnnot() = default;
PageAnnot::~PageAnnot() = default;

QSharedPointer<OfdFileManageBase> PageAnnot::GetFileManage() const
{
    return parentAnnotation == nullptr ? QSharedPointer<OfdFileManageBase>()
                                       : parentAnnotation->GetFileManage();
}

void PageAnnot::ParseAnnot(QSharedPointer<XmlNode>& element)
{
    node = element;
    if (node.isNull())
        return;
    // Other child names are ignored; a second Appearance or Parameters replaces the first.
    for (QSharedPointer<XmlNode> child : node->GetChildren()) {
        const QString name = child->GetName();
        if (name == QLatin1String("Appearance"))
            ParseAppearance(child);
        else if (name == QLatin1String("Parameters"))
            ParseParameters(child);
    }
}

void PageAnnot::ParseAppearance(QSharedPointer<XmlNode>& element)
{
    appearance = QSharedPointer<PageAnnotAppearance>::create();
    // The self link must come before Parse, which gives the new block a strong pointer to this
    // appearance.
    appearance->SetCurrent(appearance);
    // Null unless the annot's own SetCurrent was called, as ParseNodeAnnot does first.
    appearance->SetPageAnnot(current.toStrongRef());
    appearance->Parse(element);
}

void PageAnnot::ParseParameters(QSharedPointer<XmlNode>& element)
{
    parameters = QSharedPointer<PageAnnotParameters>::create();
    parameters->SetPageAnnot(current.toStrongRef());
    parameters->Parse(element);
}

QString PageAnnot::GetID() const
{
    return node.isNull() ? QString() : node->GetAttr(QStringLiteral("ID"));
}

QString PageAnnot::GetType() const
{
    return node.isNull() ? QString() : node->GetAttr(QStringLiteral("Type"));
}

QString PageAnnot::GetSubtype() const
{
    return node.isNull() ? QString() : node->GetAttr(QStringLiteral("Subtype"));
}

QString PageAnnot::GetCreator() const
{
    return node.isNull() ? QString() : node->GetAttr(QStringLiteral("Creator"));
}

QString PageAnnot::GetLastModDate() const
{
    return node.isNull() ? QString() : node->GetAttr(QStringLiteral("LastModDate"));
}

bool PageAnnot::IsVisible() const
{
    // Visible defaults to true, even without a node; ReadOnly defaults to false.
    return node.isNull() || node->GetAttr_Bool(QStringLiteral("Visible"), true);
}

bool PageAnnot::IsReadOnly() const
{
    return !node.isNull() && node->GetAttr_Bool(QStringLiteral("ReadOnly"), false);
}

bool PageAnnot::IsHighlight() const
{
    return GetType() == kHighlight || GetSubtype() == kHighlight;
}

// ---- OfdXmlAnnotation

OfdXmlAnnotation::OfdXmlAnnotation()
    : itemLimit(QSharedPointer<OfdPageItemLimit>::create())
{
}

OfdXmlAnnotation::~OfdXmlAnnotation() = default;

int OfdXmlAnnotation::GetPageId() const
{
    return pageAttr.isNull() ? 0 : pageAttr->pageId;
}

bool OfdXmlAnnotation::PasrseXml(QByteArray bytes)
{
    // Only direct children named Annot become annotations, kept in document order.
    if (!OfdXml::PasrseXml(bytes))
        return false;
    for (QSharedPointer<XmlNode> child : nodeHeader->GetChildren()) {
        if (child->GetName() == QLatin1String("Annot"))
            ParseNodeAnnot(child);
    }
    return true;
}

void OfdXmlAnnotation::ParseNodeAnnot(QSharedPointer<XmlNode>& element)
{
    QSharedPointer<PageAnnot> annot = QSharedPointer<PageAnnot>::create();
    annot->SetCurrent(annot);
    // A raw pointer: the annot's document link and item limit go through this object, so it has to
    // stay alive while they are used.
    annot->SetParentAnnotation(this);
    annot->ParseAnnot(element);
    pageAnnots.append(annot);
}
