/*
 * Tests the start page's recent and favourite lists against the shared file-record store. FakeHost
 * is registered as the view host, so open requests are recorded instead of carried out. Each test
 * fills the store through AppFileRecord::inst(), then builds a fresh FormFirstPage that shows the
 * store's records. It then drives rows by clicking their buttons or emitting itemClicked on tree
 * widgets. init empties the store and resets the host's counters before every test, so rows never
 * carry over from one test to the next. rowAt, rowNames and clickEntry reach the per-row widgets
 * and the page's menu entries.
 */
#include "app/appfilerecord.h"
#include "app/formfirstpage.h"
#include "app/formrecentopen.h"
#include "app/formrecentopenitem.h"
#include "common/appresources.h"
#include "common/fontmapping.h"
#include "common/qthelper.h"
#include "support/showntext.h"
#include "view/viewhost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {
// Stands in for the main window: notes what the start page asks to open.
class FakeHost : public ViewHost
{
public:
    // Registers itself as the view host on construction; as a member of the test object it is in
    // place before any page is built.
    FakeHost() { ViewHost::Set(this); }
    // Keeps only the path; the data, type and view are ignored, and returning true reports the
    // open as done.
    bool OpenOfdFile(const QString& path, const QByteArray&, EN_OfdFileType, FormOfdView*) override
    {
        opened << path;
        return true;
    }
    // Counted so a test can check that the browse button asked for the open dialog exactly once.
    void OpenOfdFromDlg() override { ++dialogs; }
    void ShowOfdText(const QString&, const QList<QString>&, FormOfdView*) override {}
    void ShowOfdText(const QString&, const QByteArray&) override {}
    void PostMessage(QSharedPointer<MsgInfo>) override {}
    void PostCloseView(QWidget*) override {}
    void UpdateTabName(FormOfdView*) override {}
    void SaveFile() override {}
    void ShowFirstView() override {}

    QStringList opened;
    int dialogs = 0;
};

// Each list row shows a FormRecentOpenItem set as the item widget of column 0; the cast yields
// null if the row holds no such widget.
FormRecentOpenItem* rowAt(FormRecentOpen* list, int index)
{
    QTreeWidget* tree = list->Tree();
    return qobject_cast<FormRecentOpenItem*>(tree->itemWidget(tree->topLevelItem(index), 0));
}

// Names come top to bottom, so comparing them checks the order too; every row is assumed to carry
// an item widget, since rowAt's result is dereferenced.
QStringList rowNames(FormRecentOpen* list)
{
    QStringList names;
    for (int i = 0; i < list->Tree()->topLevelItemCount(); ++i)
        names << rowAt(list, i)->GetFileRecord()->GetFileName();
    return names;
}

// Emitting itemClicked directly skips mouse handling, so the page never needs to be shown; in
// these tests entry 0 brings up the recent list and entry 1 the favourite list.
void clickEntry(FormFirstPage& page, int index)
{
    QTreeWidget* tree = page.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
    emit tree->itemClicked(tree->topLevelItem(index), 0);
}
} // namespace

class TestStartPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void listsShowTheStoreNewestFirst();
    void favouriteMarkReachesTheFavouriteList();
    void removingARowTakesTheFileOutOfTheStore();
    void markAndRemovalReachTheStoreFileAtOnce();
    void rowAndBrowseButtonOpenThroughTheHost();
    void favouriteButtonPictureFollowsTheMark();
    void rowShowsTheNameAsWritten_data();
    void rowShowsTheNameAsWritten();

private:
    QString touch(const QString& name);
    QTemporaryDir folder;
    FakeHost host;
};

// Test mode keeps standard paths apart from the user's own; fonts and resources are set up once
// before any page is built, and the folder is checked so touch has somewhere to create files.
void TestStartPage::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    FontMapping::Install();
    AppResources::Init();
    QVERIFY(folder.isValid());
}

void TestStartPage::init()
{
    // The store is a singleton shared by all tests, so every record is removed through its own API
    // before each test.
    AppFileRecord* store = AppFileRecord::inst();
    for (const QSharedPointer<AppFileRecordItem>& item : store->GetItems())
        store->RemoveFileRecord(item->GetFileFullPath());
    host.opened.clear();
    host.dialogs = 0;
}

