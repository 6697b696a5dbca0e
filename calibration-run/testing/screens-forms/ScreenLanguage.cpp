#include "calibration-run/testing/screens-forms/ScreenLanguage.h"

#include "calibration-run/testing/screens-forms/TestListHeadings.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"

#include <vector>

namespace runval {

void ApplyScreenCaptions(QWidget* screen, const ScreenCaptions& words,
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
    common::gui::applyCaptions(screen, words.table(), bindings);
    if (auto* headings = screen->findChild<TestListHeadings*>(QStringLiteral("TestListHeadings")))
        headings->applyCaptions(words.table());
}

} // namespace runval
