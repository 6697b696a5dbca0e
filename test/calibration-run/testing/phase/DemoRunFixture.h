#pragma once
// A run of a demo procedure started from the windows, up to its first test screen.
#include "../../run-flow/phase/RunFlowFixture.h"

#include "calibration-run/run-flow/forms/CalOpt1.h"
#include "calibration-run/run-flow/forms/SelProcForm.h"
#include "calibration-run/testing/phase/TestingPhase.h"

#include <QListWidget>
#include <QRadioButton>

namespace runflowtest {

class DemoRunFixture : public RunFlowTest {
protected:
    DemoRunFixture() : RunFlowTest(true) {}

    // The unit's entry screen completed, its procedure confirmed and the As Found section
    // chosen; the testing phase hands over to `after` (none: to the program's own end of run).
    // `customer`: typed into the entry screen's customer box when given.
    void startRun(const QString& unit, const QString& procedure, runval::AfterTesting* after,
                  const QString& customer = {}) {
        // The demo lab's standards as start-up reads them from its register.
        run.Roles.CalibratorModel = "DEMO";
        run.Roles.MeterModel = "DEMO";
        if (after)
            host->testing()->handOverTo(after);
        host->ShowStartScreen();
        lookUp("IDText", unit);
        ASSERT_NE(entry(), nullptr);
        child<QComboBox>(entry(), "CintervalBox")->setEditText("52");
        child<QComboBox>(entry(), "RoomTempCombo")->setEditText("21.5");
        if (!customer.isEmpty())
            child<QComboBox>(entry(), "CustNameCombo")->setEditText(customer);
        auto* type = child<QComboBox>(entry(), "CertTypeCombo");
        type->setCurrentIndex(0);
        emit type->activated(0); // as the engineer's choice of a standard certificate
        click(entry(), "ContBut");
        QListWidget* l = child<QListWidget>(flow().procedureList(), "QList");
        ASSERT_NE(l, nullptr);
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text().left(5).trimmed() == procedure)
                l->setCurrentRow(i);
        click(flow().procedureList(), "SERRESACCBUT");
        flush();
        ASSERT_NE(flow().calibrationOptions(), nullptr);
        child<QRadioButton>(flow().calibrationOptions(), "CalOption_0")->setChecked(true);
        click(flow().calibrationOptions(), "EntBut");
    }
    QWidget* screen() { return host->testing()->testScreen(); }
};

} // namespace runflowtest
