#ifndef OFDMERGEMANAGE_H
#define OFDMERGEMANAGE_H

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

class OfdCreator;
class OfdPageScene;

// What the merge asks of the saving widget: the live scene of a page it
// listed, so that annotations drawn or edited on screen are saved with that
// page. Asked by the page's 0-based position in the input the widget gave,
// not by its page ID: a package may give several pages one ID, and each
// keeps what was drawn on it. A page without a scene, or a merge without a
// callback, takes its annotations from the file.
class IOfdCreatorCallback
{
public:
    virtual ~IOfdCreatorCallback();
    virtual QSharedPointer<OfdPageScene> GetListedPageScene(int position) = 0;
};

// One page of the new package: the whole source package, the source's file
// id (pages of one id come from one package) and the page's 0-based index
// in its first document.
class OfdMergeInputPage
{
public:
    QByteArray sourcePackage;
    int fileId = 0;
    int pageIndex = 0;
};

// The pages of the new package, in output order.
class OfdMergeInput
{
public:
    QString text;
    QList<QSharedPointer<OfdMergeInputPage> > pages;
};

// The result of a merge. On failure the package is empty, nothing is to be
// written and errorText says why (for the user), errorDetail where (for
// the log). noticeText is set on success when something the user had could
// only be carried in part (pages of several files: the outline, attachments,
// custom tags and document information come from the first file; an
// attachment whose file the source lacks is left out).
class OfdMergeOutput
{
public:
    bool success = false;
    QString errorText;
    QString errorDetail;
    QString noticeText;
    QByteArray package;
};

// One chosen page of a source: where it is in the source and in the new
// package, and its page IDs there (0 until read / copied).
class OfdMergeFilePage
{
public:
    int pageIndex = 0;
    int targetPosition = 0;
    int oldPageId = 0;
    int newPageId = 0;
};

// One source package with its chosen pages in input order.
class OfdMergeFile
{
public:
    int fileId = 0;
    QByteArray sourcePackage;
    QList<QSharedPointer<OfdMergeFilePage> > pages;
};

// The input grouped by file id, in order of each id's first page.
class OfdMergeFileManage
{
public:
    static QSharedPointer<OfdMergeFileManage> ToMergeFileManage(const QSharedPointer<OfdMergeInput>& input);
    QSharedPointer<OfdMergeFile> GetFile(int fileId) const;
    // Files the page under its file id (its package bytes taken from the
    // first page of that id) with its position in the whole input.
    void AddInputPage(const QSharedPointer<OfdMergeInputPage>& page, int position);
    int GetPageCount() const;

    QList<QSharedPointer<OfdMergeFile> > files;
};

// Every save: builds one new package from the listed pages of one or more
// source packages, every ID renumbered into one new ID space. For a
// one-source save the document's outline, attachments, custom tags,
// permissions, viewer preferences and information go along. The merge
// fails, rather than leave anything out, when a source does not open, a
// page's content is missing or does not parse, or fewer pages would be
// written than asked for. Writing the bytes (through QSaveFile) is the
// caller's. GUI thread; one object per save.
class OfdMergeManage
{
public:
    OfdMergeManage();
    ~OfdMergeManage();

    // Not owned; null means no live scenes.
    void SetCreatorCallback(IOfdCreatorCallback* callback) { creatorCallback = callback; }
    QSharedPointer<OfdMergeOutput> MergeFile(const QSharedPointer<OfdMergeInput>& input);

private:
    IOfdCreatorCallback* creatorCallback = nullptr;
    QSharedPointer<OfdMergeFileManage> mergeInput;
    QSharedPointer<OfdCreator> creator;
};

#endif // OFDMERGEMANAGE_H
