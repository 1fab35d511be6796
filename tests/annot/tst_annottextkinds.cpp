// Free text, text markup and links: measuring typed lines, grouping
// character boxes into rows, the lines under them, the link dialog's
// answers, and each kind drawn on a page of text, saved and reopened.

#include "annot/dialogannotlink.h"
#include "annot/ofdannotopers.h"
#include "annot/ofdgraphicsannotlink.h"
#include "annot/ofdgraphicsannotmarkup.h"
#include "annot/ofdgraphicsannottext.h"
#include "common/appparam.h"
#include "common/qthelper.h"
#include "ofd/model/ofdaction.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/xmlnode.h"
#include "ofd/render/boundingrectmanage.h"
#include "ofd/render/graphicsitemlayermanage.h"
#include "ofd/render/ofdgraphicstext.h"
#include "ofd/render/ofdannotdata.h"
#include "ofd/render/ofdpagescene.h"
#include "support/modalanswers.h"
#include "support/ofdfixture.h"
#include "support/packageintegrity.h"
#include "support/pagepixels.h"
#include "support/readingview.h"
#include "support/schemacheck.h"
#include "support/showntext.h"
#include "support/scenemouse.h"
#include "support/textpagefixture.h"
#include "support/viewmouse.h"
#include "support/zipbuilder.h"
#include "view/formofdpage.h"
#include "view/formpagemanage.h"
#include "view/ofdpageid.h"
#include "view/ofdviewstatus.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolTip>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <memory>

namespace {

using Rects = QList<QRectF>;
using Points = QList<QPointF>;

QSharedPointer<XmlNode> Child(const QSharedPointer<XmlNode>& node, const QString& name)
{
    return node.isNull() ? node : node->GetChildByName(name);
}

QSharedPointer<XmlNode> Appearance(const QSharedPointer<XmlNode>& annot)
{
    return Child(annot, QStringLiteral("Appearance"));
}

// Answers the link question as set.
class LinkAnswer : public AnnotLinkParamCallback
{
public:
    QSharedPointer<AnnotLinkParam> GetAnnotLinkParam() override
    {
        ++asked;
        return answer;
    }
    QSharedPointer<AnnotLinkParam> answer;
    int asked = 0;
};

QByteArray TextPages(int count)
{
    QStringList pages;
    for (int i = 0; i < count; ++i)
        pages << TextPageFixture::TwoLines();
    return ZipBuilder::ZipMap(TextPageFixture::Package(pages));
}

// A reading view of text pages (two unless another package is given) that
// draws through its own selection set.
struct TextView
{
    OfdAnnotOpers opers;
    QSharedPointer<OfdFileManage> document;
    std::unique_ptr<ReadingView> view;
    LinkAnswer links;
    int page = 0;

    explicit TextView(const QByteArray& package = TextPages(2), const QSize& size = QSize(900, 700),
                      double rate = 0)
    {
        document = OfdFixture::OpenPackage(package);
        view.reset(new ReadingView({ReadingView::AllPages(document)}, size, &opers));
        view->container->SetLinkParamCallback(&links);
        if (rate > 0)
            view->Act(ActionType_ZoomRate, rate);
        QApplication::setActiveWindow(view->container.get());
    }
    OfdPageScene* Scene() const { return view->Page(page)->GetPageScene().data(); }

    // ---- as the user works: the mouse on the page's view (the first unless
    // another is chosen), keys to it
    QGraphicsView* PageView() const { return view->Page(page)->GetGraphicsView(); }
    bool Ready() const { return view->Settled() && view->Page(page)->IsShown() && PageView() != nullptr; }
    QPoint At(const QPointF& scenePoint) const { return ViewMouse::At(PageView(), scenePoint); }
    void MouseDrag(EN_OfdViewType mode, const QPointF& from, const QPointF& to)
    {
        view->status->SetOfdViewType(mode);
        ViewMouse::Drag(PageView(), from, to);
    }
    void Click(const QPointF& scenePoint) { ViewMouse::Click(PageView(), scenePoint); }
    void Type(const QString& text)
    {
        for (const QChar c : text) {
            if (c == QLatin1Char('\n'))
                QTest::keyClick(PageView(), Qt::Key_Return);
            else if (c == QLatin1Char('\t'))
                QTest::keyClick(PageView(), Qt::Key_Tab);
            else
                QTest::sendKeyEvent(QTest::Click, PageView(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // What the first page's view shows of a scene rectangle.
    QImage Shown(const QRectF& sceneRect) const
    {
        const QRect area = PageView()->mapFromScene(sceneRect).boundingRect();
        return PageView()->viewport()->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    }
    void Drag(EN_OfdViewType mode, const QPointF& from, const QPointF& to)
    {
        view->status->SetOfdViewType(mode);
        SceneMouse::Send(Scene(), QEvent::GraphicsSceneMousePress, from, Qt::LeftButton);
        SceneMouse::Send(Scene(), QEvent::GraphicsSceneMouseMove, (from + to) / 2, Qt::LeftButton);
        SceneMouse::Send(Scene(), QEvent::GraphicsSceneMouseMove, to, Qt::LeftButton);
        SceneMouse::Send(Scene(), QEvent::GraphicsSceneMouseRelease, to, Qt::LeftButton);
    }
    const QList<OfdGraphicsAnnot*>& Drawn() const { return Scene()->GetLayerManage()->GetNewAnnots(); }
    // Pastes the text from the clipboard with the keys.
    void Paste(const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(PageView(), Qt::Key_V, Qt::ControlModifier);
    }
    // Two pages a row, turned right so many quarters: as the user sets
    // the view up before drawing on its page.
    void Arrange(int columns, int quarters)
    {
        if (columns == 2)
            view->Act(ActionType_TwoPagesContinuous);
        for (int i = 0; i < quarters; ++i)
            view->Act(ActionType_RotateRight);
    }
    QByteArray Save()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("text.ofd"));
        if (!view->container->SaveFile(file))
            return QByteArray();
        QFile saved(file);
        return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
    }
};

// How red each pixel is (red over green and blue): the typed text, apart
// from the black and blue frames drawn around a box being typed in.
QVector<int> Redness(const QImage& image)
{
    QVector<int> red;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            red.append(qMax(0, qRed(pixel) - qMax(qGreen(pixel), qBlue(pixel))));
        }
    }
    return red;
}

// The share of red that differs between two images of the same size: 0 for
// equal ones, about 1 or more where the red lies elsewhere. Text placed on
// another device pixel is still the same text: the best of the shifts by up
// to one pixel counts.
double RedDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.width() < 3 || a.height() < 3)
        return 1e9;
    const QRect middle = a.rect().adjusted(1, 1, -1, -1);
    const QVector<int> first = Redness(a.copy(middle));
    double best = 1e9;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QVector<int> second = Redness(b.copy(middle.translated(dx, dy)));
            double differ = 0;
            double ink = 0;
            for (int i = 0; i < first.size(); ++i) {
                differ += qAbs(first[i] - second[i]);
                ink += qMax(first[i], second[i]);
            }
            best = qMin(best, ink > 0 ? differ / ink : 0);
        }
    }
    return best;
}

// Two text pages whose first carries a Link annotation over part of its
// second line (40..85 x 28..40 mm): an unpainted area whose click runs that
// reaction ("<ofd:URI .../>" and the like). The document has one
// attachment, ID 7, of that name.
QByteArray TextPagesWithLink(const QString& reaction, const QString& attachmentName = QStringLiteral("报告.pdf"))
{
    QMap<QString, QByteArray> entries = TextPageFixture::Package({TextPageFixture::TwoLines(), TextPageFixture::TwoLines()});
    const QString ns = QStringLiteral("xmlns:ofd=\"http://www.ofdspec.org/2016\"");
    QByteArray& document = entries[QStringLiteral("Doc_0/Document.xml")];
    document.replace("</ofd:Document>", "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>"
                                        "<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments></ofd:Document>");
    entries[QStringLiteral("Doc_0/Annots/Annotations.xml")] =
        QStringLiteral("<ofd:Annotations %1><ofd:Page PageID=\"1\"><ofd:FileLoc>Page_0/Annot_0.xml</ofd:FileLoc>"
                       "</ofd:Page></ofd:Annotations>")
            .arg(ns)
            .toUtf8();
    entries[QStringLiteral("Doc_0/Annots/Page_0/Annot_0.xml")] =
        QStringLiteral("<ofd:PageAnnot %1><ofd:Annot ID=\"50\" Type=\"Link\"><ofd:Appearance Boundary=\"40 28 45 12\">"
                       "<ofd:PathObject ID=\"51\" Boundary=\"0 0 45 12\" Stroke=\"false\"><ofd:Actions>"
                       "<ofd:Action Event=\"CLICK\">%2</ofd:Action></ofd:Actions>"
                       "<ofd:AbbreviatedData>M 0 0 L 45 0 L 45 12 L 0 12 C</ofd:AbbreviatedData>"
                       "</ofd:PathObject></ofd:Appearance></ofd:Annot></ofd:PageAnnot>")
            .arg(ns, reaction)
            .toUtf8();
    entries[QStringLiteral("Doc_0/Attachs/Attachments.xml")] =
        QStringLiteral("<ofd:Attachments %1><ofd:Attachment ID=\"7\" Name=\"%2\" Format=\"pdf\">"
                       "<ofd:FileLoc>report.pdf</ofd:FileLoc></ofd:Attachment></ofd:Attachments>")
            .arg(ns, attachmentName.toHtmlEscaped())
            .toUtf8();
    entries[QStringLiteral("Doc_0/Attachs/report.pdf")] = QByteArrayLiteral("%PDF-1.4\n");
    return ZipBuilder::ZipMap(entries);
}

