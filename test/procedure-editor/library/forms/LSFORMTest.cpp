// The package dialog in its import and export modes, offscreen.
#include "procedure-editor/library/forms/LSFORM.h"

#include "ProcedureLibrary.h"
#include "QStringPrinter.h"
#include "StenrowFixture.h"
#include "Waits.h"

#include "procedure-editor/library/core/Packages.h"

#include <algorithm>
#include <QApplication>
#include <QCoreApplication>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <vector>

namespace {

using common::MsgAnswer;
using stenrow::LSFORM;
using stenrow::Mode;

class PackageDialog : public stenrowtest::LibraryFixture {
public:
    void SetUp() override {
        LibraryFixture::SetUp();
        source = at(QStringLiteral("Packages from the other lab"));
        ASSERT_TRUE(QDir().mkpath(source));
    }
    // Two procedure packages and a web package in the source folder.
    void makePackages() {
        testsupport::makeRegisteredProcedure(procedures(), 1, {.model = QStringLiteral("34401A")});
        for (const char* name : {"HP DMM 34401A [1.0]", "hp dmm 34401a [2.0]"}) {
            const auto saved =
                stenrow::SaveProcedure(ctx, view, QStringLiteral("proc1"), QString::fromUtf8(name),
                                       QStringLiteral("34401A"), source, Mode::Save);
            ASSERT_TRUE(saved.ok) << saved.message.toStdString();
        }
        writeFile(source + QStringLiteral("/web.WD_"), "not listed in the import of procedures");
        QFile::rename(source + QStringLiteral("/hp dmm 34401a [2.0].MD_"),
                      source + QStringLiteral("/hp dmm 34401a [2.0].md_"));
    }
    // The part of a folder's line that shows its name (and icon), in the list's viewport.
    static QRect nameRect(QTreeView* tree, const QModelIndex& index) {
        QRect name = tree->visualRect(index);
        name.setWidth(std::min(name.width(), tree->sizeHintForIndex(index).width()));
        return name;
    }
    // Shown, the folder list comes to the chosen folder once its folders have loaded: as
    // much of its name in view as the list can show, from its start, however deep the folder,
    // and its top line drawn whole.
    void expectFolderInView(LSFORM& form) {
        form.show();
        auto* tree = child<QTreeView>(form, "Dir1");
        EXPECT_TRUE(testsupport::waitUntil([&] { return nameInView(tree, tree->currentIndex()); },
                                           QStringLiteral("the folder's name in view")))
            << form.Folder().toStdString();
        const QModelIndex top = tree->indexAt(QPoint(0, 0));
        ASSERT_TRUE(top.isValid());
        EXPECT_EQ(tree->visualRect(top).top(), 0) << "the top line cut";
    }
    // As much of the folder's name in view as the list can show, from its start.
    static bool nameInView(QTreeView* tree, const QModelIndex& index) {
        const QRect name = nameRect(tree, index);
        const QRect viewport = tree->viewport()->rect();
        const QRect shown = name & viewport;
        return name.isValid() && shown.left() == name.left() && shown.height() == name.height() &&
               shown.width() == std::min(name.width(), viewport.width());
    }
    // A list brings the line clicked into view some time after the click, once it is no double
    // click: a timer of that length started now fires after the list's own, so the list has
    // done all a click makes it do once this returns.
    static ::testing::AssertionResult afterTheClick() {
        bool passed = false;
        QObject timing;
        QTimer::singleShot(QApplication::doubleClickInterval() + 100, &timing, [&] { passed = true; });
        return testsupport::waitUntil([&] { return passed; },
                                      QStringLiteral("the list's scroll after a click"));
    }
    template <class W> W* child(LSFORM& form, const char* name) {
        return form.findChild<W*>(QString::fromLatin1(name));
    }

