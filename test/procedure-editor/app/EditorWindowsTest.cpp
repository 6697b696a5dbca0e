// The procedure search as the main window's commands open it: one window at a time inside the
// main window, the commands off while it is open and back when it closes.
#include "procedure-editor/app/EditorWindows.h"

#include "StenrowFixture.h"
#include "StenrowLibrary.h"

#include "common/repositories/RegistryRepository.h"
#include "procedure-editor/library/core/ChosenProcedures.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace editor_windows_test {

using stenrow::Mode;

class EditorWindowsTest : public stenrowtest::StenrowFixture {
protected:
    void SetUp() override {
        StenrowFixture::SetUp();
        makeStartableLab();
        loginAs(QStringLiteral("EDDY"));
        windows.SetMainWindow([this] { return menu(); });
        ASSERT_TRUE(startProgram(windows));
    }
    bool commandsOn() const { return menu()->Command(QStringLiteral("FILEMENU"))->isEnabled(); }

    stenrow::ChosenProcedureOperations operations;
    stenrow::EditorWindows windows{ctx, operations};
};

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