// Empty when the red text of two views of one place is the same text in
// the same place; else why, the two images kept in the temporary folder
// under the name. Glyph edges are smoothed a little differently when the
// text is drawn from the file (about 0.25 here); another font or spacing,
// or lines elsewhere, give about 0.6 to 0.9.
QString UnlikeRedText(const QImage& typed, const QImage& read, const QString& name)
{
    if (typed.size() != read.size())
        return QStringLiteral("sizes differ");
    if (!(RedDifference(typed, QImage(typed.size(), QImage::Format_RGB32)) > 0))
        return QStringLiteral("no red text");
    const double difference = RedDifference(typed, read);
    if (difference < 0.45)
        return QString();
    typed.save(QDir::temp().filePath(name + QStringLiteral("-typed.png")));
    read.save(QDir::temp().filePath(name + QStringLiteral("-read.png")));
    return QStringLiteral("red differs by %1").arg(difference);
}

// Characters typed into a widget one by one, wide ones too.
void TypeInto(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Characters typed one key each, as a keyboard or an input method gives
// them: a character beyond the basic plane comes as the two UTF-16 units of
// one key.
void TypeCharacters(QWidget* widget, const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

QString Integrity(const QByteArray& package)
{
    QStringList problems;
    PackageIntegrity::Check(package, problems);
    return problems.join(QLatin1Char('\n'));
}

} // namespace

class TestAnnotTextKinds : public QObject
{
    Q_OBJECT

private slots:
    void textLines_data();
    void textLines();
    void freeTextElement();
    void markupRows_data();
    void markupRows();
    void markupLines_data();
    void markupLines();
    void highlightOfOneCharacter();
    void linkDialogAnswers_data();
    void linkDialogAnswers();
    void badLinkPageLeavesTheDocumentUnmodified_data();
    void badLinkPageLeavesTheDocumentUnmodified();
    void drawnOnATextPageAndReopened();
    void markupOverNoTextAndUnansweredLinksLeave();
    void levelDragMarksTheTextItCrosses_data();
    void levelDragMarksTheTextItCrosses();
    void levelMarkIsPickedByItsCharacters_data();
    void levelMarkIsPickedByItsCharacters();
    void typedTextLooksTheSameReopened_data();
    void typedTextLooksTheSameReopened();
    void typedBoxFramesShowOnScreenOnly();
    void pastedTextShowsAsWritten_data();
    void pastedTextShowsAsWritten();
    void characterBeyondTheBasicPlaneTakesOneSpacing_data();
    void characterBeyondTheBasicPlaneTakesOneSpacing();
    void keysAfterLeavingABoxChangeNothing_data();
    void keysAfterLeavingABoxChangeNothing();
    void blankBoxIsAnEmptyBox_data();
    void blankBoxIsAnEmptyBox();
    void drawnLinkIsFollowedAsASavedOne_data();
    void drawnLinkIsFollowedAsASavedOne();
    void drawnLinkTakenBackLeavesTheDocumentAsItWas();
    void highlightLooksTheSameSavedAndLinkLosesItsFrame_data();
    void highlightLooksTheSameSavedAndLinkLosesItsFrame();
    void linkTellsWhereItLeads_data();
    void linkTellsWhereItLeads();
    void cleanup() { OfdActionReact_URI::SetOpenUrlHook(nullptr); }
};

void TestAnnotTextKinds::textLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("deltas");
    QTest::newRow("abc") << "abc" << QStringList{"abc"} << QStringList{"g 2 1.799"};
    QTest::newRow("wide characters") << "中文" << QStringList{"中文"} << QStringList{"3.598"};
    QTest::newRow("mixed") << "ab中c" << QStringList{"ab中c"} << QStringList{"g 2 1.799 3.598"};
    // A TAB is written as a space reaching to the next stop of 4 columns.
    QTest::newRow("a tab is a space to the stop") << "a\tb" << QStringList{"a b"} << QStringList{"1.799 5.397"};
    QTest::newRow("Latin, tab, tab") << "Latin\ttab" << QStringList{"Latin tab"}
                                     << QStringList{"g 5 1.799 5.397 g 2 1.799"};
    QTest::newRow("a tab at a stop") << "abcd\te" << QStringList{"abcd e"} << QStringList{"g 4 1.799 7.196"};
    QTest::newRow("CR LF and LF end lines") << "a\r\nb\n" << QStringList{"a", "b"} << QStringList{"", ""};
    QTest::newRow("a lone CR is a character") << "a\rb" << QStringList{"a\rb"} << QStringList{"g 2 1.799"};
    QTest::newRow("an empty line counts") << "a\n\nb" << QStringList{"a", "", "b"} << QStringList{"", "", ""};
    QTest::newRow("one character") << "x" << QStringList{"x"} << QStringList{""};
    QTest::newRow("empty text") << "" << QStringList() << QStringList();
    QTest::newRow("tabs only") << "\t\t" << QStringList{"  "} << QStringList{"7.196"};
    // U+20000, two UTF-16 units, is one character of 2 columns.
    QTest::newRow("a character beyond the basic plane") << "a𠀀b" << QStringList{"a𠀀b"} << QStringList{"1.799 3.598"};
    QTest::newRow("two of them, then a tab") << "𠀀𠀁\tx" << QStringList{"𠀀𠀁 x"} << QStringList{"g 2 3.598 7.196"};
}

void TestAnnotTextKinds::textLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, deltas);
    QList<OfdTextLine> lines;
    OfdTextLine::parse(lines, text, OfdGraphicsAnnotText::LineHeight);
    QStringList gotTexts, gotDeltas;
    for (const OfdTextLine& line : lines) {
        gotTexts << line.text;
        gotDeltas << line.deltaX;
    }
    QCOMPARE(gotTexts, texts);
    QCOMPARE(gotDeltas, deltas);
}

void TestAnnotTextKinds::freeTextElement()
{
    std::unique_ptr<OfdGraphicsAnnot> item(OfdAnnotOpers::CreateAnnotItem(AnnotType_Text));
    auto* text = static_cast<OfdGraphicsAnnotText*>(item.get());
    text->SetId(20);
    // Dragged from bottom right to top left; a move without the button
    // changes nothing.
    text->OnMouseDown(QPointF(200, 150));
    text->OnMouseMove(true, QPointF(100, 100));
    text->OnMouseMove(false, QPointF(0, 0));
    text->OnMouseRlease(QPointF(100, 100));
    QVERIFY(text->IsDrawEnd());
    QVERIFY(text->GetTextItem());
    QVERIFY(!text->GetXmlNode());

    text->GetTextItem()->setPlainText(QStringLiteral("a\n\nb中"));
    const QSharedPointer<XmlNode> annot = text->GetXmlNode();
    QVERIFY(annot);
    QCOMPARE(annot->GetAttr(QStringLiteral("Type")), QStringLiteral("Stamp"));
    QCOMPARE(annot->GetAttr(QStringLiteral("Subtype")), QStringLiteral("FreeText"));
    QCOMPARE(Appearance(annot)->GetAttr(QStringLiteral("Boundary")), QStringLiteral("27.0583 26.4583 26.4583 13.2292"));
    const QList<QSharedPointer<XmlNode> > objects = Appearance(annot)->GetAllChildByName(QStringLiteral("TextObject"));
    QCOMPARE(objects.size(), 2);
    QCOMPARE(objects[0]->GetAttr(QStringLiteral("Boundary")), QStringLiteral("0 0 26.4583 3.598"));
    QCOMPARE(objects[1]->GetAttr(QStringLiteral("Boundary")), QStringLiteral("0 7.196 26.4583 3.598"));
    QCOMPARE(objects[1]->GetAttr(QStringLiteral("Size")), QStringLiteral("3.175"));
    const QSharedPointer<XmlNode> code = Child(objects[1], QStringLiteral("TextCode"));
    QCOMPARE(code->GetText(), QStringLiteral("b中"));
    QCOMPARE(code->GetAttr(QStringLiteral("DeltaX")), QStringLiteral("1.799"));
    QCOMPARE(code->GetAttr(QStringLiteral("Y")), QStringLiteral("3.598"));
    // Each line is an object of its own number, apart from the annotation's.
    QSet<QString> ids{annot->GetAttr(QStringLiteral("ID")), objects[0]->GetAttr(QStringLiteral("ID")),
                      objects[1]->GetAttr(QStringLiteral("ID"))};
    QCOMPARE(ids.size(), 3);

    // Picked inside its box only.
    QCOMPARE(text->GetDistance(QPointF(150, 120)), 0.0);
    QCOMPARE(text->GetDistance(QPointF(250, 120)), 1e10);
}

void TestAnnotTextKinds::markupRows_data()
{
    QTest::addColumn<Rects>("boxes");
    QTest::addColumn<Rects>("rows");
    QTest::newRow("centres 4 apart: one row") << Rects{{0, 0, 8, 10}, {10, 4, 8, 10}} << Rects{{0, 0, 18, 14}};
    QTest::newRow("centres 5 apart: two rows") << Rects{{0, 0, 8, 10}, {10, 5, 8, 10}}
                                              << Rects{{0, 0, 8, 10}, {10, 5, 8, 10}};
    QTest::newRow("two lines, in text order")
        << Rects{{0, 0, 8, 10}, {10, 0, 8, 10}, {0, 20, 8, 10}, {10, 20, 8, 10}}
        << Rects{{0, 0, 18, 10}, {0, 20, 18, 10}};
    QTest::newRow("compared with each row's last box")
        << Rects{{0, 0, 8, 10}, {10, 3, 8, 10}, {20, 6, 8, 10}} << Rects{{0, 0, 28, 16}};
}

void TestAnnotTextKinds::markupRows()
{
    QFETCH(Rects, boxes);
    QFETCH(Rects, rows);
    RectRowClassify classify;
    for (const QRectF& box : boxes)
        classify.AddRect(box);
    Rects got;
    classify.GetRectByRow(got);
    QCOMPARE(got, rows);
}

void TestAnnotTextKinds::markupLines_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Points>("points");
    // One row from x 100 to 200, bottom at 50.
    QTest::newRow("underline") << 12 << Points{{100, 52}, {200, 52}};
    QTest::newRow("strike-out") << 13 << Points{{100, 45}, {200, 45}};
    QTest::newRow("squiggly") << 11 << Points{{100, 53.5}, {200, 53.5}};
}

