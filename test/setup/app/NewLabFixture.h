#pragma once
// A laboratory Bramik has just set up from three empty folders (the roots made empty, every
// question of its first start answered Yes), and the context of a Stenrow started on it.

#include "BramikFixture.h"
#include "RecordingProcessService.h"
#include "RecordingSoundService.h"

#include "procedure-editor/library/core/StenrowContext.h"
#include "setup/core/SetBas.h"

namespace bramiktest {

class NewLabFixture : public BramikFixture {
protected:
    void setUpNewLab() {
        makeRoots();
        dialogs.expectMessage(QStringLiteral("No setup file found"), common::MsgAnswer::Yes);
        dialogs.expectMessage(QStringLiteral("No Certificates database file found"), common::MsgAnswer::Yes);
        RecordingView view;
        bramik::SetBas setBas(ctx, view);
        ASSERT_EQ(setBas.Main(), bramik::StartupResult::Continue);
        dialogs.verify();
    }
    // Stenrow's context started in the new laboratory's programs folder.
    void prepareEditor(stenrow::StenrowContext& editor) {
        editor.StartFolder = programs();
        editor.dialogs = &dialogs;
        editor.clock = &clock;
        editor.processes = &editorProcesses;
        editor.sounds = &editorSounds;
    }

    testsupport::RecordingProcessService editorProcesses;
    testsupport::RecordingSoundService editorSounds;
};

} // namespace bramiktest
