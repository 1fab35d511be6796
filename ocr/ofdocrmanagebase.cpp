/*
 * Gives the OCR run its shared steps, plus a base that refuses to start: its OcrPackage returns
 * false and its IsOver reports done at once. ExtractImage parses the package through ExtractPages
 * and keeps the name and the parsed document in ofdFilePath and fileManage. It then checks that
 * every page holds one image and nothing else, and builds the requests. After the replies,
 * CreateHanwangPackage hands those members and the completed results to OfdCreatorFromOcr and
 * keeps its note on pages without text, so ExtractImage must have succeeded first.
 */
#include "ocr/ofdocrmanagebase.h"

#include "common/appconfig.h"
#include "common/logcategories.h"
#include "common/qthelper.h"
#include "ocr/ocrhttpparam.h"
#include "ocr/ocrmessage.h"
#include "ocr/ofdcreatorfromocr.h"
#include "ofd/model/ofdfilemanage.h"
#include "ofd/render/ofdimageextract.h"

OfdOcrManageBase::OfdOcrManageBase(QObject* parent)
    : QObject(parent)
{
}

OfdOcrManageBase::~OfdOcrManageBase() = default;

// The call goes through the virtual OcrPackage, so a subclass's override handles the bytes.
bool OfdOcrManageBase::OcrFile(const QString& path, QString& err)
{
    // A file that does not read is no package: the back end says so.
    return OcrPackage(path, QtHelper::FileReadAllByte(path), err);
}

bool OfdOcrManageBase::OcrPackage(const QString& name, const QByteArray& package, QString& err)
{
    Q_UNUSED(name)
    Q_UNUSED(package)
    Q_UNUSED(err)
    return false;
}

bool OfdOcrManageBase::IsOver()
{
    return true;
}

bool OfdOcrManageBase::IsOK(QString& err)
{
    Q_UNUSED(err)
    return true;
}

QByteArray OfdOcrManageBase::GetNewOfdFile()
{
    return QByteArray();
}

bool OfdOcrManageBase::ExtractImage(const QString& name, const QByteArray& package, QString& err,
                                    QList<QSharedPointer<OcrHttpParamIn> >& requests)
{
    // The name is kept before parsing, so it is replaced even when the package then fails to open.
    ofdFilePath = name;
    // On a parse failure ExtractPages returns before assigning, so fileManage keeps its earlier
    // value.
    const QSharedPointer<OfdImageExtractResult> extracted = ExtractPages(package, err, fileManage);
    if (extracted.isNull())
        return false;
    // Tested before IsImageOnly, which returns true for an empty page list and would let it
    // through.
    if (extracted->pages.isEmpty()) {
        err = OcrMessage::NoImage();
        return false;
    }
    if (!IsImageOnly(extracted)) {
        err = OcrMessage::NotImageOnly();
        return false;
    }
    // Replaced only here, after both tests passed; an empty result below still leaves requests
    // empty.
    requests = CreateHttpPostData(extracted);
    if (requests.isEmpty()) {
        err = OcrMessage::NoImage();
        return false;
    }
    return true;
}

QSharedPointer<OfdImageExtractResult> OfdOcrManageBase::ExtractPages(const QByteArray& package, QString& err,
                                                                     QSharedPointer<OfdFileManage>& document)
{
    OfdImageExtract extract;
    if (!extract.ParseOfd(package)) {
        err = OcrMessage::ParseFailed();
        return {};
    }
    document = extract.GetFileManage();
    return extract.GetResult();
}

QList<QPair<int, QSharedPointer<OfdImage> > > OfdOcrManageBase::FirstImages(
    const QSharedPointer<OfdImageExtractResult>& extracted)
{
    QList<QPair<int, QSharedPointer<OfdImage> > > images;
    if (extracted.isNull())
        return images;
    // Pages without an image are skipped and each pair carries the page's own index: images on
    // pages 0 and 2 only give the pairs (0, …) and (2, …).
    for (const QSharedPointer<OfdImageExtractPage>& page : qAsConst(extracted->pages)) {
        if (!page->images.isEmpty())
            images.append(qMakePair(page->pageIndex, page->images.first()));
    }
    return images;
}

QByteArray OfdOcrManageBase::CreateHanwangPackage(const QList<QSharedPointer<OcrHttpParamIn> >& requests,
                                                  const QList<QSharedPointer<Ocr_PostNetResult> >& results)
{
    // A fresh creator per call, so every call rebuilds the package and replaces the notice.
    OfdCreatorFromOcr creator;
    creator.SetOfdFileName(ofdFilePath);
    creator.SetOfdFileManage(fileManage);
    creator.SetOcrResultHangwang(CompleteResults(requests, results));
    const QByteArray package = creator.CreateOfdHanwang();
    notice = creator.GetPagesWithoutTextNote();
    return package;
}

bool OfdOcrManageBase::IsImageOnly(const QSharedPointer<OfdImageExtractResult>& extracted)
{
    for (const QSharedPointer<OfdImageExtractPage>& page : qAsConst(extracted->pages)) {
        // A page with two images, or with a nonzero otherCount, fails the whole document.
        if (page->otherCount != 0 || page->images.size() != 1)
            return false;
    }
    return true;
}

void OfdOcrManageBase::WriteDebugReply(const QByteArray& body)
{
    const AppConfig* config = AppConfig::inst();
    if (!config->WriteTestData)
        return;
    // Always the same file name, so each reply overwrites the last; with several pages only the
    // last reply to finish is kept.
    const QString path = QtHelper::CombineFilePath(config->TempDir, QStringLiteral("ocrResult.txt"));
    // A failed write is only logged and never reaches the caller.
    if (!QtHelper::FileWriteAllByte(path, body))
        qCWarning(lcOcr) << "cannot write the reply copy" << path;
}
