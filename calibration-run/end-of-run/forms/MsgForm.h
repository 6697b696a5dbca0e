#pragma once
// The pause of a run ("CALIBRATION PAUSED"): counts the pause in its caption, flashes its
// message and warns with sounds that grow more urgent after 30 and 60 seconds unless muted;
// "Restart Test" ends the running reading loop, "Review Results" leaves the test for the
// review. The timer reads the program's clock, so a test drives it on a virtual one.

#include "calibration-run/context/RunEnding.h"
#include "calibration-run/end-of-run/save/EndOfRunScreens.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QTimer;

namespace common {
class Clock;
class SoundService;
namespace lang {
class LanguageTable;
}
} // namespace common

namespace runval {

class MsgForm : public QDialog {
    Q_OBJECT
public:
    // `language`: the row of the laboratory's language (none or not loaded: English).
    MsgForm(EndingRun run, common::Clock& clock, common::SoundService& sounds, PauseHooks& hooks,
            const common::lang::LanguageTable* language = nullptr, QWidget* parent = nullptr);

    // The 2-second timer's tick (SoundTimer).
    void tick();
    bool muted() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window has no control box: Escape does not close it.
    void reject() override {}

private:
    double seconds() const;
    void setMessageColour(const QColor& colour);

    EndingRun run_;
    common::Clock& clock_;
    common::SoundService& sounds_;
    PauseHooks& hooks_;
    PauseLogic pause_;
    QLabel* info_ = nullptr;
    QLabel* muteLabel_ = nullptr;
    QCheckBox* mute_ = nullptr;
    QTimer* timer_ = nullptr;
};

} // namespace runval
