#pragma once
// The prompt screens before a test: BefTestScrn shows a text file, a picture or starts a
// video from the procedure's prompt files; PmtScrn shows the prompt text large and, for
// thermocouple tests, the cold-junction choice. Both open the test screen on Next and flash
// the 5051's lamps while open when the test's instrument is the 5051. The logic is PromptLogic.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens-forms/RunScreen.h"
#include "calibration-run/testing/screens/PromptLogic.h"

#include <QTimer>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace runval {

// The flashing of the 5051 while a prompt screen is open (none without the card).
class PromptFlashTimer : public QObject {
public:
    PromptFlashTimer(dio::DioCard* card, int flashByte, bool scopePattern, QObject* parent);
    bool running() const { return timer_.isActive(); }

private:
    std::unique_ptr<PromptFlasher> flasher_;
    QTimer timer_;
};

class BefTestScrn : public RunScreen {
    Q_OBJECT
public:
    // `next` opens the test screen.
    BefTestScrn(const TestRun& run, const PromptContent& content, std::function<void()> next,
                QWidget* parent = nullptr);
    RunScreenKind kind() const override { return RunScreenKind::PicturePrompt; }
    void startFlashing(dio::DioCard* card, int flashByte);
    void Next();

private:
    // The caption, the Next button and the test number's heading in the laboratory's language.
    void InitLang(const TestRun& run);

    std::function<void()> next_;
    QPushButton* okBox_;
    bool done_ = false;
};

class PmtScrn : public RunScreen {
    Q_OBJECT
public:
    // `dialogs` tells the operator of a cold-junction temperature that is no number.
    PmtScrn(TestRun& run, std::function<void()> next, QWidget* parent = nullptr,
            common::DialogService* dialogs = nullptr);
    RunScreenKind kind() const override { return RunScreenKind::Prompt; }
    void startFlashing(dio::DioCard* card, int flashByte, bool scopePattern);
    void Next();

private:
    // The caption and the cold-junction frame's texts in the laboratory's language.
    void InitLang();

    TestRun& run_;
    std::function<void()> next_;
    common::DialogService* dialogs_;
    QGroupBox* cjFrame_;
    QLineEdit* cjBox_;
    QPushButton* contBox_;
    bool done_ = false;
};

} // namespace runval
