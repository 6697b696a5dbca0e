/*
 * Connects the test editor's window to the rules behind it. Control events arrive in dispatch,
 * which turns them into a command, a call on the field wiring or a rule executed through Run; Run
 * lets the rule record its changes on an EditorScreen and then applies them to the widgets. After
 * construction, LoadProcedure shows the first test and starts the timer. Loading, ticks and
 * leaving share closed_ and the rules' load-failed and showing-record flags, and finish is the one
 * place that reports the end to onClosed.
 */
#include "procedure-editor/editor/forms/EditMainForm.h"

#include "common/gui/Background.h"
#include "common/services/ErrorPolicy.h"
#include "procedure-editor/editor/core/EditorControls.h"
#include "procedure-editor/editor/forms/EditorFieldWiring.h"
#include "procedure-editor/editor/forms/EditorNavigation.h"
#include "procedure-editor/editor/forms/EditorWidgets.h"

#include <QTimer>

namespace stenrow {

namespace {

constexpr QChar kRawEditKey(0x00B6); // the pilcrow sign, character code 182

} // namespace

EditMainForm::EditMainForm(StenrowContext& ctx, CreateView& view, TestEditorHandOver handOver,
                           QWidget* parent)
    : QWidget(parent), session_(ctx, view) {
    setObjectName(QStringLiteral("EDITMAIN"));
    setWindowTitle(QStringLiteral("Stenrow"));
    session_.handOver = std::move(handOver);
    widgets_ = new EditorWidgets(*this);
    // The laboratory's picture, when it has one, behind the controls.
    common::gui::ApplyBackgroundPicture(this, ctx.CurrentFolder());
    navigation_ = std::make_unique<EditorNavigation>(*this, ctx);
    fields_ = new EditorFieldWiring(*this, ctx);
    // Insert and delete hand the new numbering to the moves and the copy buffer; a power
    // test's check takes the current from the rules.
    fields_->hooks.TestsChanged = [this](int, int current) { navigation_->TestsChanged(current); };
    fields_->hooks.SaveUndoCopy = [this] { navigation_->Clipboard().SaveUndoCopy(); };
    // Has to follow the building of both parts: navigation_ receives a pointer obtained from
    // fields_, which must stay valid for as long as navigation_ uses it.
    navigation_->SetPowerCalculation(&fields_->Power());
    // Every control event passes through common::guard, with a context that names the control it
    // came from.
    widgets_->onEvent = [this](const ControlEvent& event) {
        common::guard(QStringLiteral("EDITMAIN ") + event.control, [&] { dispatch(event); });
    };
    connect(widgets_->timer(), &QTimer::timeout, this,
            [this] { common::guard(u"EDITMAIN BLOBFLASH", [&] { Tick(); }); });
    markBoxes();
}

void EditMainForm::markBoxes() {
    // The unit a number typed into a box is followed by, where the box wants one.
    const std::pair<const char*, const char*> units[] = {
        {"TVALTEXT", "V"},    {"INSTRNGLIST", "V"}, {"DMMRNGLIST", "V"}, {"INSTZEROTEXT", "mV"},
        {"TotAccText", "mV"}, {"NegAccText", "mV"}, {"VoltageList", "V"}};
    // Boxes missing from the units table are marked as well, with an empty unit.
    for (const NumberBox& box : numberBoxes()) {
        const QString name = QString::fromLatin1(box.name);
        QString unit;
        for (const auto& [control, u] : units)
            if (name == QLatin1String(control))
                unit = QLatin1String(u);
        // The callback keeps its own copy of the name, because it is called after the loop's
        // variable is gone.
        common::gui::MarkNumberBox(
            widgets_->widget(name), [this, name](const QString&) { return takeNumber(name); }, unit);
    }
    // Titles, prompts, commands, a formula, programs, types, statement lines: words.
    common::gui::MarkOtherBoxesAsText(this);
}

common::gui::TakenNumber EditMainForm::takeNumber(const QString& name) const {
    // The whole test is checked, and the number is refused when the check complains about this box
    // in either of two ways: an error line under its caption or a Bad mark on its field. Otherwise
    // the stored text is returned along with the error context, which may still hold complaints
    // about other boxes. `name` must be one of numberBoxes(), since the caption is read from that
    // entry.
    const ValidationOutcome check = navigation_->CheckOutcome();
    const QString caption = QString::fromLatin1(numberBox(name)->caption);
    // The star before the caption and the colon after it keep a longer caption that contains the
    // same words from refusing this box.
    bool refused = check.ErrorContext.contains(QStringLiteral("* ") + caption + QLatin1Char(':'));
    for (int i = 0; i < kCheckedFieldCount; ++i) {
        const auto field = static_cast<CheckedField>(i);
        if (name == QLatin1String(checkedFieldControl(field)))
            refused = refused || check.marks[field] == FieldMark::Bad;
    }
    if (refused)
        return common::gui::TakenNumber::refused(check.ErrorContext);
    // What the test's field holds of it (the stability figure, which no field binds, as its
    // field would take it).
    const BoundControl* bound = boundControl(name);
    const QString stored = bound ? session_.bound().text(bound->field)
                                 : storedTextOfBox(name, common::gui::TypedText(widgets_->widget(name)));
    return common::gui::TakenNumber::kept(stored, check.ErrorContext);
}

// Defined here, where EditorNavigation is a complete type, as destroying a std::unique_ptr to it
// requires.
EditMainForm::~EditMainForm() = default;

// ---------------------------------------------------------------- rules and events

void EditMainForm::Run(const std::function<void(TestEditorRules&, EditorScreen&)>& rule) {
    // Each rule gets a fresh screen over the widgets. Its changes are applied only once it has
    // returned, so a message or a beep comes after the rule has finished its work and not in the
    // middle of it.
    EditorScreen screen(widgets_);
    screen.setOptionGroups(&optionGroups());
    rule(rules_, screen);
    // The callback handles the changes that reach beyond the widgets: messages, sounds, the status
    // text and notices. Sounds are optional and are skipped when the context has none.
    widgets_->apply(screen.changes(), [this](const ScreenChange& c) {
        StenrowContext& ctx = session_.context();
        switch (c.kind) {
        case ScreenChange::Kind::Message:
            ctx.dialogs->message(c.message);
            break;
        case ScreenChange::Kind::Beep:
            if (ctx.sounds)
                ctx.sounds->beep();
            break;
        case ScreenChange::Kind::Status:
            session_.view().SetStatusText(c.text);
            break;
        case ScreenChange::Kind::Notice:
            // Any notice other than ResetMarks is passed on as a changed test line, so a new kind
            // of notice would end up there too unless it gets its own branch.
            if (c.notice == RuleNotice::ResetMarks)
                navigation_->ResetFieldColours();
            else if (commands_.TestLineChanged)
                commands_.TestLineChanged();
            break;
        default:
            break;
        }
    });
}

// Routes an event by its kind first and its control's name second. For clicks, the fixed buttons
// and the option arrays are tried first, then the command table, and what is left goes to the
// rules and to fields_. Chosen, double-click, hover and release events from controls not named
// here do nothing.
void EditMainForm::dispatch(const ControlEvent& e) {
    using K = ControlEvent::Kind;
    const QString& name = e.control;
    // The command buttons call the commands the parts fill.
    const std::pair<const char*, std::function<void()> EditorCommands::*> commands[] = {
        {"GOTOBUT", &EditorCommands::ShowAll},  {"UNDOBUT", &EditorCommands::Undo},
        {"DELBUT", &EditorCommands::Delete},    {"INSERTBUT", &EditorCommands::Insert},
        {"PASTEBUT", &EditorCommands::Paste},   {"COPYBUT", &EditorCommands::Copy},
        {"PrevBut", &EditorCommands::Previous}, {"NextBut", &EditorCommands::Next},
    };
    switch (e.kind) {
    case K::Key:
        if (e.text == QString(kRawEditKey))
            ToggleRawEdit();
        return;
    case K::Clicked:
        if (name == u"EXITBUT") {
            Back();
        } else if (name == u"ValidateBut") {
            if (commands_.ValidateTest)
                commands_.ValidateTest();
        } else if (const int tab = static_cast<int>(std::find(kTabNames.begin(), kTabNames.end(), name) -
                                                    kTabNames.begin());
                   tab < kTabCount) {
            TabClicked(tab);
        } else if (const auto input = std::find(kInputOptions.begin(), kInputOptions.end(), name);
                   input != kInputOptions.end()) {
            // The position in the name array is cast to the enum, so kInputOptions must list its
            // names in the order of InputOption; kPassAnswers depends on PassAnswer in the same
            // way.
            InputOptionClicked(static_cast<InputOption>(input - kInputOptions.begin()));
        } else if (const auto answer = std::find(kPassAnswers.begin(), kPassAnswers.end(), name);
                   answer != kPassAnswers.end()) {
            PassAnswerClicked(static_cast<PassAnswer>(answer - kPassAnswers.begin()));
        } else if (const auto stability = std::find(kStabilityOptions.begin(), kStabilityOptions.end(), name);
                   stability != kStabilityOptions.end()) {
            StabilityClicked(static_cast<int>(stability - kStabilityOptions.begin()));
        } else if (const auto print = std::find(kPrintOptions.begin(), kPrintOptions.end(), name);
                   print != kPrintOptions.end()) {
            PrintOptionClicked(static_cast<int>(print - kPrintOptions.begin()));
        } else if (name == u"POPYesOpt" || name == u"POPNoOpt") {
            AutostepClicked(name == u"POPYesOpt");
        } else if (name == u"BefPromYesOpt" || name == u"BefPromNoOpt") {
            HelpScreenClicked(name == u"BefPromYesOpt");
        } else {
            for (const auto& [button, command] : commands)
                if (name == QLatin1String(button)) {
                    // The table holds pointers to members, so the command is read from commands_
                    // at the moment of the click: one filled after construction works, and an
                    // empty one makes its button do nothing. The return below keeps command
                    // buttons from reaching the rules' boxClicked.
                    if (commands_.*command)
                        (commands_.*command)();
                    return;
                }
            // The rule comes first, so its changes have been applied when fields_ handles the same
            // click.
            Run([&](TestEditorRules& r, EditorScreen& s) { r.boxClicked(s, name, e.on); });
            fields_->Clicked(name);
        }
        return;
    case K::Chosen:
        if (name == u"TestTypeList")
            TypeChosen(e.index);
        else if (name == u"TestFuncList")
            FunctionChosen(e.index);
        else if (name == u"PrintTypeList")
            PrintTypeChosen(e.index);
        else if (name == u"THERMOLIST")
            SelectorChanged();
        else if (name == u"POPLIMIT")
            Run([&](TestEditorRules& r, EditorScreen& s) { r.autostepLimitChosen(s, e.index); });
        else if (name == u"WAVELIST")
            Run([&](TestEditorRules& r, EditorScreen& s) { r.waveformChosen(s, e.index); });
        else if (name == u"ReadInstCombo")
            Run([&](TestEditorRules& r, EditorScreen& s) { r.readbackChosen(s, e.index); });
        else if (name == u"IEEECustList")
            fields_->StandardChosen(e.index);
        else if (name == u"LabProcCombo")
            fields_->GetUncertLines();
        return;
    case K::Edited:
        // The trim works on the widget; the handlers below still get the text that the event
        // carried.
        if (TestEditorRules::trimsTypedText(name))
            widgets_->trim(name);
        // THERMOLIST and POPLIMIT take typed text as well as a choice from their lists, so they
        // appear both here and under Chosen.
        if (name == u"THERMOLIST")
            SelectorChanged();
        else if (name == u"POPLIMIT")
            AutostepLimitChanged(e.text);
        else if (name == u"PreTestText")
            StabilityNumberChanged(e.text);
        return;
    case K::Changed:
        Run([&](TestEditorRules& r, EditorScreen& s) { r.textChanged(s, name, e.text); });
        return;
    case K::Focused:
        Run([&](TestEditorRules& r, EditorScreen& s) { r.focusIn(s, name); });
        fields_->Focused(name);
        return;
    case K::DoubleClicked:
        if (name == u"DPText_0" || name == u"DPText_1")
            Run([](TestEditorRules& r, EditorScreen& s) { r.decimalsDoubleClicked(s); });
        return;
    case K::Hovered:
        if (name == u"ValidateBut")
            Run([](TestEditorRules& r, EditorScreen& s) { r.validateButtonHovered(s); });
        return;
    case K::Released:
        if (name == u"Label15")
            fields_->OpenCommandHelp();
        return;
    }
}

// ---------------------------------------------------------------- loading and leaving

LoadOutcome EditMainForm::LoadProcedure() {
    // The showing-record flag stays set while the record is put on screen, so that TypeChosen does
    // not take a change made by loading for the user's choice. It is cleared only after TestShown.
    // When loading fails the flag stays set, and the editor closes at once through finish or at
    // the next tick.
    rules_.setLoadFailed(false);
    rules_.setShowingRecord(true);
    const LoadOutcome outcome = session_.load();
    if (outcome == LoadOutcome::Failed) {
        session_.reportLoadFailure();
        // Loading the test list had started the timer, which reports the failure again and
        // closes the editor; a failure before it closes the editor now.
        if (session_.failure().context == kTestStage) {
            // Set before the timer starts, because Tick reads this flag to decide between closing
            // the editor and its regular work.
            rules_.setLoadFailed(true);
            widgets_->timer()->start();
        } else {
            finish(EditorExit::LoadFailed);
        }
        return outcome;
    }
    if (outcome == LoadOutcome::Corrupt) {
        // No message is shown here: the next tick finds the flag, reports the corrupt data and
        // closes the editor with LoadFailed.
        rules_.setLoadFailed(true);
        widgets_->timer()->start();
        return outcome;
    }
    setWindowTitle(session_.caption());
    widgets_->timer()->start();
    Run([](TestEditorRules& r, EditorScreen& s) { r.procedureLoaded(s); });
    fields_->TestShown();
    rules_.setShowingRecord(false);
    navigation_->Loaded();
    // The keyboard starts in the first field of test 1.
    widgets_->focusFirst(QString::fromLatin1(kTabPanels[static_cast<size_t>(rules_.activeTab())]),
                         QStringLiteral("TestTypeList"));
    return outcome;
}

// A tick either closes the editor after a failed load or does the regular work: the blinking
// marker, then the TimerTick command if one is filled. Once the editor is closed it does neither.
void EditMainForm::Tick() {
    if (closed_)
        return;
    if (rules_.loadFailed()) {
        // Stopped before the message appears, so that no further tick can open a second one while
        // the first is still up.
        widgets_->timer()->stop();
        session_.context().dialogs->show(
            QStringLiteral("Error during procedure loading"),
            QStringLiteral("A fatal error has been caused by corrupted or invalid procedure data."),
            common::MsgIcon::Critical);
        finish(EditorExit::LoadFailed);
        return;
    }
    Run([](TestEditorRules& r, EditorScreen& s) { r.blinkMarker(s); });
    if (commands_.TimerTick)
        commands_.TimerTick();
}

// Leaves in a fixed order: validate, commit, write the Auto Uncerts setting, finish. Returns true
// only when this call closed the editor; a failed validation or commit returns false and leaves it
// open. An empty ValidateTest command counts as passed.
bool EditMainForm::Back() {
    if (closed_)
        return false;
    if (commands_.ValidateTest && !commands_.ValidateTest())
        return false;
    session_.view().SetBusy(true);
    // A failed commit keeps the editor open with the edits on screen.
    if (!CommitTest()) {
        // The busy state has to be lifted on this path too, or the view would stay busy with the
        // editor still open.
        session_.view().SetBusy(false);
        return false;
    }
    // SPARE(1) from the hidden Auto Uncerts box.
    session_.writeAutoUncertsReported(widgets_->control(QStringLiteral("AutoCheck")).checked);
    session_.view().SetBusy(false);
    finish(EditorExit::Back);
    return true;
}

bool EditMainForm::CommitTest() {
    return session_.commitReported();
}

// closed_ is set before the timer is stopped and the owner is told, so a second call, a late tick
// or another Back returns at once and onClosed is called at most once.
void EditMainForm::finish(EditorExit exit) {
    if (closed_)
        return;
    closed_ = true;
    widgets_->timer()->stop();
    if (onClosed)
        onClosed(exit);
}

// ---------------------------------------------------------------- the handlers

void EditMainForm::ShowTest() {
    // TestShown follows the rule that fills the screen, the same order as in LoadProcedure.
    Run([](TestEditorRules& r, EditorScreen& s) { r.showTest(s); });
    fields_->TestShown();
}

void EditMainForm::TypeChosen(int position) {
    // The user's choice shows the test again, with its standards and uncertainty lines.
    const bool choice = !rules_.showingRecord();
    Run([&](TestEditorRules& r, EditorScreen& s) { r.typeChosen(s, position); });
    // Skipped while a record is being shown, because LoadProcedure calls TestShown itself once
    // procedureLoaded is done.
    if (choice)
        fields_->TestShown();
}

// Unlike a new type, a new function does not lead to TestShown; what follows comes from the
// changes the rule records.
void EditMainForm::FunctionChosen(int position) {
    Run([&](TestEditorRules& r, EditorScreen& s) { r.functionChosen(s, position); });
}

void EditMainForm::PrintTypeChosen(int position) {
    Run([&](TestEditorRules& r, EditorScreen& s) { r.printTypeChosen(s, position); });
}

void EditMainForm::InputOptionClicked(InputOption option) {
    Run([&](TestEditorRules& r, EditorScreen& s) { r.inputOptionClicked(s, option); });
}

void EditMainForm::PassAnswerClicked(PassAnswer answer) {
    Run([&](TestEditorRules& r, EditorScreen& s) { r.passAnswerClicked(s, answer); });
}

void EditMainForm::AutostepClicked(bool on) {
    Run([&](TestEditorRules& r, EditorScreen& s) { r.autostepClicked(s, on); });
}

// Takes the limit as typed text; a choice from the list goes from dispatch to autostepLimitChosen
// with its position instead.
void EditMainForm::AutostepLimitChanged(const QString& text) {
    Run([&](TestEditorRules& r, EditorScreen& s) { r.autostepLimitChanged(s, text); });
}

void EditMainForm::HelpScreenClicked(bool yes) {
    Run([&](TestEditorRules& r, EditorScreen& s) { r.helpScreenClicked(s, yes); });
}

// `index` is the option's position in kStabilityOptions, counted from 0, so reordering that array
// changes what the rule is told.
void EditMainForm::StabilityClicked(int index) {
    Run([&](TestEditorRules& r, EditorScreen& s) { r.stabilityClicked(s, index); });
}

void EditMainForm::StabilityNumberChanged(const QString& text) {
    Run([&](TestEditorRules& r, EditorScreen& s) { r.stabilityNumberChanged(s, text); });
}

void EditMainForm::SelectorChanged() {
    Run([](TestEditorRules& r, EditorScreen& s) { r.selectorChanged(s); });
}

void EditMainForm::PrintOptionClicked(int index) {
    Run([&](TestEditorRules& r, EditorScreen& s) { r.printOptionClicked(s, index); });
}

// `tab` counts from 0 in the order of kTabNames.
void EditMainForm::TabClicked(int tab) {
    Run([&](TestEditorRules& r, EditorScreen& s) { r.tabClicked(s, tab); });
}

// dispatch calls this for a key event whose text is exactly kRawEditKey; other keys are ignored
// there.
void EditMainForm::ToggleRawEdit() {
    Run([](TestEditorRules& r, EditorScreen& s) { r.toggleRawEdit(s); });
}

// ---------------------------------------------------------------- outlines and the timer

void EditMainForm::ClearButOutLines() {
    widgets_->ClearButOutLines();
}

bool EditMainForm::Outlined(const QPushButton* button) const {
    return widgets_->Outlined(button);
}

// This is the timer that drives Tick: LoadProcedure starts it and finish stops it. Stopping it
// from outside would also hold back the closing of the editor after a failed load.
QTimer* EditMainForm::Timer() const {
    return widgets_->timer();
}

} // namespace stenrow
