#pragma once
// Bramik's context on the demo laboratory, as start-up leaves it for an administrator, with
// scripted dialogs and a virtual clock.
#include "setup/app/MainForm.h"

#include "LabFixture.h"
#include "ScriptedDialogs.h"

#include "common/services/Clock.h"

#include <gtest/gtest.h>

namespace bramiktest {

struct DemoLabBramik {
    void prepare() {
        ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
        ctx.StartFolder = lab.programs();
        ctx.DataPath = lab.programs();
        ctx.ResultsPath = lab.certificates();
        ctx.ProcPath = lab.procedures();
        ctx.LanguagesFolder = lab.languages();
        ctx.dialogs = &dialogs;
        ctx.clock = &clock;
        ctx.session.CurrentUserLevel = common::users::kAdministrator;
    }

    testsupport::LabFixture lab;
    testsupport::ScriptedDialogs dialogs;
    common::VirtualClock clock;
    bramik::BramikContext ctx;
};

} // namespace bramiktest
