/*
 * Regroups a flat list of input pages by their source file and runs one OfdCreator over the
 * result. ToMergeFileManage collects pages per fileId, with files in order of first appearance,
 * and records each page's index in the input as its targetPosition. MergeFile refuses input that
 * contains a null page before anything else. It then builds a new creator on each call and turns
 * the creator's package and messages into the output.
 */
#include "ofd/writer/ofdmergemanage.h"

#include "ofd/writer/ofdcreator.h"

IOfdCreatorCallback::~IOfdCreatorCallback() = default;

// ---------------------------------------------------------------- OfdMergeFileManage

QSharedPointer<OfdMergeFileManage> OfdMergeFileManage::ToMergeFileManage(const QSharedPointer<OfdMergeInput>& input)
{
    QSharedPointer<OfdMergeFileManage> manage(new OfdMergeFileManage);
    // A null input gives an empty manager with zero pages.
    if (!input)
        return manage;
    for (int i = 0; i < input->pages.size(); ++i)
        manage->AddInputPage(input->pages.at(i), i);
    return manage;
}

QSharedPointer<OfdMergeFile> OfdMergeFileManage::GetFile(int fileId) const
{
    // A linear search that returns the first file with that ID, or null.
    for (const QSharedPointer<OfdMergeFile>& file : files) {
        if (file->fileId == fileId)
            return file;
    }
    return QSharedPointer<OfdMergeFile>();
}

void OfdMergeFileManage::AddInputPage(const QSharedPointer<OfdMergeInputPage>& page, int position)
{
    QSharedPointer<OfdMergeFile> file = GetFile(page->fileId);
    if (!file) {
        file.reset(new OfdMergeFile);
        file->fileId = page->fileId;
        file->sourcePackage = page->sourcePackage;
        files.append(file);
    }
    QSharedPointer<OfdMergeFilePage> filePage(new OfdMergeFilePage);
    filePage->pageIndex = page->pageIndex;
    filePage->targetPosition = position;
    file->pages.append(filePage);
}

int OfdMergeFileManage::GetPageCount() const
{
    int count = 0;
    for (const QSharedPointer<OfdMergeFile>& file : files)
        count += file->pages.size();
    return count;
}

// ---------------------------------------------------------------- OfdMergeManage

OfdMergeManage::OfdMergeManage() = default;
OfdMergeManage::~OfdMergeManage() = default;

QSharedPointer<OfdMergeOutput> OfdMergeManage::MergeFile(const QSharedPointer<OfdMergeInput>& input)
{
    // AddInputPage dereferences every page, so a null entry is answered with an error output
    // before any grouping happens.
    if (input && input->pages.contains(QSharedPointer<OfdMergeInputPage>())) {
        QSharedPointer<OfdMergeOutput> output(new OfdMergeOutput);
        output->errorText = QStringLiteral("要保存的页不完整，未保存。");
        output->errorDetail = QStringLiteral("the input lists a null page");
        return output;
    }
    mergeInput = OfdMergeFileManage::ToMergeFileManage(input);
    // A new creator on each call carries no state from an earlier merge. The callback is set
    // before the input.
    creator.reset(new OfdCreator);
    creator->SetCreatorCallback(creatorCallback);
    creator->SetFileInput(mergeInput);

    QSharedPointer<OfdMergeOutput> output(new OfdMergeOutput);
    output->package = creator->CreateFile();
    // Success depends only on non-empty package bytes; on empty bytes the creator's error text and
    // detail are passed on.
    output->success = !output->package.isEmpty();
    if (output->success) {
        output->noticeText = creator->GetNoticeText();
    } else {
        output->errorText = creator->GetErrorText();
        output->errorDetail = creator->GetErrorDetail();
    }
    return output;
}
