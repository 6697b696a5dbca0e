/*
 * Carries out the menu and toolbar commands of the main window. The work itself is handed to the
 * roles given in setRoles (start, procedure search, instrument lists, run, end of run, program);
 * what is done here is closing windows that would compete, asking for a key through the dialog
 * service, and wording some messages. Texts come from the window's language row where it is
 * loaded, with English as the fallback. The commands keep no run data of their own: they read the
 * shared run context and pass on what was typed.
 */
#include "calibration-run/core/mainwindow/IdentCommands.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/core/mainwindow/IdentWindow.h"
#include "calibration-run/core/summary/TestSummary.h"
#include "calibration-run/core/windows/TestSummaryPrint.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/services/ProcessService.h"
#include "common/services/SoundService.h"

#include <algorithm>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>

namespace runval {

namespace {

const QString kRunvalTitle = QStringLiteral("Runval");

// The hourglass pointer while a lookup runs.
class BusyCursor {
public:
    // Qt stacks override cursors, so each set needs its own restore. Leaving that to the
    // destructor covers early returns and exceptions too.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the pointer a second time and take off another caller's cursor.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

// A role not given is replaced by none_, which lets the commands call through roles_ without
// testing for null. The pointers are kept, so the objects behind them must stay alive as long as
// commands can arrive.
void IdentCommands::setRoles(const MenuCommands& commands) {
    roles_.start = commands.start ? commands.start : &none_;
    roles_.procedureSearch = commands.procedureSearch ? commands.procedureSearch : &none_;
    roles_.instrumentLists = commands.instrumentLists ? commands.instrumentLists : &none_;
    roles_.run = commands.run ? commands.run : &none_;
    roles_.endOfRun = commands.endOfRun ? commands.endOfRun : &none_;
    roles_.program = commands.program ? commands.program : &none_;
}

void IdentCommands::beep() {
    // The sound service may be absent; the beep is then skipped.
    if (ctx_.sounds)
        ctx_.sounds->beep();
}

// The index is the button's fixed number, not its place in this list: 13 stands beside 5. Buttons
// 0 to 4 open a menu, the others run their command at once, and an unknown number does nothing.
void IdentCommands::onToolbarButton(int index) {
    switch (index) {
    case 0:
        form_.popupMenu(QStringLiteral("FileCal"));
        break;
    case 1:
        form_.popupMenu(QStringLiteral("FileCalPriority"));
        break;
    case 2:
        form_.popupMenu(QStringLiteral("FileCalProc"));
        break;
    case 3:
        form_.popupMenu(QStringLiteral("FileRepair"));
        break;
    case 4:
        form_.popupMenu(QStringLiteral("AftAdjMenu"));
        break;
    case 5:
        RecallCert();
        break;
    case 13:
        resume();
        break;
    case 6:
        EditJob();
        break;
    case 7:
        EditInst();
        break;
    case 8:
        roles_.run->ShowTestList();
        break;
    case 9:
        DiscardTest();
        break;
    case 10:
        abortRun();
        break;
    case 11:
        openTechnicalNotes();
        break;
    case 12:
        ViewHelpPic();
        break;
    default:
        break;
    }
}

// For each window the start, run and end-of-run roles are asked in that order until one reports
// that it closed it. The break leaves just the owners' loop, so the next window is still handled;
// a window nobody has open is passed over. The casts give the three pointers the one type the list
// needs.
void IdentCommands::closeWindows(std::initializer_list<WindowKind> windows) {
    for (WindowKind window : windows)
        for (WindowOwner* owner :
             {static_cast<WindowOwner*>(roles_.start), static_cast<WindowOwner*>(roles_.run),
              static_cast<WindowOwner*>(roles_.endOfRun)})
            if (owner->closeWindow(window))
                break;
}

// The priority list and the procedure list go first, so that the entry box does not stand beside a
// list from an earlier choice.
void IdentCommands::calibrateBy(EntryBox box) {
    closeWindows({WindowKind::PriorityForm, WindowKind::SELPROC});
    roles_.start->ShowIdEntry(box, false, QString());
}

void IdentCommands::addAfterAdjustmentBy(EntryBox box) {
    closeWindows({WindowKind::PriorityForm, WindowKind::SELPROC});
    // English caption for when no language row is loaded; otherwise the entry box takes the title
    // of the menu it was opened from.
    QString caption = QStringLiteral("Add After Adjustment Results");
    if (form_.texts().row.loaded())
        caption = form_.menuTitle(QStringLiteral("AftAdjMenu"));
    roles_.start->ShowIdEntry(box, true, caption);
}

void IdentCommands::priorityList(int kind) {
    closeWindows({WindowKind::IDEntry, WindowKind::SELPROC});
    roles_.start->BuildPriorityLists(kind);
}

void IdentCommands::procedureSearch(const QString& letter, int how) {
    closeWindows({WindowKind::IDEntry, WindowKind::PriorityForm});
    // The search is begun with its letter before any prompt or lookup, as the calls below do not
    // carry the letter themselves.
    roles_.procedureSearch->beginSearch(letter);
    switch (how) {
    case 1:
        roles_.procedureSearch->PromptProcSearchByManufacturer();
        break;
    case 2:
        roles_.procedureSearch->PromptProcSearchByDescription();
        break;
    case 3:
        roles_.procedureSearch->PromptProcSearchByModel();
        break;
    // Any other value lists without a prompt. This branch deals with an empty list itself and
    // returns, so CheckProcCount is reached by the three prompted searches alone.
    default:
        roles_.procedureSearch->SearchProcedures(0, QString());
        if (roles_.procedureSearch->procedureListEmpty()) {
            closeWindows({WindowKind::SELPROC});
            roles_.procedureSearch->sayNoProceduresInLab();
        }
        return;
    }
    roles_.procedureSearch->CheckProcCount();
}

void IdentCommands::procSearchAll() {
    roles_.procedureSearch->SearchProcedures(0, QString());
    // The order matters: sayNoProceduresInLab is asked only when the list is empty, and when it
    // returns true the more particular message below is left out.
    if (!roles_.procedureSearch->procedureListEmpty() || roles_.procedureSearch->sayNoProceduresInLab())
        return;
    const QString type = roles_.procedureSearch->procedureListTypeText();
    QString text = QStringLiteral("No ") + type + QStringLiteral(" procedures found, please retry search.");
    // A blank is added after the first part but not after the type: the second part brings its
    // own, as its English fallback does. A translation has to start with a blank as well.
    if (form_.texts().row.loaded())
        text = form_.texts().text(QStringLiteral("NoProcFoundMsg1"), QStringLiteral("No")) +
               QLatin1Char(' ') + type +
               form_.texts().text(QStringLiteral("NoProcFoundMsg2"),
                                  QStringLiteral(" procedures found, please retry search."));
    ctx_.dialogs->show(kRunvalTitle, text, common::MsgIcon::Information);
}

void IdentCommands::repairBy(int mode) {
    closeWindows({WindowKind::IDEntry, WindowKind::PriorityForm});
    static const struct {
        const char* key;
        const char* english;
    } prompts[] = {{"RepairSerialMsg", "Please Enter An Instrument Serial Number :"},
                   {"RepairJobMsg", "Please Enter A Job Number :"},
                   {"RepairIDMsg", "Please Enter A System ID :"}};
    // Mode 1 asks for a serial number, 2 for a job number, 3 for a system ID. The clamp keeps the
    // index inside the table: 0 would read the first prompt and 5 the third.
    const auto& p = prompts[std::clamp(mode, 1, 3) - 1];
    const QString answer =
        ctx_.dialogs
            ->input(
                {form_.texts().text(QStringLiteral("RepairMsgTitle"), QStringLiteral("Repair An Instrument")),
                 form_.texts().text(QString::fromLatin1(p.key), QString::fromLatin1(p.english)), QString(),
                 false})
            .value_or(QString());
    // A cancelled prompt was turned into empty text above, so cancelling and entering nothing both
    // end at the start screen with a beep.
    if (answer.isEmpty()) {
        roles_.start->ShowStartScreen();
        beep();
        return;
    }
    // Made after the prompt, so the engineer types with the normal pointer; it lasts until the
    // list call returns.
    BusyCursor busy;
    roles_.instrumentLists->ListRepairInstruments(mode, answer);
}

void IdentCommands::repairAll() {
    // Mode 4 goes with an empty key, since nothing is asked for here.
    BusyCursor busy;
    roles_.instrumentLists->ListRepairInstruments(4, QString());
}

// The toolbar calls this directly, so the conditions are tested here and do not rest on a menu
// item being disabled.
void IdentCommands::RecallCert() {
    // Offered only while idle, when the options allow it and to users above operator.
    if (!form_.idle() || !MenuStates::recallAllowed(form_.menuInputs(IdentWindow::UserList::NotNeeded)))
        return;
    closeWindows({WindowKind::IDEntry, WindowKind::PriorityForm});
    const QString answer =
        ctx_.dialogs->input({form_.texts().recallTitle, form_.texts().recallPrompt, QString(), false})
            .value_or(QString());
    roles_.start->setEntryMode(QStringLiteral("Recall"));
    if (answer.isEmpty()) {
        roles_.start->ShowStartScreen();
        beep();
        return;
    }
    BusyCursor busy;
    LocateItem(QStringLiteral("Recall"), answer);
}

void IdentCommands::resume() {
    // The entry mode is set before the list is opened, so that it is already in place when an
    // instrument is picked.
    roles_.start->setEntryMode(QStringLiteral("ResumeCal"));
    roles_.instrumentLists->ListInstrumentsForResume(2);
}

void IdentCommands::recover() {
    const QString answer = ctx_.dialogs
                               ->input({kRunvalTitle,
                                        form_.texts().text(QStringLiteral("RepairIDMsg"),
                                                           QStringLiteral("Please enter a system ID :")),
                                        QString(), false})
                               .value_or(QString());
    // There is no early return here: a cancelled prompt is handed on as empty text.
    roles_.instrumentLists->RecoverCalibration(answer);
}

void IdentCommands::saveAndExit() {
    // A save that saved nothing told why and left the certificate-number screen up, so that
    // Finish or this command saves again: the run stays as it stands.
    if (!roles_.endOfRun->SaveCalibration())
        return;
    using W = WindowKind;
    // Reached after a successful save. The screens listed belong to different roles, and
    // closeWindows finds the owner of each; then the main window is shown and its menus leave the
    // calibration state.
    closeWindows({W::JobForm, W::STATFORM, W::EndForm, W::EndRun, W::PmtScrn, W::SaveForm, W::BefTestScrn,
                  W::PicForm, W::SetCert});
    form_.widget()->show();
    form_.SetMenuState(MenuStates::ExitCal);
}

void IdentCommands::finishFromMenu() {
    // The script's measured value is emptied before the list opens. The toolbar's test list button
    // goes straight to ShowTestList and leaves that value alone.
    roles_.run->ClearScriptMeasurement();
    roles_.run->ShowTestList();
}

void IdentCommands::abortRun() {
    roles_.run->ShowAbortDialog();
}

void IdentCommands::toggleAutoStep() {
    roles_.run->ToggleAutoStep();
}

void IdentCommands::openTechnicalNotes() {
    roles_.run->OpenTechnicalNotes();
}

void IdentCommands::EditJob() {
    roles_.run->EditJob();
}
void IdentCommands::EditInst() {
    roles_.run->EditInst();
}
void IdentCommands::DiscardTest() {
    roles_.run->DiscardTest();
}
void IdentCommands::ViewHelpPic() {
    roles_.run->ViewHelpPic();
}
void IdentCommands::LocateItem(const QString& mode, const QString& key) {
    roles_.start->LocateItem(mode, key);
}
void IdentCommands::login() {
    const RunContext& run = *ctx_.run;
    // The login starts from a copy of the current name and level. The run context is read-only
    // here; the session is handed to takeLogin once the login call is over.
    common::users::UserSession session{run.CurrentUserName, run.CurrentUserLevel};
    common::gui::LoginSteps steps = form_.loginSteps(session);
    // Nobody may work once the login is given up: the program ends, as at its start.
    steps.endProgram = [this] { form_.endProgram(); };
    common::guard(u"IdentForm login", [&] { common::gui::ShowProgramLogin(steps); });
    form_.takeLogin(session);
}

void IdentCommands::about() {
    roles_.program->ShowAboutBox();
    form_.SetCaption();
}

void IdentCommands::startZuriv() {
    // A folder set in the context takes precedence; when it is empty, the folder this program runs
    // from is used.
    const QString folder =
        ctx_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : ctx_.programFolder;
    const QString program = QDir(folder).filePath(IdentWindow::ZurivProgram);
    bool started = false;
    try {
        started = ctx_.processes->startDetached(program, {}, ctx_.run->Paths.DataPath);
    } catch (...) {
        // A start that raises an error is reported as one that fails.
        started = false;
    }
    // A refused start and one that threw arrive here alike and give the same message, with the
    // full program path in it.
    if (!started)
        ctx_.dialogs->show(QStringLiteral("Runval : Process Error"),
                           common::launchFailureText(
                               common::Launch::Program, program,
                               QStringLiteral("An error occurred during the following command\r") + program),
                           common::MsgIcon::Critical);
}

// The state shown is the caller's; the port is not asked for it. Only the settings are read from
// the ports, or the standard ones are shown when there are none.
void IdentCommands::showPortState(bool open) {
    const QString settings =
        ctx_.ports ? ctx_.ports->serialControl().settings() : SerialControl::StandardSettings;
    QString text = open ? QStringLiteral("The COM port is currently OPEN")
                        : QStringLiteral("The COM port is currently CLOSED");
    text += QStringLiteral("\r\rSettings = ") + settings;
    if (form_.texts().row.loaded()) {
        // A translation replaces the whole text, including the line breaks and the "Settings = "
        // label, so it must bring its own lead-in to the settings. Where the row lacks the entry,
        // the English text stands.
        const auto translated = form_.texts().row.value(open ? QStringLiteral("CommPortOpenMsg")
                                                             : QStringLiteral("CommPortClosedMsg"));
        if (translated)
            text = *translated + settings;
    }
    ctx_.dialogs->show(
        form_.texts().text(QStringLiteral("CommPortMsgTitle"), QStringLiteral("COM Port State")), text,
        common::MsgIcon::Information);
}

void IdentCommands::printTestSummary() {
    const RunContext& run = *ctx_.run;
    TestSummaryInput input;
    // The end-of-run role fills the input first and the date is set after it, so a date filled in
    // there would be replaced by today's.
    roles_.endOfRun->fillTestSummary(input);
    // The summary is made from the results on hand: it is dated the day it is printed.
    input.created = ctx_.clock->now().date();
    const TestSummaryTexts texts(form_.texts().row);
    PrintTestSummary(run, input, texts, ctx_.summaryPrinter, *ctx_.dialogs, form_.widget());
}

} // namespace runval
