/*
 * Builds the window shown while a run is paused and keeps it moving with a two-second timer. Each
 * tick gives PauseLogic the current clock seconds and the state of the mute box, then applies the
 * colour, sound and caption that come back, so the escalation is decided there and not here. The
 * two buttons act on the run through PauseHooks and then accept the dialog; since reject does
 * nothing, accepting is how the pause ends.
 */
#include "calibration-run/end-of-run/forms/MsgForm.h"

#include "calibration-run/context/RunEnding.h"
#include "common/gui/CaptionApplier.h"
#include "common/lang/LanguageTable.h"
#include "common/services/Clock.h"
#include "common/services/SoundService.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace runval {

namespace {
const QColor kPauseBlue(0, 97, 165);
const QString kPausedCaption = QStringLiteral("CALIBRATION PAUSED");
} // namespace

// The pause is counted from construction, not from when the window is shown, because pause_ takes
// its start time here. The clock, sounds and hooks are kept as references and must outlive the
// form. The window flags leave a title bar without a close button.
MsgForm::MsgForm(EndingRun run, common::Clock& clock, common::SoundService& sounds, PauseHooks& hooks,
                 const common::lang::LanguageTable* language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), run_(run), clock_(clock),
      sounds_(sounds), hooks_(hooks), pause_(clock.monotonicMs() / 1000.0) {
    setObjectName(QStringLiteral("MsgForm"));
    setWindowTitle(kPausedCaption);
    setFixedSize(420, 190);

    auto* layout = new QVBoxLayout(this);
    info_ = new QLabel(kPausedCaption, this);
    info_->setObjectName(QStringLiteral("InfoLab"));
    info_->setAlignment(Qt::AlignCenter);
    QFont big(QStringLiteral("Arial Black"), 20, QFont::Black);
    info_->setFont(big);
    // The flashing yellow and white need a dark ground.
    info_->setAutoFillBackground(true);
    QPalette ground = info_->palette();
    ground.setColor(QPalette::Window, QColor(24, 24, 32));
    info_->setPalette(ground);
    layout->addWidget(info_, 1);

    auto* muteRow = new QHBoxLayout;
    mute_ = new QCheckBox(this);
    mute_->setObjectName(QStringLiteral("MuteCheck"));
    muteLabel_ = new QLabel(QStringLiteral("Mute Sound"), this);
    muteLabel_->setObjectName(QStringLiteral("Label1"));
    // The text is a separate label and not the box's own, so a click on it reaches the box only
    // through eventFilter.
    muteLabel_->installEventFilter(this);
    muteRow->addWidget(mute_);
    muteRow->addWidget(muteLabel_);
    muteRow->addStretch();
    layout->addLayout(muteRow);

    auto* buttons = new QHBoxLayout;
    auto* restart = new QPushButton(QStringLiteral("Restart Test"), this);
    restart->setObjectName(QStringLiteral("ConBut"));
    auto* review = new QPushButton(QStringLiteral("Review Results"), this);
    review->setObjectName(QStringLiteral("StopBut"));
    buttons->addWidget(restart);
    buttons->addWidget(review);
    layout->addLayout(buttons);
    restart->setDefault(true);

    setMessageColour(kPauseBlue);
    QPalette labelColours = muteLabel_->palette();
    labelColours.setColor(QPalette::WindowText, kPauseBlue);
    muteLabel_->setPalette(labelColours);

    // Captions are matched by object name, so the names set above must stay the same as those
    // listed here. Without a loaded table the English texts remain.
    if (language && language->loaded()) {
        common::gui::applyCaptions(this, *language,
                                   {{QStringLiteral("Calibration Paused"), QString()},
                                    {QStringLiteral("Calibration Paused"), QStringLiteral("InfoLab")},
                                    {QStringLiteral("Mute Sound"), QStringLiteral("Label1")},
                                    {QStringLiteral("Review Results"), QStringLiteral("StopBut")},
                                    {QStringLiteral("Restart Test"), QStringLiteral("ConBut")}});
        pause_.setCaptionPrefix(language->text(QStringLiteral("Calibration paused for"),
                                               QStringLiteral("CALIBRATION PAUSED FOR")));
    }

    connect(restart, &QPushButton::clicked, this, [this] {
        restartPausedTest(run_, hooks_);
        accept();
    });
    connect(review, &QPushButton::clicked, this, [this] {
        reviewFromPause(run_, hooks_);
        accept();
    });
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("SoundTimer"));
    timer_->setInterval(2000);
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    timer_->start();
    // The first tick comes only after two seconds, so the opening sound is started here.
    sounds_.play(PauseLogic::openingSound(), false);
}

// Dividing by 1000.0 keeps the fraction: 2500 ms gives 2.5. The unit must match the start time
// given to pause_ in the constructor.
double MsgForm::seconds() const {
    return clock_.monotonicMs() / 1000.0;
}

bool MsgForm::muted() const {
    return mute_->isChecked();
}

void MsgForm::setMessageColour(const QColor& colour) {
    QPalette colours = info_->palette();
    colours.setColor(QPalette::WindowText, colour);
    info_->setPalette(colours);
}

void MsgForm::tick() {
    // The mute box is read afresh on every tick, so a change takes effect at the next one.
    const PauseTick t = pause_.tick(seconds(), muted());
    // The blue set in the constructor lasts until the first tick; after that the message is yellow
    // or white.
    setMessageColour(t.flashYellow ? QColor(Qt::yellow) : QColor(Qt::white));
    if (!t.sound.isEmpty())
        sounds_.play(t.sound, false);
    setWindowTitle(t.caption);
}

bool MsgForm::eventFilter(QObject* watched, QEvent* event) {
    // Acts on the release, as a check box does, and returns true so that the label does not handle
    // the event as well.
    if (watched == muteLabel_ && event->type() == QEvent::MouseButtonRelease) {
        mute_->toggle();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace runval
