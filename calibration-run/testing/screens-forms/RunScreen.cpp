/*
 * Gives the run's screens their common window base and passes their key handling to a KeyGate. The
 * gate is made with the screen, and the methods for clock, sounds, settling and typed-ahead keys
 * simply forward to it.
 */
#include "calibration-run/testing/screens-forms/RunScreen.h"

#include "calibration-run/testing/screens-forms/KeyGate.h"

namespace runval {

// The switch has no default, so a compiler can warn of a kind without a name; a value outside the
// list gives an empty string.
const char* kindName(RunScreenKind kind) {
    switch (kind) {
    case RunScreenKind::Prompt:
        return "Prompt";
    case RunScreenKind::PicturePrompt:
        return "PicturePrompt";
    case RunScreenKind::CalibratorSourced:
        return "CalibratorSourced";
    case RunScreenKind::CalibratorReadFromMeter:
        return "CalibratorReadFromMeter";
    case RunScreenKind::Deviate:
        return "Deviate";
    case RunScreenKind::IncDec:
        return "IncDec";
    case RunScreenKind::MeterRead:
        return "MeterRead";
    case RunScreenKind::Value:
        return "Value";
    case RunScreenKind::YesNo:
        return "YesNo";
    case RunScreenKind::Scope:
        return "Scope";
    }
    return "";
}

RunScreen::RunScreen(const QString& objectName, QWidget* parent)
    : QWidget(parent, Qt::Window), gate_(new KeyGate(this, this)) {
    setObjectName(objectName);
    // The box is asked for at each use, not fixed here: during construction a derived screen's
    // typedReadingBox() could not be reached yet.
    gate_->setReadingBox([this] { return typedReadingBox(); });
}

RunScreen::~RunScreen() {
    delete gate_; // before the screen's own parts: it asks them of each key
}

void RunScreen::useKeyServices(const common::Clock& clock, common::SoundService* sounds) {
    gate_->useServices(clock, sounds);
}

bool RunScreen::settled() const {
    return gate_->settled();
}

void RunScreen::takeTypedAhead(const QKeyEvent& key) {
    gate_->takeTypedAhead(key);
}

void RunScreen::handKeysOnTo(std::function<void(const QKeyEvent&)> next) {
    gate_->setAfterClose(std::move(next));
}

} // namespace runval