void TestAnnotTextKinds::markupLines()
{
    QFETCH(int, kind);
    QFETCH(Points, points);
    QGraphicsAnnotTextLine line(kind);
    Rects boxes{{100, 40, 50, 10}, {150, 40, 50, 10}};
    line.SetTextRect(boxes);
    Points got;
    line.GetLinePoint(got);
    QCOMPARE(got, points);

    const Points zigzag = QGraphicsAnnotTextLine::CreateSquigglyPoint(QPointF(0, 10), QPointF(20, 10));
    QCOMPARE(zigzag, (Points{{0, 10}, {2.5, 12}, {7.5, 8}, {12.5, 12}, {17.5, 8}, {20, 10}}));
    QVERIFY(line.GetXmlNode());
}

void TestAnnotTextKinds::highlightOfOneCharacter()
{
    QGraphicsTextHighlight highlight;
    QVERIFY(!highlight.GetXmlNode());
    // 96 pixels are 25.4 mm.
    Rects one{{96, 192, 48, 96}};
    highlight.SetTextRect(one);
    const QSharedPointer<XmlNode> annot = highlight.GetXmlNode();
    QCOMPARE(Appearance(annot)->GetAttr(QStringLiteral("Boundary")), QStringLiteral("25.4 50.8 12.7 25.4"));
    const QSharedPointer<XmlNode> object = Child(Appearance(annot), QStringLiteral("PathObject"));
    QCOMPARE(Child(object, QStringLiteral("AbbreviatedData"))->GetText(),
             QStringLiteral("M 0 0 L 0 25.4 L 12.7 25.4 L 12.7 0 C"));
    QCOMPARE(Child(object, QStringLiteral("FillColor"))->GetAttr(QStringLiteral("Value")), QStringLiteral("255 255 0"));
}

// The dialog takes a page of the document, an address or an attachment;
// a page number missing, not a number or outside the document is refused
// in the dialog, which says why and stays open until the number is
// changed.
void TestAnnotTextKinds::linkDialogAnswers_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("refusal"); // empty: taken
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("page");
    const QString range = QStringLiteral("，请输入页码(1-10)");
    QTest::newRow("page 3") << 0 << " 3 " << QString() << true << 2;
    QTest::newRow("the last page") << 0 << "10" << QString() << true << 9;
    QTest::newRow("full-width digits") << 0 << "１０" << QString() << true << 9;
    QTest::newRow("page 11 of 10") << 0 << "11" << "页码超出范围" + range << false << -1;
    QTest::newRow("page 999") << 0 << "999" << "页码超出范围" + range << false << -1;
    QTest::newRow("page 0") << 0 << "0" << "页码超出范围" + range << false << -1;
    QTest::newRow("page -5") << 0 << "-5" << "页码超出范围" + range << false << -1;
    QTest::newRow("no page") << 0 << "" << "未输入页码" + range << false << -1;
    QTest::newRow("blanks") << 0 << "   " << "未输入页码" + range << false << -1;
    QTest::newRow("letters") << 0 << "abc" << "页码应为数字" + range << false << -1;
    QTest::newRow("a URI") << 1 << " http://example.org " << QString() << true << 0;
    QTest::newRow("a URI of spaces") << 1 << "   " << QString() << false << 0;
    QTest::newRow("attachment, none there") << 2 << "" << QString() << false << 0;
}

