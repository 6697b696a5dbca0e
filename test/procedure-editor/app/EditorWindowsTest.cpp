// The procedure search as the main window's commands open it: one window at a time inside the
// main window, the commands off while it is open and back when it closes.
#include "procedure-editor/app/EditorWindows.h"

#include "FakePrintSystem.h"
#include "KeyChecks.h"
#include "KeyedBoxes.h"
#include "ProcedureLibrary.h"
#include "StenrowLibrary.h"
#include "StenrowWindows.h"
#include "Waits.h"
#include "WindowChecks.h"

#include "common/gui/QtDialogService.h"

#include "common/repositories/RegistryRepository.h"
#include "common/schema/Creators.h"
#include "procedure-editor/library/core/ChosenProcedures.h"
#include "procedure-editor/library/forms/HeaderForm.h"
#include "procedure-editor/library/forms/LSFORM.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace editor_windows_test {

using stenrow::Mode;

class EditorWindowsTest : public stenrowtest::StenrowWindowsFixture {
protected:
    // The search opened for `mode`, searched with no criterion and its first line chosen.
    stenrow::SelProcForm* searchAndChooseTheFirst(Mode mode) {
        menu()->SearchFor(mode);
        stenrow::SelProcForm* form = windows.Search();
        if (!form)
            return nullptr;
        form->StartSearch();
        form->ShownList()->selectionModel()->select(form->ShownList()->model()->index(0, 0),
                                                    QItemSelectionModel::Select);
        return form;
    }
};

// Every service the library's windows call is connected by the program's windows: none is
// left to do nothing.
TEST_F(EditorWindowsTest, EveryLibraryServiceIsConnected) {
    const stenrow::LibraryServices& services = windows.Library().Services();
    EXPECT_TRUE(services.SaveProcedure);
    EXPECT_TRUE(services.PickStockCode);
    EXPECT_TRUE(services.UpdateRegistrySchema);
    EXPECT_TRUE(services.PopupReportMenu);
    EXPECT_TRUE(services.OpenTestEditor);
    EXPECT_TRUE(services.PrintLines);
    ASSERT_TRUE(services.Status);
    ASSERT_TRUE(services.Progress);
    services.Status(QStringLiteral("Checking proc1...[0] "));
    services.Progress(40);
    EXPECT_EQ(menu()->ProgLab()->text(), QStringLiteral("Checking proc1...[0] "));
    EXPECT_EQ(menu()->ProgBar()->value(), 40);
}

TEST_F(EditorWindowsTest, OneSearchInTheMainWindowUntilItCloses) {
    stenrowtest::addProcedure(procedures(),
                              {1, "Digital Multimeter", "Fluke", "8846A", "1.0", std::nullopt, false});
    menu()->SearchFor(Mode::Print);
    stenrow::SelProcForm* search = windows.Search();
    ASSERT_TRUE(search);
    EXPECT_EQ(menu()->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(search->windowTitle(), QStringLiteral("Select Procedure [Print Mode]"));
    EXPECT_FALSE(commandsOn());

    // A second command while it is open brings the same window forward.
    windows.ShowProcedureSearch(Mode::Print);
    EXPECT_EQ(windows.Search(), search);

    // Exit closes it and gives the commands back.
    search->ExitSearch();
    EXPECT_EQ(windows.Search(), nullptr);
    EXPECT_TRUE(commandsOn());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu()->MdiArea()->subWindowList().isEmpty());

    menu()->SearchFor(Mode::Delete);
    ASSERT_TRUE(windows.Search());
    EXPECT_EQ(windows.Search()->windowTitle(), QStringLiteral("Select Procedures [Delete Mode]"));
}

} // namespace editor_windows_test

