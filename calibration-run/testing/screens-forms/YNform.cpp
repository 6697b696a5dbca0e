/*
 * Asks the operator a question with two possible answers, or takes the answer from an external
 * control program. showAnswers() fills the screen and enables the buttons after the test's delay.
 * A click and a program's reading both end in answer(), which has an unexpected answer confirmed
 * before giving it to the logic and leaving. InitLang() replaces the captions showAnswers() set,
 * so it has to come second.
 */
#include "calibration-run/testing/screens-forms/YNform.h"

#include "calibration-run/testing/screens-forms/ScreenLanguage.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"

#include "calibration-run/testing/screens/ScreenHooks.h"
#include "common/gui/KeyboardRules.h"
#include "common/gui/ScreenKeys.h"
#include "common/services/ErrorPolicy.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace runval {

namespace {

// `caption` with an access key: the first of its letters that none of `taken` (the screen's
// other keys) is; as it stands when it has one already or no letter is free.
QString withFreeAccessKey(const QString& caption, const QString& taken) {
    if (caption.contains(QLatin1Char('&')))
        return caption;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        // With P and F taken, "PASS" skips its P and becomes "P&ASS", so Alt+A presses it. The
        // comparison is in capitals, so the taken keys have to be passed in capitals.
        if (c.isLetterOrNumber() && !taken.contains(c.toUpper())) {
            QString keyed = caption;
            keyed.insert(i, QLatin1Char('&'));
            return keyed;
        }
    }
    return caption;
}

} // namespace

YNform::YNform(YNformLogic& logic, MulFormHost& host, ScreenHooks& hooks, QWidget* parent)
    : TestScreenBase(host, QStringLiteral("YNform"), parent), logic_(logic), hooks_(hooks) {
    setBox_ = NamedLabel("SetBox", {}, this);
    setBox_->setWordWrap(true);
    auto* expected = new QHBoxLayout;
    expected->addWidget(NamedLabel("ReadPanel", QStringLiteral("Expected Result"), this));
    expResBox_ = NamedLabel("ExpResBox", {}, this);
    expResBox_->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
    expected->addWidget(expResBox_);
    expected->addStretch();
    auto* answers = new QHBoxLayout;
    leftButton_ = new QPushButton(this);
    leftButton_->setObjectName(QStringLiteral("LeftButton"));
    rightButton_ = new QPushButton(this);
    rightButton_->setObjectName(QStringLiteral("RightButton"));
    for (QPushButton* b : {leftButton_, rightButton_}) {
        b->setMinimumHeight(70);
        b->setStyleSheet(QStringLiteral("font-size: 28pt; font-weight: bold;"));
        // Answers, Fault and Restart are off until the delay in showAnswers() has passed, so a key
        // or click meant for the previous screen answers nothing.
        b->setEnabled(false);
        answers->addWidget(b);
    }
    body_->addWidget(setBox_);
    body_->addLayout(expected);
    body_->addWidget(NamedLabel("HintPanel", QStringLiteral("Click on a response box"), this));
    body_->addLayout(answers);
    entBut_->hide();
    promptBox_->hide(); // the prompt stands in SetBox on this screen
    faultBut_->setEnabled(false);
    repBut_->setEnabled(false);
    connect(leftButton_, &QPushButton::clicked, this, [this] { answer(true); });
    connect(rightButton_, &QPushButton::clicked, this, [this] { answer(false); });
    connect(faultBut_, &QPushButton::clicked, this, [this] { leave(QStringLiteral("F")); });
    connect(repBut_, &QPushButton::clicked, this, [this] { leave(QStringLiteral("R")); });
    // Enter presses the button with the keys, as in a dialog. The screen's own filter, made
    // after it, sees the keys first.
    common::gui::useDialogKeys(this);
    installEventFilter(this);
}

