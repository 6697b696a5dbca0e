// The header editor's Next opens the test editor in the main window; Back and a failed load
// give the header editor back, which still holds the procedure's claim.
#include "procedure-editor/app/EditorWindows.h"

#include "TestEditorFixture.h"
#include "WindowChecks.h"

#include "procedure-editor/editor/forms/EditMainForm.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace test_editor_window_test {

using stenrow::Mode;

using TestEditorWindowTest = stenrowtest::TestEditorFixture;

TEST_F(TestEditorWindowTest, NextOpensTheEditorAndBackGivesTheHeaderEditorBack) {
    addTests({1, 2});
    stenrow::HeaderForm* header = openHeader();
    ASSERT_TRUE(header);
    stenrow::EditMainForm* editor = openTestEditorFrom(header);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisibleTo(menu()));
    EXPECT_TRUE(
        editor->windowTitle().startsWith("Stenrow Currently Editing : Fluke 8846A Digital Multimeter"));
    EXPECT_TRUE(claimed()); // the header editor holds the procedure meanwhile
    EXPECT_TRUE(header->parentWidget()->isHidden());
    EXPECT_FALSE(editor->findChild<QWidget*>("MULPANEL")->isHidden());
    EXPECT_FALSE(editor->findChild<QWidget*>("ACCPANEL")->isHidden());
    // The window holds its test data panel, in view or reachable by scrolling.
    EXPECT_TRUE(testsupport::HoldsItsContents(editor));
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
    // Auto Uncerts unticked, as Null says already: SPARE(1) is not written.
    EXPECT_TRUE(testsupport::headerField(procedures(), 7, "SPARE(1)").isNull());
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
