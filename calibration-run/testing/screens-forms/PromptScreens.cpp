/*
 * Shows the operator what to do before a test and hands over to the next step through a callback.
 * Each screen builds its controls, puts in the captions and waits for Next, which hides the screen
 * and calls the callback at most once. BefTestScrn uses the run only while it is being built,
 * whereas PmtScrn keeps a reference and writes the cold-junction choice and the StopReadings flag
 * into it, so the run has to outlive that screen. The flashing is a separate timer object that
 * either screen can start as its child.
 */
#include "calibration-run/testing/screens-forms/PromptScreens.h"

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens-forms/TestScreenBase.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/NumberBoxes.h"
#include "common/gui/ScreenKeys.h"
#include "common/services/DialogService.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace runval {

namespace {
// The window sizes are integer divisions by this, so 9400 by 6100 twips becomes 626 by 406 pixels.
constexpr int kPromptTwipsPerPixel = 15;
}

// Without a card no flasher is made and the timer is never started, so running() is false and the
// tick never meets a null flasher.
PromptFlashTimer::PromptFlashTimer(dio::DioCard* card, int flashByte, bool scopePattern, QObject* parent)
    : QObject(parent) {
    if (!card)
        return;
    flasher_ = std::make_unique<PromptFlasher>(*card, flashByte, scopePattern);
    timer_.setInterval(PromptFlasher::kPeriodMs);
    // Qt's default coarse timer may stray by some 5 % of the interval; the precise type keeps the
    // flashing even.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { flasher_->tick(); });
    timer_.start();
}