void TestAnnotTextKinds::linkDialogAnswers()
{
    QFETCH(int, action);
    QFETCH(QString, entry);
    QFETCH(QString, refusal);
    QFETCH(bool, valid);
    QFETCH(int, page);
    DialogAnnotLink dialog;
    auto* tip = dialog.findChild<QLabel*>(QStringLiteral("labelTip"));
    auto* actions = dialog.findChild<QComboBox*>(QStringLiteral("comboBoxLinkAction"));
    auto* attachments = dialog.findChild<QComboBox*>(QStringLiteral("comboBoxAttachment"));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
    dialog.SetPageCount(10);
    dialog.Init();
    QCOMPARE(tip->text(), QStringLiteral("请输入页码(1-10)"));
    QCOMPARE(actions->count(), 3);
    actions->setCurrentIndex(action);
    dialog.OnLinkActionChanged(action);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QTRY_VERIFY(edit->hasFocus());
    // Typed, and Enter.
    TypeInto(edit, entry);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(dialog.isVisible(), !refusal.isEmpty());
    QCOMPARE(dialog.result(), refusal.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    const QSharedPointer<AnnotLinkParam> param = dialog.GetLinkParam();
    QCOMPARE(param->type, action);
    QCOMPARE(param->IsValidate(), valid);
    QVERIFY(!param->ok);
    if (action == 0) {
        QCOMPARE(param->page, page);
        if (refusal.isEmpty()) {
            QCOMPARE(tip->text(), QStringLiteral("请输入页码(1-10)"));
        } else {
            QCOMPARE(tip->text(), refusal);
            // Typing again puts the prompt back.
            TypeInto(edit, QStringLiteral("1"));
            QCOMPARE(tip->text(), QStringLiteral("请输入页码(1-10)"));
        }
    }
    if (action == 1 && valid)
        QCOMPARE(param->uri, entry.trimmed());
    if (action == 2) {
        QCOMPARE(tip->text(), QStringLiteral("ofd文件没有附件"));
        QVERIFY(attachments->isEnabled());
    }
}

// A link drawn on the page asks its target in the dialog: a page it
// refuses keeps the dialog open, and a closed dialog leaves the document
// as it was; a page it takes is the link's target.
void TestAnnotTextKinds::badLinkPageLeavesTheDocumentUnmodified_data()
{
    QTest::addColumn<QStringList>("entries"); // typed, then OK, in turn; then the dialog is closed
    QTest::addColumn<int>("refused");
    QTest::addColumn<int>("target"); // the page index linked to; -1: no link
    QTest::newRow("out of range, then none, then closed") << QStringList{"99", ""} << 2 << -1;
    QTest::newRow("out of range, then page 2") << QStringList{"99", "2"} << 1 << 1;
}

void TestAnnotTextKinds::badLinkPageLeavesTheDocumentUnmodified()
{
    QFETCH(QStringList, entries);
    QFETCH(int, refused);
    QFETCH(int, target);
    TextView page(TextPages(5));
    page.view->container->SetLinkParamCallback(nullptr);
    QTRY_VERIFY(page.Ready());
    QStringList tips;
    int next = 0;
    ModalAnswers answers;
    answers.onModal = [&](QWidget* modal) {
        auto* dialog = qobject_cast<DialogAnnotLink*>(modal);
        if (dialog == nullptr)
            return;
        auto* tip = dialog->findChild<QLabel*>(QStringLiteral("labelTip"));
        if (next > 0 && tip->text() != dialog->GetTipMessage(AnnotLinkParam::Type_Page))
            tips << tip->text();
        if (next >= entries.size()) {
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pushButtonClose")), Qt::LeftButton);
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        TypeInto(edit, entries.at(next++));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pushButtonOK")), Qt::LeftButton);
    };
    page.MouseDrag(OfdViewType_AnnotLink, SceneMouse::Mm(70, 5), SceneMouse::Mm(95, 15));
    QCOMPARE(tips.size(), refused);
    for (const QString& tip : qAsConst(tips))
        QVERIFY2(tip.endsWith(QStringLiteral("，请输入页码(1-5)")), qPrintable(tip));
    if (target < 0) {
        QVERIFY(page.Drawn().isEmpty());
        QVERIFY(!page.view->status->IsFileModify());
        QVERIFY(!page.view->status->IsFileEdited());
        return;
    }
    QCOMPARE(page.Drawn().size(), 1);
    auto* link = qobject_cast<OfdGraphicsAnnotLink*>(page.Drawn().first());
    QVERIFY(link && link->GetTarget());
    QCOMPARE(link->GetTarget()->page, target);
    QVERIFY(page.view->status->IsFileModify());
}

void TestAnnotTextKinds::drawnOnATextPageAndReopened()
{
    TextView page;
    // A highlight across "Hello World", an underline under "Second line".
    page.Drag(OfdViewType_AnnotHighlight, SceneMouse::Mm(9, 11), SceneMouse::Mm(60, 19));
    page.Drag(OfdViewType_AnnotUnderline, SceneMouse::Mm(9, 31), SceneMouse::Mm(60, 39));
    // A typed box.
    page.Drag(OfdViewType_AnnotTextBox, SceneMouse::Mm(10, 45), SceneMouse::Mm(60, 55));
    QCOMPARE(page.view->status->GetOfdViewType(), OfdViewType_Text);
    auto* text = qobject_cast<OfdGraphicsAnnotText*>(page.Drawn().last());
    QVERIFY(text);
    for (const QString& key : {QStringLiteral("注"), QStringLiteral("释"), QStringLiteral("1")}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        page.Scene()->sendEvent(text->GetTextItem(), &press);
    }
    QCOMPARE(text->GetText(), QStringLiteral("注释1"));
    // A link to page 2.
    page.links.answer.reset(new AnnotLinkParam);
    page.links.answer->ok = true;
    page.links.answer->page = 1;
    page.Drag(OfdViewType_AnnotLink, SceneMouse::Mm(70, 5), SceneMouse::Mm(95, 15));
    QCOMPARE(page.links.asked, 1);
    QCOMPARE(page.Drawn().size(), 4);

    const QByteArray saved = page.Save();
    QVERIFY(!saved.isEmpty());
    QVERIFY2(Integrity(saved).isEmpty(), qPrintable(Integrity(saved)));
    const QStringList invalid = SchemaCheck::PageAnnotErrors(saved);
    QVERIFY2(invalid.isEmpty(), qPrintable(invalid.join(QLatin1Char('\n'))));
    const QSharedPointer<OfdFileManage> reopened = OfdFixture::OpenPackage(saved);
    const QList<QSharedPointer<XmlNode> > annots = ReadingView::Scenes(reopened).first()->GetAnnotFromFile();
    QStringList kinds;
    for (const QSharedPointer<XmlNode>& annot : annots)
        kinds << annot->GetAttr(QStringLiteral("Type")) + QLatin1Char('/') + annot->GetAttr(QStringLiteral("Subtype"));
    QCOMPARE(kinds, (QStringList{"Highlight/Highlight", "Highlight/Underline", "Stamp/FreeText", "Link/Link"}));

    // The highlight covers the characters of one line, one rectangle each.
    const QString highlight =
        Child(Child(Appearance(annots[0]), QStringLiteral("PathObject")), QStringLiteral("AbbreviatedData"))->GetText();
    QVERIFY2(highlight.count(QLatin1Char('C')) >= 5, qPrintable(highlight));
    // The typed text names a font resource of the saved package.
    const QSharedPointer<XmlNode> typed = Child(Appearance(annots[2]), QStringLiteral("TextObject"));
    QCOMPARE(Child(typed, QStringLiteral("TextCode"))->GetText(), QStringLiteral("注释1"));
    bool number = false;
    typed->GetAttr(QStringLiteral("Font")).toInt(&number);
    QVERIFY(number);
    // The link leads to the saved package's second page.
    const QSharedPointer<XmlNode> dest = annots[3]->GetNodeByName(QStringLiteral("Dest"), XmlNodeSearchLevel::CreateInfinity());
    QVERIFY(dest);
    QCOMPARE(dest->GetAttr(QStringLiteral("PageID")).toInt(), reopened->GetPageId(1));
}

void TestAnnotTextKinds::markupOverNoTextAndUnansweredLinksLeave()
{
    TextView page;
    // Below the text: no character, so no highlight stays.
    page.Drag(OfdViewType_AnnotHighlight, SceneMouse::Mm(40, 56), SceneMouse::Mm(60, 59));
    page.Drag(OfdViewType_AnnotSquiggly, SceneMouse::Mm(40, 56), SceneMouse::Mm(60, 59));
    QVERIFY(page.Drawn().isEmpty());
    // A closed dialog, or an empty URI: the box goes.
    page.Drag(OfdViewType_AnnotLink, SceneMouse::Mm(70, 5), SceneMouse::Mm(95, 15));
    page.links.answer.reset(new AnnotLinkParam);
    page.links.answer->ok = true;
    page.links.answer->type = AnnotLinkParam::Type_Uri;
    page.Drag(OfdViewType_AnnotLink, SceneMouse::Mm(70, 5), SceneMouse::Mm(95, 15));
    QCOMPARE(page.links.asked, 2);
    QVERIFY(page.Drawn().isEmpty());
    // No scene is left drawing: the next press starts a new annotation.
    QCOMPARE(page.Scene()->GetAnnotBeingDrawn(), nullptr);
}

// A drag held perfectly level along a line of text marks the characters it
// passes over, for every kind of text markup.
void TestAnnotTextKinds::levelDragMarksTheTextItCrosses_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("highlight") << int(OfdViewType_AnnotHighlight);
    QTest::newRow("underline") << int(OfdViewType_AnnotUnderline);
    QTest::newRow("squiggly") << int(OfdViewType_AnnotSquiggly);
    QTest::newRow("strike-out") << int(OfdViewType_AnnotStrikeOut);
}

void TestAnnotTextKinds::levelDragMarksTheTextItCrosses()
{
    QFETCH(int, mode);
    TextView page;
    QTRY_VERIFY(page.Ready());
    QTRY_VERIFY(page.view->Page(0)->IsTextLaidOut());
    // Along "Hello" of "Hello World" (a character every 5 mm from 10 mm),
    // through the middle of the line.
    const QPoint from = page.At(SceneMouse::Mm(11, 14));
    const QPoint to = page.At(SceneMouse::Mm(34, 14));
    QCOMPARE(from.y(), to.y());
    page.MouseDrag(EN_OfdViewType(mode), SceneMouse::Mm(11, 14), SceneMouse::Mm(34, 14));

    QCOMPARE(page.Drawn().size(), 1);
    OfdGraphicsAnnot* drawn = page.Drawn().first();
    QList<QRectF> marked;
    if (auto* highlight = qobject_cast<QGraphicsTextHighlight*>(drawn)) {
        marked = highlight->GetTextRects();
        QCOMPARE(marked.size(), 5);
    } else {
        marked = qobject_cast<QGraphicsAnnotTextLine*>(drawn)->GetRowRects();
        QCOMPARE(marked.size(), 1);
    }
    // From H to o (whose box ends where its glyph does, before the next
    // character's place), and nothing of the line below.
    QRectF covered;
    for (const QRectF& box : marked)
        covered |= box;
    QVERIFY2(qAbs(covered.left() - SceneMouse::Mm(10, 0).x()) < 1, qPrintable(QString::number(covered.left())));
    QVERIFY2(covered.right() > SceneMouse::Mm(31, 0).x() && covered.right() <= SceneMouse::Mm(35, 0).x() + 1,
             qPrintable(QString::number(covered.right())));
    QVERIFY(covered.bottom() < SceneMouse::Mm(0, 30).y());
    QVERIFY(drawn->GetXmlNode());
}

// A mark drawn by a level drag is picked with the select tool where its
// characters are, and the delete button removes it, also once it has been
// saved; a click off its characters leaves it alone.
void TestAnnotTextKinds::levelMarkIsPickedByItsCharacters_data()
{
    levelDragMarksTheTextItCrosses_data();
}

void TestAnnotTextKinds::levelMarkIsPickedByItsCharacters()
{
    QFETCH(int, mode);
    TextView page;
    QTRY_VERIFY(page.Ready());
    QTRY_VERIFY(page.view->Page(0)->IsTextLaidOut());
    // Along "Hello", through the middle of the line.
    page.MouseDrag(EN_OfdViewType(mode), SceneMouse::Mm(11, 14), SceneMouse::Mm(34, 14));
    QCOMPARE(page.Drawn().size(), 1);
    OfdGraphicsAnnot* mark = page.Drawn().first();
    QCOMPARE(page.At(SceneMouse::Mm(11, 14)).y(), page.At(SceneMouse::Mm(34, 14)).y());
    QVERIFY(!page.Save().isEmpty());

    page.view->status->SetOfdViewType(OfdViewType_SelectAnnot);
    // "World" of the same line, "Second line" below it, the page's blank
    // corner: no mark there.
    for (const QPointF& off : {SceneMouse::Mm(60, 14), SceneMouse::Mm(16, 34), SceneMouse::Mm(90, 55)}) {
        page.Click(off);
        QVERIFY2(!page.opers.isSelect(mark), qPrintable(QStringLiteral("%1 %2").arg(off.x()).arg(off.y())));
    }
    // Upon the "e" and the "H" of "Hello", above and below the drag's line.
    for (const QPointF& on : {SceneMouse::Mm(16.5, 12.5), SceneMouse::Mm(11.5, 16)}) {
        page.Click(SceneMouse::Mm(90, 55));
        page.Click(on);
        QVERIFY2(page.opers.isSelect(mark), qPrintable(QStringLiteral("%1 %2").arg(on.x()).arg(on.y())));
    }
    page.view->container->RemoveSelectedAnnot();
    QVERIFY(page.Drawn().isEmpty());
    const QByteArray saved = page.Save();
    QVERIFY(!saved.isEmpty());
    QVERIFY(ReadingView::Scenes(OfdFixture::OpenPackage(saved)).first()->GetAnnotFromFile().isEmpty());
}

// Text typed into a box is drawn as it is written: after saving and
// opening again it shows the same pixels, in its font, spacing and lines,
// where it was, and reads as it was typed. A box made by a click instead
// of a drag opens at a default size where the user clicked and grows with
// what is typed; a dragged box keeps its size while its text fits. Near
// the page's edges the box stays on the page: it opens inside it, its
// lines wrap at the right edge and it grows upwards from the bottom one,
// on screen and in the file; a drag into the next page ends at the edge.
// The file names the login name as the creator.
void TestAnnotTextKinds::typedTextLooksTheSameReopened_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<QPointF>("from"); // millimetres on the 100 x 60 mm page
    QTest::addColumn<QPointF>("to");   // where a drag ends; none for a click
    QTest::addColumn<bool>("wraps");
    const QPointF click;
    QTest::newRow("dragged, 100%") << 1.0 << QPointF(35, 42) << QPointF(95, 58) << false;
    QTest::newRow("dragged, 200%") << 2.0 << QPointF(35, 42) << QPointF(95, 58) << false;
    QTest::newRow("clicked, 100%") << 1.0 << QPointF(35, 42) << click << false;
    QTest::newRow("clicked, 200%") << 2.0 << QPointF(35, 42) << click << false;
    QTest::newRow("clicked at the right edge, 100%") << 1.0 << QPointF(92, 20) << click << true;
    QTest::newRow("clicked at the right edge, 200%") << 2.0 << QPointF(92, 20) << click << true;
    QTest::newRow("clicked at the bottom, 100%") << 1.0 << QPointF(20, 58) << click << false;
    QTest::newRow("clicked in the bottom right corner, 200%") << 2.0 << QPointF(97, 59) << click << true;
    QTest::newRow("dragged into the next page, 100%") << 1.0 << QPointF(60, 40) << QPointF(120, 80) << true;
    QTest::newRow("dragged into the next page, 200%") << 2.0 << QPointF(60, 40) << QPointF(120, 80) << true;
}

