/*
 * Drives the screen of a test whose reading is typed, taken by a loop or stepped with a bar. Typed
 * text and bar moves go to the logic, which works out the result, and refresh() then redraws the
 * scale, deviation and verdict from it. Readings taken by a loop come in through a view object or
 * showReadback() and are drawn the same way. Enter passes the checks in ProcessTest(), then
 * RunExtAdj() runs and follow() turns its answer into leaving, jumping or staying. Calls that can
 * outlast the window are followed by a check that it still exists.
 */
#include "calibration-run/testing/screens-forms/MulForm.h"

#include "calibration-run/testing/screens-forms/ScreenLanguage.h"
#include "calibration-run/testing/screens-forms/UncertaintyFlash.h"
#include "common/gui/CaptionApplier.h"
#include "common/services/ErrorPolicy.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <iterator>

namespace runval {

namespace {

// Positions on the scale are the left edges of its pictures less this offset.
constexpr double kMulFormScaleOffset = 380;

// What a loop shows, as long as the window is there.
class MulFormLoopView final : public MulFormView {
public:
    explicit MulFormLoopView(MulForm* form) : form_(form) {}
    void showReadingProgress(const QString& panelText) override {
        if (form_)
            form_->showReadingProgress(panelText);
    }
    void showExternalReading(const ExternalRead& read) override {
        if (form_)
            form_->showExternalReading(read);
    }
    void setActionText(const QString& text) override {
        if (form_)
            form_->showActionText(text);
    }
    void showDelay(const QString& nominalText, bool done) override {
        if (form_)
            form_->showDelay(nominalText, done);
    }

private:
    // Clears itself when the form is destroyed, so a loop still holding this view then calls
    // nothing instead of a dead window.
    QPointer<MulForm> form_;
};

// Builds a style sheet; a null background leaves that rule out. For example, "black" with
// "#00C000" gives "color: black; background-color: #00C000;". Setting a sheet replaces the old one
// whole, so callers that need a font put it in front again.
QString colourSheet(const char* text, const char* background = nullptr) {
    QString sheet = QStringLiteral("color: %1;").arg(QLatin1String(text));
    if (background)
        sheet += QStringLiteral(" background-color: %1;").arg(QLatin1String(background));
    return sheet;
}

} // namespace

// The initialiser list dereferences entBut_, so that button has to exist before the body runs. In
// the body the parts are built first, because the layout, tab order and connections all use their
// pointers.
MulForm::MulForm(MulFormLogic& logic, MulFormHost& host, QWidget* parent)
    : TestScreenBase(host, QStringLiteral("MulForm"), parent), logic_(logic),
      watches_(*this, logic.calibrator(), *entBut_) {
    titleBox_->setStyleSheet(QString()); // this screen's title is plain
    parts_.build(*this);
    parts_.layOut(*this, *body_);
    orderTabs();
    connectControls();
}

void MulForm::orderTabs() {
    const std::initializer_list<QWidget*> tabOrder{
        parts_.manEnt, parts_.apvBox, parts_.uncertBox, testList_, parts_.adjust,     parts_.fine,
        parts_.coarse, entBut_,       faultBut_,        repBut_,   parts_.noiseCombo, parts_.uncertBut};
    // Links neighbours in pairs, so the twelve widgets give eleven links. Stopping when the next
    // one is the end keeps the last widget from being paired with nothing.
    for (auto it = tabOrder.begin(); std::next(it) != tabOrder.end(); ++it)
        setTabOrder(*it, *std::next(it));
}

void MulForm::connectControls() {
    // textChanged also fires when the program sets the text, so code that shows a reading already
    // processed must block the box's signals first.
    connect(parts_.manEnt, &QLineEdit::textChanged, this, &MulForm::entryChanged);
    connect(parts_.manEnt, &QLineEdit::returnPressed, this, &MulForm::ProcessTest);
    connect(entBut_, &QPushButton::clicked, this, &MulForm::ProcessTest);
    connect(faultBut_, &QPushButton::clicked, this, [this] { leave(QStringLiteral("F")); });
    connect(repBut_, &QPushButton::clicked, this, [this] { leave(QStringLiteral("R")); });
    connect(parts_.adjust, &QScrollBar::valueChanged, this, &MulForm::adjustMoved);
    // textEdited fires for the engineer's typing but not for setText, so showing a new applied
    // value does not come back here as an edit.
    connect(parts_.apvBox, &QLineEdit::textEdited, this, [this](const QString& t) {
        logic_.editApplied(t);
        // The reading in the box was judged against the old applied value; the button comes on
        // again when entryChanged() processes an entry.
        if (logic_.method() == InputMethod::Keyboard)
            entBut_->setEnabled(false);
        refresh();
    });
    // The budget again: silently for a noise chosen or typed, with its breakdown on Uncerts.
    const auto recalculate = [this](bool breakdown) {
        // setText does not raise textEdited, so the calculated uncertainty is not handed back to
        // editUncertainty() as if it had been typed.
        parts_.uncertBox->setText(logic_.recalculate(parts_.noiseCombo->currentText(), breakdown));
        refresh();
    };
    connect(parts_.noiseCombo, &QComboBox::activated, this, [recalculate] { recalculate(false); });
    connect(parts_.uncertBut, &QPushButton::clicked, this, [recalculate] { recalculate(true); });
    connect(parts_.uncertBox, &QLineEdit::textEdited, this, [this](const QString& t) {
        logic_.editUncertainty(t);
        refresh();
    });

    idFlash_ = new QTimer(this);
    idFlash_->setObjectName(QStringLiteral("IDFlash"));
    // Each tick swaps the colours once, so a full flash cycle takes one second.
    idFlash_->setInterval(500);
    connect(idFlash_, &QTimer::timeout, this, &MulForm::flashNominal);
    barsFlash_ = new UncertaintyFlash(this, [this](bool alternate) { parts_.paintBars(alternate); });
    // The screen sees keys first: "%" and Enter reach it from every control.
    for (QWidget* w : std::initializer_list<QWidget*>{
             parts_.manEnt, parts_.apvBox, parts_.uncertBox, parts_.noiseCombo, testList_, parts_.adjust,
             parts_.fine, parts_.coarse, entBut_, faultBut_, repBut_})
        w->installEventFilter(this);
}

void MulForm::InitLang() {
    const common::lang::LanguageTable& table = logic_.captions();
    // With no table loaded the captions already on the controls stay.
    if (!table.loaded())
        return;
    ApplyScreenCaptions(this, table,
                        {{QStringLiteral("Fine"), QStringLiteral("X10_Opt")},
                         {QStringLiteral("Coarse"), QStringLiteral("X50_Opt")},
                         {QStringLiteral("Uncertainties"), QStringLiteral("SampPanel")},
                         {QStringLiteral("Reading"), QStringLiteral("ActReadPanel")},
                         {QStringLiteral("Test Value"), QStringLiteral("ReadPanel")}});
    // The entry labels wrap the row's text.
    if (const auto text = table.value(QStringLiteral("Manual Input"))) {
        parts_.manInputLab->setText(*text + QStringLiteral(" >"));
        parts_.manInputLab2->setText(QStringLiteral("< ") + *text);
    }
}

// The caller owns the view and must keep it alive for as long as the loop uses it, as RunExtProg()
// does with a local.
std::unique_ptr<MulFormView> MulForm::loopView() {
    return std::make_unique<MulFormLoopView>(this);
}

void MulForm::showAutoInput() {
    parts_.manInputLab->setText(QStringLiteral("Auto Input >"));
    parts_.manInputLab2->setText(QStringLiteral("< Auto Input"));
}

void MulForm::showReadingProgress(const QString& panelText) {
    parts_.perSpecPanel->setText(panelText);
    // Draws at once rather than on the next return to the event loop, so the progress shows even
    // while a loop holds the thread.
    parts_.perSpecPanel->repaint();
}

void MulForm::showExternalReading(const ExternalRead& read) {
    {
        const QSignalBlocker block(parts_.manEnt); // the logic has processed the reading already
        parts_.manEnt->setText(read.entry);
    }
    entBut_->setEnabled(true);
    setLiveLine(logic_.look().liveListLine());
    refresh();
    // The entry shows green for half a second.
    parts_.manEnt->setStyleSheet(colourSheet("black", "#00C000"));
    // The box is the timer's context object, so the call is dropped if the box is destroyed within
    // the half second.
    QTimer::singleShot(500, parts_.manEnt, [entry = QPointer<QLineEdit>(parts_.manEnt)] {
        if (entry)
            entry->setStyleSheet(QString());
    });
    // Comes last because following the step can leave this screen; nothing of the form is touched
    // after it.
    if (read.next.kind != NextStep::Kind::Stay)
        follow(read.next);
}

void MulForm::showActionText(const QString& text) {
    host_.setActionText(text);
}

void MulForm::showDelay(const QString& nominalText, bool done) {
    parts_.perSpecPanel->setText(done ? QString() : QStringLiteral("   << DELAY >>"));
    setNominal(nominalText);
    // The font is repeated because the new sheet replaces the old one. During the delay the value
    // is yellow on dark grey, and afterwards it has the font alone.
    parts_.nomBox->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold; ") +
                                 (done ? QString() : colourSheet("yellow", "#404040")));
}

