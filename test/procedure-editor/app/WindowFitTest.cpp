// Stenrow's largest windows hold their contents on the screen the test runs on (ctest runs this
// suite once per screen size): each is sized within the room its screen or MDI area gives,
// every control in view or reachable by scrolling, nothing cut, nothing overlapping.
#include "KeyChecks.h"
#include "TestEditorFixture.h"
#include "WindowChecks.h"

#include "procedure-editor/app/MenuForm.h"
#include "procedure-editor/editor/forms/EditMainForm.h"
#include "procedure-editor/editor/forms/EditorNavigation.h"

#include <functional>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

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
    // Every drop-down list, filled as the header fills it, opens on the value it shows.
    EXPECT_EQ(testsupport::listsOpeningWithoutTheLineEnterTakes(header), QStringList());
}

TEST_F(WindowFitStenrow, TheTestEditor) {
    stenrow::HeaderForm* header = openHeader();
    ASSERT_TRUE(header);
    stenrow::EditMainForm* editor = openTestEditorFrom(header);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->isVisibleTo(menu()));
    EXPECT_TRUE(testsupport::HoldsItsContents(editor));
    testsupport::savePicture(editor, QStringLiteral("stenrow test editor"));
    EXPECT_EQ(testsupport::listsOpeningWithoutTheLineEnterTakes(editor), QStringList());
}

// Copy on the last test shows the "Copied :" line in the place kept for it: the tab panel stays
// where it was, no scroll bar comes beside it (a screen too short for the editor has it scroll
// before as after), and every command button keeps its whole
// caption while "Add New" blinks.
TEST_F(WindowFitStenrow, TheTestEditorAfterCopyOnTheLastTest) {
    {
        // Two meter tests that pass every check.
        auto db = common::schema::openProcedureDatabase(procedures(), 7);
        db.query("UPDATE TEST_INFORMATION SET TEST_TYPE = '2', TEST_FUNCTION = '1', TEST_VALUE = '10mV', "
                 "TEST_TITLE = 'DC Voltage 10mV low', INST_ZERO = '2mV', INST_RANGE = '20V', "
                 "\"%READING\" = '0.5', \"%FULL_SCALE\" = '0.1', \"TOLERANCE(+VALUE)\" = '0.52', "
                 "NUMBER_OF_DECIMAL_PLACES = '3', Read_DP = '3'")
            .exec();
    }
    // The editor opens in the main window as it stands on the screen (under a window manager,
    // once it is shown there).
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu()));
    stenrow::EditMainForm* editor = openTestEditorFrom(openHeader());
    ASSERT_TRUE(editor);
    editor->Navigation().JumpTo(2);
    editor->Tick();
    ASSERT_EQ(editor->Session().currentTestNumber(), 2);
    auto* panels = editor->findChild<QWidget*>(QStringLiteral("PanelArea"));
    ASSERT_TRUE(panels);
    QAbstractScrollArea* scroller = nullptr;
    for (QWidget* w = panels->parentWidget(); w && !scroller; w = w->parentWidget())
        scroller = qobject_cast<QAbstractScrollArea*>(w);
    ASSERT_TRUE(scroller);
    const auto settled = [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    };
    settled();
    const QPoint panelBefore = panels->mapTo(editor, QPoint());
    const QSize viewBefore = scroller->viewport()->size();
    // A screen too short for the editor has it scroll already; Copy brings no scroll bar.
    const bool downBefore = scroller->verticalScrollBar()->isVisibleTo(editor);
    const bool acrossBefore = scroller->horizontalScrollBar()->isVisibleTo(editor);

    editor->findChild<QPushButton*>(QStringLiteral("COPYBUT"))->click();
    settled();
    ASSERT_TRUE(editor->findChild<QWidget*>(QStringLiteral("CopyFrame"))->isVisibleTo(editor));
    EXPECT_EQ(panels->mapTo(editor, QPoint()), panelBefore);
    EXPECT_EQ(scroller->viewport()->size(), viewBefore);
    EXPECT_EQ(scroller->verticalScrollBar()->isVisibleTo(editor), downBefore);
    EXPECT_EQ(scroller->horizontalScrollBar()->isVisibleTo(editor), acrossBefore);

    // Both halves of the blink.
    for (int tick = 0; tick < 2; ++tick) {
        editor->Tick();
        settled();
        for (const char* name : {"EXITBUT", "GOTOBUT", "UNDOBUT", "DELBUT", "INSERTBUT", "PASTEBUT",
                                 "COPYBUT", "PrevBut", "NextBut"}) {
            auto* button = editor->findChild<QPushButton*>(QString::fromLatin1(name));
            const QString caption = button->text().remove(QLatin1Char('&')).trimmed();
            EXPECT_FALSE(caption.isEmpty()) << name;
            EXPECT_LE(button->fontMetrics().horizontalAdvance(caption), button->width()) << name;
        }
    }
    EXPECT_TRUE(testsupport::HoldsItsContents(editor));
    testsupport::savePicture(editor, QStringLiteral("stenrow test editor after copy on the last test"));

    // A window shorter than the highest tab panel, tall enough for the one shown: that panel
    // shows whole, with no scroll bar beside the space below it.
    QWidget* shown = nullptr;
    for (QWidget* p : panels->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (p->isVisibleTo(panels))
            shown = p;
    ASSERT_TRUE(shown);
    const int highest = panels->sizeHint().height();
    const int needed = shown->minimumSizeHint().height();
    ASSERT_GT(highest, needed) << "the test's panel is the highest";
    auto* window = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    ASSERT_TRUE(window);
    window->resize(window->width(),
                   window->height() - (scroller->viewport()->height() - (highest + needed) / 2));
    settled();
    ASSERT_LT(scroller->viewport()->height(), highest);
    ASSERT_GE(scroller->viewport()->height(), needed);
    EXPECT_FALSE(scroller->verticalScrollBar()->isVisibleTo(editor));
}

} // namespace stenrow_window_fit_test
