// The header editor's Next opens the test editor in the main window; Back and a failed load
// give the header editor back, which still holds the procedure's claim.
#include "procedure-editor/app/EditorWindows.h"

#include "ProcedureBuilder.h"
#include "StenrowFixture.h"
#include "StenrowLibrary.h"

#include "procedure-editor/editor/forms/EditMainForm.h"
#include "procedure-editor/library/core/ProcedureFiles.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace test_editor_window_test {

using stenrow::Mode;

class TestEditorWindowTest : public stenrowtest::StenrowFixture {
protected:
    void SetUp() override {
        StenrowFixture::SetUp();
        makeStartableLab();
        ASSERT_TRUE(common::schema::CreateStandardUncerts(programs()).ok);
        loginAs(QStringLiteral("EDDY"));
        windows.SetMainWindow([this] { return menu(); });
        ASSERT_TRUE(startProgram(windows));
        stenrowtest::addProcedure(procedures(),
                                  {7, "Digital Multimeter", "Fluke", "8846A", "1.0", std::nullopt, false});
        ctx.CurrentProc = QStringLiteral("proc7");
        ctx.CurrentMode = Mode::Edit;
    }
    void addTests(const std::vector<int>& numbers) {
        auto db = common::schema::openProcedureDatabase(procedures(), 7);
        for (int n : numbers)
            common::schema::insertRow(db, QStringLiteral("TEST_INFORMATION"),
                                      {{QStringLiteral("TEST_NUMBER"), n},
                                       {QStringLiteral("TEST_TYPE"), QStringLiteral("4")},
                                       {QStringLiteral("PRINT_RESULTS"), QStringLiteral("1")}});
    }
    stenrow::HeaderForm* openHeader() {
        EXPECT_TRUE(windows.Library().ShowProcedureHeader());
        return windows.Library().HeaderWindow();
    }
    bool claimed() const { return !stenrow::ProcedureClaim::tryTake(procedures(), QStringLiteral("proc7")); }

    stenrow::EditorWindows windows{ctx};
};

TEST_F(TestEditorWindowTest, NextOpensTheEditorAndBackGivesTheHeaderEditorBack) {
    addTests({1, 2});
    stenrow::HeaderForm* header = openHeader();
    ASSERT_TRUE(header);
    header->hide(); // as the header editor's Next does before it hands over
    windows.Library().Services().OpenTestEditor(header->handOver());
    stenrow::EditMainForm* editor = windows.TestEditor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisibleTo(menu()));
    EXPECT_TRUE(
        editor->windowTitle().startsWith("Stenrow Currently Editing : Fluke 8846A Digital Multimeter"));
    EXPECT_TRUE(claimed()); // the header editor holds the procedure meanwhile
    EXPECT_TRUE(header->parentWidget()->isHidden());
    EXPECT_FALSE(editor->findChild<QWidget*>("MULPANEL")->isHidden());
    EXPECT_FALSE(editor->findChild<QWidget*>("ACCPANEL")->isHidden());
    // The window is big enough for its test data panel.
    EXPECT_GE(editor->height(), editor->sizeHint().height());
    screenshot(menu(), QStringLiteral("EDITMAIN-in-main-window.png"));

    // The fixture's tests are bare general tests, which do not pass the check: the raw-edit
    // mode lets Back write them as they stand.
    editor->ToggleRawEdit();
    ASSERT_TRUE(editor->Back());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows.TestEditor(), nullptr);
    EXPECT_FALSE(header->isHidden());
    EXPECT_FALSE(header->parentWidget()->isHidden());
    EXPECT_EQ(header->Panel()->isHidden(), false);
    EXPECT_TRUE(claimed());
    EXPECT_EQ(testsupport::headerField(procedures(), 7, "SPARE(1)").toString(), "N");
}

TEST_F(TestEditorWindowTest, ACorruptProcedureIsNeverShownAndTheMenusComeBack) {
    addTests({1, 3});
    stenrow::HeaderForm* header = openHeader();
    ASSERT_TRUE(header);
    header->hide();
    menu()->DisableMainMenu();
    windows.OpenTestEditor(header->handOver());
    stenrow::EditMainForm* editor = windows.TestEditor();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->isVisibleTo(menu()));
    dialogs.expectMessage("Error during procedure loading");
    editor->Tick();
    dialogs.verify();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows.TestEditor(), nullptr);
    EXPECT_FALSE(header->isHidden());
    EXPECT_TRUE(menu()->Command(QStringLiteral("FILEMENU"))->isEnabled());
}

} // namespace test_editor_window_test
