#pragma once
// The archive of the system data with its information window: each step's text, the file in
// hand, the Retry/Cancel box of a failed step, and at the end either "Archive Successful." or
// the list of what was skipped.

class QWidget;

namespace bramik {

struct BramikContext;

// Archives the system data now; false when nothing of the setup database was archived.
bool RunSystemArchive(BramikContext& context, QWidget* parent);

} // namespace bramik