// Opening write-only creates an empty file, closed when QFile leaves scope; the returned path is
// inside the temporary folder.
QString TestStartPage::touch(const QString& name)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

void TestStartPage::listsShowTheStoreNewestFirst()
{
    {
        // Scoped so this empty page is destroyed before records are added; an empty store gives
        // zero rows.
        FormFirstPage page;
        QCOMPARE(page.RecentList()->Tree()->topLevelItemCount(), 0);
    }
    AppFileRecord::inst()->AddFileRecord(touch("a.ofd"));
    AppFileRecord::inst()->AddFileRecord(touch("b.ofd"));
    AppFileRecord::inst()->AddFileRecord(touch("c.ofd"));
    FormFirstPage page;
    // Added a, b, c and shown c, b, a: newest first.
    QCOMPARE(rowNames(page.RecentList()), (QStringList{"c.ofd", "b.ofd", "a.ofd"}));
    // The path label holds the absolute folder, not the full file path.
    QCOMPARE(rowAt(page.RecentList(), 0)->findChild<QLabel*>("labelFilePath")->text(),
             QFileInfo(folder.path()).absoluteFilePath());
    // Adding a again moves it to the top instead of duplicating it, giving a, c, b; the page shows
    // the change only after UpdateRecentFileView.
    AppFileRecord::inst()->AddFileRecord(folder.filePath("a.ofd"));
    page.UpdateRecentFileView();
    QCOMPARE(rowNames(page.RecentList()), (QStringList{"a.ofd", "c.ofd", "b.ofd"}));
}

void TestStartPage::favouriteMarkReachesTheFavouriteList()
{
    AppFileRecord::inst()->AddFileRecord(touch("a.ofd"));
    AppFileRecord::inst()->AddFileRecord(touch("b.ofd"));
    FormFirstPage page;
    // Row 1 is a.ofd; the store also lists newest first, so its last item is a.
    rowAt(page.RecentList(), 1)->findChild<QPushButton*>("pushButtonFavorite")->click();
    QVERIFY(AppFileRecord::inst()->GetItems().last()->IsFavorite());

    clickEntry(page, 1);
    // isVisibleTo judges visibility relative to the page, which works while the page itself is
    // hidden.
    QVERIFY(page.FavoriteList()->isVisibleTo(&page));
    QVERIFY(!page.RecentList()->isVisibleTo(&page));
    QCOMPARE(rowNames(page.FavoriteList()), QStringList{"a.ofd"});
    // The recent list keeps every record, favourites included.
    clickEntry(page, 0);
    QCOMPARE(rowNames(page.RecentList()), (QStringList{"b.ofd", "a.ofd"}));
}

void TestStartPage::removingARowTakesTheFileOutOfTheStore()
{
    AppFileRecord::inst()->AddFileRecord(touch("a.ofd"));
    AppFileRecord::inst()->AddFileRecord(touch("b.ofd"));
    // The store's first item is b, the newest, so b is marked.
    AppFileRecord::inst()->ToggleFavorite(AppFileRecord::inst()->GetItems().first());
    FormFirstPage page;
    clickEntry(page, 1);
    QCOMPARE(rowNames(page.FavoriteList()), QStringList{"b.ofd"});
    rowAt(page.FavoriteList(), 0)->findChild<QPushButton*>("pushButtonRemove")->click();
    // QTRY_COMPARE polls the event loop until the row is gone or the default timeout passes.
    // Removing from the favourite list drops the record itself, so the recent list keeps only a.
    QTRY_COMPARE(page.FavoriteList()->Tree()->topLevelItemCount(), 0);
    clickEntry(page, 0);
    QCOMPARE(rowNames(page.RecentList()), QStringList{"a.ofd"});
}