    QString source;
};

TEST_F(PackageDialog, ImportListsThePackagesOfTheFolderAndTakesAllAfterTheQuestion) {
    makePackages();
    LSFORM form(ctx, view, Mode::Load);
    EXPECT_EQ(view.disabled, 1);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Import Procedure(s)"));
    EXPECT_EQ(form.Folder(), procedures());
    form.ShowFolder(source + QLatin1Char('/'));
    EXPECT_EQ(child<QLabel>(form, "DIRDISPLAB")->text(), source);
    auto* files = child<QListWidget>(form, "File1");
    ASSERT_EQ(files->count(), 2);
    EXPECT_EQ(files->item(0)->text(), QStringLiteral("HP DMM 34401A [1.0].MD_"));
    EXPECT_EQ(files->item(1)->text(), QStringLiteral("hp dmm 34401a [2.0].md_"));
    EXPECT_FALSE(child<QWidget>(form, "DISKLIST")->isVisibleTo(&form));
    expectFolderInView(form);
    screenshot(&form, QStringLiteral("LSFORM-import.png"));

    // No selection, No: the dialog stays and nothing is imported.
    dialogs.expectMessage(QStringLiteral("No Files Selected"), MsgAnswer::No);
    form.Ok();
    EXPECT_EQ(view.enabled, 0);

    dialogs.expectMessage(QStringLiteral("No Files Selected"), MsgAnswer::Yes)
        .expectMessage(QStringLiteral("Procedure Loading Finished."));
    form.Ok();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(view.enabled, 1);
    EXPECT_TRUE(QFileInfo::exists(procedures() + QStringLiteral("/proc2.MDB")));
    EXPECT_TRUE(QFileInfo::exists(procedures() + QStringLiteral("/proc3.MDB")));
}

TEST_F(PackageDialog, ImportOfTheChosenPackagesOrNoneFromAnEmptyFolder) {
    makePackages();
    LSFORM form(ctx, view, Mode::Load);
    form.ShowFolder(procedures());
    dialogs.expectMessage(QStringLiteral("No Procedures Found"));
    form.Ok();
    EXPECT_EQ(view.enabled, 0);

    form.ShowFolder(source);
    child<QListWidget>(form, "File1")->item(1)->setSelected(true);
    dialogs.expectMessage(QStringLiteral("Procedure Loading Finished."));
    child<QPushButton>(form, "OKBUT")->click();
    EXPECT_TRUE(QFileInfo::exists(procedures() + QStringLiteral("/proc2.MDB")));
    EXPECT_FALSE(QFileInfo::exists(procedures() + QStringLiteral("/proc3.MDB")));
}

TEST_F(PackageDialog, WebImportListsOnlyWebPackages) {
    makePackages();
    LSFORM form(ctx, view, Mode::WebLoad);
    form.ShowFolder(source);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Import WEB Procedure(s)"));
    EXPECT_EQ(form.ListedPackages(), QStringList{QStringLiteral("web.WD_")});
    child<QPushButton>(form, "LOADCANBUT")->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(view.enabled, 1);
}

TEST_F(PackageDialog, ExportHandsTheChosenFolderToTheSearchOrCancels) {
    for (const Mode mode : {Mode::Save, Mode::GenWeb}) {
        LSFORM form(ctx, view, mode);
        QString chosen;
        int cancelled = 0;
        form.exportFolderChosen = [&](const QString& folder) { chosen = folder; };
        form.exportCancelled = [&] { ++cancelled; };
        EXPECT_FALSE(child<QWidget>(form, "File1")->isVisibleTo(&form));
        EXPECT_TRUE(child<QWidget>(form, "Dir1")->isVisibleTo(&form));
        if (mode == Mode::GenWeb) {
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Export WEB Procedure(s) [Velmontrix Use Only]"));
            child<QPushButton>(form, "LOADCANBUT")->click();
            EXPECT_EQ(cancelled, 1);
            EXPECT_TRUE(chosen.isEmpty());
        } else {
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Export Procedure(s)"));
            form.ShowFolder(source + QLatin1Char('/'));
            expectFolderInView(form);
            screenshot(&form, QStringLiteral("LSFORM-export.png"));
            child<QPushButton>(form, "OKBUT")->click();
            EXPECT_EQ(chosen, source);
            EXPECT_EQ(cancelled, 0);
        }
        // The search form, not the dialog, gives the main window back after an export.
        EXPECT_EQ(view.enabled, 0);
    }
}

TEST_F(PackageDialog, AFolderAnyLevelsDeepComesIntoViewWithItsNameWhole) {
    // A laboratory on a deep network path, and one whose folder names are long.
    for (const char* path :
         {"a/b/c/d/e/f/g/h/i/j/k/l/m/n/Packages",
          "Laboratory share of the calibration department/Procedures exported for the customer "
          "audit of this year"}) {
        SCOPED_TRACE(path);
        const QString folder = at(QString::fromLatin1(path));
        ASSERT_TRUE(QDir().mkpath(folder));
        LSFORM form(ctx, view, Mode::Save);
        form.ShowFolder(folder);
        expectFolderInView(form);
        EXPECT_EQ(form.Folder(), folder);
    }
}

TEST_F(PackageDialog, TwoFolderNamesAlikeInTheirStartAreShownWholeAndAClickOnANameSelectsIt) {
    const QString parent = at(QStringLiteral("Exports"));
    for (const char* name : {"Procedures", "Procedure Packages"})
        ASSERT_TRUE(
            QDir().mkpath(parent + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("/inside")));
    LSFORM form(ctx, view, Mode::Save);
    form.ShowFolder(parent);
    expectFolderInView(form);
    auto* tree = child<QTreeView>(form, "Dir1");
    auto* model = tree->model();
    const QModelIndex current = tree->currentIndex();
    tree->expand(current);
    QModelIndex packages, procedures;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            for (int row = 0; row < model->rowCount(current); ++row) {
                const QModelIndex i = model->index(row, 0, current);
                if (i.data().toString() == QLatin1String("Procedure Packages"))
                    packages = i;
                if (i.data().toString() == QLatin1String("Procedures"))
                    procedures = i;
            }
            return packages.isValid() && procedures.isValid();
        },
        QStringLiteral("the folder's subfolders loaded")));
    for (const QModelIndex& i : {packages, procedures}) {
        SCOPED_TRACE(i.data().toString().toStdString());
        tree->scrollTo(i);
        // The whole name is drawn: the line is at least as wide as its name and icon.
        EXPECT_GE(tree->visualRect(i).width(), tree->sizeHintForIndex(i).width());
        EXPECT_EQ(tree->textElideMode(), Qt::ElideNone);
        // A click on the name selects the folder, and opens or closes nothing.
        const QRect name = nameRect(tree, i);
        ASSERT_TRUE(tree->viewport()->rect().contains(name.center()));
        const bool expanded = tree->isExpanded(i);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, name.center());
        EXPECT_EQ(tree->currentIndex(), i);
        EXPECT_EQ(tree->isExpanded(i), expanded);
        EXPECT_EQ(child<QLabel>(form, "DIRDISPLAB")->text(), parent + QLatin1Char('/') + i.data().toString());
    }
    // The export's folder list takes the dialog's width, which is the import's.
    LSFORM import(ctx, view, Mode::Load);
    EXPECT_GT(tree->width(), form.width() * 3 / 4);
    EXPECT_GE(form.width(), import.width() * 9 / 10);
}