namespace editor_windows_test {

// Accept All in the modes whose work the library does: the printed summaries (where they
// print asked once for the batch, one PDF per procedure) and the accreditation conversion.
TEST_F(EditorWindowsTest, AcceptAllPrintsEachSummaryAndConvertsEachProcedure) {
    testsupport::FakePrintSystem printSystem; // answering, with no queue: a PDF file is printed
    stenrowtest::addProcedure(procedures(),
                              {1, "Digital Multimeter", "Fluke", "8846A", "1.0", std::nullopt, false});
    stenrowtest::addProcedure(procedures(),
                              {2, "Oscilloscope", "Tektronix", "TDS210", "2.0", std::nullopt, false});
    const QString chosen = procedures() + QStringLiteral("/Summaries.pdf");

    menu()->SearchFor(Mode::Print);
    ASSERT_TRUE(windows.Search());
    windows.Search()->StartSearch();
    ASSERT_EQ(windows.Search()->ShownLines().size(), 2);
    dialogs.expectMessage(stenrow::confirmationCaption(Mode::Print, true), common::MsgAnswer::Yes);
    dialogs.expectPrinter(QStringLiteral("Print Procedure Summary"), common::PrinterChoice{{}, 1, chosen});
    windows.Search()->Accept(true);
    dialogs.verify();
    for (const char* name : {"Summaries-proc1.pdf", "Summaries-proc2.pdf"})
        EXPECT_GT(QFileInfo(procedures() + QLatin1Char('/') + QLatin1String(name)).size(), 0) << name;
    EXPECT_FALSE(QFileInfo::exists(chosen));

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    menu()->SearchFor(Mode::UConv);
    ASSERT_TRUE(windows.Search());
    windows.Search()->StartSearch();
    dialogs.expectMessage(stenrow::confirmationCaption(Mode::UConv, true), common::MsgAnswer::Yes);
    dialogs.expectMessage(QStringLiteral("Procedure Conversion")); // "... completed."
    windows.Search()->Accept(true);
    dialogs.verify();
    common::repositories::RegistryRepository registry(*ctx.Databases, procedures());
    for (const char* procedure : {"1", "2"}) {
        const auto row = registry.procedureRow(QLatin1String(procedure));
        ASSERT_TRUE(row.ok()) << procedure;
        EXPECT_TRUE(row.value().VERSION.value_or(QString()).endsWith(QStringLiteral("/N"))) << procedure;
    }
}

} // namespace editor_windows_test

namespace editor_windows_test {

// The export of the search: the package dialog asks the folder (Cancel gives the click up),
// then each chosen procedure becomes a package there; the web export marks the version first.
class SearchExportTest : public EditorWindowsTest {
protected:
    void SetUp() override {
        EditorWindowsTest::SetUp();
        ctx.processes = &system; // the real compression programs
        target = at(QStringLiteral("Export folder"));
        ASSERT_TRUE(QDir().mkpath(target));
        testsupport::makeRegisteredProcedure(procedures(), 1, {.version = QStringLiteral("2.1A")});
        testsupport::makeRegisteredProcedure(procedures(), 2,
                                             {.manufacturer = QStringLiteral("TEK"),
                                              .description = QStringLiteral("SCOPE"),
                                              .model = QStringLiteral("TDS210"),
                                              .version = QStringLiteral("1.0")});
    }
    // Answers the package dialog once it is up (it runs modal inside the click).
    void answerPackageDialog(std::function<void(stenrow::LSFORM&)> answer) {
        testsupport::whenModalUp(
            QStringLiteral("the package dialog"),
            [answer](QWidget* dialog) { answer(*static_cast<stenrow::LSFORM*>(dialog)); },
            testsupport::modalOf<stenrow::LSFORM>);
    }
    stenrow::SelProcForm& search(Mode mode) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        menu()->SearchFor(mode);
        stenrow::SelProcForm* form = windows.Search();
        EXPECT_TRUE(form);
        form->StartSearch();
        return *form;
    }
    QStringList exported() const { return QDir(target).entryList(QDir::Files, QDir::Name); }

    common::SystemProcessService system;
    QString target;
};

TEST_F(SearchExportTest, AcceptAsksTheFolderAndWritesThePackageOfEachChosenProcedure) {
    stenrow::SelProcForm& form = search(Mode::Save);
    form.ShownList()->selectionModel()->select(form.ShownList()->model()->index(1, 0),
                                               QItemSelectionModel::Select);

    // Cancel in the package dialog: nothing exported, the list usable again.
    answerPackageDialog([](stenrow::LSFORM& dialog) { dialog.Cancel(); });
    form.Accept(false);
    EXPECT_TRUE(exported().isEmpty());
    EXPECT_EQ(windows.Search(), &form);
    EXPECT_TRUE(form.Button(QStringLiteral("SERRESACCBUT"))->isEnabled());

    answerPackageDialog([this](stenrow::LSFORM& dialog) {
        dialog.ShowFolder(target);
        dialog.Ok();
    });
    dialogs.expectMessage(stenrow::confirmationCaption(Mode::Save, false), common::MsgAnswer::Yes)
        .expectMessage(QStringLiteral("The export has written"));
    form.Accept(false);
    dialogs.verify();
    EXPECT_EQ(exported(), QStringList{QStringLiteral("TEK SCOPE TDS210 [1.0].MD_")});
    // The box that ends the export says which file it wrote.
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Export Procedure(s)"));
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("The export has written :\r") +
                  QDir::toNativeSeparators(target + QStringLiteral("/TEK SCOPE TDS210 [1.0].MD_")));
    EXPECT_EQ(windows.Search(), nullptr); // the export closes the search
    EXPECT_TRUE(commandsOn());
}

