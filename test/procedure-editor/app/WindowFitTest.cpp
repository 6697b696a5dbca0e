// Stenrow's largest windows hold their contents on the screen the test runs on (ctest runs this
// suite once per screen size): each is sized within the room its screen or MDI area gives,
// every control in view or reachable by scrolling, nothing cut, nothing overlapping.
#include "TestEditorFixture.h"
#include "WindowChecks.h"

#include "procedure-editor/app/MenuForm.h"
#include "procedure-editor/editor/forms/EditMainForm.h"

#include <functional>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace stenrow_window_fit_test {

using stenrow::Mode;
class WindowFitStenrow : public stenrowtest::TestEditorFixture {
protected:
    void SetUp() override {
        TestEditorFixture::SetUp();
        addTests({1, 2}, QStringLiteral("1"));
    }
};

TEST_F(WindowFitStenrow, TheMainWindow) {
    ASSERT_TRUE(menu());
    EXPECT_TRUE(testsupport::HoldsItsContents(menu()));
    testsupport::savePicture(menu(), QStringLiteral("stenrow main window"));
}

TEST_F(WindowFitStenrow, TheProcedureSearch) {
    windows.ShowProcedureSearch(Mode::Edit);
    QMdiSubWindow* sub = menu()->MdiArea()->activeSubWindow();
    ASSERT_TRUE(sub);
    EXPECT_TRUE(testsupport::HoldsItsContents(sub->widget()));
    testsupport::savePicture(sub->widget(), QStringLiteral("stenrow procedure search"));
}

TEST_F(WindowFitStenrow, TheHeaderEditor) {
    stenrow::HeaderForm* header = openHeader();
    ASSERT_TRUE(header);
    EXPECT_TRUE(testsupport::HoldsItsContents(header));
    testsupport::savePicture(header, QStringLiteral("stenrow header editor"));
}

TEST_F(WindowFitStenrow, TheTestEditor) {
    stenrow::HeaderForm* header = openHeader();
    ASSERT_TRUE(header);
    stenrow::EditMainForm* editor = openTestEditorFrom(header);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->isVisibleTo(menu()));
    EXPECT_TRUE(testsupport::HoldsItsContents(editor));
    testsupport::savePicture(editor, QStringLiteral("stenrow test editor"));
}

} // namespace stenrow_window_fit_test
