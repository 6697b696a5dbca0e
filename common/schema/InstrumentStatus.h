#pragma once
// The status letters of `Instruments.Status` in the results database.

#include <optional>
#include <QChar>
#include <QString>
#include <vector>

namespace common::schema {

struct InstrumentStatus {
    QChar letter;
    QString meaning;       // as the status screen lists it: "With customer", ...
    QString refusalReason; // why a calibration is refused under SCheck.dat; empty where it is allowed
                           // or where the refusal has its own message (J, M)
};

// The twenty letters A..T in order.
const std::vector<InstrumentStatus>& instrumentStatuses();
// The entry of a letter (any case); nullopt for any other text.
std::optional<InstrumentStatus> instrumentStatus(const QString& letter);

// The letter a run holds while none is chosen; stored as it is.
inline constexpr QChar kNoStatusLetter{u'*'};
// Letters that let a calibration start while SCheck.dat is present.
bool statusAllowsCalibration(const QString& letter);
// "Calibration Incomplete": a saved run offered by the resume list.
inline constexpr QChar kCalibrationIncomplete{u'J'};
inline constexpr QChar kAwaitingPaperwork{u'M'};

} // namespace common::schema
