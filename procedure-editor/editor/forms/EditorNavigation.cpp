#include "procedure-editor/editor/forms/EditorNavigation.h"

#include "common/gui/Centering.h"
#include "common/helpers/SharedHelpers.h"
#include "common/services/ErrorPolicy.h"
#include "procedure-editor/editor/core/ValueScanner.h"
#include "procedure-editor/editor/forms/EditMainForm.h"
#include "procedure-editor/editor/forms/TestListPanel.h"
#include "procedure-editor/library/forms/SummaryPrinting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>

namespace stenrow {

namespace repo = common::repositories;
using repo::TestInformation;

namespace {

// The texts the checks read, each from the control of its name.
struct TextControl {
    QString TestScreen::*member;
    const char* name;
};
const TextControl kTextControls[] = {
    {&TestScreen::TITLTEXT, "TITLTEXT"},         {&TestScreen::TVALTEXT, "TVALTEXT"},
    {&TestScreen::INSTRNGLIST, "INSTRNGLIST"},   {&TestScreen::DMMRNGLIST, "DMMRNGLIST"},
    {&TestScreen::INSTZEROTEXT, "INSTZEROTEXT"}, {&TestScreen::UNCERTEXT, "UNCERTEXT"},
    {&TestScreen::TotAccText, "TotAccText"},     {&TestScreen::NegAccText, "NegAccText"},
    {&TestScreen::PERVALTEXT, "PERVALTEXT"},     {&TestScreen::PERFSTEXT, "PERFSTEXT"},
    {&TestScreen::FREQTEXT, "FREQTEXT"},         {&TestScreen::DPText_0, "DPText_0"},
    {&TestScreen::DPText_1, "DPText_1"},         {&TestScreen::QUESTEXT, "QUESTEXT"},
    {&TestScreen::POPLIMIT, "POPLIMIT"},         {&TestScreen::GRATLIST, "GRATLIST"},
    {&TestScreen::AMPFREQLIST, "AMPFREQLIST"},   {&TestScreen::WAVELIST, "WAVELIST"},
    {&TestScreen::FORMTEXT, "FORMTEXT"},         {&TestScreen::SPEECHPROMTEXT, "SPEECHPROMTEXT"},
    {&TestScreen::THERMOLIST, "THERMOLIST"},     {&TestScreen::VoltageList, "VoltageList"},
    {&TestScreen::PreTestText, "PreTestText"},
};

// The control each mark colours, in the order of CheckedField.
const char* const kMarkedControls[] = {
    "TestTypeList", "TestFuncList", "QUESTEXT",    "TVALTEXT",  "INSTRNGLIST", "PERVALTEXT",
    "PERFSTEXT",    "INSTZEROTEXT", "DPText_0",    "DPText_1",  "FREQTEXT",    "POPLIMIT",
    "DMMRNGLIST",   "GRATLIST",     "AMPFREQLIST", "WAVELIST",  "FORMTEXT",    "SPEECHPROMTEXT",
    "THERMOLIST",   "VoltageList",  "PreTestText", "UNCERTEXT",
};
static_assert(std::size(kMarkedControls) == kCheckedFieldCount, "one control per checked field");

const char* const kPanels[] = {"MULPANEL", "ADVPANEL", "PROMPANEL", "INTPANEL", "PRNPANEL"};

QString rgb(unsigned bgr) {
    return QStringLiteral("rgb(%1, %2, %3)").arg(bgr & 0xFF).arg((bgr >> 8) & 0xFF).arg((bgr >> 16) & 0xFF);
}

QString textOf(const QWidget* w) {
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    return {};
}

std::runtime_error failure(const repo::Error& e) {
    QString message = e.message;
    if (!e.field.isEmpty() && !message.contains(e.field))
        message = e.field + QStringLiteral(": ") + message;
    return std::runtime_error(message.toStdString());
}

} // namespace

EditorNavigation::EditorNavigation(EditMainForm& form, StenrowContext& ctx, CreateView& view)
    : form_(form), ctx_(ctx), view_(view), navigator_(*this, &texts_.screen()),
      clipboard_(*this, *ctx.dialogs, ClipboardTexts{&texts_.screen()}) {
    list_ = form_.findChild<TestListPanel*>();
    if (list_)
        QObject::connect(list_, &TestListPanel::lineClicked, &form_, [this](int line) {
            common::guard(QStringLiteral("EDITMAIN ITEM%1").arg(line + 1), [&] { ListClick(line); });
        });
    EditorCommands& c = form_.Commands();
    c.ValidateTest = [this] { return ValidateTest(); };
    c.Next = [this] { Next(); };
    c.Previous = [this] { Previous(); };
    c.ShowAll = [this] { ShowAll(); };
    c.Copy = [this] { Copy(); };
    c.Paste = [this] { Paste(); };
    c.Undo = [this] { Undo(); };
    c.TimerTick = [this] { TimerTick(); };
    c.TestLineChanged = [this] { TestLineChanged(); };
    PrintSummary = [this] {
        const auto target = chooseSummaryPrinter(ctx_);
        if (!target)
            return;
        LabStatements statements(ctx_);
        const SummaryOutcome printed =
            PrintProcedureSummary(ctx_, ctx_.CurrentProc, *target, view_, statements);
        if (printed.kind == SummaryOutcome::Kind::Failed)
            throw std::runtime_error(printed.message.toStdString());
    };
}

EditorNavigation::~EditorNavigation() {
    // The test list window calls back into this editor: it goes with it.
    delete testList_.data();
}

template <class W> W* EditorNavigation::control(const char* name) const {
    return form_.findChild<W*>(QString::fromLatin1(name));
}

EditorSession& EditorNavigation::session() const {
    return form_.Session();
}

// ---------------------------------------------------------------- loading

void EditorNavigation::Loaded() {
    delete testList_.data();
    texts_ = ValidationTexts::load(ctx_.LangDbFile, ctx_.LangName);
    listRow_ = common::lang::isEnglish(ctx_.LangName)
                   ? common::lang::LanguageTable()
                   : common::lang::LanguageTable::load(ctx_.LangDbFile, ctx_.LangName,
                                                       QStringLiteral("SRScreen 19"));
    fillCache();
    ResetFieldColours();
    navigator_.Loaded(session().testCount());
    clipboard_.ProcedureLoaded();
    showCopyState();
    drawTestList(navigator_.value());
    common::guard(u"EDITMAIN SaveUndoCopy", [&] { clipboard_.SaveUndoCopy(); });
}

void EditorNavigation::fillCache() {
    const auto& tests = session().model().TEST_INFORMATION;
    cache_.reset(static_cast<int>(tests.size()));
    for (int n = 1; n <= static_cast<int>(tests.size()); ++n)
        cache_.CacheTestLine(n, tests[static_cast<std::size_t>(n - 1)], QString());
}

void EditorNavigation::TestsChanged(int current) {
    fillCache();
    navigator_.SetTests(session().testCount(), current);
    drawTestList(current);
    common::guard(u"EDITMAIN SaveUndoCopy", [&] { clipboard_.SaveUndoCopy(); });
}

// ---------------------------------------------------------------- the checks

TestScreen EditorNavigation::Screen() const {
    TestScreen s;
    const BoundTest& bound = session().bound();
    s.TTYPELAB = bound.text(&TestInformation::TEST_TYPE);
    s.TFUNCLAB = bound.text(&TestInformation::TEST_FUNCTION);
    for (const TextControl& t : kTextControls)
        s.*t.member = textOf(control<QWidget>(t.name));
    const auto shown = [this](const char* name) {
        const QWidget* w = control<QWidget>(name);
        return w && !w->isHidden();
    };
    const auto checked = [this](const char* name) {
        const auto* b = control<QAbstractButton>(name);
        return b && b->isChecked();
    };
    s.FREQTEXTVisible = shown("FREQTEXT");
    s.POPLIMITVisible = shown("POPLIMIT");
    s.PreTestFrameVisible = shown("PreTestFrame");
    s.PreTestOption = checked("PreTestOption_1")   ? PreTestChoice::Seconds
                      : checked("PreTestOption_3") ? PreTestChoice::PercentDifference
                      : checked("PreTestOption_4") ? PreTestChoice::Samples
                                                   : PreTestChoice::None;
    s.INCDECOPT = checked("INCDECOPT");
    s.DualChk = checked("DualChk");
    s.slot03Line = session().referenceLines().value(2);
    return s;
}

void EditorNavigation::writeBack(const TestScreen& before, const TestScreen& after) {
    for (const TextControl& t : kTextControls) {
        if (before.*t.member == after.*t.member)
            continue;
        QWidget* w = control<QWidget>(t.name);
        // The control's own handler writes its field, as a typed change would.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(after.*t.member);
        else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
            c->setEditText(after.*t.member);
    }
}

void EditorNavigation::applyMarks() {
    for (int i = 0; i < kCheckedFieldCount; ++i) {
        QWidget* w = control<QWidget>(kMarkedControls[i]);
        if (!w)
            continue;
        const FieldMark mark = marks_[static_cast<CheckedField>(i)];
        if (mark == FieldMark::Good) {
            w->setStyleSheet(QString());
            continue;
        }
        const MarkColours colours = coloursOf(mark);
        w->setStyleSheet(QStringLiteral("color: %1; background-color: %2;")
                             .arg(rgb(colours.text), rgb(colours.background)));
    }
}

void EditorNavigation::ResetFieldColours() {
    marks_ = stenrow::ResetFieldColours();
    applyMarks();
}

void EditorNavigation::ClearUnusedFields() {
    TestInformation record = session().bound().record();
    const auto cleared = stenrow::ClearUnusedFields(record);
    if (cleared.empty())
        return;
    for (const auto member : cleared)
        session().bound().set(member, repo::text(record.*member));
    form_.RefreshBoundControls();
}

bool EditorNavigation::ValidateTest() {
    const TestScreen before = Screen();
    TestScreen screen = before;
    ValidationContext context;
    context.texts = &texts_;
    context.RawEditMode = form_.RawEditMode();
    context.power = power_;
    const ValidationOutcome outcome = stenrow::ValidateTest(screen, marks_, context);
    writeBack(before, screen);
    marks_ = outcome.marks;
    applyMarks();
    if (outcome.report.box)
        ctx_.dialogs->message(*outcome.report.box);
    ClearUnusedFields();
    return outcome.valid();
}

bool EditorNavigation::validateTest() {
    // A test is left only when it passes and its edits are written.
    return ValidateTest() && form_.CommitTest();
}

// ---------------------------------------------------------------- the moves

void EditorNavigation::Next() {
    navigator_.Next();
}

void EditorNavigation::Previous() {
    navigator_.Previous();
}

void EditorNavigation::ListClick(int line) {
    navigator_.ListClick(line);
}

void EditorNavigation::TimerTick() {
    blink_ = !blink_;
    if (auto* next = control<QPushButton>("NextBut"))
        next->setText(BlinkNextCaption(next->text()));
    const QString colour = blink_ ? QStringLiteral("color: rgb(128, 128, 128);") : QString();
    for (const char* name : {"FourWireChk", "PeakChk"})
        if (auto* box = control<QCheckBox>(name))
            box->setStyleSheet(box->isChecked() ? colour : QString());
    navigator_.Tick();
}

void EditorNavigation::TestLineChanged() {
    const int current = session().currentTestNumber();
    if (current < 1 || cache_.count() == 0)
        return;
    cache_.CacheTestLine(current, session().bound().record(), firstInstrumentRange());
    drawTestList(navigator_.value());
}

QString EditorNavigation::firstInstrumentRange() const {
    const auto* ranges = control<QComboBox>("INSTRNGLIST");
    return ranges && ranges->count() > 0 ? ranges->itemText(0) : QString();
}

void EditorNavigation::cacheTestLine(int n) {
    // The test being left was written when it passed its check; one that failed keeps its
    // edits on screen, unwritten, until it passes. The row shows the test as on screen.
    cache_.CacheTestLine(n, session().bound().record(), firstInstrumentRange());
}

void EditorNavigation::showTestNumber(int n) {
    if (auto* number = control<QLabel>("TESTHEADLAB_0"))
        number->setText(QString::number(n));
}

void EditorNavigation::hidePanels() {
    for (const char* name : kPanels)
        if (QWidget* panel = control<QWidget>(name))
            panel->hide();
}

void EditorNavigation::drawTestList(int value) {
    if (!list_)
        return;
    const BoundTest& bound = session().bound();
    const ListLabels labels{form_.BlankLineCaption(), form_.PageBreakCaption()};
    list_->showLines(DrawTestList(cache_, value, bound.text(&TestInformation::TEST_TYPE),
                                  bound.text(&TestInformation::TEST_FUNCTION), labels));
}

void EditorNavigation::autoCharCheck() {
    const TestScreen before = Screen();
    TestScreen after = before;
    AutoCharCheck(after);
    writeBack(before, after);
}

void EditorNavigation::commitTest() {
    const auto written = session().commit();
    if (!written.ok())
        throw failure(written.error());
}

void EditorNavigation::appendTest(int number) {
    if (number != session().testCount() + 1)
        throw std::runtime_error(QStringLiteral("Test %1 cannot be added after test %2.")
                                     .arg(number)
                                     .arg(session().testCount())
                                     .toStdString());
    const auto written = session().appendTest();
    if (!written.ok())
        throw failure(written.error());
    cache_.grow(number);
}

void EditorNavigation::loadTest(int number) {
    if (!session().bind(number))
        throw std::runtime_error("No current record.");
    // A test arrives unmarked: the marks were those of the test left.
    ResetFieldColours();
}

void EditorNavigation::showTest() {
    form_.ShowTest();
}

void EditorNavigation::selectTestTab() {
    form_.TabClicked(0);
}

void EditorNavigation::saveUndoCopy() {
    clipboard_.SaveUndoCopy();
}

void EditorNavigation::setNextCaption(const QString& caption) {
    auto* next = control<QPushButton>("NextBut");
    if (!next)
        return;
    next->setText(caption);
    next->setStyleSheet(navigator_.lastTest() ? QStringLiteral("color: rgb(192, 0, 0);") : QString());
}

NavigationHost::StepAnswer EditorNavigation::stepFailed(const std::exception& error) {
    const int answer =
        common::helpers::ShowEditorFileError(*ctx_.dialogs, 3051, QString::fromUtf8(error.what()));
    if (answer == common::helpers::FileErrorRetry)
        return StepAnswer::Retry;
    if (answer == common::helpers::FileErrorSkip)
        return StepAnswer::Ignore;
    return StepAnswer::End;
}

// ---------------------------------------------------------------- copy, paste and undo

void EditorNavigation::Copy() {
    if (clipboard_.Copy())
        showCopyState();
}

void EditorNavigation::Paste() {
    clipboard_.Paste();
}

void EditorNavigation::Undo() {
    clipboard_.Undo();
}

void EditorNavigation::showCopyState() {
    if (auto* paste = control<QPushButton>("PASTEBUT"))
        paste->setEnabled(clipboard_.pasteEnabled());
    if (!list_)
        return;
    if (clipboard_.pasteEnabled())
        list_->showCopied(clipboard_.COPYLAB());
    else
        list_->hideCopied();
}

TestInformation EditorNavigation::currentRow() {
    return session().bound().record();
}

QString EditorNavigation::valueBoxText() {
    return textOf(control<QWidget>("TVALTEXT"));
}

void EditorNavigation::writeRow(const TestInformation& row) {
    hidePanels();
    const auto written = session().writeTest(row);
    if (!written.ok())
        throw failure(written.error());
}

bool EditorNavigation::retryAfter(const std::exception& error) {
    return common::helpers::ShowEditorFileError(*ctx_.dialogs, 3051, QString::fromUtf8(error.what())) ==
           common::helpers::FileErrorRetry;
}

void EditorNavigation::showRow() {
    cache_.CacheTestLine(session().currentTestNumber(), session().bound().record(), firstInstrumentRange());
    drawTestList(navigator_.value());
    form_.ShowTest();
}

// ---------------------------------------------------------------- the test list window

void EditorNavigation::ShowAll() {
    // The list shows the test on screen as edited; a refused write was reported and the
    // edits stay on screen.
    form_.CommitTest();
    cacheTestLine(navigator_.CurrentTestNumber());
    if (testList_ && testList_->isVisible()) {
        testList_->selectTest(navigator_.CurrentTestNumber());
        testList_->raise();
        testList_->activateWindow();
        return;
    }
    GotoFormSetup setup;
    if (const auto& header = session().model().INSTRUMENT_INFORMATION) {
        setup.procedure.manufacturer = repo::text(header->MANUFACTURER);
        setup.procedure.model = repo::text(header->MODEL_NUMBER);
        setup.procedure.description = repo::text(header->INSTRUMENT_DESCRIPTION);
    }
    setup.procedure.procedureNumber = ctx_.CurrentProc.mid(4);
    setup.currentTest = navigator_.CurrentTestNumber();
    setup.editorRow = &texts_.screen();
    setup.listRow = &listRow_;
    setup.texts = TestListTexts::from(&texts_.screen());
    // Built once for the editor; OK and Cancel hide it.
    if (testList_)
        testList_->Reload(cache_, std::move(setup));
    else
        testList_ = new GotoForm(cache_, std::move(setup), *this, *ctx_.dialogs, form_.window());
    common::gui::PresentOwnedWindow(testList_, form_.window());
}

void EditorNavigation::JumpTo(int test) {
    navigator_.JumpTo(test);
}

void EditorNavigation::printProcedureSummary() {
    if (PrintSummary)
        PrintSummary();
}

} // namespace stenrow
