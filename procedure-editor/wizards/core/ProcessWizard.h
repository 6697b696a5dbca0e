#pragma once
// The process calibrator's page without its window: the multimeter page (MeterWizard.h) with
// the DC voltage and DC current source rows (DCVS, DCIS), whose tests ("3") the laboratory's
// meter reads back, and the choice of that meter: the workstation (CTypeOpt(1), whose routing
// commands each test carries in Pre_Com) or a DMM (CTypeOpt(0)).

#include "procedure-editor/wizards/core/MeterWizard.h"

namespace stenrow::wizards {

class ProcessWizard : public MeterWizard {
public:
    ProcessWizard() : MeterWizard(true) {}

    // Appends the tests of one section, the sources included.
    void CreatePCTest(WizardRecords& records, const WizardTexts& texts, const QString& code,
                      const QString& digit) {
        CreateMeterTest(records, texts, code, digit);
    }
};

} // namespace stenrow::wizards