TEST_F(SearchExportTest, WebExportOfAllMarksTheVersionsAndWritesWebPackages) {
    stenrow::SelProcForm& form = search(Mode::GenWeb);
    answerPackageDialog([this](stenrow::LSFORM& dialog) {
        dialog.ShowFolder(target);
        dialog.Ok();
    });
    dialogs.expectMessage(stenrow::confirmationCaption(Mode::GenWeb, true), common::MsgAnswer::Yes)
        .expectMessage(QStringLiteral("The export has written"));
    form.Accept(true);
    dialogs.verify();
    EXPECT_EQ(exported(), (QStringList{QStringLiteral("FLUKE DIGITAL MULTIMETER 8846A.WD_"),
                                       QStringLiteral("TEK SCOPE TDS210.WD_")}));
    common::repositories::RegistryRepository registry(*ctx.Databases, procedures());
    const auto marked = registry.procedureRow(QStringLiteral("1"));
    ASSERT_TRUE(marked.ok());
    EXPECT_EQ(marked.value().VERSION.value_or(QString()), QStringLiteral("2.1W"));
}

// A procedure open in another window is named in its box; the export goes on with the next
// procedure and leaves nothing of the refused one.
TEST_F(SearchExportTest, AProcedureInUseIsNamedAndTheExportGoesOn) {
    stenrow::SelProcForm& form = search(Mode::Save);
    auto editing = stenrow::ProcedureClaim::tryTake(procedures(), QStringLiteral("proc1"));
    ASSERT_TRUE(editing);
    answerPackageDialog([this](stenrow::LSFORM& dialog) {
        dialog.ShowFolder(target);
        dialog.Ok();
    });
    dialogs.expectMessage(stenrow::confirmationCaption(Mode::Save, true), common::MsgAnswer::Yes)
        .expectMessage(QStringLiteral("is in use by another window"))
        .expectMessage(QStringLiteral("The export has written"));
    form.Accept(true);
    dialogs.verify();
    EXPECT_EQ(exported(), QStringList{QStringLiteral("TEK SCOPE TDS210.MD_")});
    EXPECT_FALSE(dialogs.last().text.contains(QStringLiteral("8846A")));
}

// Accept in "EDIT" leaves the search behind the header editor; when the editor closes, the
// list and its buttons come back.
TEST_F(EditorWindowsTest, TheSearchComesBackWhenTheHeaderEditorCloses) {
    testsupport::makeRegisteredProcedure(procedures(), 1);
    stenrow::SelProcForm* form = searchAndChooseTheFirst(Mode::Edit);
    ASSERT_TRUE(form);
    // The lab has no statements file yet: the editor says so and opens with empty lists.
    dialogs.expectMessage(QStringLiteral("Error Locating StandardUncerts.MDB"));
    form->Accept(false);
    dialogs.verify();
    stenrow::HeaderForm* header = windows.Library().HeaderWindow();
    ASSERT_TRUE(header);
    auto* list = form->findChild<QListView*>(QStringLiteral("QLIST"));
    EXPECT_FALSE(list->isVisibleTo(form));
    EXPECT_FALSE(form->Button(QStringLiteral("SERRESACCBUT"))->isEnabled());

    ASSERT_TRUE(header->ExitEditor());
    EXPECT_TRUE(list->isVisibleTo(form));
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(form->Button(QStringLiteral("SERRESACCBUT"))->isEnabled());
    EXPECT_EQ(windows.Search(), form);
}

