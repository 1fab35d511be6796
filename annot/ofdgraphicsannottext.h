#ifndef OFDGRAPHICSANNOTTEXT_H
#define OFDGRAPHICSANNOTTEXT_H

#include "ofd/render/ofdgraphicsannot.h"

#include <QGraphicsTextItem>

class OfdGraphicsAnnotText;

// One line of typed text as written to the document: the characters that
// are written and their advances (DeltaX syntax).
class OfdTextLine
{
public:
    QString text;
    QString deltaX;

    // Splits text at line feeds (a CR before a LF dropped, no line after a
    // final LF, none for an empty text) and measures each line in columns:
    // 2 for a character above 127, 1 for the others, a TAB to the next
    // multiple of 4 (it is not written). A column is lineHeight / 2 mm.
    static void parse(QList<OfdTextLine>& lines, const QString& text, double lineHeight);
};

// The typing box of a free-text annotation, a child item of it.
class QGraphicsTextEdit : public QGraphicsTextItem
{
    Q_OBJECT
public:
    explicit QGraphicsTextEdit(QGraphicsItem* parent = nullptr);
    QGraphicsTextEdit(const QString& text, QGraphicsItem* parent = nullptr);

    void SetAnnotText(OfdGraphicsAnnotText* annot) { annotText = annot; }
    OfdGraphicsAnnotText* GetVisualItemAnnotText() const { return annotText; }
    // The frame: (0, 0) and the size of the rectangle spanned by a and b.
    void SetTextSize(const QPointF& a, const QPointF& b);
    bool IsEmpty() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

private:
    OfdGraphicsAnnotText* annotText = nullptr;
    QRectF frame;
};

// Typed text in a box dragged on the page; the typing box opens at the
// release and takes the keyboard.
class OfdGraphicsAnnotText : public OfdGraphicsAnnot
{
    Q_OBJECT
public:
    // Height of a written line, in millimetres.
    static constexpr double LineHeight = 3.598;
    static constexpr double FontSize = 3.175;

    int GetAnnotType() override { return AnnotType_Text; }
    QString GetTypeText() const override { return QStringLiteral("Stamp"); }
    QString GetSubtypeText() const override { return QStringLiteral("FreeText"); }
    // Null for an empty text.
    QSharedPointer<XmlNode> GetXmlNode() const override;
    double GetDistance(const QPointF& point) const override;
    void OnMouseMove(bool leftButton, QPointF point) override;
    void OnMouseRlease(QPointF point) override;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void EnableTextInput();
    QGraphicsTextEdit* CreateTextItem();
    QGraphicsTextEdit* GetTextItem() const { return textItem; }
    QString GetText() const;
    // Selects the annotation when its scene is in annotation-select mode.
    void Select(bool additive);

private:
    QGraphicsTextEdit* textItem = nullptr;
};

#endif // OFDGRAPHICSANNOTTEXT_H
