/*
 * Puts the laboratory's words on a test screen by joining the shared bindings with the screen's
 * own and applying them in one pass.
 */
#include "calibration-run/testing/screens-forms/ScreenLanguage.h"

#include "calibration-run/testing/screens-forms/TestListHeadings.h"

#include <vector>

namespace runval {

void ApplyScreenCaptions(QWidget* screen, const common::lang::LanguageTable& table,
                         std::initializer_list<common::gui::CaptionBinding> own) {
    std::vector<common::gui::CaptionBinding> bindings{
        {QStringLiteral("Fault"), QStringLiteral("FaultBut")},
        {QStringLiteral("Restart this test"), QStringLiteral("RepBut")},
        {QStringLiteral("Calibration Help"), QStringLiteral("CalBut")},
        {QStringLiteral("Next"), QStringLiteral("EntBut")},
        {QStringLiteral("FAILHIGH"), QStringLiteral("Label1")},
        {QStringLiteral("FAILLOW"), QStringLiteral("Label2")},
    };
    bindings.insert(bindings.end(), own.begin(), own.end());
    common::gui::applyCaptions(screen, table, bindings);
    // The headings are no plain caption: they set their own texts and refit their widths. They are
    // found by object name, and a screen without them is passed over.
    if (auto* headings = screen->findChild<TestListHeadings*>(QStringLiteral("TestListHeadings")))
        headings->applyCaptions(table);
}

} // namespace runval