BefTestScrn::BefTestScrn(const TestRun& run, const PromptContent& content, std::function<void()> next,
                         QWidget* parent)
    : RunScreen(QStringLiteral("BefTestScrn"), parent), next_(std::move(next)) {
    resize(9400 / kPromptTwipsPerPixel, 6100 / kPromptTwipsPerPixel);
    auto* title = NamedLabel("TitleBox", run.CurrentTest.Title, this);
    title->setStyleSheet(QStringLiteral("font-size: 11pt; font-weight: bold;"));
    auto* number = new QHBoxLayout;
    number->addWidget(NamedLabel("label4", QStringLiteral("Test No. : "), this));
    number->addWidget(NamedLabel("TestNumBox", QString::number(run.TestNumber), this));
    number->addStretch();
    auto* prompt = NamedLabel("PromptBox", content.promptText, this);
    prompt->setWordWrap(true);
    auto* help = new QListWidget(this);
    help->setObjectName(QStringLiteral("HelpList"));
    help->addItems(content.lines);
    // The list shows only for a text file that was found; for other kinds it is hidden and takes
    // no room in the layout.
    help->setVisible(content.kind == PromptFileKind::Text && !content.missing);
    auto* picture = NamedLabel("BefPicBox", {}, this);
    picture->setScaledContents(true);
    picture->setMinimumHeight(200);
    if (content.kind == PromptFileKind::Picture && !content.missing) {
        QPixmap pixmap(content.path);
        if (!pixmap.isNull())
            picture->setPixmap(pixmap); // a picture that cannot be loaded leaves the area empty
    }
    // Unlike the list, the picture area also stays visible when its file is missing, as an empty
    // space at least 200 pixels high.
    picture->setVisible(content.kind == PromptFileKind::Picture);
    okBox_ = new QPushButton(QStringLiteral("&Next >>"), this);
    okBox_->setObjectName(QStringLiteral("OKBox"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okBox_);
    auto* main = new QVBoxLayout(this);
    main->addWidget(title);
    main->addLayout(number);
    main->addWidget(prompt);
    main->addWidget(help, 1);
    main->addWidget(picture, 1);
    main->addStretch();
    main->addLayout(buttons);
    connect(okBox_, &QPushButton::clicked, this, &BefTestScrn::Next);
    // Comes after the controls are made, because the captions are matched to them by object name.
    InitLang(run);
    common::gui::useDialogKeys(this);
    okBox_->setFocus();
}

void BefTestScrn::InitLang(const TestRun& run) {
    const ScreenCaptions words(run, screen_tables::kPicturePrompt);
    setWindowTitle(words.picturePromptCaption());
    // Each pair ties a caption key to the object name of a control here, so renaming a control
    // means changing its pair too.
    common::gui::applyCaptions(this, words.table(),
                               {{QStringLiteral("Next"), QStringLiteral("OKBox")},
                                {QStringLiteral("Test Number"), QStringLiteral("label4")}});
}

// The screen is the timer's parent and deletes it. Each call adds another timer, so call it once
// per screen.
void BefTestScrn::startFlashing(dio::DioCard* card, int flashByte) {
    new PromptFlashTimer(card, flashByte, false, this);
}

void BefTestScrn::Next() {
    if (done_)
        return;
    // Set before the callback runs, so a second click, even one handled while the next screen is
    // opening, does nothing.
    done_ = true;
    hide();
    if (next_)
        next_();
}

PmtScrn::PmtScrn(TestRun& run, std::function<void()> next, QWidget* parent, common::DialogService* dialogs)
    : RunScreen(QStringLiteral("PmtScrn"), parent), run_(run), next_(std::move(next)), dialogs_(dialogs) {
    resize(9400 / kPromptTwipsPerPixel, 6100 / kPromptTwipsPerPixel);
    auto* prompt = NamedLabel("PromptBox", run.CurrentTest.BeforeTestPrompt.trimmed(), this);
    prompt->setWordWrap(true);
    prompt->setAlignment(Qt::AlignCenter);
    prompt->setStyleSheet(QStringLiteral("font-size: 13.5pt; font-weight: bold;"));
    auto* frame = new QGroupBox(QStringLiteral("Cold Junction Compensation"), this);
    frame->setObjectName(QStringLiteral("CJFrame"));
    cjFrame_ = frame;
    auto* autoOpt = new QRadioButton(QStringLiteral("&A U T O "), frame);
    autoOpt->setObjectName(QStringLiteral("CJCOpt_0"));
    auto* manualOpt = new QRadioButton(QStringLiteral("&Manual"), frame);
    manualOpt->setObjectName(QStringLiteral("CJCOpt_1"));
    cjBox_ = new QLineEdit(frame);
    cjBox_->setObjectName(QStringLiteral("CJBox"));
    // Whatever is typed: a temperature that is no number is refused naming it, never cut.
    common::gui::MarkNumberBox(cjBox_, [this](const QString& typed) {
        // The text is tried on the run first, so ColdJunctionTyped is read only after a number has
        // been taken.
        return SetColdJunctionTemp(run_, typed)
                   ? common::gui::TakenNumber::kept(run_.ColdJunctionTyped, ColdJunctionRefusalText(typed))
                   : common::gui::TakenNumber::refused(ColdJunctionRefusalText(typed));
    });
    cjBox_->setAlignment(Qt::AlignRight);
    auto* unit = NamedLabel("Label1", QStringLiteral("\u00B0C"), frame);
    auto* cj = new QHBoxLayout(frame);
    cj->addWidget(autoOpt);
    cj->addWidget(manualOpt);
    cj->addWidget(cjBox_);
    cj->addWidget(unit);
    // The view fills the frame before the toggled and textChanged handlers below are connected, so
    // showing the stored state does not pass through them and write it back to the run.
    const ColdJunctionView view = ColdJunctionFor(run);
    frame->setVisible(view.shown);
    cjBox_->setText(view.temperature);
    (view.automatic ? autoOpt : manualOpt)->setChecked(true);
    cjBox_->setEnabled(view.boxEnabled);
    unit->setEnabled(view.boxEnabled);
    contBox_ = new QPushButton(QStringLiteral("&Next >>"), this);
    contBox_->setObjectName(QStringLiteral("ContBox"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(contBox_);
    auto* main = new QVBoxLayout(this);
    main->addStretch();
    main->addWidget(prompt);
    main->addWidget(frame, 0, Qt::AlignCenter);
    main->addStretch();
    main->addLayout(buttons);
    // One handler serves both buttons, since choosing Manual turns Auto off and arrives here as
    // false.
    connect(autoOpt, &QRadioButton::toggled, this, [this, unit](bool on) {
        const bool enabled = ChooseColdJunction(run_, on);
        // Auto always applies the returned state to the box and its unit. Manual applies it only
        // when it enables them; if the choice returns false, both stay as they were.
        if (on || enabled) {
            cjBox_->setEnabled(enabled);
            unit->setEnabled(enabled);
        }
    });
    connect(cjBox_, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Only a number becomes the cold-junction temperature; the box shows what is typed.
        SetColdJunctionTemp(run_, t);
    });
    connect(contBox_, &QPushButton::clicked, this, &PmtScrn::Next);
    InitLang();
    common::gui::useDialogKeys(this);
    // For these two kinds StopReadings is held true from here until Next() has run the callback.
    const auto kind = run.CurrentTest.kind();
    if (kind == common::schema::TestKind::Dorvanex || kind == common::schema::TestKind::Value)
        run_.StopReadings = true;
    // The focus starts on Next, so keys pressed as the screen opens do not land in the temperature
    // box.
    contBox_->setFocus();
}

void PmtScrn::InitLang() {
    const ScreenCaptions words(run_, screen_tables::kTextPrompt);
    setWindowTitle(words.textPromptCaption());
    common::gui::applyCaptions(this, words.table(),
                               {{QStringLiteral("Cold Junction"), QStringLiteral("CJFrame")},
                                {QStringLiteral("Auto"), QStringLiteral("CJCOpt_0")},
                                {QStringLiteral("Manual"), QStringLiteral("CJCOpt_1")}});
}

void PmtScrn::startFlashing(dio::DioCard* card, int flashByte, bool scopePattern) {
    new PromptFlashTimer(card, flashByte, scopePattern, this);
}

// A refused temperature returns before done_ is set, so the operator can correct it and press Next
// again. The check applies only while the frame is shown, its box is enabled and Manual is chosen.
void PmtScrn::Next() {
    if (done_)
        return;
    // A typed cold-junction temperature that is no number is refused with a word: the run
    // would go on with the temperature as it was before the typing.
    // (An empty box is the calibrator's to refuse, with the same word.)
    if (cjFrame_->isVisibleTo(this) && cjBox_->isEnabled() && !run_.ColdJunctionAuto &&
        !cjBox_->text().trimmed().isEmpty() && !SetColdJunctionTemp(run_, cjBox_->text())) {
        // Without a dialog service the refusal still holds; only the message is left out.
        if (dialogs_)
            dialogs_->show(ColdJunctionRefusalTitle(), ColdJunctionRefusalText(cjBox_->text()),
                           common::MsgIcon::Exclamation);
        cjBox_->setFocus();
        // With the whole text selected, the next typing replaces the refused entry.
        cjBox_->selectAll();
        return;
    }
    done_ = true;
    hide();
    // Read before the callback, which may move the run on to another test; the flag is then
    // cleared for the kind this prompt belonged to.
    const auto kind = run_.CurrentTest.kind();
    if (next_)
        next_();
    // Runs after the callback has returned and still uses run_, so the callback must not delete
    // this screen directly.
    if (kind == common::schema::TestKind::Dorvanex || kind == common::schema::TestKind::Value)
        run_.StopReadings = false;
}

} // namespace runval
