// The package dialog in its import and export modes, offscreen.
#include "procedure-editor/library/forms/LSFORM.h"

#include "ProcedureLibrary.h"
#include "StenrowFixture.h"
#include "Waits.h"

#include "procedure-editor/library/core/Packages.h"

#include <algorithm>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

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
    // much of its name in view as the list can show, from its start, however deep the folder.
    void expectFolderInView(LSFORM& form) {
        form.show();
        auto* tree = child<QTreeView>(form, "Dir1");
        EXPECT_TRUE(testsupport::waitUntil(
            [&] {
                const QRect name = nameRect(tree, tree->currentIndex());
                const QRect viewport = tree->viewport()->rect();
                const QRect shown = name & viewport;
                return name.isValid() && shown.left() == name.left() && shown.height() == name.height() &&
                       shown.width() == std::min(name.width(), viewport.width());
            },
            QStringLiteral("the folder's name in view")))
            << form.Folder().toStdString();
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

// A deep tree, each folder on the way with thirty others beside it, whose folders are still
// loading in the background while the user acts in the list (clicks, or moves with the keys):
// the folder chosen is the one clicked, and from the user's first act on the list does not
// move by itself. The lines the loading adds take their places around the user's line, which
// stays where it was drawn, so that a second click where the first was chooses the same folder.
TEST_F(PackageDialog, WhileTheFoldersLoadTheFolderClickedIsChosenAndTheListStaysAsTheUserSawIt) {
    QString deep = at(QStringLiteral("Deep tree"));
    QStringList onTheWay;
    for (int level = 0; level < 10; ++level) {
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(QDir().mkpath(
                deep + QStringLiteral("/Folder %1-%2").arg(level).arg(i, 2, 10, QLatin1Char('0'))));
        onTheWay << deep;
        deep += QStringLiteral("/Folder %1-15").arg(level);
    }
    enum class FirstAct { Click, Key };
    for (const FirstAct act : {FirstAct::Click, FirstAct::Key}) {
        SCOPED_TRACE(act == FirstAct::Click ? "a click" : "a key");
        LSFORM form(ctx, view, Mode::Save);
        auto* tree = child<QTreeView>(form, "Dir1");
        auto* folders = qobject_cast<QFileSystemModel*>(tree->model());
        ASSERT_TRUE(folders);
        QStringList loaded;
        QObject::connect(folders, &QFileSystemModel::directoryLoaded, &form,
                         [&](const QString& folder) { loaded << folder; });
        form.ShowFolder(deep);
        form.show();
        // Nothing has loaded yet: the folders on the way come in from here on, while the user acts.
        ASSERT_TRUE(loaded.isEmpty());

        // The user's line: a folder on the way, above the current one and off the middle, so
        // that a list brought back to its current folder would move it.
        QPersistentModelIndex line;
        QPoint at;
        if (act == FirstAct::Click) {
            for (QModelIndex i = tree->currentIndex().parent().parent().parent(); i.isValid();
                 i = i.parent()) {
                const QRect name = nameRect(tree, i);
                if (tree->viewport()->rect().contains(name))
                    line = i;
                else
                    break;
            }
            ASSERT_TRUE(line.isValid()) << "no folder of the way is in view";
            at = nameRect(tree, line).center();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        } else {
            line = tree->currentIndex().parent();
            QTest::keyClick(tree, Qt::Key_Up);
            at = nameRect(tree, line).center();
        }
        const QString chosen = folders->filePath(line);
        EXPECT_EQ(form.Folder(), chosen);
        const int top = tree->visualRect(line).top();
        const int across = tree->horizontalScrollBar()->value();

        // Each time a folder on the way has loaded: the line where it was, the list not moved
        // across, and a click where the first one was chooses the same folder.
        const auto allLoaded = [&] {
            return std::all_of(onTheWay.begin(), onTheWay.end(),
                               [&](const QString& folder) { return loaded.contains(folder); });
        };
        for (qsizetype seen = 0; !allLoaded();) {
            ASSERT_TRUE(testsupport::waitUntil([&] { return loaded.size() > seen; },
                                               QStringLiteral("the next folder loaded")))
                << "the folders stopped loading: " << loaded.join(u'|').toStdString();
            seen = loaded.size();
            EXPECT_EQ(tree->visualRect(line).top(), top) << loaded.last().toStdString();
            EXPECT_EQ(tree->horizontalScrollBar()->value(), across) << loaded.last().toStdString();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
            EXPECT_EQ(tree->currentIndex(), line) << loaded.last().toStdString();
            EXPECT_EQ(form.Folder(), chosen) << loaded.last().toStdString();
        }
        ASSERT_FALSE(HasFailure());
    }
}

} // namespace