void MulForm::setNominal(const QString& text) {
    parts_.nomBox->setText(text);
    parts_.shadowLab->setText(text); // the shadow repeats the caption
}

// The value and its shadow swap black and white on each call. From the unswapped state the first
// call gives a black value over a white shadow, the next a white one over black.
void MulForm::flashNominal() {
    nominalInverted_ = !nominalInverted_;
    const QString font = QStringLiteral("font-size: 18pt; font-weight: bold; ");
    parts_.nomBox->setStyleSheet(font + colourSheet(nominalInverted_ ? "black" : "white"));
    parts_.shadowLab->setStyleSheet(font + colourSheet(nominalInverted_ ? "white" : "black"));
}

bool MulForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Taken before the control sees it, so "%" never lands in the text of an entry box.
        if (key->text() == QLatin1String("%")) {
            common::guard(u"MulForm manual command", [this] { logic_.calibrator().sendManualCommand(); });
            return true;
        }
        // With the Keyboard method Enter is let through, since returnPressed of the entry box runs
        // ProcessTest() itself. With the others it is handled and consumed here, so the key does
        // not travel on to keyPressEvent() and run the test a second time.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            logic_.method() != InputMethod::Keyboard) {
            ProcessTest();
            return true;
        }
    }
    return TestScreenBase::eventFilter(watched, event);
}

