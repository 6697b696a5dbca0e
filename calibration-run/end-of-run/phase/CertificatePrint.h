#pragma once
// The print after a save: the certificate just saved, printed by the certificate utility's
// print dialog and pages with this program's differences, with its label; the pages report
// their progress on the main window.

#include <functional>

namespace tolmere {
class PrintCertForm;
} // namespace tolmere

namespace runval {

struct EndOfRunBasics;
struct PrintHandOver;

// Shows the print dialog for `handOver` (modally, or through `runDialog` when given);
// `basics` must carry the dialog service.
void printSavedCertificate(const EndOfRunBasics& basics, const PrintHandOver& handOver,
                           const std::function<void(tolmere::PrintCertForm&)>& runDialog);

} // namespace runval
