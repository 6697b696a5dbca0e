/*
 * Builds the full table of command states at load time and then changes it in place as state words
 * arrive. loadState gives each name in commandNames an entry, switches off or hides the
 * exceptions, and adjusts for the user, the options and the programs present. apply then drives
 * two tables of commands in opposite directions when a run starts or ends. Recall and login go
 * through helpers of their own, because they also depend on MenuInputs. Names that a step does not
 * mention keep their state, so the snapshot passed to apply has to hold the current state.
 */
#include "calibration-run/core/menus/MenuStates.h"

#include "common/users/UserLevels.h"

namespace runval {

namespace {

// Items that are off when the window loads (they keep their state until a screen enables them).
const QStringList& disabledAtLoad() {
    static const QStringList names{
        QStringLiteral("FilePrintTestMenu"), QStringLiteral("FilePrintJobMenu"),
        QStringLiteral("FileSaveCalMenu"),   QStringLiteral("EditMenu"),
        QStringLiteral("ControlMenu"),       QStringLiteral("NonPrintMenu"),
        QStringLiteral("HelpMenu"),          QStringLiteral("HelpViewPicMenu"),
        QStringLiteral("HelpViewFileMenu"),
    };
    return names;
}

// Items that are hidden when the window loads.
const QStringList& hiddenAtLoad() {
    // Hiding leaves the enabled flag on, so ControlResetUncert is usable as soon as apply makes it
    // visible.
    static const QStringList names{
        QStringLiteral("POPMenu"),  QStringLiteral("IntelliStepMenu"),    QStringLiteral("POPFail"),
        QStringLiteral("UUTSep"),   QStringLiteral("UUTControlMenu"),     QStringLiteral("UUTAdjMenu"),
        QStringLiteral("Sep6"),     QStringLiteral("ControlResetUncert"), QStringLiteral("Sep100"),
        QStringLiteral("VadodSep"), QStringLiteral("VadodMenu"),
    };
    return names;
}

// Commands that a run closes and the idle state opens ("on" in EXITCAL, "off" in
// ENTERCAL), with their toolbar buttons (-1: none). Recall and login have rules of their own.
struct Pair {
    // Null for a button without a menu command in this table; setOn then leaves the menu side
    // alone.
    const char* item;
    int button;
};
// Button 5 is in neither table because setRecall drives it. With that one added, the two tables
// cover buttons 0 to 13 once each, so a new button needs a place in one of them or a rule of its
// own.
constexpr Pair kIdleCommands[] = {
    {"FileCal", 0},    {"FileCalPriority", 1}, {"FileCalProc", 2},  {"FileRepair", 3},
    {"AftAdjMenu", 4}, {"ResumeMenu", 13},     {"RecoverMenu", -1}, {"FileExitMenu", -1},
};
// Commands that a run opens and the idle state closes.
constexpr Pair kRunCommands[] = {
    {"EditMenu", 6}, {nullptr, 7},     {"ControlMenu", 8}, {nullptr, 9},
    {nullptr, 10},   {"HelpMenu", 11}, {nullptr, 12},
};

// Changes only the enabled flag, never visibility. {"FileCal", 0} sets FileCal and MenuBut_0,
// {"RecoverMenu", -1} sets the menu item alone, and {nullptr, 7} sets MenuBut_7 alone.
void setOn(MenuSnapshot& s, const Pair& p, bool on) {
    if (p.item)
        s.setEnabled(QString::fromLatin1(p.item), on);
    if (p.button >= 0)
        s.setEnabled(MenuStates::button(p.button), on);
}

// The login command: offered while idle, and only when there are users to log in.
void setLogin(MenuSnapshot& s, const MenuInputs& inputs, bool idle) {
    s.setEnabled(QStringLiteral("LoginMenu"), idle && inputs.UserDatabasePresent);
}

// The menu item and toolbar button 5 are set together here so that they cannot disagree.
void setRecall(MenuSnapshot& s, bool on) {
    s.setEnabled(QStringLiteral("FileExistCertMenu"), on);
    s.setEnabled(MenuStates::button(5), on);
}

} // namespace

// Looks the name up without inserting it, since an added entry would change items() and the
// comparison of two snapshots.
bool MenuSnapshot::enabled(const QString& name) const {
    const auto it = items_.find(name);
    return it == items_.end() || it->second.enabled;
}

bool MenuSnapshot::visible(const QString& name) const {
    const auto it = items_.find(name);
    return it == items_.end() || it->second.visible;
}

// An index in range takes its name from the list made once; any other is formatted on the spot.
// button(14) gives "MenuBut_14", which commandNames does not hold, and -1 gives "MenuBut_-1", so
// setOn tests for -1 before it asks for a name.
QString MenuStates::button(int index) {
    return index >= 0 && index < ButtonCount ? buttonNames().at(index)
                                             : QStringLiteral("MenuBut_%1").arg(index);
}

const QStringList& MenuStates::buttonNames() {
    static const QStringList names = [] {
        QStringList n;
        for (int i = 0; i < ButtonCount; ++i)
            n << QStringLiteral("MenuBut_%1").arg(i);
        return n;
    }();
    return names;
}

// A command left out here gets no entry from the first pass of loadState, so a new menu item has
// to be added to this list as well as to any table that switches it. The order follows the menus,
// but the snapshot sorts by name.
const QStringList& MenuStates::commandNames() {
    static const QStringList names = [] {
        QStringList n{
            QStringLiteral("FileMenu"),
            QStringLiteral("FileCal"),
            QStringLiteral("FileCalID"),
            QStringLiteral("FileCalSerial"),
            QStringLiteral("FileCalCert"),
            QStringLiteral("FileCalJob"),
            QStringLiteral("Sep20"),
            QStringLiteral("FileCalPriority"),
            QStringLiteral("FileCalPriorityAll"),
            QStringLiteral("FileCalPriorityCal"),
            QStringLiteral("FileCalPriorityQuo"),
            QStringLiteral("FileCalPriorityRep"),
            QStringLiteral("Sep18"),
            QStringLiteral("FileCalPriorityCust"),
            QStringLiteral("Sep80"),
            QStringLiteral("FileCalProc"),
        };
        // Each of the five groups gives its own name and four with an ending, 25 in all:
        // "FileCalSearchNAMAS" is followed by "FileCalSearchNAMASManu" and so on up to
        // "FileCalSearchNAMASAll".
        for (const char* group : {"Standard", "NAMAS", "CofC", "ES", "TR"}) {
            const QString g = QStringLiteral("FileCalSearch") + QLatin1String(group);
            n << g;
            for (const char* end : {"Manu", "Type", "Model", "All"})
                n << g + QLatin1String(end);
        }
        n << QStringLiteral("Sep17") << QStringLiteral("FileRepair") << QStringLiteral("FileRepSerial")
          << QStringLiteral("FileRepJob") << QStringLiteral("FileRepSys") << QStringLiteral("FileRepAll")
          << QStringLiteral("Sep7") << QStringLiteral("AftAdjMenu") << QStringLiteral("AftAdjCertMenu")
          << QStringLiteral("AftAdjSerialMenu") << QStringLiteral("Sep25")
          << QStringLiteral("FileExistCertMenu") << QStringLiteral("Sep50") << QStringLiteral("ResumeMenu")
          << QStringLiteral("RecoverMenu") << QStringLiteral("Sep1") << QStringLiteral("FilePrintTestMenu")
          << QStringLiteral("FilePrintJobMenu") << QStringLiteral("Sep2") << QStringLiteral("FileSaveCalMenu")
          << QStringLiteral("Sep3") << QStringLiteral("CTracemenu") << QStringLiteral("Sep99")
          << QStringLiteral("FileExitMenu");
        n << QStringLiteral("EditMenu") << QStringLiteral("EditJobSheet") << QStringLiteral("EditInstInfo");
        n << QStringLiteral("ProcSearchMenu") << QStringLiteral("ProcSearchManu")
          << QStringLiteral("ProcSearchType") << QStringLiteral("ProcSearchModel")
          << QStringLiteral("ProcSearchAll");
        n << QStringLiteral("ControlMenu") << QStringLiteral("POPMenu") << QStringLiteral("IntelliStepMenu")
          << QStringLiteral("POPFail") << QStringLiteral("AutoPromptMenu")
          << QStringLiteral("AutoConPromptMenu") << QStringLiteral("NonPrintMenu")
          << QStringLiteral("RunCalMenu") << QStringLiteral("UUTSep") << QStringLiteral("UUTControlMenu")
          << QStringLiteral("UUTAdjMenu") << QStringLiteral("Sep6") << QStringLiteral("ControlResetUncert")
          << QStringLiteral("Sep100") << QStringLiteral("ControlTestList")
          << QStringLiteral("ControlDiscTest") << QStringLiteral("Sep5") << QStringLiteral("ControlAbortRun");
        n << QStringLiteral("HelpMenu") << QStringLiteral("HelpViewNotesMenu")
          << QStringLiteral("HelpViewPicMenu") << QStringLiteral("HelpViewFileMenu");
        n << QStringLiteral("LoginMenu");
        n << QStringLiteral("AboutMenu") << QStringLiteral("HelpAboutMenu") << QStringLiteral("VadodSep")
          << QStringLiteral("VadodMenu");
        n << buttonNames();
        return n;
    }();
    return names;
}

// Both conditions must hold. With the option at 0 the user level is not looked at; any other
// value, negative ones included, counts as on.
bool MenuStates::recallAllowed(const MenuInputs& inputs) {
    return inputs.OptRecallEnabled != 0 &&
           common::users::LevelRule::runval().rightsOf(inputs.CurrentUserLevel) !=
               common::users::LevelRights::Limited;
}

MenuSnapshot MenuStates::loadState(const MenuInputs& inputs) {
    MenuSnapshot s;
    // Everything starts enabled and visible, so the steps below only need to name the exceptions.
    // This pass has to come first, as it would overwrite them.
    for (const QString& name : commandNames())
        s.set(name, true, true);
    for (const QString& name : disabledAtLoad())
        s.setEnabled(name, false);
    for (const QString& name : hiddenAtLoad())
        s.setVisible(name, false);
    // No run yet: the run's toolbar buttons are off with their menus.
    for (const Pair& p : kRunCommands)
        setOn(s, p, false);
    setLogin(s, inputs, true);
    // Must follow the hiddenAtLoad pass, which has just hidden both of these names.
    s.setVisible(QStringLiteral("VadodSep"), inputs.ZurivPresent);
    s.setVisible(QStringLiteral("VadodMenu"), inputs.ZurivPresent);
    setRecall(s, recallAllowed(inputs));
    return s;
}

bool MenuStates::apply(MenuSnapshot& s, const QString& word, const MenuInputs& inputs) {
    // Opens the save command and touches nothing else. It stays open until the next ENTERCAL or
    // EXITCAL closes it below.
    if (word == SaveRun) {
        s.setEnabled(QStringLiteral("FileSaveCalMenu"), true);
        return true;
    }
    const bool enter = word == EnterCal;
    // Leaves before the first change, so an unknown word, or a known one in lower case, returns
    // false with the snapshot untouched.
    if (!enter && word != ExitCal)
        return false;

    // ENTERCAL turns FileCal and MenuBut_0 off and EditMenu and MenuBut_6 on; EXITCAL does the
    // reverse with the same two tables.
    for (const Pair& p : kIdleCommands)
        setOn(s, p, !enter);
    for (const Pair& p : kRunCommands)
        setOn(s, p, enter);
    // During a run recall is off whatever the inputs say. On EXITCAL the options and user level
    // are asked again, so a change made during the run takes effect here.
    applyRecallRule(s, inputs, !enter);
    setLogin(s, inputs, !enter);

    const QString reset = QStringLiteral("ControlResetUncert");
    const QString resetSep = QStringLiteral("Sep100");
    if (enter) {
        // Without the mode the two items are not hidden here but left as they are, which is hidden
        // after a load or an EXITCAL.
        if (inputs.UncWriteModePresent) {
            s.setVisible(reset, true);
            s.setVisible(resetSep, true);
        }
    } else {
        s.setVisible(reset, false);
        s.setVisible(resetSep, false);
        // Only the end of a run closes this item; ENTERCAL leaves it as it was.
        s.setEnabled(QStringLiteral("FilePrintTestMenu"), false);
    }
    s.setEnabled(QStringLiteral("FileSaveCalMenu"), false);
    return true;
}

void MenuStates::applyRecallRule(MenuSnapshot& s, const MenuInputs& inputs, bool idle) {
    setRecall(s, idle && recallAllowed(inputs));
}

// Only these eight names have an entry, so a caller has to allow for a name that is not found.
// AutoConPromptMenu is the one that depends on the inputs, and it is the reverse of its flag.
std::map<QString, bool> MenuStates::loadChecks(const MenuInputs& inputs) {
    return {
        {QStringLiteral("POPMenu"), false},
        {QStringLiteral("IntelliStepMenu"), false},
        {QStringLiteral("POPFail"), false},
        {QStringLiteral("AutoPromptMenu"), true},
        {QStringLiteral("AutoConPromptMenu"), !inputs.NoConPromptPresent},
        {QStringLiteral("NonPrintMenu"), false},
        {QStringLiteral("RunCalMenu"), true},
        {QStringLiteral("ControlResetUncert"), false},
    };
}

} // namespace runval