bool MulForm::takesTypedReading() const {
    // isHidden() tells whether the box itself was hidden, not whether it is on view. The answer is
    // therefore already right before the window shows, and it turns false after hideEntry().
    return logic_.method() == InputMethod::Keyboard && !parts_.manEnt->isHidden();
}

void MulForm::RunExtProg() {
    // Without this a second run of the program could start inside the one the loop has under way.
    if (logic_.loops().externalRunning())
        return; // the reading loop runs the program already
    const auto keep = keep_;
    QPointer<MulForm> self(this);
    setCursor(Qt::BusyCursor);
    const auto view = loopView();
    logic_.loops().RunExtProg(*view);
    // The window may have been destroyed while the program ran, so its members are out of reach
    // unless the pointer still holds.
    if (self)
        unsetCursor();
}

void MulForm::RunExtAdj() {
    // A screen already on its way out must not start the adjustment program again or follow a
    // second step.
    if (leaving())
        return;
    const auto keep = keep_;
    QPointer<MulForm> self(this);
    const NextStep next = logic_.loops().RunExtAdj();
    // The pointer is tested first because logic_ is itself reached through the form; the order of
    // the two conditions matters.
    if (self && !logic_.closed())
        follow(next);
}

// Returns true whenever the output is not set, whether the offer was accepted, declined or the
// window closed meanwhile. Callers must then return at once without touching the form, which may
// be gone. False means the output is set and the caller may go on.
bool MulForm::offeredOutputAgain() {
    if (logic_.outputSet())
        return false;
    const auto keep = keep_;
    QPointer<MulForm> self(this);
    const bool again = logic_.calibrator().offerOutputAgain();
    if (self && again && !logic_.closed())
        leave(QStringLiteral("R")); // the test set up again sets its output
    return true;
}

