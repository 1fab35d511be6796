/*
 * Reads an OCR result package back for tests in two ways. Read opens it through
 * OfdFixture::OpenPackage and parses each page's content XML with namespaces on. From it, Read
 * collects the page size from the first PhysicalBox, each ImageObject's Boundary, and each
 * TextObject's first TextCode, Boundary, Size and Fill. PageTexts instead runs OfdTextExtract over
 * the bytes and keeps each extracted page's text.
 */
#include "support/ocrpackage.h"

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/model/ofdpageinfo.h"
#include "ofd/render/ofdtextextract.h"
#include "support/ofdfixture.h"

#include <QDomDocument>

namespace {
const QString ofd = QStringLiteral("http://www.ofdspec.org/2016");

// Splits on spaces and converts each part; a part that is no number gives 0, so "0 0 a 10" yields
// 0, 0, 0, 10.
QList<double> numbers(const QString& text)
{
    QList<double> values;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        values.append(part.toDouble());
    return values;
}
}

QList<OcrPackage::Page> OcrPackage::Read(const QByteArray& package)
{
    QList<Page> pages;
    bool ok = false;
    const QSharedPointer<OfdFileManage> document = OfdFixture::OpenPackage(package, 0, &ok);
    if (!ok)
        return pages;
    for (int i = 0; i < document->GetPageCount(); ++i) {
        QDomDocument xml;
        xml.setContent(document->GetFileContent(document->GetPageInfo(i)->contentPath), true);
        Page page;
        const QList<double> box = numbers(xml.elementsByTagNameNS(ofd, QStringLiteral("PhysicalBox")).at(0).toElement().text());
        // A PhysicalBox reads x, y, width, height; with no box or a shorter one, the page size
        // stays empty.
        if (box.size() == 4)
            page.size = QSizeF(box.at(2), box.at(3));
        const QDomNodeList images = xml.elementsByTagNameNS(ofd, QStringLiteral("ImageObject"));
        for (int k = 0; k < images.size(); ++k)
            page.imageBoundaries.append(numbers(images.at(k).toElement().attribute(QStringLiteral("Boundary"))));
        const QDomNodeList texts = xml.elementsByTagNameNS(ofd, QStringLiteral("TextObject"));
        for (int k = 0; k < texts.size(); ++k) {
            const QDomElement element = texts.at(k).toElement();
            Text text;
            text.text = element.elementsByTagNameNS(ofd, QStringLiteral("TextCode")).at(0).toElement().text();
            text.boundary = numbers(element.attribute(QStringLiteral("Boundary")));
            text.size = element.attribute(QStringLiteral("Size")).toDouble();
            // Only an explicit "false" hides the text; a missing Fill counts as visible.
            text.visible = element.attribute(QStringLiteral("Fill")) != QLatin1String("false");
            page.texts.append(text);
        }
        pages.append(page);
    }
    return pages;
}

QStringList OcrPackage::PageTexts(const QByteArray& package)
{
    QStringList texts;
    OfdTextExtract extract;
    // Bytes that do not parse give an empty list.
    if (!extract.ParseOfd(package))
        return texts;
    const QSharedPointer<OfdTextExtractResult> result = extract.GetText();
    for (const QSharedPointer<OfdTextExtractPage>& page : qAsConst(result->pages))
        texts.append(page->text);
    return texts;
}
