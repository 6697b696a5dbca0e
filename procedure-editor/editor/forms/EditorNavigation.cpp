/*
 * Joins the checks, the moves and the copy buffer to the editor window. The constructor builds the
 * three and fills the host's command table, so a button's call arrives here and is passed to the
 * part that does the work. The moves and the copy buffer are given the address of the checks'
 * screen texts, so Loaded runs the checks first. The test list window is handled here: ShowAll
 * builds or reloads it, and it calls back through JumpTo, commitTest and printProcedureSummary.
 */
#include "procedure-editor/editor/forms/EditorNavigation.h"

#include "common/gui/Centering.h"
#include "common/services/ErrorPolicy.h"
#include "procedure-editor/editor/forms/EditorChecks.h"
#include "procedure-editor/editor/forms/EditorCopyBuffer.h"
#include "procedure-editor/editor/forms/EditorHost.h"
#include "procedure-editor/editor/forms/EditorMoves.h"
#include "procedure-editor/editor/forms/EditorWidgets.h"
#include "procedure-editor/library/forms/SummaryPrinting.h"

#include <stdexcept>

namespace stenrow {

namespace repo = common::repositories;

// The header's member order sets the order of building: the moves take the checks by reference,
// and the copy buffer takes both. Insert and Delete are not filled here.
EditorNavigation::EditorNavigation(EditorHost& host, StenrowContext& ctx)
    : host_(host), ctx_(ctx), checks_(std::make_unique<EditorChecks>(host, ctx)),
      moves_(std::make_unique<EditorMoves>(host, ctx, *checks_, &checks_->Texts().screen())),
      copies_(std::make_unique<EditorCopyBuffer>(host, ctx, *checks_, *moves_, &checks_->Texts().screen())) {
    // The copy buffer is built after the moves and refers to them, so the moves reach it only
    // through this function.
    moves_->SaveUndoCopy = [this] { copies_->Clipboard().SaveUndoCopy(); };
    EditorCommands& c = host_.Commands();
    c.ValidateTest = [this] { return ValidateTest(); };
    c.Next = [this] { Next(); };
    c.Previous = [this] { Previous(); };
    c.ShowAll = [this] { ShowAll(); };
    c.Copy = [this] { Copy(); };
    c.Paste = [this] { Paste(); };
    c.Undo = [this] { Undo(); };
    c.TimerTick = [this] { TimerTick(); };
    c.TestLineChanged = [this] { TestLineChanged(); };
    // No printer chosen ends quietly. A failed print becomes an exception, because the function
    // has no result to return.
    PrintSummary = [this] {
        const auto target = chooseSummaryPrinter(ctx_);
        if (!target)
            return;
        LabStatements statements(ctx_);
        const SummaryOutcome printed =
            PrintProcedureSummary(ctx_, ctx_.CurrentProc, *target, host_.Session().view(), statements);
        if (printed.kind == SummaryOutcome::Kind::Failed)
            throw std::runtime_error(printed.message.toStdString());
    };
}

// The body runs before the members are destroyed, so the cache and texts handed to the window
// still exist while it goes. If the window is already gone, the QPointer is null and the delete
// does nothing.
EditorNavigation::~EditorNavigation() {
    // The test list window calls back into this editor: it goes with it.
    delete testList_.data();
}

void EditorNavigation::Loaded() {
    // The window was given a pointer to listRow_, which is replaced below, so it goes first. The
    // next ShowAll builds a new one.
    delete testList_.data();
    checks_->Loaded();
    listRow_ = common::lang::isEnglish(ctx_.LangName)
                   ? common::lang::LanguageTable()
                   : common::lang::LanguageTable::load(ctx_.LangDbFile, ctx_.LangName,
                                                       QStringLiteral("SRScreen 19"));
    moves_->Loaded();
    copies_->Loaded();
}

// The moves come first, so the list and the navigator already match the new tests when the undo
// copy is taken.
void EditorNavigation::TestsChanged(int current) {
    moves_->TestsChanged(current);
    common::guard(u"EDITMAIN SaveUndoCopy", [&] { copies_->Clipboard().SaveUndoCopy(); });
}

ValidationOutcome EditorNavigation::CheckOutcome() const {
    return checks_->Outcome();
}

// Asks for no commit, whereas EditorMoves::validateTest, which the navigator uses, also calls the
// host's CommitTest after a pass.
bool EditorNavigation::ValidateTest() {
    return checks_->ValidateTest();
}

void EditorNavigation::ResetFieldColours() {
    checks_->ResetFieldColours();
}

void EditorNavigation::ClearUnusedFields() {
    checks_->ClearUnusedFields();
}

TestScreen EditorNavigation::Screen() const {
    return checks_->Screen();
}

// Lines count from 0. Clicks on the five-line list itself go from EditorMoves straight to the
// navigator, not through here.
void EditorNavigation::ListClick(int line) {
    moves_->Navigator().ListClick(line);
}

void EditorNavigation::Copy() {
    copies_->Copy();
}

void EditorNavigation::Paste() {
    copies_->Paste();
}

void EditorNavigation::Undo() {
    copies_->Undo();
}

void EditorNavigation::TestLineChanged() {
    moves_->TestLineChanged();
}

const ValidationTexts& EditorNavigation::Texts() const {
    return checks_->Texts();
}

// The navigator does its work through EditorMoves, its NavigationHost, and a move may wait for the
// next TimerTick.
void EditorNavigation::Next() {
    moves_->Navigator().Next();
}

void EditorNavigation::Previous() {
    moves_->Navigator().Previous();
}

void EditorNavigation::TimerTick() {
    moves_->TimerTick();
}

void EditorNavigation::SetPowerCalculation(PowerCalculation* power) {
    checks_->SetPowerCalculation(power);
}

TestNavigator& EditorNavigation::Navigator() {
    return moves_->Navigator();
}

TestClipboard& EditorNavigation::Clipboard() {
    return copies_->Clipboard();
}

const TestListCache& EditorNavigation::Cache() const {
    return moves_->Cache();
}

const FieldMarks& EditorNavigation::Marks() const {
    return checks_->Marks();
}

// ---------------------------------------------------------------- the test list window

void EditorNavigation::ShowAll() {
    // The list shows the test on screen as edited; a refused write was reported and the
    // edits stay on screen.
    host_.CommitTest();
    TestNavigator& navigator = moves_->Navigator();
    // Brings the cached row up to date from the bound record, even when the commit above was
    // refused.
    moves_->cacheTestLine(navigator.CurrentTestNumber());
    // A visible window only gets its selection moved and comes to the front with the keyboard. A
    // hidden one is reloaded below.
    if (testList_ && testList_->isVisible()) {
        testList_->selectTest(navigator.CurrentTestNumber());
        testList_->raise();
        testList_->activateWindow();
        return;
    }
    GotoFormSetup setup;
    if (const auto& header = host_.Session().model().INSTRUMENT_INFORMATION) {
        setup.procedure.manufacturer = repo::text(header->MANUFACTURER);
        setup.procedure.model = repo::text(header->MODEL_NUMBER);
        setup.procedure.description = repo::text(header->INSTRUMENT_DESCRIPTION);
    }
    // Drops the first four characters: "ABCD123" gives "123", and a name of four or fewer gives an
    // empty text.
    setup.procedure.procedureNumber = ctx_.CurrentProc.mid(4);
    setup.currentTest = navigator.CurrentTestNumber();
    // These are addresses, not copies, so both tables have to outlive the window's use of them.
    setup.editorRow = &checks_->Texts().screen();
    setup.listRow = &listRow_;
    setup.texts = TestListTexts::from(&checks_->Texts().screen());
    QWidget* owner = host_.Widgets().window().window();
    // Built once for the editor; OK and Cancel hide it.
    if (testList_)
        testList_->Reload(moves_->Cache(), std::move(setup));
    else
        testList_ = new GotoForm(moves_->Cache(), std::move(setup), *this, *ctx_.dialogs, owner);
    common::gui::PresentOwnedWindow(testList_, owner);
}

void EditorNavigation::JumpTo(int test) {
    moves_->Navigator().JumpTo(test);
}

// Throws on failure, so the caller learns of it by exception and not by the false that the host's
// CommitTest returns.
void EditorNavigation::commitTest() {
    throwOnFailure(host_.Session().commit());
}

void EditorNavigation::printProcedureSummary() {
    if (PrintSummary)
        PrintSummary();
}

} // namespace stenrow
