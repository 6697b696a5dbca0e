/*
 * Shows an uncertainty window filled from a calculated budget, then a traceability window filled
 * from hand-written status lists, and captures the whole screen to a PNG under /tmp for each. The
 * pictures are not compared with anything; they are there to be looked at.
 */
#include "calibration-run/uncertainty/forms/UncCalcForm.h"
#include "calibration-run/uncertainty/forms/TraceForm.h"
#include "../budget/BudgetLab.h"
#include "RecordingProcessService.h"
#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
using namespace runval;
namespace {
class ZzShot : public budgettest::BudgetLab {};
TEST_F(ZzShot, Shot) {
    setTemplate({{"Reference A", "EI23", "2.0"}, {"Thermal EMFs of the connecting leads and plugs", "500uV", "1.0"}, {"Leads/Clips", "1mV", "Ö3"}, {"Bad", "EI99", "1.0"}});
    dialogs.expectMessage("Reference Not Found");
    testsupport::RecordingProcessService processes;
    auto calc = calculator();
    UncCalcContext c; c.dialogs = &dialogs; c.processes = &processes;
    UncCalcForm form(c, {});
    form.fill(calc.CalcTestUncertainty(budgettest::testOf("2", "1", "10.000V"), 10.0, "2.0mV"));
    form.show();
    // Runs the event loop for 800 ms so that the window is mapped and painted before the capture.
    QTest::qWait(800);
    QProcess::execute("import", {"-window", "root", "/tmp/i28b-unc.png"});
    // Hidden first, since the next capture takes the whole screen again.
    form.hide();
    common::traceability::StatusLists lists;
    lists.incomplete = {" 05 : Local  : Meter without serial           :            : 01/01/2027 : Edit"};
    lists.due = {" 10 : Local  : DEMO Standard Resistor 100 Ohm : DEMO-RES-0 : 28/03/2026 : Recal",
                 " 11 : Server : Shared shunt                   : SH-1       : 20/03/2026 : Recal"};
    TraceForm t(lists, common::lang::LanguageTable(), {});
    t.show();
    QTest::qWait(800);
    QProcess::execute("import", {"-window", "root", "/tmp/i28b-trace.png"});
}
}
