#pragma once
// The unit lists that the procedure list SELPROC shows: every unit with a calibration
// (Show All Instruments), the units whose calibration is incomplete (Resume) and the units
// found by a repair search. Fixed-width lines in a fixed-pitch font; the chosen line gives
// the system ID back (the first 20 characters of a resume line, the last 20 of a repair line).

#include "common/repositories/ResultsRepository.h"

#include <memory>
#include <QString>
#include <QStringList>
#include <vector>

namespace common::repositories {
class Connections;
}

namespace runval {

// Resume line: 1-21 system ID, 22-35 job number, 36-56 manufacturer, 57-70 model (cut to
// 13 characters), 71-91 serial number; each field cut to its width so the columns stay.
QString resumeListLine(const common::repositories::ListedUnit& unit);
// Repair line: 1-21 job number, 22-42 manufacturer, 43-56 model (cut to 13), 57-77 serial
// number, 10 blanks, 88-107 system ID; the system ID stands beyond the visible width.
QString repairListLine(const common::repositories::ListedUnit& unit);

QStringList resumeListLines(const std::vector<common::repositories::ListedUnit>& units);
QStringList repairListLines(const std::vector<common::repositories::ListedUnit>& units);

// The resume lines of the units with calibrations (every unit, or the incomplete ones) read a
// page at a time, in Inst_ID order, so that a long list shows its first lines at once and
// fills the rest while it is used.
class ResumeListPages {
public:
    ResumeListPages(std::shared_ptr<common::repositories::Connections> databases, QString resultsPath,
                    bool incompleteOnly);
    // The lines of the next at most `count` units; empty once every unit is listed. A read
    // that fails ends the list: it throws DbError, and later calls return nothing.
    QStringList next(int count);
    bool finished() const { return finished_; }

private:
    std::shared_ptr<common::repositories::Connections> databases_;
    QString resultsPath_;
    bool incompleteOnly_;
    QString last_;
    bool finished_ = false;
};

// "Choose an instrument from the list" (kind 1) or "Select an Incomplete Calibration".
QString resumeListCaption(int listKind);
// `caption` + " -  n Match(es) found".
QString listCaptionWithCount(const QString& caption, int count);
// The same while the list is still being filled: " - still filling..." after the count.
QString fillingListCaption(const QString& caption, int count);
// The box of a unit list that could not be read (the repair search's, a page of a long list):
// "Runval has detected the following error :", two line breaks and `description`.
QString unitListErrorTitle();
QString unitListErrorText(const QString& description);

// The repair search's question when nothing matched `text` (search kinds 1 to 3), asking
// whether to list every unit; the box when no unit at all is found.
QString repairNotFoundQuestion(int searchKind, const QString& text);
QString repairTitle();
QString repairNoneFoundText();

} // namespace runval
