/*
 * Carries control events that need more than a field rule: language captions, the standards and
 * uncertainty lists, symbols, and inserting or deleting a test. Rule changes go through the host's
 * Run, and where the chosen standard may have changed, the uncertainty lists are refilled
 * afterwards. Insert and Delete share one path: the operation asks for the pending edits to be
 * committed, the stored tests are reloaded and the window shows the resulting test. Prompt files
 * and help are passed on to EditorPromptFiles.
 */
#include "procedure-editor/editor/forms/EditorFieldWiring.h"

#include "common/gui/CaptionApplier.h"
#include "common/repositories/UncertaintyRepository.h"
#include "common/services/ErrorPolicy.h"
#include "common/traceability/SetupRegister.h"
#include "procedure-editor/editor/core/EditorControls.h"
#include "procedure-editor/editor/core/ReferenceStandards.h"
#include "procedure-editor/editor/core/TestEditorRules.h"
#include "procedure-editor/editor/core/TestRowEdits.h"
#include "procedure-editor/editor/forms/EditorHost.h"
#include "procedure-editor/editor/forms/EditorPromptFiles.h"
#include "procedure-editor/editor/forms/EditorWidgets.h"

#include <QComboBox>
#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace stenrow {

using common::MsgIcon;
using common::repositories::TestInformation;

namespace {

// Controls whose name in the language tables differs from the window's object name.
struct Alias {
    const char* key;
    const char* objectName;
};
constexpr Alias kAliases[] = {
    {"TITLAB", "TitleLab"},         {"TVALLAB", "ValueLab"},        {"Label1", "TestTypeLab"},
    {"Label26", "NegAccLab"},       {"Label3", "PerFsLab"},         {"Label8", "InstRangeLab"},
    {"Label22", "ZeroLab"},         {"Label2", "WaveLab"},          {"Label5", "AmpFreqLab"},
    {"Label7", "GratLab"},          {"Label20", "QuestionLab"},     {"Label6", "PrintTypeLab"},
    {"Label19", "PreComLab"},       {"Label23", "PostComLab"},      {"SPEECHLAB", "SPEECHPROMTEXT_Lab"},
    {"FORMLAB", "FormLab"},         {"Label9", "POPFrame"},         {"Label16", "Text2_Lab"},
    {"Label17", "Text3_Lab"},       {"Label14", "Text1_Lab"},       {"Label18", "Text4_Lab"},
    {"BEFSCANLAB", "BefPromFrame"}, {"Label10", "BEFSCANTEXT_Lab"}, {"Label11", "CALSCANTEXT_Lab"},
    {"Label12", "BEFPROMTEXT_Lab"}, {"Label13", "CALPROMTEXT_Lab"}, {"DataEntryFrame", "InputFrame"},
    {"Label21", "ResultLab"},
};

// "DPTEXTLAB(0)" is the control DPTEXTLAB_0; an alias gives the window's own name.
QString objectNameOf(const QString& name) {
    // Aliases are tried first and must match the whole name, so "Label1" does not catch "Label10".
    for (const Alias& a : kAliases)
        if (name == QLatin1String(a.key))
            return QString::fromLatin1(a.objectName);
    QString out = name;
    // For "DPTEXTLAB(0)" the chop leaves "DPTEXTLAB(0" and the replacement gives "DPTEXTLAB_0". A
    // name without the brackets passes unchanged.
    if (out.endsWith(QLatin1Char(')')) && out.contains(QLatin1Char('('))) {
        out.chop(1);
        out.replace(QLatin1Char('('), QLatin1Char('_'));
    }
    return out;
}

} // namespace

// The window becomes the QObject parent and deletes this object, so the widgets must exist before
// it is constructed. The prompt files are created ahead of InitLang, which already calls them.
EditorFieldWiring::EditorFieldWiring(EditorHost& host, StenrowContext& ctx)
    : QObject(&host.Widgets().window()), host_(host), ctx_(ctx) {
    setObjectName(QStringLiteral("EditorFieldWiring"));
    prompts_ = std::make_unique<EditorPromptFiles>(host, ctx);
    host.Commands().Insert = [this] { Insert(); };
    host.Commands().Delete = [this] { Delete(); };
    InitLang();
    LoadUncList();
}

EditorFieldWiring::~EditorFieldWiring() = default;

