// The OCR back ends as the OCR command sees them.

#include "ocr/ofdocrmanagebase.h"
#include "ocr/ofdocrmanagetzhttp.h"

#include <QtTest>

class TestOcrManage : public QObject
{
    Q_OBJECT

private slots:
    void baseRefusesWithoutAWord();
    void inferenceBackEndSaysItIsNotAvailable();
};

// The command then shows "OCR识别失败!" with nothing after it.
void TestOcrManage::baseRefusesWithoutAWord()
{
    OfdOcrManageBase base;
    QString error;
    QVERIFY(!base.OcrFile(QStringLiteral("scan.ofd"), error));
    QVERIFY(error.isEmpty());
    QVERIFY(base.IsOver());
    QVERIFY(base.IsOK(error));
    QVERIFY(base.GetNewOfdFile().isEmpty());
}

// Without a client of the service a run never starts, and asking later
// gives the same answer rather than a result.
void TestOcrManage::inferenceBackEndSaysItIsNotAvailable()
{
    OfdOcrManageTzHttp ocr;
    QString error;
    QVERIFY(!ocr.OcrFile(QStringLiteral("scan.ofd"), error));
    QCOMPARE(error, OfdOcrManageTzHttp::NotAvailableText());
    QVERIFY(ocr.IsOver());
    error.clear();
    QVERIFY(!ocr.IsOK(error));
    QCOMPARE(error, OfdOcrManageTzHttp::NotAvailableText());
    QVERIFY(ocr.GetNewOfdFile().isEmpty());
}

QTEST_MAIN(TestOcrManage)
#include "tst_ocrmanage.moc"
