// The recalibration list that start-up shows after the login, through the main window's
// host on the demo lab, on fixed dates of the virtual clock.
#include "../../run-flow/phase/RunFlowFixture.h"

#include "calibration-run/uncertainty/forms/TraceForm.h"
#include "common/text/EngValue.h"
#include "Waits.h"

#include <QListWidget>

using namespace runflowtest;

namespace {

class TraceabilityAfterLogin : public RunFlowTest {
protected:
    // Dates the register as if the lab had been made on `made`.
    void dateRegister(const QDate& made) {
        auto db = common::schema::openDatabase(lab.programs(), common::schema::kSetupDatabaseFile);
        const auto set = [&](const char* slot, const QDate& date) {
            db.query(QStringLiteral("UPDATE TRACEABILITY SET CAL_DATE = '%1' WHERE INST_NO = '%2'")
                         .arg(date.toString(QStringLiteral("dd/MM/yy")), QString::fromLatin1(slot)))
                .exec();
        };
        set("01", made);
        set("02", made.addDays(-140));
        set("03", made.addDays(-28));
        set("10", made.addDays(14 - 7 * 52));
        set("11", made.addDays(-56));
    }
    // The lists of the window shown, empty when none was shown.
    QStringList shownDue() {
        QStringList due;
        const testsupport::ModalWatch watch(
            QStringLiteral("the traceability window"),
            [&](QWidget* form) {
                auto* list = form->findChild<QListWidget*>("OutCalList");
                for (int i = 0; i < list->count(); ++i)
                    due << list->item(i)->text();
                static_cast<TraceForm*>(form)->accept();
            },
            testsupport::modalOf<TraceForm>);
        host->ShowTraceabilityStatus();
        flush();
        return due;
    }
};

TEST_F(TraceabilityAfterLogin, TheNearlyDueResistorIsListedFromItsNoticeOn) {
    dateRegister(clock.now().date());
    const QStringList due = shownDue();
    ASSERT_EQ(due.size(), 1);
    // The due date in the locale's short form (the suite runs under several).
    EXPECT_EQ(due.front(), " 10 : Local  : DEMO Standard Resistor 100 Ohm : DEMO-RES10 : " +
                               common::text::ShortDate(QDate(2026, 3, 28)) + " : Recal");
    // Made a day later, its notice has not begun: no window.
    dateRegister(clock.now().date().addDays(1));
    EXPECT_TRUE(shownDue().isEmpty());
}

} // namespace
