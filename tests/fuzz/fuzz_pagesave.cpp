// Feeds arbitrary bytes to the save: the input is a page's Content.xml and,
// after its first NUL byte, the document's resource part, in the package
// fuzz_pagecontent draws (fuzzpagepackage.h). The page is saved the way the
// reading view saves a document, and a save that reports success must have
// written a package that opens with the page and whose every XML part is
// well-formed with namespaces processed; anything else aborts.

#include "ofd/model/ofdfilemanage.h"
#include "ofd/model/ofdfilereader.h"
#include "ofd/writer/ofdmergemanage.h"
#include "fuzzpagepackage.h"

#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>
#include <stddef.h>
#include <stdint.h>

namespace {

[[noreturn]] void fault(const char* what, const QString& detail)
{
    std::fprintf(stderr, "save fault: %s %s\n", what, qPrintable(detail));
    std::abort();
}

void run(const QByteArray& input)
{
    const QByteArray package = FuzzPagePackage::Make(input);
    QSharedPointer<OfdMergeInput> request(new OfdMergeInput);
    QSharedPointer<OfdMergeInputPage> page(new OfdMergeInputPage);
    page->sourcePackage = package;
    page->fileId = 1;
    page->pageIndex = 0;
    request->pages.append(page);
    OfdMergeManage merge;
    const QSharedPointer<OfdMergeOutput> output = merge.MergeFile(request);
    if (!output || !output->success)
        return;

    QSharedPointer<OfdFileReader> reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(output->package))
        fault("the saved package is no ZIP archive", QString());
    for (const QString& path : reader->GetFilePathList()) {
        if (!path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            continue;
        QXmlStreamReader xml(reader->GetFileContent(path));
        xml.setNamespaceProcessing(true);
        while (!xml.atEnd())
            xml.readNext();
        if (xml.hasError())
            fault("a saved part is not well-formed:", path + QLatin1Char(' ') + xml.errorString());
    }
    const QSharedPointer<OfdFileManage> saved = OfdFileManage::OpenDocument(reader, 0, nullptr);
    if (saved.isNull() || saved->GetPageCount() != 1)
        fault("the saved package does not open with its page", QString());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzPagePackage::Initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    run(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
