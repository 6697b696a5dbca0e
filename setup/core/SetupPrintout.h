#pragma once
// The print-out of the laboratory's setup: the settings of INITIALIZE and the whole register
// of standards, each slot marked local ("[L]") or server-linked ("[S]"), laid out in
// millimetres on a page canvas (a printer, a PDF file or a recording canvas in tests).

#include "common/repositories/Connections.h"

#include <functional>
#include <QString>

namespace common::canvas {
class PageCanvas;
}

namespace bramik {

struct PrintoutProgress {
    std::function<void(int)> progress;          // the main window's progress bar
    std::function<void(const QString&)> status; // its status text
};

// Draws the print-out. `serverFolder` holds the shared register (empty: none); a
// server-linked slot prints that register's row of the same number. A part that cannot be
// read prints nothing and the rest goes on.
void PrintSetupInfo(common::repositories::Connections& connections, const QString& localFolder,
                    const QString& serverFolder, common::canvas::PageCanvas& canvas,
                    const PrintoutProgress& progress = {});

} // namespace bramik
