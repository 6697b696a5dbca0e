#pragma once
// Automatic system IDs: the last one handed out is kept in characters 1-20 of AutoNum.Txt
// (one 60-character record in the certificates folder); the next is that ID counted up by
// one, keeping its letters and its width, skipping IDs the results database holds.

#include "calibration-run/context/RunSetup.h"

#include <QString>

namespace common {
class DialogService;
}

namespace runval {

struct AlphaNumericParts {
    QString prefix, digits, suffix;
    bool operator==(const AlphaNumericParts&) const = default;
};

// Prefix (up to the first digit), digits (first to last digit) and suffix; a text without
// digits gives three empty parts.
AlphaNumericParts SplitAlphaNumeric(const QString& text);
// The successor of an ID: digits + 1 padded to their width, one wider on a run-over.
QString NextAlphaNumeric(const QString& last);

inline constexpr int kAutoNumRecordLength = 60;
inline constexpr int kAutoNumIdWidth = 20;
inline const QString kAutoNumFile = QStringLiteral("AutoNum.Txt");
inline const QString kDefaultLastAutoId = QStringLiteral("P0000000");

class AutoSystemId {
public:
    AutoSystemId(SetUpRun run, common::DialogService& dialogs);

    // CurInstId = the successor of the last automatic ID (the database is not consulted),
    // AutoIdUsed set and RunKind 0. False (with the box shown) when the file cannot be read.
    bool NextAutoSystemID();
    // Takes the first successor that no unit has, writing each candidate into AutoNum.Txt at
    // once, all under the numbering file's lock (common::files::FileLock on AutoNum.Txt, the
    // lock every writer of the file takes), so that two benches never get the same ID. False when no ID could
    // be assigned (the user has been told); AutoIdUsed is set only when an ID was assigned and written.
    bool AssignAutoSystemID();

    QString autoNumPath() const;

private:
    bool writeId(const QString& id);

    SetUpRun run_;
    common::DialogService& dialogs_;
};

} // namespace runval
