/*
 * Reads the named controls into a TestScreen, runs the shared checks on that copy and puts the
 * results back on the window. Only texts that a check changed return to their controls, where the
 * controls' own handlers store them in the record. The marks of the last validation are kept in
 * marks_ and drawn as style sheets, so a change to marks_ shows only after applyMarks. Loaded has
 * to run before a validation, because it reads the texts the checks are given.
 */
#include "procedure-editor/editor/forms/EditorChecks.h"

#include "procedure-editor/editor/core/TestEditorRules.h"
#include "procedure-editor/editor/core/ValueScanner.h"
#include "procedure-editor/editor/forms/EditorHost.h"
#include "procedure-editor/editor/forms/EditorWidgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace stenrow {

using common::repositories::TestInformation;

namespace {

// The packed colour holds red in its lowest byte: 0x0000FF gives rgb(255, 0, 0) and 0xFF0000 gives
// rgb(0, 0, 255).
QString rgb(unsigned bgr) {
    return QStringLiteral("rgb(%1, %2, %3)").arg(bgr & 0xFF).arg((bgr >> 8) & 0xFF).arg((bgr >> 16) & 0xFF);
}

} // namespace

EditorChecks::EditorChecks(EditorHost& host, StenrowContext& ctx) : host_(host), ctx_(ctx) {}

void EditorChecks::Loaded() {
    texts_ = ValidationTexts::load(ctx_.LangDbFile, ctx_.LangName);
    ResetFieldColours();
}

// Type and function come from the bound record, the other texts from the controls, so an edit
// still in a box is checked as it stands there.
TestScreen EditorChecks::Screen() const {
    TestScreen s;
    const BoundTest& bound = host_.Session().bound();
    const EditorWidgets& controls = host_.Widgets();
    s.TTYPELAB = bound.text(&TestInformation::TEST_TYPE);
    s.TFUNCLAB = bound.text(&TestInformation::TEST_FUNCTION);
    for (const ScreenText& t : screenTexts())
        s.*t.member = controls.control(QString::fromLatin1(t.name)).text;
    // A control the window does not have counts as not shown.
    const auto shown = [&controls](const char* name) {
        return controls.widget(QString::fromLatin1(name)) &&
               !controls.control(QString::fromLatin1(name)).hidden;
    };
    const auto checked = [&controls](const char* name) {
        return controls.control(QString::fromLatin1(name)).checked;
    };
    s.FREQTEXTVisible = shown("FREQTEXT");
    s.POPLIMITVisible = shown("POPLIMIT");
    s.PreTestFrameVisible = shown("PreTestFrame");
    // The first checked option in this order wins; with none of the three checked the choice is
    // None.
    s.PreTestOption = checked("PreTestOption_1")   ? PreTestChoice::Seconds
                      : checked("PreTestOption_3") ? PreTestChoice::PercentDifference
                      : checked("PreTestOption_4") ? PreTestChoice::Samples
                                                   : PreTestChoice::None;
    s.INCDECOPT = checked("INCDECOPT");
    s.DualChk = checked("DualChk");
    s.slot03Line = host_.Session().referenceLines().value(2);
    return s;
}

// Compares member by member, so an unchanged control gets no setText and its handler does not run
// for nothing. A combo box that is not editable is left alone.
void EditorChecks::writeBack(const TestScreen& before, const TestScreen& after) {
    for (const ScreenText& t : screenTexts()) {
        if (before.*t.member == after.*t.member)
            continue;
        QWidget* w = host_.Widgets().widget(QString::fromLatin1(t.name));
        // The control's own handler writes its field, as a typed change would.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(after.*t.member);
        else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
            c->setEditText(after.*t.member);
    }
}

void EditorChecks::applyMarks() {
    for (int i = 0; i < kCheckedFieldCount; ++i) {
        QWidget* w =
            host_.Widgets().widget(QString::fromLatin1(checkedFieldControl(static_cast<CheckedField>(i))));
        if (!w)
            continue;
        const FieldMark mark = marks_[static_cast<CheckedField>(i)];
        // An empty style sheet takes the colours of an earlier mark off again.
        if (mark == FieldMark::Good) {
            w->setStyleSheet(QString());
            continue;
        }
        const MarkColours colours = coloursOf(mark);
        w->setStyleSheet(QStringLiteral("color: %1; background-color: %2;")
                             .arg(rgb(colours.text), rgb(colours.background)));
    }
}

void EditorChecks::ResetFieldColours() {
    marks_ = stenrow::ResetFieldColours();
    applyMarks();
}

void EditorChecks::ClearUnusedFields() {
    host_.Run([](TestEditorRules& rules, EditorScreen& screen) { rules.clearUnusedFields(screen); });
}

void EditorChecks::AutoCharCheck() {
    const TestScreen before = Screen();
    TestScreen after = before;
    stenrow::AutoCharCheck(after);
    writeBack(before, after);
}

// The check works on a local copy of the screen and the marks come back only in the outcome, so
// corrected texts are dropped and marks_ stays as it was.
ValidationOutcome EditorChecks::Outcome() const {
    TestScreen screen = Screen();
    ValidationContext context;
    context.texts = &texts_;
    context.power = power_;
    return stenrow::ValidateTest(screen, marks_, context);
}

bool EditorChecks::ValidateTest() {
    // Taken before the check, because writeBack can fill fields of the record through the
    // controls' handlers.
    const bool blank = host_.Session().bound().blank();
    const TestScreen before = Screen();
    TestScreen screen = before;
    ValidationContext context;
    context.texts = &texts_;
    context.RawEditMode = host_.RawEditMode();
    context.power = power_;
    const ValidationOutcome outcome = stenrow::ValidateTest(screen, marks_, context);
    // The corrected texts and the marks are on the window before the box appears, so the user
    // reads the message beside the fields it concerns.
    writeBack(before, screen);
    marks_ = outcome.marks;
    applyMarks();
    if (outcome.report.box) {
        common::MessageRequest box = *outcome.report.box;
        // A blank test is refused until it is filled in; the box names the way out (Delete
        // refuses the only test).
        if (blank && host_.Session().testCount() > 1) {
            // The button's caption is used without its mnemonic sign, so "&Delete" is named as
            // "Delete" and a translated caption is quoted as the user sees it.
            auto* remove = qobject_cast<QAbstractButton*>(host_.Widgets().widget(QStringLiteral("DELBUT")));
            const QString caption = remove ? QString(remove->text()).remove(QLatin1Char('&')) : QString();
            box.text += QStringLiteral("\r\r") +
                        blankTestNote(host_.Session().currentTestNumber(), caption.trimmed());
        }
        ctx_.dialogs->message(box);
    }
    // Runs for a failed test too, and only after the check has read the fields that are blanked
    // here.
    ClearUnusedFields();
    return outcome.valid();
}

} // namespace stenrow
