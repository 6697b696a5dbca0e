// The procedure search as the main window's commands open it: one window at a time inside the
// main window, the commands off while it is open and back when it closes.
#include "procedure-editor/app/EditorWindows.h"

#include "StenrowFixture.h"
#include "StenrowLibrary.h"

#include <QAction>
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
