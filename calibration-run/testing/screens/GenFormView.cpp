#include "calibration-run/testing/screens/GenFormView.h"

namespace runval {

void GenFormView::showNominal(const std::optional<ShownNominal>& shown) {
    if (!shown)
        return;
    // The test list's line of this screen's kinds starts again from the reading "0".
    if (shown->target == NominalTarget::GenFormNomBox)
        liveReading = QStringLiteral("0");
    nominalBox = shown->text;
}

} // namespace runval