// After the header editor's Exit the search waits in Edit mode and the main window's commands
// are on, and the search shares no access key with them (Alt+U is Utilities, not Update). A
// command chosen from the menus then gets the search in its own mode, as a window opened for
// it: caption, list and buttons of the mode, the commands off; and its Accept does what the
// caption says. Driven with the keys through the menus.
TEST_F(EditorWindowsTest, ACommandChosenWhileTheSearchWaitsGivesItTheCommandsMode) {
    ASSERT_TRUE(common::schema::CreateStandardUncerts(programs()).ok);
    testsupport::makeRegisteredProcedure(procedures(), 1);
    ASSERT_TRUE(testsupport::showActive(*menu()));
    const auto key = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    };
    stenrow::SelProcForm* form = searchAndChooseTheFirst(Mode::Edit);
    ASSERT_TRUE(form);
    form->Accept(false);
    stenrow::HeaderForm* header = windows.Library().HeaderWindow();
    ASSERT_TRUE(header);
    ASSERT_TRUE(header->ExitEditor());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the editor gone
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Select Procedure [Edit Mode]"));
    ASSERT_TRUE(commandsOn());
    const auto shown = [&form](const char* name) {
        return form->findChild<QWidget*>(QLatin1String(name))->isVisibleTo(form);
    };
    ASSERT_TRUE(shown("UpdateBut"));
    EXPECT_EQ(testsupport::keysSharedWithMenuBar(form), QStringList());

    // Utilities, Export Procedures.
    key(Qt::Key_U, Qt::AltModifier);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget()->objectName(), QStringLiteral("MenuUtil"));
    key(Qt::Key_E);
    ASSERT_EQ(windows.Search(), form);
    EXPECT_EQ(ctx.CurrentMode, Mode::Save);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Select Procedures [Export Mode]"));
    EXPECT_FALSE(commandsOn());
    EXPECT_TRUE(shown("MSQLIST"));
    EXPECT_FALSE(shown("QLIST"));
    EXPECT_TRUE(shown("SERRESACCALLBUT"));
    EXPECT_FALSE(shown("UpdateBut"));
    EXPECT_EQ(menu()->MdiArea()->activeSubWindow(), form->parentWidget());
    EXPECT_EQ(QApplication::focusWidget(), form->ShownList());
    screenshot(menu(), QStringLiteral("SELPROC-export-after-the-header-editor.png"));
    // Accept asks for the export folder, never the delete question; Cancel gives the list back.
    form->ShownList()->selectionModel()->select(form->ShownList()->model()->index(0, 0),
                                                QItemSelectionModel::Select);
    testsupport::whenModalUp(
        QStringLiteral("the package dialog"),
        [](QWidget* dialog) { static_cast<stenrow::LSFORM*>(dialog)->Cancel(); },
        testsupport::modalOf<stenrow::LSFORM>);
    form->Accept(false);
    EXPECT_FALSE(dialogs.last().text.contains(QStringLiteral("DELETE")));
    EXPECT_TRUE(form->Button(QStringLiteral("SERRESACCBUT"))->isEnabled());

    // The commands come back only with the search's Exit; a window opened for Edit again, then
    // File, Delete Procedure(s) after the header editor's Exit.
    form->ExitResults();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    form = searchAndChooseTheFirst(Mode::Edit);
    ASSERT_TRUE(form);
    form->Accept(false);
    ASSERT_TRUE(windows.Library().HeaderWindow());
    ASSERT_TRUE(windows.Library().HeaderWindow()->ExitEditor());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(commandsOn());
    key(Qt::Key_F, Qt::AltModifier);
    key(Qt::Key_L); // De&lete Procedure(s)
    ASSERT_EQ(windows.Search(), form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Select Procedures [Delete Mode]"));
    EXPECT_FALSE(commandsOn());
    EXPECT_TRUE(shown("MSQLIST"));
    form->ShownList()->selectionModel()->select(form->ShownList()->model()->index(0, 0),
                                                QItemSelectionModel::Select);
    dialogs.expectMessage(QStringLiteral("DELETE selected procedures"), common::MsgAnswer::No);
    form->Accept(false);
    dialogs.verify();
    EXPECT_TRUE(QFileInfo::exists(procedures() + QStringLiteral("/proc1.MDB")));
}

} // namespace editor_windows_test

namespace editor_windows_test {

// The report menu opens at the button that asked for it, with its first report highlighted so
// that the keys work on it at once: below the header editor's Print Procedure, where Enter runs
// that report for the procedure open, and below the search's Accept in Print mode.
class ReportMenuTest : public EditorWindowsTest {
protected:
    void SetUp() override {
        EditorWindowsTest::SetUp();
        testsupport::makeRegisteredProcedure(procedures(), 1);
        // Files of another kind: the viewer refuses them with its box.
        for (const char* name : {"Calibration.rpt", "Summary.rpt"}) {
            QFile report(at(QStringLiteral("Reports/Procedures/")) + QLatin1String(name));
            ASSERT_TRUE(report.open(QIODevice::WriteOnly));
            report.write("not a report of this suite");
        }
        menu()->LoadReportMenu();
        reports = menu()->ReportMenu();
        ASSERT_TRUE(testsupport::showActive(*menu()));
    }
    // The menu at `button`: its left edge on the button's, its top on the button's bottom (its
    // bottom on the button's top where the screen has no room below); the first report highlighted.
    void expectAtButton(QWidget* button) const {
        const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
        const QRect shown = reports->geometry();
        EXPECT_EQ(shown.left(), at.left());
        EXPECT_TRUE(shown.top() == at.bottom() + 1 || shown.bottom() + 1 == at.top())
            << "menu " << shown.top() << "-" << shown.bottom() << ", button " << at.top() << "-"
            << at.bottom();
        ASSERT_NE(reports->activeAction(), nullptr);
        EXPECT_EQ(reports->activeAction()->objectName(), QStringLiteral("ReportMenuItem_1"));
    }

