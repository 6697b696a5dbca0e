// Whether the procedure open for a run is made for the unit's model: the names compared as a
// person reads them, and a name either side leaves empty not counting.

#include "calibration-run/context/ProcedureModel.h"
#include "calibration-run/context/OpenedProcedure.h"
#include "calibration-run/context/RunSetup.h"

#include <gtest/gtest.h>

using namespace runval;

namespace {

RunSetup runOn(const QString& procMaker, const QString& procModel, const QString& unitMaker,
               const QString& unitModel) {
    RunSetup setup;
    setup.ProcName = QStringLiteral("PROC3");
    setup.Unit.CurInstId = QStringLiteral("P0000003");
    setup.Unit.CurManufacturer = unitMaker;
    setup.Unit.CurModelNo = unitModel;
    auto procedure = std::make_shared<OpenedProcedure>();
    common::repositories::InstrumentInformation header;
    header.MANUFACTURER = procMaker;
    header.MODEL_NUMBER = procModel;
    procedure->INSTRUMENT_INFORMATION = header;
    setup.ProcDb = procedure;
    return setup;
}

TEST(ProcedureModel, TheSameNamesAsAPersonReadsThemAreTheUnitsOwnModel) {
    const struct {
        const char *procMaker, *procModel, *unitMaker, *unitModel;
        bool another;
    } cases[] = {
        {"Demo Instruments", "CM-20", "Demo Instruments", "CM-20", false},
        {"Demo Instruments", "CM-20", " demo  INSTRUMENTS ", "cm-20  ", false}, // case and blanks
        {"Demo Instruments", "PS-30", "Demo Instruments", "CM-20", true},
        {"Other Make", "CM-20", "Demo Instruments", "CM-20", true},
        {"Demo Instruments", "CM-20", "", "CM-20", false},            // the unit names no maker
        {"", "", "Demo Instruments", "CM-20", false},                 // the procedure names neither
        {"Demo Instruments", "PS-30", "Demo Instruments", "", false}, // a new unit without a model
        {"Demo Instruments", "PS-30", "*", "*", false},               // the lookup's markers
        {"Demo Instruments", "CM-2", "Demo Instruments", "CM-20", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.procModel) + " / " + c.unitModel);
        const RunSetup setup = runOn(c.procMaker, c.procModel, c.unitMaker, c.unitModel);
        const auto other = procedureForAnotherModel(setup);
        EXPECT_EQ(other.has_value(), c.another);
        if (other) {
            EXPECT_EQ(other->procName, "PROC3");
            EXPECT_EQ(other->instId, "P0000003");
        }
    }
}

TEST(ProcedureModel, NothingIsComparedWithoutAnOpenProcedureOrBeforeTheUnitIsKnown) {
    RunSetup setup = runOn("Demo Instruments", "PS-30", "Demo Instruments", "CM-20");
    ASSERT_TRUE(procedureForAnotherModel(setup));
    setup.EntryMode = QStringLiteral("ProcSearch"); // the procedure chosen first: the unit takes its names
    EXPECT_FALSE(procedureForAnotherModel(setup));
    setup.EntryMode.clear();
    setup.ProcDb->INSTRUMENT_INFORMATION.reset();
    EXPECT_FALSE(procedureForAnotherModel(setup));
    setup.ProcDb.reset();
    EXPECT_FALSE(procedureForAnotherModel(setup));
}

} // namespace