// Folders made beside the list's lines while the dialog is up (another program, another
// engineer) come in above the line under the pointer and between it and the chosen folder's
// line: the line under the pointer stays where it is drawn, so
// that a click there chooses the folder the engineer pointed at, and the click itself moves
// the list neither down nor across. The package goes to that folder.
TEST_F(PackageDialog, AFolderMadeWhileTheDialogIsUpMovesNoLineUnderThePointer) {
    const QString parent = at(QStringLiteral("Exports"));
    // The chosen folder's name is wider than the list: the list is scrolled across to show it.
    const QString procedures =
        parent +
        QStringLiteral("/Procedures exported for the customer audit of this year, of the last year and "
                       "of the year before");
    ASSERT_TRUE(QDir().mkpath(procedures));
    for (const char* name : {"Certificates", "Connection Prompts"})
        ASSERT_TRUE(QDir().mkpath(parent + QLatin1Char('/') + QLatin1String(name)));
    for (const Mode mode : {Mode::Save, Mode::Load}) {
        SCOPED_TRACE(mode == Mode::Save ? "export" : "import");
        QDir(parent + QStringLiteral("/Drafts")).removeRecursively();
        LSFORM form(ctx, view, mode);
        QString chosen;
        form.exportFolderChosen = [&](const QString& folder) { chosen = folder; };
        form.ShowFolder(procedures);
        expectFolderInView(form);
        auto* tree = child<QTreeView>(form, "Dir1");
        auto* folders = form.findChild<QFileSystemModel*>();
        ASSERT_TRUE(folders);
        // The line above the chosen folder's.
        const QPersistentModelIndex pointed = folders->index(parent + QStringLiteral("/Connection Prompts"));
        ASSERT_TRUE(pointed.isValid());
        // Its line where it is in view (scrolled across, the list may show no more of it).
        const QRect name = tree->visualRect(pointed) & tree->viewport()->rect();
        ASSERT_FALSE(name.isEmpty());
        const QPoint pointer = name.center();
        QTest::mouseMove(tree->viewport(), pointer);
        const int across = tree->horizontalScrollBar()->value();
        ASSERT_GT(across, 0) << "the list is not scrolled across";

        ASSERT_TRUE(QDir().mkpath(parent + QStringLiteral("/Drafts")));
        // Asked for by its path, as the dialog asks for the folders it shows, the new folder
        // comes in at the end of its folder's lines, and the list draws it there.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                const QModelIndex made = folders->index(parent + QStringLiteral("/Drafts"));
                return made.isValid() && tree->visualRect(made).isValid();
            },
            QStringLiteral("the new folder in the list")));
        tree->viewport()->repaint();
        // The model sorts it into its place on the next change in a folder it watches: a
        // folder made above the line pointed at, which comes in above it.
        ASSERT_TRUE(
            QDir().mkpath(parent + QStringLiteral("/Archive made later %1")
                                       .arg(QLatin1String(mode == Mode::Save ? "export" : "import"))));
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                // Between the line pointed at and the chosen folder's line.
                const QModelIndex made = folders->index(parent + QStringLiteral("/Drafts"));
                return made.isValid() && made.row() > pointed.row() && tree->visualRect(made).isValid() &&
                       tree->visualRect(made).top() < tree->visualRect(tree->currentIndex()).top();
            },
            QStringLiteral("the new folder in its place in the list")));
        QCoreApplication::processEvents();
        EXPECT_EQ(tree->indexAt(pointer).data().toString(), QStringLiteral("Connection Prompts"));
        EXPECT_EQ(tree->visualRect(pointed).top(), name.top());

        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, pointer);
        ASSERT_TRUE(afterTheClick());
        EXPECT_EQ(form.Folder(), parent + QStringLiteral("/Connection Prompts"));
        EXPECT_EQ(tree->visualRect(pointed).top(), name.top()) << "the click moved the list down";
        EXPECT_EQ(tree->horizontalScrollBar()->value(), across) << "the click moved the list across";
        if (mode == Mode::Save) {
            child<QPushButton>(form, "OKBUT")->click();
            EXPECT_EQ(chosen, parent + QStringLiteral("/Connection Prompts"));
        } else {
            form.Cancel();
        }
    }
}

