#pragma once
// The scan of a legacy folder and the printed listing of its data sets. Both walk the data
// sets 1, 2, 3 ... while their header files exist, check each one's companion files (asking
// whether to use a data set without its comment file, skipping one without its test files)
// and offer every slot whose manufacturer does not mark it empty, under its list number
// N = (k - 1) x slots per file + i, so that a skipped data set or slot leaves a gap.

#include "common/canvas/PageCanvas.h"
#include "common/services/DialogService.h"
#include "procedure-editor/legacy-import/core/LegacyFiles.h"

#include <functional>
#include <QStringList>
#include <vector>

namespace stenrow::legacy {

// A slot offered by the scan: its list line and where it lies.
struct OfferedSlot {
    int number = 0; // the list number N
    int dataSet = 0;
    int slot = 0;
    QString line;
};

// The list line of slot `number` from its header record: " " + N cut to 4 + "¦ " + the
// description or kind word (20) + " : " + manufacturer (20) + " : " + model (10 or 8) + the
// kind's further columns.
QString listLine(Kind kind, int number, const Record& header);
// The printed entry: the list line, without the test count for the general kind.
QString listingEntry(Kind kind, int number, const Record& header);

enum class WalkPurpose { Scan, Listing };

struct WalkOutcome {
    enum class Kind {
        Done,    // every data set was walked
        NoFiles, // the folder holds no first header file
        Failed,  // the folder (or a file in it) could not be looked at: `message` says which
    };
    Kind kind = Kind::Done;
    QString message;
};

// Walks the data sets of `folder`, asking and telling through `dialogs` as the scan or the
// listing does, and calls `offer` for each offered slot in order. Shows no box for NoFiles
// or Failed: the caller does.
WalkOutcome walkDataSets(Kind kind, const Folder& folder, common::DialogService& dialogs, WalkPurpose purpose,
                         const std::function<void(const OfferedSlot&, const Record& header)>& offer);

// The box of a failed walk: "Stenrow has detected the following error :- " and the reason.
void showWalkError(common::DialogService& dialogs, const WalkOutcome& outcome);

struct ScanResult {
    WalkOutcome outcome;
    std::vector<OfferedSlot> offered;
    QStringList lines() const;
};

// ScanLegacyFolder: the list of the folder's legacy procedures of `kind`. A folder without
// the kind's first header file gives the kind's "No files present" warning; a folder that
// does not exist or cannot be read gives the error box. The boxes are shown here.
ScanResult ScanLegacyFolder(Kind kind, const QString& folderText, common::DialogService& dialogs);

// PrintLegacyList onto `canvas` (millimetres): the heading, then one entry per offered slot
// every 5 mm, 54 entries on the first page and 55 on every further one. False (after the
// error box) when the folder could not be read.
bool PrintLegacyList(Kind kind, const QString& folderText, common::DialogService& dialogs,
                     common::canvas::PageCanvas& canvas);

} // namespace stenrow::legacy