// ---------------------------------------------------------------- language

QString EditorFieldWiring::ControlNameOf(const QString& captionName) {
    return objectNameOf(captionName);
}

// Without a language database the captions stay as the widgets were made and screen_ stays empty.
// The collected settings are handed to the rules in either case.
void EditorFieldWiring::InitLang() {
    EditorRulesLanguage language;
    const bool inUse = languageDatabaseInUse(ctx_.LangName, ctx_.LangDbFile);
    // The help lines are English; they are written where the editor works in English.
    language.english = !inUse;
    language.languageInUse = inUse;
    prompts_->SetLanguageInUse(inUse);
    if (inUse) {
        const TypeNames typeNames = TypeNames::load(ctx_.LangDbFile, ctx_.LangName);
        EditorNames& names = host_.Session().names;
        names.translated = typeNames.translated();
        // Type numbers start at 1, so entry 0 of the names is not written.
        for (int i = 1; i <= TypeNames::kCount; ++i)
            names.typeNames[static_cast<size_t>(i)] = typeNames[i];
        screen_ = common::lang::LanguageTable::load(ctx_.LangDbFile, ctx_.LangName, kEditorCaptionTable);
        language.powerTexts =
            common::lang::LanguageTable::load(ctx_.LangDbFile, ctx_.LangName, QStringLiteral("SR ERR2"));
        // If the caption table did not load, the rules' own default word for the custom entry is
        // kept.
        if (screen_.loaded())
            language.custom = screen_.text(QStringLiteral("Custom"), QStringLiteral("Custom"));
        applyCaptions(screen_);
        // Translated captions are often longer.
        for (const char* name : kCommandButtons)
            if (auto* button = host_.Widgets().get<QPushButton>(QString::fromLatin1(name)))
                button->setFont(QFont(QStringLiteral("Arial"), 7));
    }
    host_.Rules().setLanguage(std::move(language));
}

void EditorFieldWiring::applyCaptions(const common::lang::LanguageTable& screen) {
    std::vector<common::gui::CaptionBinding> bindings;
    for (const EditorCaptionKey& k : editorCaptionKeys())
        bindings.push_back({QString::fromLatin1(k.key), objectNameOf(QString::fromLatin1(k.objectName)), -1});
    common::gui::applyCaptions(&host_.Widgets().window(), screen, bindings);
    // This button's caption depends on whether the command boxes are open, so it is set after the
    // general captions and from commandBoxes_, not from a fixed key.
    if (auto* commandWindows = host_.Widgets().get<QPushButton>(QStringLiteral("CWinBut")))
        commandWindows->setText(commandBoxes_.caption(screen));
}

// ---------------------------------------------------------------- events beyond the window

void EditorFieldWiring::Clicked(const QString& control) {
    // Names not handled here fall through to the prompt files, so a new button needs its own
    // branch only when it belongs to this class.
    if (control == u"IEEEDEF") {
        DefaultStandardClicked();
    } else if (control == u"IEEECUST") {
        CustomStandardClicked();
    } else if (control == u"CWinBut") {
        ToggleCommandBoxes();
    } else if (control == u"SymBut") {
        if (hooks.ShowSymbolMenu)
            hooks.ShowSymbolMenu(QCursor::pos());
    } else {
        prompts_->Clicked(control);
    }
}

// Choosing a symbol can take the focus away from the box, so the name is remembered here. Focus on
// any other control leaves the last target in place.
void EditorFieldWiring::Focused(const QString& control) {
    // A symbol goes to the box of value, range and zero that had the focus last.
    if (control == u"TVALTEXT" || control == u"INSTRNGLIST" || control == u"INSTZEROTEXT")
        symbolTarget_ = control;
}

// The rule comes first because GetUncertLines asks the rules which standard slot is selected; the
// other order would list the choices of the previous slot.
void EditorFieldWiring::DefaultStandardClicked() {
    host_.Run([](TestEditorRules& rules, EditorScreen& s) { rules.defaultStandardClicked(s); });
    GetUncertLines();
}

void EditorFieldWiring::CustomStandardClicked() {
    host_.Run([](TestEditorRules& rules, EditorScreen& s) { rules.customStandardClicked(s); });
    GetUncertLines();
}

