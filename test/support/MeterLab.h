#pragma once
// A laboratory for the multimeter and process-calibrator builds: the wizard lab and a page
// whose rows are filled by the entries of their lists.

#include "procedure-editor/wizards/core/MeterWizard.h"
#include "WizardLab.h"

namespace stenrowtest {

class MeterLab : public WizardLab {
public:
    void SetUp() override {
        WizardLab::SetUp();
        page().entries = {false, "Fluke", "87V", "1.00", true};
        page().Activate();
    }
    virtual stenrow::wizards::MeterWizard& page() = 0;

    // The row's LOW and HIGH lists set to the entries named.
    void choose(stenrow::wizards::MeterRowId row, const QString& low, const QString& high) {
        auto& r = page().choices.row(row);
        r.low = static_cast<int>(r.ranges.indexOf(low));
        r.high = static_cast<int>(r.ranges.indexOf(high));
        ASSERT_GT(r.low, 0) << low.toStdString();
        ASSERT_GT(r.high, 0) << high.toStdString();
    }
    void accuracy(stenrow::wizards::MeterRowId row, const QString& read, const QString& rng,
                  const QString& cnt = {}) {
        auto& r = page().choices.row(row);
        r.read = read;
        r.rng = rng;
        r.cnt = cnt;
    }
    stenrow::wizards::WizardBuildOutcome build(common::MsgAnswer another = common::MsgAnswer::No) {
        dialogs.expectMessage("Auto create another procedure?", another);
        return stenrow::wizards::RunWizardBuild(ctx, page(), view);
    }
    // The page's validation box; empty when the build went on.
    QString refusal() {
        dialogs.expectMessage("The following information is missing / incorrect");
        const auto out = stenrow::wizards::RunWizardBuild(ctx, page(), view);
        EXPECT_EQ(out.end, stenrow::wizards::BuildEnd::Invalid);
        return out.end == stenrow::wizards::BuildEnd::Invalid ? dialogs.last().text : QString();
    }
};

} // namespace stenrowtest
