// What pages offer the layers panel and the summaries of the user's choices.

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilemanageinfo.h"
#include "ofd/model/ofdstampannotdetail.h"
#include "ofd/model/ofdxmlannotations.h"
#include "ofd/model/ofdxmltemplatemanage.h"
#include "ofd/render/pagelayerinfo.h"
#include "ofd/render/pagelayerselectinfo.h"

#include <QtTest>

namespace {

// Builds a stamp record with only the three fields the layer code compares: its signature index,
// its signed-value path and an ID that lets the tests tell otherwise equal stamps apart.
QSharedPointer<OfdStampAnnotDetail> stamp(int signatureIndex, const QString& path, const QString& id)
{
    QSharedPointer<OfdStampAnnotDetail> detail = QSharedPointer<OfdStampAnnotDetail>::create();
    detail->signatureIndex = signatureIndex;
    detail->signedValuePath = path;
    detail->stampId = id;
    return detail;
}

QSharedPointer<OfdTemplateInfo> templateRef(int id)
{
    QSharedPointer<OfdTemplateInfo> info = QSharedPointer<OfdTemplateInfo>::create();
    info->templateId = id;
    return info;
}

// Lists the stamp IDs in order, so a comparison checks both which stamps were kept and their
// order.
QStringList stampIds(const QList<QSharedPointer<OfdStampAnnotDetail> >& stamps)
{
    QStringList ids;
    for (const QSharedPointer<OfdStampAnnotDetail>& detail : stamps)
        ids << detail->stampId;
    return ids;
}

// One record per character of the text: 'c' checked, 'u' unchecked, 'p'
// partially checked (in neither list); for text and annotations '-' marks
// a page without annotations.
QSharedPointer<PageLayerSelectInfoManage> choices(const QString& text, const QString& annot,
                                                  const QString& templ, const QString& seal)
{
    QSharedPointer<PageLayerSelectInfoManage> manage = QSharedPointer<PageLayerSelectInfoManage>::create();
    for (int i = 0; i < text.size(); ++i) {
        QSharedPointer<PageLayerSelectInfo> info = QSharedPointer<PageLayerSelectInfo>::create();
        // Page IDs start at 1, so the i-th character describes page i + 1.
        info->pageId = i + 1;
        info->textChecked = text[i] == QLatin1Char('c');
        // Any character other than '-' marks a page with annotations, so 'p' here counts as such a
        // page that is not checked.
        info->haveAnnot = annot[i] != QLatin1Char('-');
        info->annotChecked = annot[i] == QLatin1Char('c');
        // For templates and seals, 'p' puts the reference in neither list, so that page has no say
        // in the summary for template 7 or seal "S/1.dat".
        if (templ[i] == QLatin1Char('c'))
            info->checkedTemplates << templateRef(7);
        else if (templ[i] == QLatin1Char('u'))
            info->uncheckedTemplates << templateRef(7);
        if (seal[i] == QLatin1Char('c'))
            info->checkedSeals << stamp(0, QStringLiteral("S/1.dat"), QString());
        else if (seal[i] == QLatin1Char('u'))
            info->uncheckedSeals << stamp(0, QStringLiteral("S/1.dat"), QString());
        // Every page goes in, including those that have no annotations and no template or seal
        // choice.
        manage->AddPageSelectInfo(info);
    }
    return manage;
}

} // namespace

class TestPageLayerInfo : public QObject
{
    Q_OBJECT

private slots:
    void sealsOncePerSignature();
    void templatesOncePerId();
    void pagesInTheTabsOrder();
    void summaries_data();
    void summaries();
    void recordsAreFoundByDocumentAndPage();
};

void TestPageLayerInfo::sealsOncePerSignature()
{
    QSharedPointer<PageLayerInfo> first = QSharedPointer<PageLayerInfo>::create();
    first->AddStamAnnot({stamp(1, QStringLiteral("S2.dat"), QStringLiteral("a")),
                         stamp(0, QStringLiteral("S1.dat"), QStringLiteral("b")),
                         stamp(1, QStringLiteral("S2.dat"), QStringLiteral("c"))});
    QSharedPointer<PageLayerInfo> second = QSharedPointer<PageLayerInfo>::create();
    second->AddStamAnnot({stamp(2, QStringLiteral("S3.dat"), QStringLiteral("d")),
                          stamp(0, QStringLiteral("S1.dat"), QStringLiteral("e"))});

    // The first stamp of each signature stays, ordered by signature.
    QCOMPARE(stampIds(first->GetAllSeal()), (QStringList{"b", "a"}));
    PageLayerInfoManage manage;
    manage.AddPageLayerInfo(first);
    manage.AddPageLayerInfo(second);
    // Plain stamp annotations are not reduced: all five come back, page by page, in the order they
    // were added.
    QCOMPARE(stampIds(manage.GetAllStampAnnot()), (QStringList{"a", "b", "c", "d", "e"}));
    // Across pages a signature is also kept once: "e" shares signature 0 with "b" and is dropped,
    // while "d" of signature 2 is added after the first page's seals.
    QCOMPARE(stampIds(manage.GetAllSeal()), (QStringList{"b", "a", "d"}));
    QVERIFY(!manage.HavePageAnnot());
    // An empty annotation manager is enough for a page to count as having annotations.
    second->SetPageAnnot(QSharedPointer<OfdXmlAnnotationManage>::create());
    QVERIFY(manage.HavePageAnnot());
}

