#pragma once
// The run's standards register behind the loader's StandardServices. Kept apart from the
// loader's headers: the register reads the whole run context, the loader only its parts.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/sequencer/StandardChoice.h"
#include "calibration-run/uncertainty/standards/Standards.h"

namespace runval {

// The run's standards register behind the loader's interface.
class RegisterStandardServices : public StandardServices {
public:
    explicit RegisterStandardServices(TestRun& run) : register_(run) {}
    QString SelectStandard(int slot, bool makeCurrent) override {
        return register_.SelectStandard(slot, makeCurrent);
    }
    void LoadStandardAddress(int role) override { register_.LoadStandardAddress(role); }

private:
    StandardsRegister register_;
};

} // namespace runval
