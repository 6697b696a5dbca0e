#pragma once
// Start-up of the setup utility (module SETBAS): the setup database in the start folder
// (created on request), the three root folders it names (corrected until each holds what
// it should), the results database offered when missing, the folders derived from the
// roots, the language, the user database when missing, and the files the other programs
// open before anyone has edited them (the uncertainty statements, a procedure report). Every
// step is logged on the
// splash window through StartupView; every box goes through the context's dialog service.

#include "setup/core/BramikContext.h"

#include <array>
#include <QString>

namespace bramik {

// What start-up shows on the splash window.
class StartupView {
public:
    virtual ~StartupView() = default;
    // Appends text to the start-up log; "\n" is a line break.
    virtual void appendLog(const QString& text) = 0;
    virtual void setProgressVisible(bool visible) = 0;
    virtual void setProgress(int value) = 0;
    // The hourglass pointer while a database is built.
    virtual void setBusy(bool busy) = 0;
    // Shows the splash window (from here the log is visible).
    virtual void showSplash() = 0;
};

// One of the three checks of the root folders named in INITIALIZE.
struct PathCheck {
    enum class Root { Programs, Procedures, Certificates };
    Root root;
    QString field;     // DATA_PATH, PROC_PATH, RESULTS_PATH
    QString firstLine; // first line of the question
    QString title;     // the question's title
    QString prompt;    // the input box's prompt
    QString example;   // the example line under the prompt
};
// In the order start-up runs them.
const std::array<PathCheck, 3>& PathChecks();

// True when `folder` (an existing folder, found without regard to case) holds what its
// check asks for: the programs folder a program (*.exe) or the setup database; the
// procedures and certificates folders only have to exist, so that a new laboratory
// without procedures and without a results database can get past them.
bool PathCheckPasses(PathCheck::Root root, const QString& folder);

// A typed path as it is stored: leading and trailing blanks removed, then one trailing
// backslash or slash. Empty when nothing but blanks was typed.
QString TypedPathToStore(const QString& typed);

// A root folder as the stored text names it: converted (backslashes, drive letter),
// relative texts taken from `startFolder`, and the spelling on disk when it exists in
// another letter case. Empty for an empty text.
QString RootFolder(const QString& stored, const QString& startFolder);

// The question text of a path check for `shownPath`.
QString PathCheckQuestion(const PathCheck& check, const QString& shownPath);

// The setup database is made in the start folder and the laboratory's other folders beside
// it: true when the start folder is named "Programs" (any case), as a laboratory's is.
bool StartsInProgramsFolder(const QString& startFolder);
// The question asked before a setup database is made in a folder with another name: it names
// the folder and the one the other folders would be made in.
inline const QString kFoldersBesideTitle = QStringLiteral("Not a Programs folder");
QString FoldersBesideQuestion(const QString& startFolder);

enum class StartupResult { Continue, EndProgram };

// Waits more than `seconds` while window events run (the context's clock).
void PauseSeconds(BramikContext& context, double seconds);

// Sets ReportsFolder from ResultsPath and creates it with its sub-folders "Certificates",
// "General" and "Procedures" where missing; failures are skipped.
void MakeReportsFolder(BramikContext& context);

class SetBas {
public:
    SetBas(BramikContext& context, StartupView& view);

    // Start-up from the check of the setup database to the pause before the main window
    // (the distributor name is read and the splash window loaded before). EndProgram when
    // the user declined or a step that everything depends on failed; the reason was shown.
    StartupResult Main();

    // ---- the steps, in the order Main runs them ----

    // The setup database of the start folder, created when missing and the user agrees.
    StartupResult CheckSetupFile();
    // Before a setup database is made in a folder not named "Programs": asks whether the
    // laboratory's folders may be made beside it. False: the user declined.
    bool ProgramsFolderConfirmed();
    // Reads the three roots, runs the path checks (storing corrected paths) and sets
    // DataPath, ProcPath and ResultsPath.
    StartupResult CheckRootFolders();
    // Offers to create the results database when the certificates folder has none.
    void OfferResultsDatabase();
    // Languages folder, language setting and language database path.
    void LoadLanguage();
    // The user database, created when missing.
    void CheckUserDatabase();
    // The uncertainty, template, calibration-method and evaluation folders.
    void MakeWorkFolders();
    // The standard uncertainty statements file (its empty lines) where the procedure editor
    // and the run program look for it, when missing.
    void MakeStatementsFile();
    // The procedure summary report in the procedure reports folder, when that folder holds no
    // report: Stenrow's Print Procedure offers the reports of that folder.
    void MakeProcedureReport();
    // The procedure registry, empty, as Stenrow makes it, in a procedures folder that holds
    // neither a registry nor a procedure (a new laboratory): the run program starts on a
    // laboratory with no procedures yet. Procedures without their registry are left to
    // Stenrow's question.
    void MakeProcedureRegistry();

private:
    // A folder derived from the roots: the spelling on disk when present, else created
    // (one level) at `path`. Returns the folder as it is used from now on.
    QString TestFolder(const QString& path);
    void log(const QString& text);

    BramikContext& ctx_;
    StartupView& view_;
};

} // namespace bramik
