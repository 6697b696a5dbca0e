#pragma once
// Stenrow started on a startable laboratory with a user logged in, its main window connected
// to the program's one `EditorWindows`, as the program connects them.
#include "StenrowFixture.h"

#include "procedure-editor/app/EditorWindows.h"

namespace stenrowtest {

class StenrowWindowsFixture : public StenrowFixture {
protected:
    void SetUp() override {
        StenrowFixture::SetUp();
        makeStartableLab();
        loginAs(QStringLiteral("EDDY"));
        windows.SetMainWindow([this] { return menu(); });
        ASSERT_TRUE(startProgram(windows));
    }
    // True while the main window's commands are offered (no window holds them).
    bool commandsOn() const { return menu()->Command(QStringLiteral("FILEMENU"))->isEnabled(); }

    stenrow::EditorWindows windows{ctx};
};

} // namespace stenrowtest
