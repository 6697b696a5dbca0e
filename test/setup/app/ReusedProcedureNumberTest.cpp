// A procedure deleted in the editor and its number given to the next one made: the delete says
// which units keep the number, and the run program finds the unit's stored number naming another
// model's procedure and says so; a unit of the procedure's own model hears nothing.
#include "calibration-run/context/ProcedureModel.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/results/instruments/ResDbase.h"
#include "calibration-run/run-flow/procedure/ProcedureLoader.h"
#include "common/services/Clock.h"
#include "procedure-editor/library/core/LibraryOperations.h"
#include "procedure-editor/library/core/ProcedureUse.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include "LabFixture.h"
#include "ProcedureLibrary.h"
#include "RecordingProcessService.h"
#include "RecordingSoundService.h"
#include "ScriptedDialogs.h"
#include "StenrowLibrary.h"

#include <gtest/gtest.h>

namespace {

// Follows one unit through the deletion of its procedure and the reuse of that procedure's number
// by a copy of another model's. SetUp points the editor and the run program at the same lab
// folders, so what the editor deletes or copies is what unitsProcedure opens afterwards. The test
// asks unitsProcedure for a mismatch before and after the editor's work, and the editor's
// databases are closed before the program goes back to those files.
class ReusedProcedureNumber : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
        editor.StartFolder = lab.programs();
        editor.Paths.DataPath = lab.programs();
        editor.Paths.ResultsPath = lab.certificates();
        editor.Paths.ProcPath = lab.procedures();
        editor.dialogs = &dialogs;
        editor.clock = &clock;
        editor.processes = &processes;
        editor.sounds = &sounds;
        program.Paths.DataPath = lab.programs();
        program.Paths.ResultsPath = lab.certificates();
        program.Paths.ProcPath = lab.procedures();
    }
    // The run program's unit and the procedure its stored number names, opened.
    std::optional<runval::ProcedureModelMismatch> unitsProcedure(const QString& instId) {
        // Made anew in each call, so nothing loaded for one unit can reach the comparison for the
        // next. The loads fill it through run, and the comparison at the end reads it directly.
        runval::RunSetup setup;
        const runval::SetUpRun run{program, setup};
        runval::ResDbase units(run, dialogs);
        EXPECT_EQ(units.LoadInstrumentDetails(instId), runval::LookupOutcome::Found);
        // OpenProcedure takes no number, so the unit's details and then its procedure have to be
        // loaded first; the result is empty when the models agree.
        units.LoadInstrumentProcedure(instId);
        EXPECT_TRUE(runval::ProcedureLoader(run, dialogs).OpenProcedure());
        return runval::procedureForAnotherModel(setup);
    }

    testsupport::LabFixture lab{testsupport::LabFixture::Options{true, true}};
    testsupport::ScriptedDialogs dialogs;
    common::VirtualClock clock;
    testsupport::RecordingProcessService processes;
    testsupport::RecordingSoundService sounds;
    testsupport::RecordingEditorView view;
    stenrow::StenrowContext editor;
    runval::RunContext program;
};

TEST_F(ReusedProcedureNumber, ACopyTakingADeletedProceduresNumberIsAnotherModelsToTheUnitThatKeptIt) {
    EXPECT_FALSE(unitsProcedure("P0000003")) << "the clamp meter's own procedure";

    // The delete's question names the clamp meter that keeps number 3.
    const stenrow::ProcedureUse use = stenrow::unitsUsingProcedures(editor);
    EXPECT_TRUE(use.unknown.isEmpty()) << use.unknown.toStdString();
    EXPECT_TRUE(stenrow::procedureUseText(use, {3}, 17).contains(QStringLiteral("proc3   1 unit")));
    editor.Databases->closeAll();
    EXPECT_EQ(stenrow::DeleteProcedure(editor, view, stenrowtest::registryRow(lab.procedures(), 3)),
              stenrow::OperationEnd::Done);
    int copiedTo = 0;
    // Procedure 2, the power supply's, is the source. Deleting 3 left a gap, so the copy becomes 3
    // and not a number after the last one.
    EXPECT_EQ(stenrow::CopyProcedure(editor, view, stenrowtest::registryRow(lab.procedures(), 2), &copiedTo),
              stenrow::OperationEnd::Done);
    EXPECT_EQ(copiedTo, 3) << "the lowest free number";
    editor.Databases->closeAll();

    const auto other = unitsProcedure("P0000003");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->procName, "PROC3");
    EXPECT_EQ(other->procedure.model, "PS-30");
    EXPECT_EQ(other->procedure.description, "Copy of Bench power supply");
    EXPECT_EQ(other->unit.model, "CM-20");
    EXPECT_TRUE(
        runval::anotherModelText(*other, runval::ProcedureUse::Calibrate)
            .startsWith("Procedure PROC3 is for the Demo Instruments PS-30 (Copy of Bench power supply),\r"
                        "but instrument 'P0000003' is a Demo Instruments CM-20."));
    // The copy's source is still number 2 and still fits its own unit, so the mismatch follows the
    // reused number and not every unit touched by the copy.
    EXPECT_FALSE(unitsProcedure("P0000002")) << "the power supply's own procedure";
    dialogs.verify();
}

} // namespace