void TestAnnotTextKinds::typedTextLooksTheSameReopened()
{
    QFETCH(double, rate);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(bool, wraps);
    const bool byClick = to.isNull();
    TextView page(TextPages(2), QSize(900, 700), rate);
    QTRY_VERIFY(page.Ready());
    // The box keeps the indent it is written with from the right edge.
    const QRectF sheet = page.Scene()->sceneRect().adjusted(0, 0, -SceneMouse::Mm(OfdGraphicsAnnotText::Indent, 0).x(), 0);
    const QPointF press = SceneMouse::Mm(from.x(), from.y());
    // Where the mouse lands: the view's pixel nearest the scene point.
    const QPointF at = page.PageView()->mapToScene(page.At(press));
    if (byClick) {
        page.view->status->SetOfdViewType(OfdViewType_AnnotTextBox);
        page.Click(press);
    } else {
        page.MouseDrag(OfdViewType_AnnotTextBox, press, SceneMouse::Mm(to.x(), to.y()));
    }
    QCOMPARE(page.view->status->GetOfdViewType(), OfdViewType_Text);
    auto* typed = qobject_cast<OfdGraphicsAnnotText*>(page.Drawn().last());
    QVERIFY(typed);
    // A click gives a box of a line, some columns wide, at the click as far
    // as the page lets it be there; a drag, the box dragged on the page.
    const double column = SceneMouse::Mm(OfdGraphicsAnnotText::LineHeight / 2, 0).x();
    const double line = SceneMouse::Mm(0, OfdGraphicsAnnotText::LineHeight).y();
    const auto onSheet = [&sheet](const QRectF& box) {
        return box.left() > sheet.left() - 0.01 && box.top() > sheet.top() - 0.01 && box.right() < sheet.right() + 0.01
               && box.bottom() < sheet.bottom() + 0.01;
    };
    const QRectF made = typed->GetBox();
    QVERIFY2(onSheet(made), qPrintable(QString("%1 %2 %3 %4").arg(made.left()).arg(made.top()).arg(made.right()).arg(made.bottom())));
    QRectF expected(at, made.size());
    if (byClick) {
        expected.moveRight(qMin(expected.right(), sheet.right()));
        expected.moveBottom(qMin(expected.bottom(), sheet.bottom()));
    } else {
        const QPointF end = page.PageView()->mapToScene(page.At(SceneMouse::Mm(to.x(), to.y())));
        expected = QRectF(at, end).intersected(sheet);
    }
    QVERIFY2(qAbs(made.left() - expected.left()) < 1 && qAbs(made.top() - expected.top()) < 1
                 && qAbs(made.width() - expected.width()) < 1 && qAbs(made.height() - expected.height()) < 1,
             qPrintable(QString("%1 %2 %3 %4").arg(made.left()).arg(made.top()).arg(made.width()).arg(made.height())));
    if (byClick) {
        QVERIFY2(made.width() > 10 * column && made.height() > line && made.height() < 2 * line,
                 qPrintable(QString("%1 x %2").arg(made.width()).arg(made.height())));
        QCOMPARE(typed->GetTextItem()->boundingRect().size(), made.size());
    }
    // Han characters, Latin letters some of which are wider than their
    // column, a TAB and a second line; the first line is wider than a
    // clicked box, not than the dragged one.
    const QString text = QStringLiteral("批注 Wm1\tx 宽度超过默认\n第二行 HWM.");
    page.Type(text);
    QCOMPARE(typed->GetText(), text);
    const QRectF box = typed->GetBox();
    QVERIFY2(onSheet(box), qPrintable(QString("%1 %2 %3 %4").arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom())));
    QCOMPARE(box.left(), made.left());
    QCOMPARE(typed->GetTextItem()->boundingRect().size(), box.size());
    if (wraps) {
        // The first line wrapped at the page's edge: three lines.
        QVERIFY2(box.height() > 3 * line, qPrintable(QString::number(box.height())));
    } else if (byClick) {
        // The box grew with the text: 26 columns of the first line, and two
        // lines, from where it was made, or upwards from the page's bottom.
        QVERIFY2(qAbs(box.top() - qMin(made.top(), sheet.bottom() - box.height())) < 0.01,
                 qPrintable(QString::number(box.top())));
        QVERIFY2(box.width() > 26 * column && box.width() < 28 * column, qPrintable(QString::number(box.width())));
        QVERIFY2(box.height() > 2 * line && box.height() < 3 * line, qPrintable(QString::number(box.height())));
    } else {
        QCOMPARE(box, made);
    }
    // A click beside the box, in the page's corner farthest from it, ends
    // the typing: no caret is left.
    const QPointF away(box.center().x() > sheet.center().x() ? sheet.left() + 8 : sheet.right() - 8,
                       box.center().y() > sheet.center().y() ? sheet.top() + 8 : sheet.bottom() - 8);
    page.Click(away);
    QVERIFY(!typed->GetTextItem()->hasFocus());
    // Inside the frames around the box.
    const QRectF inside = box.adjusted(2, 2, -2, -2);
    const QImage before = page.Shown(inside);

    const QByteArray saved = page.Save();
    QVERIFY(!saved.isEmpty());
    // Written where it was shown, at its size.
    const QSharedPointer<XmlNode> written =
        ReadingView::Scenes(OfdFixture::OpenPackage(saved)).first()->GetAnnotFromFile().first();
    const QStringList boundary = Appearance(written)->GetAttr(QStringLiteral("Boundary")).split(QLatin1Char(' '));
    QCOMPARE(boundary.size(), 4);
    const QPointF corner = SceneMouse::Mm(boundary[0].toDouble() - OfdGraphicsAnnotText::Indent, boundary[1].toDouble());
    const QPointF extent = SceneMouse::Mm(boundary[2].toDouble(), boundary[3].toDouble());
    const QRectF writtenBox(corner, QSizeF(extent.x(), extent.y()));
    QVERIFY2(qAbs(writtenBox.left() - box.left()) < 0.1 && qAbs(writtenBox.top() - box.top()) < 0.1 &&
                 qAbs(writtenBox.width() - box.width()) < 0.1 && qAbs(writtenBox.height() - box.height()) < 0.1,
             qPrintable(boundary.join(QLatin1Char(' '))));
    // Each line of text written inside the page, as many as shown.
    QVERIFY2(boundary[0].toDouble() + boundary[2].toDouble() <= 100.001
                 && boundary[1].toDouble() + boundary[3].toDouble() <= 60.001,
             qPrintable(boundary.join(QLatin1Char(' '))));
    const QList<QSharedPointer<XmlNode> > objects = Appearance(written)->GetChildren().toList();
    QCOMPARE(objects.size(), wraps ? 3 : 2);
    for (const QSharedPointer<XmlNode>& object : objects) {
        const QStringList place = object->GetAttr(QStringLiteral("Boundary")).split(QLatin1Char(' '));
        QVERIFY(place.size() == 4 && boundary[1].toDouble() + place[1].toDouble() + place[3].toDouble() <= 60.01);
    }
    TextView reopened(saved, QSize(900, 700), rate);
    QTRY_VERIFY(reopened.Ready());
    QTRY_VERIFY(reopened.view->Page(0)->IsTextLaidOut());
    const QString unlike = UnlikeRedText(before, reopened.Shown(inside), QStringLiteral("typed"));
    QVERIFY2(unlike.isEmpty(), qPrintable(unlike));
    // Copied from the page, the text reads as typed: the TAB is there as a
    // space, not lost between its neighbours.
    const QString copied = reopened.Scene()->GetPageText();
    QVERIFY2(copied.contains(QStringLiteral("Wm1 x")), qPrintable(copied));

    // The panel lists the drawn box by the item's creator, the reopened one
    // by the login name the file gives.
    const QString login = QtHelper::GetLoginName();
    QVERIFY(!login.isEmpty());
    const QSharedPointer<XmlNode> annot = ReadingView::Scenes(reopened.document).first()->GetAnnotFromFile().first();
    QCOMPARE(annot->GetAttr(QStringLiteral("Creator")), login);
    const auto rows = [](TextView& view) {
        return view.view->container->CreateOfdAnnotData(QSharedPointer<OfdPageId>())->GetPages().first()->GetItems();
    };
    QCOMPARE(rows(page).first()->GetAnnotCreator(), QStringLiteral("Administrator"));
    QCOMPARE(rows(reopened).first()->GetAnnotCreator(), login);
}

// A typed box not yet saved shows on screen the frames that mark it as a
// box to type in: black dashes around the box, blue around its text. A
// picture of the page (a thumbnail, an image, a print) shows what the page
// keeps, as a save writes it: the text without the frames, as the box
// saved and opened again shows.
void TestAnnotTextKinds::typedBoxFramesShowOnScreenOnly()
{
    TextView page;
    QTRY_VERIFY(page.Ready());
    page.MouseDrag(OfdViewType_AnnotTextBox, SceneMouse::Mm(35, 42), SceneMouse::Mm(95, 58));
    page.Type(QStringLiteral("备注 note"));
    page.Click(SceneMouse::Mm(5, 5));
    QCOMPARE(page.Drawn().size(), 1);
    const QRectF box = page.Drawn().first()->GetBox();
    const auto blue = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                count += qBlue(pixel) - qMax(qRed(pixel), qGreen(pixel)) > 60 ? 1 : 0;
            }
        }
        return count;
    };
    QVERIFY(blue(page.Shown(box.adjusted(-2, -2, 2, 2))) > 20);

    const OfdRenderParam fine = PagePixels::Param(8);
    const QImage pictured = OfdPageRender::RenderImage(*page.Scene(), fine);
    QCOMPARE(blue(pictured), 0);
    const QByteArray saved = page.Save();
    QVERIFY(!saved.isEmpty());
    const QImage reopened = OfdPageRender::RenderImageAt(OfdFixture::OpenPackage(saved), 0, fine);
    QCOMPARE(reopened.size(), pictured.size());
    QCOMPARE(PagePixels::UnlikeBlocks(pictured, reopened, pictured.rect()), 0.0);
}