void YNform::setAnswerCaptions(const QString& left, const QString& right) {
    QString taken;
    // The answer buttons' old keys are left out, as they are about to be replaced. A hidden
    // button, such as Enter here, does not hold on to its key.
    for (const QPushButton* b : findChildren<QPushButton*>())
        if (b != leftButton_ && b != rightButton_ && !b->isHidden())
            if (const QChar key = common::gui::accessKey(b->text()); !key.isNull())
                taken += key.toUpper();
    leftButton_->setText(withFreeAccessKey(left, taken));
    // The left answer picks first and its key is added to the list, so the right one cannot be
    // given the same key.
    taken += common::gui::accessKey(leftButton_->text()).toUpper();
    rightButton_->setText(withFreeAccessKey(right, taken));
}

bool YNform::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is ignored, but Escape with Shift, Ctrl or Alt is not plain and goes on
        // to the base class.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (key->key() == Qt::Key_Escape && plain) {
            // Holding Escape down opens the dialog once. The repeats are swallowed as well, so
            // they do not reach the dialog keys or the base class.
            if (!key->isAutoRepeat() && !leaving())
                host_.ShowAbortDialog();
            return true;
        }
    }
    return TestScreenBase::eventFilter(watched, event);
}

void YNform::InitLang(const ScreenCaptions& words) {
    ApplyScreenCaptions(this, words.table(), {});
    // The logic's own left caption tells which pair of words is wanted. Anything but "PASS" takes
    // the YES and NO words, with the logic's captions as the fallback.
    const bool passFail = logic_.leftCaption() == QLatin1String("PASS");
    setAnswerCaptions(words.text(passFail ? "Pass" : "YES", logic_.leftCaption()),
                      words.text(passFail ? "Fail" : "NO", logic_.rightCaption()));
}

void YNform::showAnswers(const QString& setText) {
    setBox_->setText(setText);
    expResBox_->setText(logic_.expectedText());
    setAnswerCaptions(logic_.leftCaption(), logic_.rightCaption());
    QTimer::singleShot(logic_.delayMs(), this, [this] {
        for (QPushButton* b : {leftButton_, rightButton_, faultBut_, repBut_})
            b->setEnabled(true);
        // The keys start on the first answer, framed, once the answers can be given.
        leftButton_->setFocus(Qt::OtherFocusReason);
    });
}

void YNform::answer(bool left) {
    if (leaving())
        return;
    QPointer<YNform> self(this);
    if (!confirmOutOfSpec(logic_.questionFor(left))) {
        // Answered again: the keys go to the other answer, not the one just refused.
        if (self && !leaving())
            (left ? rightButton_ : leftButton_)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Reached only once the answer needs no question or has been confirmed, so a refused answer is
    // not recorded.
    logic_.answer(left);
    leave(QStringLiteral("E"));
}

void YNform::RunExtProg() {
    // Declared outside the guarded call, so it keeps its default values if the program's result is
    // never assigned.
    ScreenHooks::ExternalReading got;
    common::guard(u"RunExternalControlProgram", [&] {
        got = hooks_.RunExternalControlProgram(QString(), QString(), logic_.values().PerSpec);
    });
    if (got.reading.trimmed().isEmpty()) {
        // Without a reading, a repeat takes precedence over a test number. Numbers count from 1
        // and list indexes from 0, so test 12 selects index 11, and 0 or less selects nothing.
        if (got.repeat) {
            leave(QStringLiteral("R"));
        } else if (got.testNumber > 0) {
            QStringList lines;
            host_.SelectListIndex(got.testNumber - 1, lines);
        }
        return;
    }
    // The program's answer takes the same path as a click, including the question for an
    // unexpected one, but does not wait for the buttons to be enabled. A reading that matches
    // neither answer leaves the screen waiting for the operator.
    switch (YNformLogic::externalAnswer(got.reading)) {
    case YNformLogic::ExternalAnswer::Left:
        answer(true);
        break;
    case YNformLogic::ExternalAnswer::Right:
        answer(false);
        break;
    case YNformLogic::ExternalAnswer::None:
        break;
    }
}

} // namespace runval
