#include "support/paneldocument.h"

#include "ofd/model/ofdfilemanage.h"
#include "support/ofdfixture.h"
#include "support/textpagefixture.h"

namespace {

QString Goto(int pageId, double top)
{
    return QStringLiteral("<ofd:Action Event=\"CLICK\"><ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"%1\" "
                          "Left=\"0\" Top=\"%2\"/></ofd:Goto></ofd:Action>")
        .arg(pageId)
        .arg(top);
}

QString Bar(int id, double top, const QString& color)
{
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"0 %2 100 5\" Fill=\"true\" Stroke=\"false\">"
                          "<ofd:FillColor Value=\"%3\"/><ofd:AbbreviatedData>M 0 0 L 100 0 L 100 5 L 0 5 C"
                          "</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(id)
        .arg(top)
        .arg(color);
}

QByteArray Xml(const QString& root, const QString& inner, const QString& more = QString())
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:%1 "
                           "xmlns:ofd=\"http://www.ofdspec.org/2016\" %3>%2</ofd:%1>")
                .arg(root, inner, more))
        .toUtf8();
}

} // namespace

const char* const PanelDocument::TagFilePath = "Doc_0/Tags/Tag_Doc.xml";

QByteArray PanelDocument::EInvoiceTagFile()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<:eInvoice xmlns:=\"\">"
           "<InvoiceNo><ofd:ObjectRef PageRef=\"4\">42</ofd:ObjectRef>"
           "<ofd:ObjectData>No. 7</ofd:ObjectData><ofd:ObjectData>second</ofd:ObjectData></InvoiceNo>"
           "<Buyer><ofd:ObjectRef PageRef=\"2\">22</ofd:ObjectRef>"
           "<BuyerName><ofd:ObjectRef PageRef=\"4\">41</ofd:ObjectRef></BuyerName></Buyer>"
           "</:eInvoice>";
}

QMap<QString, QByteArray> PanelDocument::Entries()
{
    QStringList pages;
    for (int n = 1; n <= 5; ++n) {
        QString templates;
        if (n <= 3)
            templates += QStringLiteral("<ofd:Template TemplateID=\"100\" ZOrder=\"Background\"/>");
        if (n >= 3)
            templates += QStringLiteral("<ofd:Template TemplateID=\"101\" ZOrder=\"Background\"/>");
        pages << templates + QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 100 60</ofd:PhysicalBox></ofd:Area>"
                                            "<ofd:Content><ofd:Layer ID=\"%1\">")
                                 .arg(10 * n)
                     + TextPageFixture::Line(TitleId(n), 10, QStringLiteral("Page %1").arg(n))
                     + TextPageFixture::Line(BodyId(n), 30, QStringLiteral("Body %1").arg(n))
                     + QStringLiteral("</ofd:Layer></ofd:Content>");
    }
    const QString outline = QStringLiteral(
        "<ofd:Outlines>"
        "<ofd:OutlineElem Title=\"Chapter 1\"><ofd:Actions>%1</ofd:Actions>"
        "<ofd:OutlineElem Title=\"Section 1.1\"><ofd:Actions>%2</ofd:Actions></ofd:OutlineElem>"
        "</ofd:OutlineElem>"
        "<ofd:OutlineElem Title=\"Closed\" Expanded=\"false\"><ofd:OutlineElem Title=\"Inside\"/></ofd:OutlineElem>"
        "<ofd:OutlineElem Title=\"Twice\"><ofd:Actions>%3%4</ofd:Actions></ofd:OutlineElem>"
        "<ofd:OutlineElem Title=\"Nothing\"/>"
        "</ofd:Outlines>")
                                .arg(Goto(1, 0), Goto(3, 30), Goto(4, 0), Goto(5, 0));
    const QString extra = outline
                          + QStringLiteral("<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>"
                                           "<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments>");
    const QString common = QStringLiteral("<ofd:TemplatePage ID=\"100\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/>"
                                          "<ofd:TemplatePage ID=\"101\" BaseLoc=\"Tpls/Tpl_1/Content.xml\"/>");
    QMap<QString, QByteArray> entries = OfdFixture::Package(
        pages, QStringLiteral("<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"DejaVu Sans\">"
                              "<ofd:FontFile>dejavu.ttf</ofd:FontFile></ofd:Font></ofd:Fonts>"),
        common, extra);
    entries[QStringLiteral("Doc_0/Res/dejavu.ttf")] = TextPageFixture::DejaVu();
    entries[QStringLiteral("Doc_0/Tpls/Tpl_0/Content.xml")] = OfdFixture::PageXml(
        QStringLiteral("<ofd:Content><ofd:Layer ID=\"90\">") + Bar(91, 0, QStringLiteral("0 0 255"))
        + QStringLiteral("</ofd:Layer></ofd:Content>"));
    entries[QStringLiteral("Doc_0/Tpls/Tpl_1/Content.xml")] = OfdFixture::PageXml(
        QStringLiteral("<ofd:Content><ofd:Layer ID=\"95\">") + Bar(96, 55, QStringLiteral("0 160 0"))
        + QStringLiteral("</ofd:Layer></ofd:Content>"));
    OfdFixture::AddSignature(entries, {2, 4});

    entries[QStringLiteral("Doc_0/Attachs/Attachments.xml")] = Xml(
        QStringLiteral("Attachments"),
        QStringLiteral("<ofd:Attachment ID=\"1\" Name=\"note\" Format=\"txt\" CreationDate=\"2024-01-02\">"
                       "<ofd:FileLoc>Note.TXT</ofd:FileLoc></ofd:Attachment>"
                       "<ofd:Attachment ID=\"2\" Name=\"data\" Format=\"xml\">"
                       "<ofd:FileLoc>data.xml</ofd:FileLoc></ofd:Attachment>"
                       "<ofd:Attachment ID=\"3\" Name=\"report\" Format=\"pdf\">"
                       "<ofd:FileLoc>report.pdf</ofd:FileLoc></ofd:Attachment>"));
    entries[QStringLiteral("Doc_0/Attachs/Note.TXT")] = QByteArray("note text\0hidden", 16);
    entries[QStringLiteral("Doc_0/Attachs/data.xml")] = "<root><item a=\"1\">x</item></root>";
    entries[QStringLiteral("Doc_0/Attachs/report.pdf")] = "%PDF-1.4 not really";

    entries[QStringLiteral("Doc_0/Tags/CustomTags.xml")] = Xml(
        QStringLiteral("CustomTags"),
        QStringLiteral("<ofd:CustomTag TypeID=\"invoice\"><ofd:FileLoc>Tag_Doc.xml</ofd:FileLoc></ofd:CustomTag>"));
    entries[QString::fromLatin1(TagFilePath)] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<fp:Invoice xmlns:ofd=\"http://www.ofdspec.org/2016\" xmlns:fp=\"urn:invoice\">"
        "<fp:InvoiceNo><ofd:ObjectRef PageRef=\"4\">42</ofd:ObjectRef>"
        "<ofd:ObjectData>No. 7</ofd:ObjectData><ofd:ObjectData>second</ofd:ObjectData></fp:InvoiceNo>"
        "<fp:Buyer><ofd:ObjectRef PageRef=\"2\">22</ofd:ObjectRef>"
        "<fp:BuyerName><ofd:ObjectRef PageRef=\"4\">41</ofd:ObjectRef></fp:BuyerName></fp:Buyer>"
        "</fp:Invoice>";
    return entries;
}

QSharedPointer<OfdFileManage> PanelDocument::Open()
{
    return OfdFixture::Open(Entries());
}