// Text pasted into a box (or typed) shows while it is typed as it is
// written and shown once saved and opened again: lines the written height
// apart, every line inside the box, which keeps the width it was dragged
// and grows downwards with them. Han characters, Latin words, a word
// longer than the box and both mixed, long enough for several lines; at
// 100 % and 200 %, at the page's bottom, on the right page of two, on a
// turned view.
void TestAnnotTextKinds::pastedTextShowsAsWritten_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPointF>("from"); // the box dragged, millimetres on the 100 x 60 mm page
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("quarters"); // turned right so often
    const QString han = QStringLiteral("注释文本框中的中文字符测试").repeated(8).left(100);
    const QString latin = QStringLiteral("The quick brown fox jumps over the lazy dog. ").repeated(6);
    const QString mixed = QStringLiteral("批注 Wm1 宽度超过默认 HWM. 第二行文字 abc ").repeated(5);
    const QPointF top(20, 10), topEnd(60, 18), bottom(20, 50), bottomEnd(60, 58);
    QTest::newRow("Han pasted, 100%") << 1.0 << true << han << top << topEnd << 1 << 0;
    QTest::newRow("Han pasted, 200%") << 2.0 << true << han << top << topEnd << 1 << 0;
    QTest::newRow("Han typed, 100%") << 1.0 << false << han << top << topEnd << 1 << 0;
    QTest::newRow("Latin pasted, 100%") << 1.0 << true << latin << top << topEnd << 1 << 0;
    QTest::newRow("mixed pasted, 200%") << 2.0 << true << mixed << top << topEnd << 1 << 0;
    QTest::newRow("Han pasted at the page's bottom, 100%") << 1.0 << true << han << bottom << bottomEnd << 1 << 0;
    QTest::newRow("Han pasted on the right page of two, 100%") << 1.0 << true << han << top << topEnd << 2 << 0;
    QTest::newRow("mixed pasted, turned right, 100%") << 1.0 << true << mixed << top << topEnd << 1 << 1;
    QTest::newRow("Han pasted at the bottom, turned left, 200%") << 2.0 << true << han << bottom << bottomEnd << 1 << 3;
    const QString sentence = QStringLiteral("OFD版式文档 keeps every character in place, 页面上的位置精确固定。");
    QTest::newRow("mixed typed, 100%") << 1.0 << false << sentence.repeated(2) << top << topEnd << 1 << 0;
    QTest::newRow("mixed typed on the right page of two, 200%") << 2.0 << false << sentence.repeated(2) << top << topEnd << 2 << 0;
    QTest::newRow("a word longer than the box, 100%") << 1.0 << false
                                                      << QStringLiteral("Pneumonoultramicroscopicsilicovolcanoconiosis is a long word. ").repeated(2)
                                                      << top << topEnd << 1 << 0;
}

void TestAnnotTextKinds::pastedTextShowsAsWritten()
{
    QFETCH(double, rate);
    QFETCH(bool, pasted);
    QFETCH(QString, text);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(int, columns);
    QFETCH(int, quarters);
    TextView page(TextPages(2), QSize(900, 700), rate);
    page.Arrange(columns, quarters);
    page.page = columns - 1;
    QTRY_VERIFY(page.Ready());
    page.MouseDrag(OfdViewType_AnnotTextBox, SceneMouse::Mm(from.x(), from.y()), SceneMouse::Mm(to.x(), to.y()));
    auto* typed = qobject_cast<OfdGraphicsAnnotText*>(page.Drawn().last());
    QVERIFY(typed);
    const double dragged = typed->GetBox().width();
    if (pasted)
        page.Paste(text);
    else
        page.Type(text);
    page.Type(QStringLiteral("Z"));
    QCOMPARE(typed->GetText(), text + QLatin1Char('Z'));

    // The lines as the box lays them out, each the written height below
    // the one before, all inside the box.
    const double line = SceneMouse::Mm(0, OfdGraphicsAnnotText::LineHeight).y();
    const QRectF box = typed->GetBox();
    QList<double> tops;
    QTextDocument* layout = typed->GetTextItem()->document();
    for (QTextBlock block = layout->begin(); block.isValid(); block = block.next()) {
        for (int i = 0; i < block.layout()->lineCount(); ++i)
            tops << block.layout()->position().y() + block.layout()->lineAt(i).y();
    }
    QVERIFY2(tops.size() >= 5, qPrintable(QString::number(tops.size())));
    // As wide as dragged, every line wrapped inside it.
    QCOMPARE(box.width(), dragged);
    const double indent = SceneMouse::Mm(OfdGraphicsAnnotText::Indent, 0).x();
    for (QTextBlock block = layout->begin(); block.isValid(); block = block.next()) {
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine shown = block.layout()->lineAt(i);
            const double right = indent + shown.naturalTextWidth();
            QVERIFY2(right <= box.width() - indent + 0.5,
                     qPrintable(QStringLiteral("\"%1\" ends at %2 of %3")
                                    .arg(block.text().mid(shown.textStart(), shown.textLength()))
                                    .arg(right)
                                    .arg(box.width())));
        }
    }
    for (int i = 1; i < tops.size(); ++i)
        QVERIFY2(qAbs(tops[i] - tops[i - 1] - line) < 0.1, qPrintable(QStringLiteral("line %1 at %2 after %3").arg(i).arg(tops[i]).arg(tops[i - 1])));
    QVERIFY2(box.height() >= (tops.size() + 0.25) * line - 0.01,
             qPrintable(QStringLiteral("%1 lines in %2").arg(tops.size()).arg(box.height())));
    QVERIFY(box.bottom() <= page.Scene()->sceneRect().bottom() + 0.01);
    // The caret goes with a click in the page's far corner.
    const QRectF sheet = page.Scene()->sceneRect();
    page.Click(QPointF(box.center().x() > sheet.center().x() ? sheet.left() + 8 : sheet.right() - 8,
                       box.center().y() > sheet.center().y() ? sheet.top() + 8 : sheet.bottom() - 8));
    QVERIFY(!typed->GetTextItem()->hasFocus());
    // The box and a line below it, where a line drawn too low would show.
    const QRectF around = box.adjusted(-3, -3, 3, line);
    const QImage shown = page.Shown(around);

    const QByteArray saved = page.Save();
    QVERIFY(!saved.isEmpty());
    const QSharedPointer<XmlNode> written =
        ReadingView::Scenes(OfdFixture::OpenPackage(saved)).at(page.page)->GetAnnotFromFile().first();
    QCOMPARE(Appearance(written)->GetChildren().size(), tops.size());
    const QStringList boundary = Appearance(written)->GetAttr(QStringLiteral("Boundary")).split(QLatin1Char(' '));
    QCOMPARE(boundary.size(), 4);
    QVERIFY2(qAbs(SceneMouse::Mm(boundary[2].toDouble(), 0).x() - dragged) < 0.1, qPrintable(boundary.join(' ')));
    TextView reopened(saved, QSize(900, 700), rate);
    reopened.Arrange(columns, quarters);
    reopened.page = page.page;
    QTRY_VERIFY(reopened.Ready());
    QTRY_VERIFY(reopened.view->Page(reopened.page)->IsTextLaidOut());
    const QString unlike = UnlikeRedText(shown, reopened.Shown(around), QStringLiteral("pasted"));
    QVERIFY2(unlike.isEmpty(), qPrintable(unlike));
}

// In hand mode a link drawn since the document was opened leads where it
// points, as the same link does once saved and opened again.
void TestAnnotTextKinds::drawnLinkIsFollowedAsASavedOne_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("uri");
    QTest::newRow("a page") << int(AnnotLinkParam::Type_Page) << QString();
    QTest::newRow("an address") << int(AnnotLinkParam::Type_Uri) << QStringLiteral("https://example.org/tavro");
}