void TestPageLayerInfo::templatesOncePerId()
{
    PageLayerInfoManage manage;
    // Template IDs 7, 8, 8, 9 over three pages give three distinct templates; the middle page
    // never gets a template group set and adds nothing.
    for (const QList<int>& ids : {QList<int>{7, 8}, QList<int>{}, QList<int>{8, 9}}) {
        QSharedPointer<PageLayerInfo> info = QSharedPointer<PageLayerInfo>::create();
        if (!ids.isEmpty()) {
            QSharedPointer<OfdTemplateInfoGroup> group = QSharedPointer<OfdTemplateInfoGroup>::create();
            for (int id : ids)
                group->Add(templateRef(id));
            info->SetTemplateInfo(group);
        }
        manage.AddPageLayerInfo(info);
    }
    QCOMPARE(manage.GetTemplateCount(), 3);
}

void TestPageLayerInfo::pagesInTheTabsOrder()
{
    PageLayerInfoManage manage;
    // Pages are added as IDs 12, 10, 11, each with a page index built from its position;
    // AdjustPage must put them in the order 10, 11, 12.
    for (int position : {2, 0, 1}) {
        QSharedPointer<PageLayerInfo> info = QSharedPointer<PageLayerInfo>::create();
        info->SetPageID(10 + position);
        info->pageIndex = QSharedPointer<OfdPageIndex>::create(5 - position, position);
        manage.AddPageLayerInfo(info);
    }
    manage.AdjustPage();
    QList<int> ids;
    for (const QSharedPointer<PageLayerInfo>& info : manage.GetPageLayerInfoGroup())
        ids << info->GetPageID();
    QCOMPARE(ids, (QList<int>{10, 11, 12}));
}

void TestPageLayerInfo::summaries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("annot");
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("seal");
    // Each summary is 0 when no counted page is checked, 2 when every counted page is checked and
    // 1 when they differ, as the "all unchecked", "all checked" and "mixed" rows show.
    QTest::addColumn<QList<int> >("expected"); // text, annotations, template 7, seal

    // With no pages, text and annotations give 0 while the template and the seal give 2.
    QTest::newRow("no pages") << "" << "" << "" << "" << QList<int>{0, 0, 2, 2};
    QTest::newRow("all checked") << "cc" << "cc" << "cc" << "cc" << QList<int>{2, 2, 2, 2};
    QTest::newRow("all unchecked") << "uu" << "uu" << "uu" << "uu" << QList<int>{0, 0, 0, 0};
    QTest::newRow("mixed") << "cu" << "cu" << "cu" << "cu" << QList<int>{1, 1, 1, 1};
    // Page 2 has no annotations, so only page 1's checked annotations count and give 2; likewise
    // the 'p' pages drop out of the template and seal summaries.
    QTest::newRow("pages without annotations do not count")
        << "cc" << "c-" << "cp" << "pc" << QList<int>{2, 2, 2, 2};
    // With no page having annotations the annotation summary is 0, and the seal's single unchecked
    // page makes its summary 0.
    QTest::newRow("no page has annotations") << "cc" << "--" << "pp" << "pu" << QList<int>{2, 0, 2, 0};
}

void TestPageLayerInfo::summaries()
{
    QFETCH(QString, text);
    QFETCH(QString, annot);
    QFETCH(QString, templ);
    QFETCH(QString, seal);
    QFETCH(QList<int>, expected);
    const QSharedPointer<PageLayerSelectInfoManage> manage = choices(text, annot, templ, seal);
    QCOMPARE((QList<int>{manage->GetTextCheckStat(), manage->GetAnnotCheckStat(), manage->GetTemplateCheckStat(7),
                         manage->GetSealCheckStat(QStringLiteral("S/1.dat"))}),
             expected);
}

void TestPageLayerInfo::recordsAreFoundByDocumentAndPage()
{
    // Two separate documents, so that a record is matched by document and page ID together, not by
    // page ID alone.
    const QSharedPointer<OfdFileManageBase> one(new OfdFileManage);
    const QSharedPointer<OfdFileManageBase> other(new OfdFileManage);
    PageLayerSelectInfoManage manage;
    QSharedPointer<PageLayerSelectInfo> info = QSharedPointer<PageLayerSelectInfo>::create();
    info->fileManage = one;
    info->pageId = 3;
    manage.AddPageSelectInfo(info);

    QCOMPARE(manage.GetPageSelectInfo(one, 3), info);
    // The same page ID in the other document finds nothing.
    QVERIFY(manage.GetPageSelectInfo(other, 3).isNull());
    manage.SetCurrentSelectPage(one, 3);
    QCOMPARE(manage.GetCurrentSelectInfo(), info);
    // Selecting a page that has no record leaves no current selection instead of keeping the
    // previous one.
    manage.SetCurrentSelectPage(one, 4);
    QVERIFY(manage.GetCurrentSelectInfo().isNull());
}

QTEST_MAIN(TestPageLayerInfo)
#include "tst_pagelayerinfo.moc"