void MulForm::follow(const NextStep& next) {
    switch (next.kind) {
    case NextStep::Kind::Store:
        // The output is checked again here because a step that asks for storing can also come from
        // an external reading, which does not pass through ProcessTest().
        if (!offeredOutputAgain())
            leave(QStringLiteral("E"));
        return;
    case NextStep::Kind::Repeat:
        leave(QStringLiteral("R"));
        return;
    case NextStep::Kind::Jump:
        listPicked(next.listIndex);
        return;
    case NextStep::Kind::Stay:
        return;
    }
}

void MulForm::showTest(const QString& caption, const QString& title, const QStringList& listLines,
                       int currentIndex) {
    // The base class fills the title and list first; showControls() then sets up what depends on
    // the input method.
    TestScreenBase::showTest(caption, title, listLines, currentIndex, logic_.look().afterAdjustmentSection());
    showControls();
}

void MulForm::showTest(const QString& caption, const QString& title, TestListModel& runList,
                       int currentIndex) {
    TestScreenBase::showTest(caption, title, runList, currentIndex, logic_.look().afterAdjustmentSection());
    showControls();
}

// Sets the screen up for the current test. Dev and IncDec get the bar with its fine and coarse
// choices; the other methods get the entry box and its labels. It runs again for each test shown,
// so whatever the previous test left visible, enabled or filled has to be set afresh.
void MulForm::showControls() {
    promptBox_->setText(logic_.look().promptText());
    setNominal(logic_.nominalBoxText());
    parts_.apvBox->setText(logic_.appliedBoxText());
    const InputMethod m = logic_.method();
    const bool adjusted = m == InputMethod::Dev || m == InputMethod::IncDec;
    parts_.adjust->setVisible(adjusted);
    parts_.fine->setVisible(adjusted);
    parts_.coarse->setVisible(adjusted);
    parts_.manEnt->setVisible(!adjusted);
    parts_.manInputLab->setVisible(!adjusted);
    parts_.manInputLab2->setVisible(!adjusted);
    parts_.apvBox->setEnabled(m != InputMethod::IncDec && m != InputMethod::Dev);
    // A stepped test can be entered straight away; the others wait until a reading has been
    // processed.
    entBut_->setEnabled(adjusted);
    // "IncDec": the stepped value flashes over its shadow.
    parts_.shadowLab->setVisible(m == InputMethod::IncDec);
    if (m == InputMethod::IncDec) {
        // Called once directly so that the inverted colours show immediately instead of after the
        // first half second.
        flashNominal();
        idFlash_->start();
    } else {
        idFlash_->stop();
    }
    // setValue raises valueChanged, and without the guard adjustMoved() would take it for a step
    // by the engineer and change the value.
    scrollGuard_ = true;
    parts_.adjust->setValue(3400);
    scrollGuard_ = false;
    refresh();
    if (adjusted)
        parts_.adjust->setFocus();
    else
        parts_.manEnt->setFocus();
    // The noise box and Uncerts button belong to a test whose uncertainty is its budget's.
    parts_.noiseCombo->setVisible(logic_.budgetShown());
    parts_.noiseLabel->setVisible(logic_.budgetShown());
    parts_.uncertBut->setVisible(logic_.budgetShown());
    if (logic_.budgetShown()) {
        QString selected;
        // Cleared first, or the choices of the previous test would stay in the list.
        // noiseChoices() also fills in the entry to select.
        parts_.noiseCombo->clear();
        parts_.noiseCombo->addItems(logic_.noiseChoices(&selected));
        parts_.noiseCombo->setCurrentText(selected);
    }
    watches_.start();
}

