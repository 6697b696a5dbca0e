#pragma once
// The procedure editor's start-up before its windows: the setup database's roots, the
// stock database, the web export marker, the system uncertainty table, the procedure
// registry (asked for when missing), what killed deletes, imports and package operations
// left in the procedures folder (PendingFiles.h, Packages.h), the language, the options, the side folders,
// the user database and the distributor name. The splash box, the main window, the login and the welcome
// screen follow in StenrowProgram.

#include "procedure-editor/library/core/StenrowContext.h"

namespace stenrow {

enum class StartupResult {
    Continue,   // the windows may open
    EndProgram, // the reason has been shown; nothing more is done
};

// Boxes of start-up.
inline const QString kSetupMissingTitle = QStringLiteral("Setup file not found");
inline const QString kSetupMissingText = QStringLiteral("Runval Setup file not found - please run Bramik");
inline const QString kSetupUnreadableTitle = QStringLiteral("Setup file cannot be used");
inline const QString kRegistryQuestionTitle = QStringLiteral("Procedure Registry Not Found");
inline const QString kStartupErrorTitle = QStringLiteral("Stenrow Error Encountered");

// The warning box of a start-up step that failed and was passed over.
QString StartupErrorText(int errorNumber, const QString& description);

class EditorStartup {
public:
    explicit EditorStartup(StenrowContext& context);

    // The steps up to the distributor name, in order. EndProgram when there is no usable
    // setup database or the registry is declined (or cannot be made).
    StartupResult Prepare();

private:
    bool readRoots();
    void prepareSystemUncerts();
    bool prepareRegistry();
    void prepareLanguage();
    void prepareFolders();
    void showStepError(int errorNumber, const QString& description);

    StenrowContext& ctx_;
};

} // namespace stenrow
