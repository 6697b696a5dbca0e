#pragma once
// Bramik's traceability check: the register's standards whose entries are incomplete, and
// those due (or due within two weeks) for recalibration, in the window Runval shows after
// its login.

#include "common/services/DialogService.h"
#include "common/traceability/RecalibrationStatus.h"

class QWidget;

namespace bramik {

struct BramikContext;

// Reads the local register (and the shared one for its server-linked slots) on today's date;
// "No problems found." when both lists are empty, else TraceForm, modal. `printTarget`: where
// its Print List prints (the default printer unless it names one). Returns the lists.
common::traceability::StatusLists CheckTraceability(BramikContext& context, QWidget* parent,
                                                    const common::PrinterChoice& printTarget = {});

} // namespace bramik