void TestAnnotTextKinds::drawnLinkIsFollowedAsASavedOne()
{
    QFETCH(int, type);
    QFETCH(QString, uri);
    QStringList opened;
    OfdActionReact_URI::SetOpenUrlHook([&opened](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    const QSize size(900, 400);
    TextView page(TextPages(6), size);
    QTRY_VERIFY(page.Ready());
    page.links.answer.reset(new AnnotLinkParam);
    page.links.answer->ok = true;
    page.links.answer->type = type;
    page.links.answer->page = 3;
    page.links.answer->uri = uri;
    const QPointF inLink = SceneMouse::Mm(80, 10);
    page.MouseDrag(OfdViewType_AnnotLink, SceneMouse::Mm(70, 5), SceneMouse::Mm(95, 15));
    QCOMPARE(page.links.asked, 1);
    QCOMPARE(page.Drawn().size(), 1);

    auto follow = [&](TextView& view) {
        opened.clear();
        view.view->Bar()->setValue(0);
        QTRY_VERIFY(view.Ready());
        view.view->status->SetOfdViewType(OfdViewType_Hand);
        view.Click(inLink);
    };
    auto arrived = [&](TextView& view) {
        if (type == AnnotLinkParam::Type_Uri)
            return opened == QStringList{uri};
        return view.view->Bar()->value() == qMin(view.view->Page(3)->y(), view.view->Bar()->maximum());
    };
    follow(page);
    QVERIFY(arrived(page));
    QVERIFY(page.view->Bar()->value() > 0 || type == AnnotLinkParam::Type_Uri);

    const QByteArray saved = page.Save();
    QVERIFY(!saved.isEmpty());
    TextView reopened(saved, size);
    follow(reopened);
    QVERIFY(arrived(reopened));
}

// A highlight and a link drawn with the mouse: until the document is saved
// the link shows as a red dotted frame, with no words of its own over the
// page. Saved and opened again, the link is the file's and shows only as its
// appearance draws it (nothing), while the highlight looks as it did: one
// band over letters whose boxes meet, without lighter seams between them.
// A link drawn is the document's change while it is there; deleted again
// from the annotation panel, the document is as it was: a signed one is
// not written anew (and its seals broken) for nothing.
void TestAnnotTextKinds::drawnLinkTakenBackLeavesTheDocumentAsItWas()
{
    TextView page;
    QTRY_VERIFY(page.Ready());
    page.links.answer.reset(new AnnotLinkParam);
    page.links.answer->ok = true;
    page.links.answer->type = AnnotLinkParam::Type_Uri;
    page.links.answer->uri = QStringLiteral("https://example.org/");
    page.MouseDrag(OfdViewType_AnnotLink, SceneMouse::Mm(70, 5), SceneMouse::Mm(95, 15));
    QCOMPARE(page.Drawn().size(), 1);
    QVERIFY(page.view->status->IsFileModify());

    QVERIFY(page.Scene()->GetLayerManage()->DeleteAnnotFromNewAdd(page.Drawn().first()->GetId()));
    QVERIFY(page.Drawn().isEmpty());
    QVERIFY(!page.view->status->IsFileModify());
    QVERIFY(!page.view->status->IsFileEdited());
}

void TestAnnotTextKinds::highlightLooksTheSameSavedAndLinkLosesItsFrame_data()
{
    QTest::addColumn<double>("rate");
    QTest::newRow("100%") << 1.0;
    QTest::newRow("200%") << 2.0;
}

void TestAnnotTextKinds::highlightLooksTheSameSavedAndLinkLosesItsFrame()
{
    QFETCH(double, rate);
    // Each M placed where the one before ends (its advance at 6 mm): their
    // boxes meet.
    const QString page = QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>"
                                        "<ofd:Content><ofd:Layer ID=\"2\"><ofd:TextObject ID=\"4\" "
                                        "Boundary=\"10 10 80 10\" Font=\"5\" Size=\"6\"><ofd:TextCode X=\"0\" "
                                        "Y=\"7\" DeltaX=\"g 9 5.1767578125\">MMMMMMMMMM</ofd:TextCode>"
                                        "</ofd:TextObject></ofd:Layer></ofd:Content>");
    TextView drawn(ZipBuilder::ZipMap(TextPageFixture::Package({page, page})), QSize(900, 700), rate);
    QTRY_VERIFY(drawn.Ready());
    QTRY_VERIFY(drawn.view->Page(0)->IsTextLaidOut());
    drawn.MouseDrag(OfdViewType_AnnotHighlight, SceneMouse::Mm(9, 11), SceneMouse::Mm(70, 19));
    drawn.links.answer.reset(new AnnotLinkParam);
    drawn.links.answer->ok = true;
    drawn.links.answer->page = 1;
    const QRectF link(SceneMouse::Mm(20, 28), SceneMouse::Mm(90, 55));
    drawn.MouseDrag(OfdViewType_AnnotLink, link.topLeft(), link.bottomRight());
    QCOMPARE(drawn.Drawn().size(), 2);
    drawn.view->status->SetOfdViewType(OfdViewType_Text);
    const QRectF sheet = drawn.Scene()->sceneRect();
    const QImage before = drawn.Shown(sheet);
    // The frame, and nothing red inside it.
    QVERIFY(PagePixels::FindRed(before).count > 20);
    QCOMPARE(PagePixels::FindRed(drawn.Shown(link.adjusted(4, 4, -4, -4))).count, 0);
    // Where the frame lies on the image: within 4 scene pixels of its edges.
    const auto onFrame = [&](int x, int y) {
        const QPointF at = sheet.topLeft() + QPointF(x + 0.5, y + 0.5) * (sheet.width() / before.width());
        return link.adjusted(-4, -4, 4, 4).contains(at) && !link.adjusted(4, 4, -4, -4).contains(at);
    };

    const QByteArray saved = drawn.Save();
    QVERIFY(!saved.isEmpty());
    TextView reopened(saved, QSize(900, 700), rate);
    QTRY_VERIFY(reopened.Ready());
    QTRY_VERIFY(reopened.view->Page(0)->IsTextLaidOut());
    QCOMPARE(ReadingView::Scenes(reopened.document).first()->GetAnnotFromFile().size(), 2);
    const QImage after = reopened.Shown(sheet);
    QCOMPARE(after.size(), before.size());
    QCOMPARE(PagePixels::FindRed(after).count, 0);
    // Away from the frame, pixel for pixel, to the smoothing of an edge.
    int differing = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (onFrame(x, y))
                continue;
            const QRgb a = before.pixel(x, y);
            const QRgb b = after.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) > 24 || qAbs(qGreen(a) - qGreen(b)) > 24 || qAbs(qBlue(a) - qBlue(b)) > 24)
                ++differing;
        }
    }
    if (differing > 0) {
        before.save(QDir::temp().filePath(QStringLiteral("marks-before.png")));
        after.save(QDir::temp().filePath(QStringLiteral("marks-after.png")));
    }
    QCOMPARE(differing, 0);
}

void TestAnnotTextKinds::linkTellsWhereItLeads_data()
{
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<QString>("reaction");
    QTest::addColumn<QString>("attachment");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("tip");
    const int hand = OfdViewType_Hand;
    const QString report = QStringLiteral("报告.pdf");
    const QString toPage2 = QStringLiteral("<ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"2\" Left=\"0\" Top=\"0\"/></ofd:Goto>");
    const QString toAddress = QStringLiteral("<ofd:URI URI=\"https://example.org/a?b=1\"/>");
    QTest::newRow("a file's link to a page") << false << toPage2 << report << hand << "链接 -- 页面跳转：第2页";
    QTest::newRow("a file's link to an address") << false << toAddress << report << hand
                                                 << "链接 -- 打开URI地址：https://example.org/a?b=1";
    QTest::newRow("a file's link to an attachment")
        << false << "<ofd:GotoA AttachID=\"7\"/>" << report << hand << "链接 -- 打开附件：报告.pdf";
    QTest::newRow("a file's link to a page it does not have")
        << false << "<ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"99\"/></ofd:Goto>" << report << hand << "链接 -- 页面跳转";
    // A click there selects text: nothing says it would lead anywhere.
    QTest::newRow("a file's link in text mode") << false << toAddress << report << int(OfdViewType_Text) << QString();
    QTest::newRow("a drawn link to a page") << true << QString() << report << hand << "链接 -- 页面跳转：第2页";
    QTest::newRow("a drawn link to an address, in text mode")
        << true << QStringLiteral("https://example.org/a?b=1") << report << int(OfdViewType_Text)
        << "链接 -- 打开URI地址：https://example.org/a?b=1";
    // What the file names is shown as written, never taken for markup: a
    // picture it names is not loaded (%1: a small picture the test makes).
    const QString bold = QStringLiteral("a<b>c</b>d");
    const QString picture = QStringLiteral("<img src=\"%1\">");
    QTest::newRow("a file's link to an address with markup")
        << false << QStringLiteral("<ofd:URI URI=\"%1\"/>").arg(bold.toHtmlEscaped()) << report << hand
        << "链接 -- 打开URI地址：" + bold;
    QTest::newRow("a file's link to an address naming a picture")
        << false << QStringLiteral("<ofd:URI URI=\"%1\"/>").arg(picture.toHtmlEscaped()) << report << hand
        << "链接 -- 打开URI地址：" + picture;
    QTest::newRow("a file's link to an attachment named with markup")
        << false << "<ofd:GotoA AttachID=\"7\"/>" << QStringLiteral("<b>报告</b>.pdf") << hand
        << "链接 -- 打开附件：<b>报告</b>.pdf";
    QTest::newRow("a file's link to an attachment named as a picture")
        << false << "<ofd:GotoA AttachID=\"7\"/>" << picture << hand << "链接 -- 打开附件：" + picture;
    QTest::newRow("a drawn link to an address with markup, in text mode")
        << true << bold << report << int(OfdViewType_Text) << "链接 -- 打开URI地址：" + bold;
    QTest::newRow("a drawn link to an address naming a picture")
        << true << picture << report << hand << "链接 -- 打开URI地址：" + picture;
    QTest::newRow("a drawn link to an attachment named with markup, in text mode")
        << true << QStringLiteral("attachment") << QStringLiteral("<b>报告</b>.pdf") << int(OfdViewType_Text)
        << "链接 -- 打开附件：<b>报告</b>.pdf";
}

// Over a link the pointer shows where it leads: in hand mode, where a click
// follows it, the link cursor and a tooltip naming its target, for a link of
// the file and for one drawn in the tab; a drawn link tells it in any mode,
// as the words its frame no longer carries. Addresses and names are shown as
// the file writes them.
void TestAnnotTextKinds::linkTellsWhereItLeads()
{
    QFETCH(bool, drawn);
    QFETCH(QString, reaction);
    QFETCH(QString, attachment);
    QFETCH(int, mode);
    QFETCH(QString, tip);
    QTemporaryDir dir;
    const QString picturePath = dir.filePath(QStringLiteral("dot.png"));
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QVERIFY(dot.save(picturePath));
    reaction.replace(QStringLiteral("%1"), picturePath);
    attachment.replace(QStringLiteral("%1"), picturePath);
    tip.replace(QStringLiteral("%1"), picturePath);
    AppParam::Init();
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    TextView page(TextPagesWithLink(drawn ? QStringLiteral("<ofd:URI URI=\"https://example.org/other\"/>") : reaction,
                                    attachment));
    QTRY_VERIFY(page.Ready());
    const QPointF inLink = SceneMouse::Mm(60, 34);
    if (drawn) {
        // Drawn over the file's own link, which it covers.
        page.links.answer.reset(new AnnotLinkParam);
        page.links.answer->ok = true;
        if (reaction.isEmpty()) {
            page.links.answer->type = AnnotLinkParam::Type_Page;
        } else if (reaction == QLatin1String("attachment")) {
            page.links.answer->type = AnnotLinkParam::Type_Attachment;
            page.links.answer->attachment = QStringLiteral("report.pdf");
            page.links.answer->attachmentId = QStringLiteral("7");
        } else {
            page.links.answer->type = AnnotLinkParam::Type_Uri;
        }
        page.links.answer->page = 1;
        page.links.answer->uri = reaction;
        page.MouseDrag(OfdViewType_AnnotLink, SceneMouse::Mm(38, 26), SceneMouse::Mm(88, 42));
        QCOMPARE(page.Drawn().size(), 1);
    }
    page.view->status->SetOfdViewType(EN_OfdViewType(mode));
    const auto hover = [&](const QPointF& scenePoint) {
        ViewMouse::Move(page.PageView(), scenePoint);
        const QPoint at = page.At(scenePoint);
        QHelpEvent help(QEvent::ToolTip, at, page.PageView()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(page.PageView()->viewport(), &help);
    };
    hover(inLink);
    QCOMPARE(page.view->Page(0)->cursor().shape() == AppParam::CursorLinkAction.shape(), mode == OfdViewType_Hand);
    if (tip.isEmpty()) {
        QVERIFY(!QToolTip::isVisible());
    } else {
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(ShownText::OfToolTip(QToolTip::text()), tip);
    }
    // Off the link, over the page's text: no tooltip, the mode's cursor.
    hover(SceneMouse::Mm(20, 15));
    QTRY_VERIFY(!QToolTip::isVisible());
    QVERIFY(page.view->Page(0)->cursor().shape() != AppParam::CursorLinkAction.shape());
}

QTEST_MAIN(TestAnnotTextKinds)
#include "tst_annottextkinds.moc"


// Once the user moves on from a box, by a press anywhere outside it (on
// its page, beside the page, on another page or on a control of the
// window), its typing ends: keys that follow change nothing, even those
// that reach the page's view, whatever the text's length. A press in the
// box begins the typing again.
void TestAnnotTextKinds::keysAfterLeavingABoxChangeNothing_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("quarters");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("where");
    QTest::newRow("36 characters, on the page, 100%") << 1.0 << 1 << 0 << 36 << "page";
    QTest::newRow("72 characters, on the page, 200%") << 2.0 << 1 << 0 << 72 << "page";
    QTest::newRow("36 characters, beside the page, 100%") << 1.0 << 1 << 0 << 36 << "beside";
    QTest::newRow("72 characters, beside the page, turned, 200%") << 2.0 << 1 << 1 << 72 << "beside";
    QTest::newRow("72 characters, on a window control, 100%") << 1.0 << 1 << 0 << 72 << "control";
    QTest::newRow("36 characters, on the next page of two, 100%") << 1.0 << 2 << 0 << 36 << "next page";
    // The window gives the page its keyboard back (a dialog closed).
    QTest::newRow("36 characters, on a field, then back to the page, 100%") << 1.0 << 1 << 0 << 36 << "field";
    // No window active, as Qt left the window after full screen: the page's
    // scene is not active, and keys reach the box without its having the
    // focus.
    QTest::newRow("36 characters, on the page, its scene not active, 100%") << 1.0 << 1 << 0 << 36
                                                                           << "page, scene not active";
}