void MulForm::setLimitTexts(const QString& plus, const QString& uncertainty) {
    parts_.loBox->setText(plus);
    parts_.hiBox->setText(plus);
    parts_.uncertBox->setText(uncertainty);
}

// Hiding the box also makes takesTypedReading() false and lets ProcessTest() skip the check of
// typed text.
void MulForm::hideEntry() {
    parts_.manEnt->hide();
    parts_.manInputLab->hide();
    parts_.manInputLab2->hide();
}

// Shows what the loop has already worked out. The button is enabled here because the blocked
// signal keeps entryChanged() from doing it.
void MulForm::showReadback() {
    {
        const QSignalBlocker block(parts_.manEnt); // the loop has processed the reading already
        parts_.manEnt->setText(logic_.loops().entryText());
    }
    parts_.stabInfo->setText(logic_.loops().stabilisationText());
    entBut_->setEnabled(true);
    setCurrentLine(logic_.look().liveListLine());
    refresh();
}

void MulForm::entryChanged(const QString& text) {
    // A text that is no reading, or would be read in part, is refused when it is entered.
    if (!MulFormLogic::entryProcessed(text) || MulFormLogic::entryRefused(text))
        return;
    logic_.processReading(text);
    // Enabled even when the output is not set, so that pressing it reaches the offer in
    // ProcessTest() to set the output again.
    entBut_->setEnabled(true);
    if (!logic_.outputSet())
        return; // nothing was taken: the screen says why
    setCurrentLine(logic_.look().liveListLine());
    refresh();
}

// Only the direction of the move counts: the logic makes one step, coarse or fine, and refresh()
// puts the bar back where the logic wants it.
void MulForm::adjustMoved(int value) {
    if (scrollGuard_)
        return;
    const double p = logic_.look().scale().position;
    // The methods differ only when the bar stands exactly on the position. With both at 3400,
    // IncDec steps down and Dev steps up; at 3401 both step up and at 3399 both step down.
    const bool up = logic_.method() == InputMethod::IncDec ? value > p : !(value < p);
    logic_.adjustStep(up, parts_.coarse->isChecked());
    setCurrentLine(logic_.look().liveListLine());
    setNominal(logic_.nominalBoxText());
    parts_.apvBox->setText(logic_.appliedBoxText());
    refresh();
}

// Redraws from the logic's state and changes no reading, so it can be called after any change. It
// must not be left out after one, or the scale and verdict would show the earlier result.
void MulForm::refresh() {
    const ScaleView v = logic_.look().scale();
    const MulFormScaleFrame* scale = parts_.scale;
    // Positions on the scale are the left edges of the pictures less the screen's offset.
    parts_.pointer->setVisible(v.pointerShown);
    // The offset turns a picture position into a scale position, so a left edge of 380 becomes 0.
    // Half the pointer's width is then taken off to centre it on that point.
    parts_.pointer->move(
        scale->x(v.pointerLeft - kMulFormScaleOffset) - parts_.pointer->sizeHint().width() / 2, 0);
    parts_.leftUnc->setVisible(v.barsShown);
    parts_.rightUnc->setVisible(v.barsShown);
    if (v.barsShown) {
        parts_.leftUnc->move(scale->x(v.leftBar - kMulFormScaleOffset) - 2, 6);
        parts_.rightUnc->move(scale->x(v.rightBar - kMulFormScaleOffset) - 2, 6);
    }
    parts_.leftArrow->setVisible(v.leftArrow);
    parts_.leftArrow->move(0, 2);
    parts_.rightArrow->setVisible(v.rightArrow);
    parts_.rightArrow->move(scale->width() - parts_.rightArrow->sizeHint().width(), 2);
    // Moving the bar unguarded would call adjustMoved(), which steps the value and calls refresh()
    // again.
    scrollGuard_ = true;
    parts_.adjust->setValue(v.scroll);
    scrollGuard_ = false;
    // An output that is not set takes precedence over any reading. With the output set but neither
    // a reading nor a stepped method, the panels are left as they stand.
    if (!logic_.outputSet()) {
        // No reading stands while the output is not set: the screen says so instead, and how to
        // set it again, where the deviation would stand.
        parts_.perSpecPanel->setText(logic_.calibrator().outputNotSetLine());
        parts_.stateLab->setText(logic_.calibrator().outputNotSetCaption());
        parts_.stateLab->setStyleSheet(VerdictSheet(0x0000FF));
        parts_.stateLab->show();
        barsFlash_->follow(false);
    } else if (logic_.hasReading() || logic_.method() == InputMethod::Dev ||
               logic_.method() == InputMethod::IncDec) {
        parts_.perSpecPanel->setText(logic_.look().deviationText());
        const VerdictLook look = logic_.look().verdictLook();
        parts_.stateLab->setText(look.caption);
        parts_.stateLab->setStyleSheet(VerdictSheet(look.colour));
        parts_.stateLab->show();
        // The bars flash while the result is a probable pass or fail.
        barsFlash_->follow(look.flash);
    }
}