// The open or closed state lives in commandBoxes_, and both boxes and the caption are set from it,
// so they change together.
void EditorFieldWiring::ToggleCommandBoxes() {
    const bool shown = commandBoxes_.toggle();
    host_.Widgets().widget(QStringLiteral("PreComText"))->setVisible(shown);
    host_.Widgets().widget(QStringLiteral("PostComText"))->setVisible(shown);
    host_.Widgets().get<QPushButton>(QStringLiteral("CWinBut"))->setText(commandBoxes_.caption(screen_));
}

void EditorFieldWiring::EditPrompt(PromptKind kind) {
    prompts_->EditPrompt(kind);
}

void EditorFieldWiring::BrowsePrompt(PromptKind kind) {
    prompts_->BrowsePrompt(kind);
}

void EditorFieldWiring::ViewPromptFolder() {
    prompts_->ViewPromptFolder();
}

void EditorFieldWiring::ShowFormulaHelp() {
    prompts_->ShowFormulaHelp();
}

void EditorFieldWiring::StandardChosen(int entry) {
    host_.Run([entry](TestEditorRules& rules, EditorScreen& s) { rules.standardChosen(s, entry); });
    GetUncertLines();
}

void EditorFieldWiring::OpenCommandHelp() {
    prompts_->OpenCommandHelp();
}

// Nothing happens before one of the three boxes has had the focus, or when the target is a combo
// box that is not editable and so has no line edit.
void EditorFieldWiring::SymbolChosen(const QString& symbol) {
    QWidget* target = symbolTarget_.isEmpty() ? nullptr : host_.Widgets().widget(symbolTarget_);
    auto* box = qobject_cast<QLineEdit*>(target);
    if (auto* list = qobject_cast<QComboBox*>(target))
        box = list->lineEdit();
    if (!box)
        return;
    // The symbol goes to the end of the text, wherever the cursor stood: "10 k" with "Ω" becomes
    // "10 kΩ".
    box->setText(box->text() + symbol);
    box->setFocus();
}

// ---------------------------------------------------------------- display

void EditorFieldWiring::TestShown() {
    GetUncertLines();
    prompts_->TestShown();
}

// ---------------------------------------------------------------- insert and delete

QString EditorFieldWiring::testLabel() const {
    const BoundTest& bound = host_.Session().bound();
    return TestRowEdits::testLabel(
        bound.text(&TestInformation::TEST_TYPE), bound.text(&TestInformation::PRINT_RESULTS),
        host_.Widgets().control(QStringLiteral("COMTITTEXT")).text, bound.text(&TestInformation::TEST_TITLE),
        host_.Widgets().blankLineCaption(), host_.Widgets().pageBreakCaption());
}

// Stores the test on screen before rows move, with the type name dashed out meanwhile. On success
// the view stays busy and the dashes stay, since afterRowEdit ends the busy state and shows the
// test again. On failure both are put back here.
bool EditorFieldWiring::commitPending() {
    CreateView& view = host_.Session().view();
    view.SetBusy(true);
    auto* typeName = host_.Widgets().get<QLabel>(QStringLiteral("TESTHEADLAB_1"));
    const QString shown = typeName->text();
    typeName->setText(QStringLiteral("----------"));
    if (host_.CommitTest())
        return true;
    // Nothing was moved: the test stays on screen with its edits.
    typeName->setText(shown);
    view.SetBusy(false);
    return false;
}

// An operation that names no test to show leaves the current number in force. Each way out ends
// the busy state that commitPending began.
void EditorFieldWiring::afterRowEdit(std::optional<int> shown) {
    EditorSession& session = host_.Session();
    const int number = shown.value_or(session.currentTestNumber());
    if (!session.reloadTests(number)) {
        session.view().SetBusy(false);
        session.reportLoadFailure();
        return;
    }
    // The listeners get the count and number after the reload, so they must not be told earlier.
    if (hooks.TestsChanged)
        hooks.TestsChanged(session.testCount(), session.currentTestNumber());
    host_.TabClicked(0);
    host_.ShowTest();
    // The undo copy is taken once the new test is on screen; an earlier one would still hold the
    // test shown before the edit.
    if (hooks.SaveUndoCopy)
        hooks.SaveUndoCopy();
    session.view().SetBusy(false);
}