// A deep tree, each folder on the way with thirty others beside it and one of them with
// twelve hundred, so that its listing comes in parts: the folders load in the background while
// the dialog is up. Every line the list shows is read where it is drawn, from the dialog's
// showing until everything on the way has loaded and after: none ever moves, so that a first
// click lands on the folder the user saw there. The list shows the chosen folder once its way
// is in. Later loading (the folder opened, its own subfolders coming in) moves no line at or
// above it either.
TEST_F(PackageDialog, TheFolderListShowsItsFoldersOnceTheWayIsLoadedAndNoLineMovesUnderThePointer) {
    QString deep = at(QStringLiteral("Deep tree"));
    QStringList onTheWay;
    for (int level = 0; level < 10; ++level) {
        const int beside = level == 4 ? 1200 : 30;
        for (int i = 0; i < beside; ++i)
            ASSERT_TRUE(QDir().mkpath(
                deep + QStringLiteral("/Folder %1-%2").arg(level).arg(i, 4, 10, QLatin1Char('0'))));
        onTheWay << deep;
        deep += QStringLiteral("/Folder %1-0015").arg(level);
    }
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(QDir().mkpath(deep + QStringLiteral("/Inside %1").arg(i, 3, 10, QLatin1Char('0'))));

    for (const Mode mode : {Mode::Save, Mode::Load}) {
        SCOPED_TRACE(mode == Mode::Save ? "export" : "import");
        LSFORM form(ctx, view, mode);
        auto* tree = child<QTreeView>(form, "Dir1");
        auto* folders = form.findChild<QFileSystemModel*>();
        ASSERT_TRUE(folders);
        QStringList loaded;
        QObject::connect(folders, &QFileSystemModel::directoryLoaded, &form,
                         [&](const QString& folder) { loaded << folder; });
        form.ShowFolder(deep);
        form.show();

        // Each line drawn, where it was first seen; a line seen again elsewhere has moved. Only
        // the lines at or above `highest` count once it is set (the lines below an opened folder
        // make room for its subfolders).
        struct Seen {
            QPersistentModelIndex line;
            QString name;
            int top;
            int across;
        };
        std::vector<Seen> seen;
        QStringList moved;
        QPersistentModelIndex highest;
        const auto look = [&] {
            if (!tree->model())
                return;
            for (const Seen& s : seen) {
                const QRect now = tree->visualRect(s.line);
                if (s.line.isValid() &&
                    (now.top() != s.top || tree->horizontalScrollBar()->value() != s.across))
                    moved << QStringLiteral("%1 from %2 to %3").arg(s.name).arg(s.top).arg(now.top());
            }
            const QRect area = tree->viewport()->rect();
            for (QModelIndex i = tree->indexAt(area.topLeft());
                 i.isValid() && tree->visualRect(i).top() < area.bottom(); i = tree->indexBelow(i)) {
                if (highest.isValid() && tree->visualRect(i).top() > tree->visualRect(highest).top())
                    break;
                if (std::none_of(seen.begin(), seen.end(), [&](const Seen& s) { return s.line == i; }))
                    seen.push_back({i, i.data().toString(), tree->visualRect(i).top(),
                                    tree->horizontalScrollBar()->value()});
            }
        };
        const auto wayLoaded = [&] {
            look();
            return std::all_of(onTheWay.begin(), onTheWay.end(),
                               [&](const QString& folder) { return loaded.contains(folder); });
        };
        ASSERT_TRUE(testsupport::waitUntil(wayLoaded, QStringLiteral("the folders on the way loaded")))
            << loaded.join(u'|').toStdString();
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                look();
                return tree->model() != nullptr;
            },
            QStringLiteral("the list showing its folders")));
        QCoreApplication::processEvents();
        look();
        EXPECT_TRUE(moved.isEmpty()) << moved.join(u'\n').toStdString();
        EXPECT_FALSE(seen.empty()) << "no line was ever drawn";

        // The chosen folder is in view, its name whole, and a click where it is drawn chooses it.
        const QModelIndex current = tree->currentIndex();
        ASSERT_EQ(folders->filePath(current), deep);
        EXPECT_TRUE(nameInView(tree, current));
        const QRect name = nameRect(tree, current);
        ASSERT_TRUE(tree->viewport()->rect().contains(name.center()));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, name.center());
        EXPECT_EQ(form.Folder(), deep);
        EXPECT_EQ(tree->currentIndex(), current);

        // The folder opened with the keys: its two hundred subfolders come in below it.
        highest = current;
        std::erase_if(seen, [&](const Seen& s) { return s.top > tree->visualRect(current).top(); });
        QTest::keyClick(tree, Qt::Key_Right);
        ASSERT_TRUE(tree->isExpanded(current));
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                look();
                return loaded.contains(deep) && folders->rowCount(current) == 200;
            },
            QStringLiteral("the opened folder's subfolders loaded")));
        QCoreApplication::processEvents();
        look();
        EXPECT_TRUE(moved.isEmpty()) << moved.join(u'\n').toStdString();
        EXPECT_EQ(form.Folder(), deep);
        form.Cancel();
    }
}

} // namespace
