#include "procedure-editor/editor/forms/EditorMoves.h"

#include "common/helpers/SharedHelpers.h"
#include "common/services/ErrorPolicy.h"
#include "procedure-editor/editor/core/EditorControls.h"
#include "procedure-editor/editor/core/TestEditorRules.h"
#include "procedure-editor/editor/forms/EditorChecks.h"
#include "procedure-editor/editor/forms/EditorHost.h"
#include "procedure-editor/editor/forms/EditorWidgets.h"
#include "procedure-editor/editor/forms/TestListPanel.h"

#include <optional>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <stdexcept>

namespace stenrow {

using common::repositories::TestInformation;

namespace {

const QColor kAddNewRed(192, 0, 0);
const QColor kBlinkGrey(128, 128, 128);

// The caption's colour through the palette, so that the mouse-over outline (a style sheet)
// leaves it; none: the style's own.
void setCaptionColour(QPushButton* button, const std::optional<QColor>& colour) {
    QPalette palette;
    if (colour)
        palette.setColor(QPalette::ButtonText, *colour);
    button->setPalette(palette);
}

} // namespace

EditorMoves::EditorMoves(EditorHost& host, StenrowContext& ctx, EditorChecks& checks,
                         const common::lang::LanguageTable* screen)
    : host_(host), ctx_(ctx), checks_(checks), navigator_(*this, screen) {
    list_ = host_.Widgets().list();
    if (list_)
        QObject::connect(list_, &TestListPanel::lineClicked, list_, [this](int line) {
            common::guard(QStringLiteral("EDITMAIN ITEM%1").arg(line + 1),
                          [&] { navigator_.ListClick(line); });
        });
}

void EditorMoves::Loaded() {
    fillCache();
    navigator_.Loaded(host_.Session().testCount());
    drawTestList(navigator_.value());
}

void EditorMoves::fillCache() {
    cache_.fill(host_.Session().model().TEST_INFORMATION);
}

void EditorMoves::TestsChanged(int current) {
    // The test shown after an insert or a delete arrives unmarked, as after a move.
    checks_.ResetFieldColours();
    fillCache();
    navigator_.SetTests(host_.Session().testCount(), current);
    drawTestList(current);
}

void EditorMoves::TimerTick() {
    blink_ = !blink_;
    if (auto* next = host_.Widgets().get<QPushButton>(QStringLiteral("NextBut"));
        next && NextCaptionBlinks(next->text()))
        setCaptionColour(next, blink_ ? kBlinkGrey : kAddNewRed);
    const QString colour = blink_ ? QStringLiteral("color: rgb(128, 128, 128);") : QString();
    for (const char* name : {"FourWireChk", "PeakChk"})
        if (auto* box = host_.Widgets().get<QCheckBox>(QString::fromLatin1(name)))
            box->setStyleSheet(box->isChecked() ? colour : QString());
    navigator_.Tick();
}

void EditorMoves::TestLineChanged() {
    const int current = host_.Session().currentTestNumber();
    if (current < 1 || cache_.count() == 0)
        return;
    cache_.CacheTestLine(current, host_.Session().bound().record(), firstInstrumentRange());
    drawTestList(navigator_.value());
}

void EditorMoves::RowRewritten() {
    cache_.CacheTestLine(host_.Session().currentTestNumber(), host_.Session().bound().record(),
                         firstInstrumentRange());
    drawTestList(navigator_.value());
    host_.ShowTest();
}

QString EditorMoves::firstInstrumentRange() const {
    const auto* ranges = host_.Widgets().get<QComboBox>(QStringLiteral("INSTRNGLIST"));
    return ranges && ranges->count() > 0 ? ranges->itemText(0) : QString();
}

bool EditorMoves::validateTest() {
    // A test is left only when it passes and its edits are written.
    return checks_.ValidateTest() && host_.CommitTest();
}

void EditorMoves::cacheTestLine(int n) {
    // The test being left was written when it passed its check; one that failed keeps its
    // edits on screen, unwritten, until it passes. The row shows the test as on screen.
    cache_.CacheTestLine(n, host_.Session().bound().record(), firstInstrumentRange());
}

void EditorMoves::showTestNumber(int n) {
    if (auto* number = host_.Widgets().get<QLabel>(QStringLiteral("TESTHEADLAB_0")))
        number->setText(QString::number(n));
}

void EditorMoves::hidePanels() {
    for (const char* name : kTabPanels)
        if (QWidget* panel = host_.Widgets().widget(QString::fromLatin1(name)))
            panel->hide();
}

void EditorMoves::drawTestList(int value) {
    if (!list_)
        return;
    const BoundTest& bound = host_.Session().bound();
    const ListLabels labels{host_.Widgets().blankLineCaption(), host_.Widgets().pageBreakCaption()};
    list_->showLines(DrawTestList(cache_, value, bound.text(&TestInformation::TEST_TYPE),
                                  bound.text(&TestInformation::TEST_FUNCTION), labels));
}

void EditorMoves::autoCharCheck() {
    checks_.AutoCharCheck();
}

void EditorMoves::commitTest() {
    throwOnFailure(host_.Session().commit());
}

void EditorMoves::appendTest(int number) {
    EditorSession& session = host_.Session();
    if (number != session.testCount() + 1)
        throw std::runtime_error(QStringLiteral("Test %1 cannot be added after test %2.")
                                     .arg(number)
                                     .arg(session.testCount())
                                     .toStdString());
    throwOnFailure(session.appendTest());
    cache_.grow(number);
}

void EditorMoves::loadTest(int number) {
    if (!host_.Session().bind(number))
        throw std::runtime_error("No current record.");
    // A test arrives unmarked: the marks were those of the test left.
    checks_.ResetFieldColours();
}

void EditorMoves::showTest() {
    host_.ShowTest();
    // After a move the keyboard is in the first field of the test shown: the panels were
    // hidden while the move waited for the timer, which took the focus away from them.
    host_.Widgets().focusFirst(
        QString::fromLatin1(kTabPanels[static_cast<size_t>(host_.Rules().activeTab())]),
        QStringLiteral("TestTypeList"));
}

void EditorMoves::selectTestTab() {
    host_.TabClicked(0);
}

void EditorMoves::saveUndoCopy() {
    if (SaveUndoCopy)
        SaveUndoCopy();
}

void EditorMoves::setNextCaption(const QString& caption) {
    auto* next = host_.Widgets().get<QPushButton>(QStringLiteral("NextBut"));
    if (!next)
        return;
    next->setText(caption);
    setCaptionColour(next, navigator_.lastTest() ? std::optional<QColor>(kAddNewRed) : std::nullopt);
}

NavigationHost::StepAnswer EditorMoves::stepFailed(const std::exception& error) {
    const int answer =
        common::helpers::ShowEditorFileError(*ctx_.dialogs, 3051, QString::fromUtf8(error.what()));
    if (answer == common::helpers::FileErrorRetry)
        return StepAnswer::Retry;
    if (answer == common::helpers::FileErrorSkip)
        return StepAnswer::Ignore;
    return StepAnswer::End;
}

} // namespace stenrow