// The operation decides when to call the commit callback, which records its result in committed.
// If the operation ends before asking, or the commit fails, the flag stays false, and the window
// keeps its test and edits without a reload.
void EditorFieldWiring::rowEdit(const std::function<std::optional<int>(TestRowEdits&)>& operation) {
    auto procedures = common::repositories::ProcedureRepository(*ctx_.Databases, ctx_.ProcPath(),
                                                                common::db::Database::Mode::ReadWrite);
    bool committed = false;
    CreateView& view = host_.Session().view();
    TestEditProgressView progress{[&view](const QString& text) { view.SetStatusText(text); },
                                  [&view](int percent) { view.SetProgress(percent); },
                                  [this, &committed] { return committed = commitPending(); }};
    TestRowEdits edits(procedures, ctx_.CurrentProc, *ctx_.dialogs, screen_, std::move(progress));
    const auto shown = operation(edits);
    // After the operation, or its failure, the tests as stored.
    if (committed)
        afterRowEdit(shown);
}

// With no ValidateTest command set, the insert goes ahead unchecked. The current number and label
// are read inside the operation, after a validation that may have corrected texts.
void EditorFieldWiring::Insert() {
    // A test that does not validate is not moved (the validation showed its box).
    if (host_.Commands().ValidateTest && !host_.Commands().ValidateTest())
        return;
    rowEdit([this](TestRowEdits& edits) {
        return edits.insertBefore(host_.Session().currentTestNumber(), testLabel());
    });
}

// Unlike Insert, this does not validate first, so a blank test that cannot pass the check can
// still be removed. The test count goes along because the only test is refused.
void EditorFieldWiring::Delete() {
    rowEdit([this](TestRowEdits& edits) {
        const EditorSession& session = host_.Session();
        return edits.remove(session.currentTestNumber(), session.testCount(), testLabel());
    });
}

// ---------------------------------------------------------------- totals

void EditorFieldWiring::RecalcTotalAccuracy() {
    host_.Run([](TestEditorRules& rules, EditorScreen& s) { rules.totalAccuracy(s); });
}

void EditorFieldWiring::RecalcPowerCurrent() {
    host_.Run([](TestEditorRules& rules, EditorScreen& s) { rules.powerCurrent(s); });
}

void EditorFieldWiring::Check4Wire() {
    host_.Run([](TestEditorRules& rules, EditorScreen& s) { rules.check4Wire(s); });
}

const QString& EditorFieldWiring::PowerErrorLines() const {
    return host_.Rules().powerErrorLines();
}

// The screen passed in is not used: the rule works on the window's own controls, and the error
// lines it leaves behind become the result. The local string is captured by reference, so the rule
// has to run before Run returns.
QString EditorFieldWiring::WindowPower::CalcPowerI(TestScreen& /*screen*/) {
    QString lines;
    host_.Run([&lines](TestEditorRules& rules, EditorScreen& s) {
        rules.powerCurrent(s);
        lines = rules.powerErrorLines();
    });
    return lines;
}

// ---------------------------------------------------------------- instruments

void EditorFieldWiring::GetUncertLines() {
    common::traceability::SetupRegister reg(*ctx_.Databases, ctx_.DataPath(), ctx_.ResultsPath());
    common::repositories::UncertaintyRepository uncertainties(*ctx_.Databases, ctx_.UncertPath,
                                                              ctx_.TemplatePath);
    host_.Run([&](TestEditorRules& rules, EditorScreen& s) {
        const UncertaintyChoices choices = stenrow::GetUncertLines(
            reg, uncertainties, rules.standardSlot(s), s.text(QStringLiteral("LabProcCombo")),
            s.text(QStringLiteral("TraceUncertLineCombo")));
        rules.showUncertaintyChoices(s, choices);
    });
}

// Run from the constructor to offer the templates found in the template folder.
void EditorFieldWiring::LoadUncList() {
    const QStringList templates = stenrow::LoadUncList(ctx_.TemplatePath);
    host_.Run([&templates](TestEditorRules&, EditorScreen& s) {
        // The chosen template stays as the box shows it.
        const QString list = QStringLiteral("LabProcCombo");
        // The text has to be read before the fill replaces the entries. It is set again even when
        // the new list lacks it, so a stored template that is no longer in the folder is not
        // swapped for another one.
        const QString chosen = s.text(list);
        s.fill(list, templates);
        s.setText(list, chosen);
    });
}

} // namespace stenrow
