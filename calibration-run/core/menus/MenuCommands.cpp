/*
 * Turns a window kind into its form name by using the enum value as a table index.
 */
#include "calibration-run/core/menus/MenuCommands.h"

#include <iterator>

namespace runval {

QString windowName(WindowKind window) {
    static const char* const names[] = {"IDEntry", "PriorityForm", "EntryForm", "SELPROC",     "CalOpt1",
                                        "JobForm", "STATFORM",     "PmtScrn",   "BefTestScrn", "PicForm",
                                        "EndForm", "EndRun",       "SaveForm",  "SetCert"};
    // Checks only the count: names must follow WindowKind's order, and SetCert must stay last.
    static_assert(std::size(names) == static_cast<size_t>(WindowKind::SetCert) + 1);
    return QString::fromLatin1(names[static_cast<size_t>(window)]);
}

} // namespace runval