// Runs the checks in order, and each one that fails returns with nothing stored and the screen
// still open for a correction or an answer. Storing itself happens later, when RunExtAdj() passes
// a Store step to follow().
void MulForm::ProcessTest() {
    if (leaving())
        return; // one press runs it once
    if (offeredOutputAgain())
        return; // nothing is stored against an output that is not set
    const InputMethod m = logic_.method();
    if ((m == InputMethod::Keyboard || m == InputMethod::Ieee) && parts_.manEnt->text().trimmed().isEmpty()) {
        parts_.manEnt->setPlaceholderText(QStringLiteral("<<Enter Reading>>"));
        parts_.manEnt->setFocus();
        return;
    }
    // A hidden box holds no typed reading, so its text is not judged.
    if (m == InputMethod::Keyboard && !parts_.manEnt->isHidden() &&
        logic_.refuseEntry(parts_.manEnt->text())) {
        parts_.manEnt->selectAll();
        parts_.manEnt->setFocus();
        return;
    }
    // An applied value or an uncertainty typed that is no number is named, and nothing stored.
    if (const MulFormLogic::TypedBox refused = logic_.refuseTypedBoxes();
        refused != MulFormLogic::TypedBox::None) {
        QLineEdit* box = refused == MulFormLogic::TypedBox::Applied ? parts_.apvBox : parts_.uncertBox;
        // The text is selected so that the next character typed replaces it.
        box->selectAll();
        box->setFocus();
        return;
    }
    const auto keep = keep_;
    QPointer<MulForm> self(this);
    logic_.requestStop(); // a running loop ends
    const QString question = logic_.look().outOfSpecText();
    if (!question.isEmpty()) {
        const int answer = host_.OutOfSpecPrompt(question);
        // The window can be destroyed while the question is open, and host_ is a member, so this
        // test has to come before it is used.
        if (!self)
            return;
        if (answer == 3) {
            host_.ShowAbortDialog();
            return;
        }
        // Only answer 5 goes on, and only if the fail message mode is not 1. Thus 5 with mode 0
        // reaches RunExtAdj(), while 5 with mode 1, or an answer such as 4, stays on the screen.
        if (answer != 5 || host_.failMessageMode() == 1)
            return;
    }
    RunExtAdj();
}

// Handles the same keys as eventFilter() for presses that arrive at the screen itself. Those the
// filter consumed do not get here, so a press is not acted on twice.
void MulForm::keyPressEvent(QKeyEvent* event) {
    if (event->text() == QLatin1String("%")) {
        common::guard(u"MulForm manual command", [this] { logic_.calibrator().sendManualCommand(); });
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        logic_.method() != InputMethod::Keyboard) {
        ProcessTest();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace runval