// What the user changes on the start page is in the store's file without
// another document being opened: quitting right after keeps it.
void TestStartPage::markAndRemovalReachTheStoreFileAtOnce()
{
    AppFileRecord* store = AppFileRecord::inst();
    const QString a = QFileInfo(touch("a.ofd")).absoluteFilePath();
    const QString b = QFileInfo(touch("b.ofd")).absoluteFilePath();
    store->AddFileRecord(a);
    store->AddFileRecord(b);
    // Waiting makes sure the file holds both records before anything is read from it.
    store->SaveToFile();
    store->WaitForPendingSave();
    // The type of each path the file holds.
    const auto stored = [store]() {
        QMap<QString, int> types;
        const QJsonArray list = QJsonDocument::fromJson(QtHelper::FileReadAllByte(store->FilePath()))
                                    .object()
                                    .value(QStringLiteral("ListFileRecordItem"))
                                    .toArray();
        for (const QJsonValue& entry : list)
            types.insert(entry.toObject().value(QStringLiteral("FileFullPath")).toString(),
                         entry.toObject().value(QStringLiteral("ItemType")).toInt());
        return types;
    };
    QCOMPARE(stored(), (QMap<QString, int>{{a, 0}, {b, 0}}));

    FormFirstPage page;
    // Row 1 is a; no SaveToFile follows, so the click alone must bring the mark into the file.
    rowAt(page.RecentList(), 1)->findChild<QPushButton*>("pushButtonFavorite")->click();
    store->WaitForPendingSave();
    QCOMPARE(stored(), (QMap<QString, int>{{a, 1}, {b, 0}}));

    // Row 0 is b; removing it leaves only a, still marked.
    rowAt(page.RecentList(), 0)->findChild<QPushButton*>("pushButtonRemove")->click();
    store->WaitForPendingSave();
    QCOMPARE(stored(), (QMap<QString, int>{{a, 1}}));
}

void TestStartPage::rowAndBrowseButtonOpenThroughTheHost()
{
    const QString path = touch("a.ofd");
    AppFileRecord::inst()->AddFileRecord(path);
    FormFirstPage page;
    QTreeWidget* tree = page.RecentList()->Tree();
    emit tree->itemClicked(tree->topLevelItem(0), 0);
    // The host gets the absolute path of the clicked row's file.
    QCOMPARE(host.opened, QStringList{QFileInfo(path).absoluteFilePath()});
    page.findChild<QPushButton*>("btnOpenFile")->click();
    QCOMPARE(host.dialogs, 1);
}

void TestStartPage::favouriteButtonPictureFollowsTheMark()
{
    AppFileRecord::inst()->AddFileRecord(touch("a.ofd"));
    FormFirstPage page;
    FormRecentOpenItem* row = rowAt(page.RecentList(), 0);
    QPushButton* button = row->findChild<QPushButton*>("pushButtonFavorite");
    // The button's picture is set through its style sheet, so the test looks for the resource
    // names in the sheet text.
    QVERIFY(button->styleSheet().contains(NameFavorite));
    button->click();
    QVERIFY(button->styleSheet().contains(NamefavoriteSelect));
    // Setting the same mark twice changes nothing.
    const QString marked = button->styleSheet();
    row->ShowFavoriteView(true);
    QCOMPARE(button->styleSheet(), marked);
    // A second click takes the mark off.
    button->click();
    QVERIFY(!button->styleSheet().contains(NamefavoriteSelect));
}

void TestStartPage::rowShowsTheNameAsWritten_data()
{
    // Names holding markup-like text, one with non-Latin characters and one with an img tag.
    QTest::addColumn<QString>("name");
    QTest::newRow("markup") << QStringLiteral("<b>通知.ofd");
    QTest::newRow("a picture's markup") << QStringLiteral("<img src=dot.png>.ofd");
}

// A file's name and folder show in its row as written, never as markup (a
// picture they name is not loaded).
void TestStartPage::rowShowsTheNameAsWritten()
{
    QFETCH(QString, name);
    const QString path = touch(name);
    AppFileRecord::inst()->AddFileRecord(path);
    FormFirstPage page;
    FormRecentOpenItem* row = rowAt(page.RecentList(), 0);
    QVERIFY(row);
    // A missing label gives an empty string, so the comparisons below fail instead of
    // dereferencing null.
    const auto shown = [row](const char* label) {
        const QLabel* widget = row->findChild<QLabel*>(QLatin1String(label));
        return widget == nullptr ? QString() : ShownText::Of(widget->textFormat(), widget->text());
    };
    QCOMPARE(shown("labelFileName"), row->GetFileRecord()->GetFileName());
    // Checked against the written name too, so a record whose name is itself altered still fails.
    QVERIFY(shown("labelFileName").contains(name));
    QCOMPARE(shown("labelFilePath"), row->GetFileRecord()->GetFilePath());
}

QTEST_MAIN(TestStartPage)
#include "tst_startpage.moc"