void TestAnnotTextKinds::keysAfterLeavingABoxChangeNothing()
{
    QFETCH(double, rate);
    QFETCH(int, columns);
    QFETCH(int, quarters);
    QFETCH(int, count);
    QFETCH(QString, where);
    TextView page(TextPages(2), QSize(900, 700), rate);
    page.Arrange(columns, quarters);
    QTRY_VERIFY(page.Ready());
    // A control of the window that takes no keyboard focus, as the title
    // strip's buttons.
    QPushButton control(QStringLiteral("保存"), page.view->container.get());
    control.setFocusPolicy(Qt::NoFocus);
    control.show();
    // One that takes it.
    QLineEdit field(page.view->container.get());
    field.move(0, 40);
    field.show();
    if (where.endsWith(QLatin1String("scene not active"))) {
        QApplication::setActiveWindow(nullptr);
        QVERIFY(!page.Scene()->isActive());
    }
    page.MouseDrag(OfdViewType_AnnotTextBox, SceneMouse::Mm(10, 10), SceneMouse::Mm(50, 18));
    auto* typed = qobject_cast<OfdGraphicsAnnotText*>(page.Drawn().last());
    QVERIFY(typed);
    const QString text =
        QStringLiteral("中华人民共和国国家标准版式文档格式规范要求文字内容在页面上的位置精确固定不随").repeated(2).left(count);
    page.Type(text);
    QCOMPARE(typed->GetText(), text);

    FormOfdPage* first = page.view->Page(0);
    if (where.startsWith(QLatin1String("page"))) {
        page.Click(SceneMouse::Mm(90, 55));
    } else if (where == QLatin1String("beside")) {
        QWidget* strip = first->parentWidget();
        QVERIFY(first->x() > 4);
        QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(first->x() / 2, first->y() + first->height() / 2));
    } else if (where == QLatin1String("control")) {
        QTest::mouseClick(&control, Qt::LeftButton);
    } else if (where == QLatin1String("field")) {
        QTest::mouseClick(&field, Qt::LeftButton);
        QTRY_VERIFY(field.hasFocus());
        page.PageView()->setFocus(Qt::ActiveWindowFocusReason);
    } else {
        QTRY_VERIFY(page.view->Page(1)->GetGraphicsView() != nullptr);
        ViewMouse::Click(page.view->Page(1)->GetGraphicsView(), SceneMouse::Mm(50, 30));
    }
    // Keys to the page's view, and to whatever has the keyboard now.
    page.Type(QStringLiteral("Q"));
    if (QWidget* keys = QApplication::focusWidget())
        TypeInto(keys, QStringLiteral("R"));
    QCOMPARE(typed->GetText(), text);
    QCOMPARE(page.Drawn().size(), 1);
    // No caret is left in it (a scene not active shows none).
    QVERIFY(!typed->GetTextItem()->IsEditing());
    if (page.Scene()->isActive())
        QVERIFY(page.Scene()->focusItem() != typed->GetTextItem());

    // Clicked again, the box takes keys again.
    page.Click(typed->GetBox().center());
    QVERIFY(typed->GetTextItem()->IsEditing());
    page.Type(QStringLiteral("。"));
    QVERIFY2(typed->GetText().contains(QStringLiteral("。")), qPrintable(typed->GetText()));
    QCOMPARE(typed->GetText().size(), text.size() + 1);
}

// A character beyond the basic plane (U+20000, found in personal names) is
// one character of two columns, typed or pasted: the next one stands two
// columns on in the box, is written one spacing further, and is drawn
// there once the file is opened again.
void TestAnnotTextKinds::characterBeyondTheBasicPlaneTakesOneSpacing_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<bool>("pasted");
    QTest::newRow("typed, 100%") << 1.0 << false;
    QTest::newRow("typed, 200%") << 2.0 << false;
    QTest::newRow("pasted, 100%") << 1.0 << true;
}

void TestAnnotTextKinds::characterBeyondTheBasicPlaneTakesOneSpacing()
{
    QFETCH(double, rate);
    QFETCH(bool, pasted);
    TextView page(TextPages(2), QSize(900, 700), rate);
    QTRY_VERIFY(page.Ready());
    // Below the page's lines, beside its square.
    page.MouseDrag(OfdViewType_AnnotTextBox, SceneMouse::Mm(40, 44), SceneMouse::Mm(95, 52));
    auto* typed = qobject_cast<OfdGraphicsAnnotText*>(page.Drawn().last());
    QVERIFY(typed);
    const QString text = QStringLiteral("a𠀀b");
    if (pasted)
        page.Paste(text);
    else
        TypeCharacters(page.PageView(), text);
    QCOMPARE(typed->GetText(), text);
    const double column = SceneMouse::Mm(OfdGraphicsAnnotText::LineHeight / 2, 0).x();
    // In the box: b three columns right of a.
    const QTextLine shown = typed->GetTextItem()->document()->firstBlock().layout()->lineAt(0);
    const double typedStep = shown.cursorToX(3) - shown.cursorToX(0);
    QVERIFY2(qAbs(typedStep - 3 * column) < 0.5, qPrintable(QString::number(typedStep / column)));
    page.Click(SceneMouse::Mm(90, 5));

    const QByteArray saved = page.Save();
    QVERIFY(!saved.isEmpty());
    const QSharedPointer<XmlNode> written =
        ReadingView::Scenes(OfdFixture::OpenPackage(saved)).first()->GetAnnotFromFile().first();
    const QSharedPointer<XmlNode> code =
        Child(Appearance(written)->GetChildByName(QStringLiteral("TextObject")), QStringLiteral("TextCode"));
    QVERIFY(code);
    QCOMPARE(code->GetText(), text);
    QCOMPARE(code->GetAttr(QStringLiteral("DeltaX")), QStringLiteral("1.799 3.598"));

    // Opened again, b is drawn where it was typed.
    TextView reopened(saved, QSize(900, 700), rate);
    QTRY_VERIFY(reopened.Ready());
    QTRY_VERIFY(reopened.view->Page(0)->IsTextLaidOut());
    QMap<QString, double> lefts;
    for (QGraphicsItem* item : reopened.Scene()->items()) {
        auto* drawn = dynamic_cast<OfdGraphicsText*>(item);
        QList<QSharedPointer<OfdGraphicsTextInfo> > boxes;
        if (drawn == nullptr || drawn->GetAllTextInfo(boxes) != 4)
            continue;
        for (const QSharedPointer<OfdGraphicsTextInfo>& box : boxes)
            lefts.insert(box->text, box->sceneRect.left());
    }
    QVERIFY2(lefts.contains(QStringLiteral("a")) && lefts.contains(QStringLiteral("b")),
             qPrintable(QStringList(lefts.keys()).join(QLatin1Char(' '))));
    const double readStep = lefts.value(QStringLiteral("b")) - lefts.value(QStringLiteral("a"));
    QVERIFY2(qAbs(readStep - typedStep) < 0.5, qPrintable(QStringLiteral("%1 %2").arg(readStep).arg(typedStep)));
    // Copied from the page, as typed.
    const QString copied = reopened.Scene()->GetPageText();
    QVERIFY2(copied.contains(text), qPrintable(copied));
}

// A box that holds only blanks shows nothing: when the user moves on from
// it, it goes as an empty box does, it never marks the document changed,
// and nothing of it is saved.
void TestAnnotTextKinds::blankBoxIsAnEmptyBox_data()
{
    QTest::addColumn<QString>("blanks");
    QTest::newRow("spaces and a line end") << QStringLiteral("   \n ");
    QTest::newRow("a TAB") << QStringLiteral("\t");
    QTest::newRow("ideographic spaces") << QStringLiteral("\u3000\u3000");
}

void TestAnnotTextKinds::blankBoxIsAnEmptyBox()
{
    QFETCH(QString, blanks);
    TextView page;
    QTRY_VERIFY(page.Ready());
    page.MouseDrag(OfdViewType_AnnotTextBox, SceneMouse::Mm(10, 40), SceneMouse::Mm(50, 48));
    auto* typed = qobject_cast<OfdGraphicsAnnotText*>(page.Drawn().last());
    QVERIFY(typed);
    page.Type(blanks);
    QCOMPARE(typed->GetText(), blanks);
    QVERIFY(!page.view->status->IsFileModify());
    QVERIFY(!typed->GetXmlNode());
    page.Click(SceneMouse::Mm(90, 10));
    QVERIFY(page.Drawn().isEmpty());
    QVERIFY(!page.view->status->IsFileModify());
    QVERIFY(!page.view->status->IsFileEdited());
}
