#ifndef OFDXMLANNOTATION_H
#define OFDXMLANNOTATION_H

#include "ofd/model/ofdxml.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

class AnnotationsPageAttr;
class OfdFileManageBase;
class OfdPageItemLimit;
class OfdXmlAnnotation;
class OfdXmlPageBlock;
class PageAnnot;
class XmlNode;

// The "Appearance" of an annotation: a box on the page (Boundary, read by the
// page scene) and a page block of ordinary page objects placed relative to
// the box's origin. The block asks the appearance for the document.
class PageAnnotAppearance
{
public:
    PageAnnotAppearance();
    ~PageAnnotAppearance();

    void SetCurrent(const QSharedPointer<PageAnnotAppearance>& self) { current = self; }
    void SetPageAnnot(const QSharedPointer<PageAnnot>& annot) { pageAnnot = annot; }
    // Null once the annotation is gone.
    QSharedPointer<PageAnnot> GetPageAnnot() const { return pageAnnot.toStrongRef(); }

    // Keeps the element and parses its content into a new page block owned
    // by this appearance.
    void Parse(QSharedPointer<XmlNode>& node);
    QSharedPointer<OfdXmlPageBlock> GetPageBlock() const { return pageBlock; }
    QSharedPointer<XmlNode> GetXmlNode() const { return node; }

    // Attributes as written; null strings when absent.
    QString GetID() const;
    QString GetBoundary() const;

    // The document of the annotation's file; null once the annotation is gone.
    QSharedPointer<OfdFileManageBase> GetFileManage() const;
    // The annotation's answers; false once it is gone.
    bool IsHighlight() const;
    bool IsVisible() const;

private:
    QWeakPointer<PageAnnotAppearance> current;
    QWeakPointer<PageAnnot> pageAnnot;
    QSharedPointer<XmlNode> node;
    QSharedPointer<OfdXmlPageBlock> pageBlock;
};

// The "Parameters" of an annotation, kept as the element.
class PageAnnotParameters
{
public:
    PageAnnotParameters();
    ~PageAnnotParameters();

    void SetPageAnnot(const QSharedPointer<PageAnnot>& annot) { pageAnnot = annot; }
    QSharedPointer<PageAnnot> GetPageAnnot() const { return pageAnnot.toStrongRef(); }
    void Parse(QSharedPointer<XmlNode>& node);
    QSharedPointer<XmlNode> GetXmlNode() const { return node; }

    // Text of the first "Parameter" child with that Name (exact); a null
    // string when none.
    QString GetValue(const QString& name) const;

private:
    QWeakPointer<PageAnnot> pageAnnot;
    QSharedPointer<XmlNode> node;
};

// One "Annot" of an annotation file. Attributes are read from the element on
// every call, and the element is kept whole, so what is not interpreted here
// is written back unchanged when the annotation is copied on save.
class PageAnnot
{
public:
    PageAnnot();
    ~PageAnnot();

    void SetCurrent(const QSharedPointer<PageAnnot>& self) { current = self; }
    void SetParentAnnotation(OfdXmlAnnotation* file) { parentAnnotation = file; }
    OfdXmlAnnotation* GetParentAnnotation() const { return parentAnnotation; }
    // The document of the file; null without a file.
    QSharedPointer<OfdFileManageBase> GetFileManage() const;

    // Keeps the element and reads its "Appearance" and "Parameters" (a later
    // one of each replaces an earlier one).
    void ParseAnnot(QSharedPointer<XmlNode>& node);
    void ParseAppearance(QSharedPointer<XmlNode>& node);
    void ParseParameters(QSharedPointer<XmlNode>& node);

    // Null without "Appearance" (the annotation then draws nothing).
    QSharedPointer<PageAnnotAppearance> GetAppearance() const { return appearance; }
    // Null without "Parameters".
    QSharedPointer<PageAnnotParameters> GetParameters() const { return parameters; }
    QSharedPointer<XmlNode> GetCurXmlNode() const { return node; }

    // Attributes as written; null strings when absent.
    QString GetID() const;
    QString GetType() const;
    QString GetSubtype() const;
    QString GetCreator() const;
    QString GetLastModDate() const;
    // "Visible", true when absent; "ReadOnly", false when absent. A present
    // value is true only when it is "true" in any letter case.
    bool IsVisible() const;
    bool IsReadOnly() const;
    // Type, else Subtype, is exactly "Highlight".
    bool IsHighlight() const;

private:
    QWeakPointer<PageAnnot> current;
    OfdXmlAnnotation* parentAnnotation = nullptr;
    QSharedPointer<XmlNode> node;
    QSharedPointer<PageAnnotAppearance> appearance;
    QSharedPointer<PageAnnotParameters> parameters;
};

// One annotation file: the "Annot" elements under its root, for the page of
// the list entry it was read for. A file that does not parse holds none.
class OfdXmlAnnotation : public OfdXml
{
public:
    OfdXmlAnnotation();
    ~OfdXmlAnnotation() override;

    // Set before parsing.
    void SetPageAttr(const QSharedPointer<AnnotationsPageAttr>& attr) { pageAttr = attr; }
    // The entry's page ID; 0 without an entry.
    int GetPageId() const;
    QList<QSharedPointer<PageAnnot> >& GetPageAnnot() { return pageAnnots; }

    bool PasrseXml(QByteArray bytes) override;
    void ParseNodeAnnot(QSharedPointer<XmlNode>& node);

    // The appearances of a page's files share one cap on the objects they
    // make, as the layers of one page do; a file read alone has its own.
    // Set before parsing.
    void SetItemLimit(const QSharedPointer<OfdPageItemLimit>& limit) { itemLimit = limit; }
    QSharedPointer<OfdPageItemLimit> GetItemLimit() const { return itemLimit; }

private:
    QSharedPointer<AnnotationsPageAttr> pageAttr;
    QList<QSharedPointer<PageAnnot> > pageAnnots;
    QSharedPointer<OfdPageItemLimit> itemLimit;
};

#endif // OFDXMLANNOTATION_H