    QMenu* reports = nullptr;
};

TEST_F(ReportMenuTest, UnderTheHeaderEditorsPrintProcedure) {
    ctx.CurrentProc = QStringLiteral("proc1");
    ctx.CurrentMode = Mode::Edit;
    dialogs.expectMessage(QStringLiteral("Error Locating StandardUncerts.MDB"));
    ASSERT_TRUE(windows.Library().ShowProcedureHeader());
    stenrow::HeaderForm* header = windows.Library().HeaderWindow();
    ASSERT_TRUE(header);
    auto* print = header->findChild<QPushButton*>(QStringLiteral("PRINTBUT"));
    ASSERT_TRUE(print);
    ASSERT_TRUE(testsupport::waitUntil([header] { return header->isAncestorOf(QApplication::focusWidget()); },
                                       QStringLiteral("the keys in the header editor")));
    // Print Procedure by its access key, the keys alone.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(
        testsupport::waitUntil([this] { return reports->isVisible(); }, QStringLiteral("the report menu")));
    expectAtButton(print);
    testsupport::savePicture(reports, QStringLiteral("stenrow report menu at Print Procedure"));
    ASSERT_TRUE(reports->activeAction());
    const QString first = reports->activeAction()->text();
    dialogs.expectMessage(QStringLiteral("Problem Detected While Launching Report"));
    QTest::keyClick(reports, Qt::Key_Return);
    dialogs.verify();
    EXPECT_TRUE(dialogs.last().text.contains(QLatin1Char('/') + first + QLatin1Char('\'')))
        << dialogs.last().text.toStdString();
    EXPECT_FALSE(reports->isVisible());
    header->close();
}

TEST_F(ReportMenuTest, UnderTheSearchsAcceptInPrintMode) {
    menu()->SearchFor(Mode::Print);
    stenrow::SelProcForm* search = windows.Search();
    ASSERT_TRUE(search);
    search->StartSearch();
    ASSERT_EQ(search->ShownLines().size(), 1);
    QPushButton* accept = search->Button(QStringLiteral("SERRESACCBUT"));
    bool shown = false;
    testsupport::whenModalUp(
        QStringLiteral("the report menu"),
        [&](QWidget* up) {
            shown = up == reports;
            expectAtButton(accept);
            testsupport::savePicture(reports, QStringLiteral("stenrow report menu at the search's Accept"));
            QTest::keyClick(up, Qt::Key_Escape);
        },
        [] { return QApplication::activePopupWidget(); });
    // Accept by Enter on the line the list shows chosen.
    ASSERT_EQ(QApplication::focusWidget(), search->ShownList());
    dialogs.expectMessage(stenrow::confirmationCaption(Mode::Print, false), common::MsgAnswer::Yes);
    QTest::keyClick(search->ShownList(), Qt::Key_Return);
    EXPECT_TRUE(shown);
}

// Picture (scripts/screenshots.sh): the header editor's box for a laboratory without the
// statements file, as the program shows it, answered with the keys.
TEST_F(EditorWindowsTest, MissingStatementsFileBoxScreenshot) {
    testsupport::makeRegisteredProcedure(procedures(), 1);
    common::QtDialogService real(menu());
    dialogs.showAs = [&real](const common::MessageRequest& request, common::MsgAnswer answer) {
        testsupport::answerNextBoxWithKeys(answer, [](QWidget* box) {
            testsupport::savePicture(box, QStringLiteral("stenrow missing statements file box"));
        });
        EXPECT_EQ(real.message(request), answer);
    };
    dialogs.expectMessage(QStringLiteral("Error Locating StandardUncerts.MDB"));
    ctx.CurrentProc = QStringLiteral("proc1");
    ctx.CurrentMode = Mode::Edit;
    ASSERT_TRUE(windows.Library().ShowProcedureHeader());
    dialogs.verify();
    ASSERT_NE(windows.Library().HeaderWindow(), nullptr);
    windows.Library().HeaderWindow()->close();
}

} // namespace editor_windows_test
