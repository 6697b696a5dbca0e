#pragma once
// What a driver did with a request, for its caller to act on: nothing to tell, a refusal
// (the output was not set and the test's data are invalid) or a notice (the request went
// on), each with the box the operator is shown, and the values of the current test the
// request worked out. A driver shows no box and writes nothing of the run: the screen or
// phase that asked shows the box through the dialog service and keeps the values.

#include "calibration-run/instruments/ports/OperatorBoxes.h"

#include <optional>
#include <QString>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace runval {

struct DriverOutcome {
    enum class Kind { Done, Refused, Notice };
    Kind kind = Kind::Done;
    // The box: title, text and icon exactly as the operator sees them.
    QString title;
    QString message;
    common::MsgIcon icon = common::MsgIcon::None;
    // What the driver found of the test's data: invalid (a refusal), valid again (an
    // earlier refusal no longer holds), or not judged.
    std::optional<bool> dataInvalid;
    // The test's nominal as the output read it, the coil turns it chose, and the seconds
    // the first reading waits longer (a high voltage coming on).
    std::optional<double> nominalNumber;
    std::optional<QString> nominalUnit;
    std::optional<int> coilTurns;
    float extraDelaySeconds = 0;
    // Boxes shown before the outcome's own, in order: what the driver met while it worked
    // the request out (a cold junction out of range).
    std::vector<DriverBox> notices;

    bool refused() const { return kind == Kind::Refused; }
    // Every box of the outcome in the order the operator sees them: the notices, then the
    // outcome's own.
    std::vector<DriverBox> boxes() const {
        std::vector<DriverBox> all = notices;
        if (kind != Kind::Done)
            all.push_back(DriverBox{title, message, icon});
        return all;
    }

    static DriverOutcome done() { return {}; }
    static DriverOutcome refusal(const QString& title, const QString& message,
                                 common::MsgIcon icon = common::MsgIcon::None) {
        DriverOutcome o = box(Kind::Refused, title, message, icon);
        o.dataInvalid = true;
        return o;
    }
    static DriverOutcome notice(const QString& title, const QString& message,
                                common::MsgIcon icon = common::MsgIcon::None) {
        return box(Kind::Notice, title, message, icon);
    }

private:
    static DriverOutcome box(Kind kind, const QString& title, const QString& message, common::MsgIcon icon) {
        DriverOutcome o;
        o.kind = kind;
        o.title = title;
        o.message = message;
        o.icon = icon;
        return o;
    }
};

// A driver's failure after it met boxes the operator is still to see (start-up's missing
// option file before a missing factor file): what() is the failure's reason, and the caller
// shows the notices before it reports the failure.
class DriverFailure : public std::runtime_error {
public:
    DriverFailure(const std::string& reason, std::vector<DriverBox> met)
        : std::runtime_error(reason), notices(std::move(met)) {}
    std::vector<DriverBox> notices;
};

} // namespace runval
