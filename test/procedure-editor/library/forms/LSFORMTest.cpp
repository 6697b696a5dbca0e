// The package dialog in its import and export modes, offscreen.
#include "procedure-editor/library/forms/LSFORM.h"

#include "ProcedureLibrary.h"
#include "StenrowFixture.h"

#include "procedure-editor/library/core/Packages.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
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
    // Shown, the folder list comes to the chosen folder once its folders have loaded.
    void expectFolderInView(LSFORM& form) {
        form.show();
        auto* tree = child<QTreeView>(form, "Dir1");
        const bool inView = QTest::qWaitFor([&] {
            const QRect item = tree->visualRect(tree->currentIndex());
            return item.isValid() && tree->viewport()->rect().contains(item);
        });
        EXPECT_TRUE(inView);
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

} // namespace
