// Two benches on one laboratory tree at once: automatic system IDs and the customer list.
#include "calibration-run/context/RunContext.h"
#include "calibration-run/run-flow/start/AutoSystemId.h"
#include "calibration-run/run-flow/start/CustomerList.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"

#include "ChildProcesses.h"
#include "LabFixture.h"
#include "RunPhases.h"
#include "ScriptedDialogs.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <set>

using namespace runval;

namespace {

// Each test gets its own laboratory tree. Two workers, or two list objects, then use the same
// files in it, and the result is read back from disk rather than from their memory.
class TwoBenches : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running against a tree that could not be set
    // up.
    void SetUp() override { ASSERT_TRUE(lab.ok()) << lab.error().toStdString(); }

    testsupport::LabFixture lab;
    const int iterations = testsupport::stressIterations(8);
};

// Covers taking an ID and registering it under contention. If two benches read the same last
// number, they would end up with one ID between them.
TEST_F(TwoBenches, AutomaticIdsAreNeverHandedOutTwice) {
    // Each bench takes an ID and registers its unit under it, as a run does.
    ASSERT_TRUE(testsupport::runInChildren(2, [&](int bench) {
        // Dialogs, run and ID source are made inside the worker, so the benches share nothing but
        // the files.
        testsupport::ScriptedDialogs dialogs;
        testsupport::RunPhases run;
        run.Program.Paths.ResultsPath = lab.certificates();
        AutoSystemId ids(run, dialogs);
        for (int k = 0; k < iterations; ++k) {
            // Failures travel back as the worker's return value: 1 when no ID was given, 2 when
            // the database refused the row.
            if (!ids.AssignAutoSystemID())
                return 1;
            try {
                auto db =
                    common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
                // Registering the unit makes its ID a taken one, which later searches for a free
                // ID have to skip. The serial tells which bench and round wrote the row.
                common::schema::insertRow(
                    db, common::schema::kInstrumentsTable,
                    {{QStringLiteral("Inst_ID"), run.Setup.Unit.CurInstId},
                     {QStringLiteral("Serial_No"), QStringLiteral("B%1-%2").arg(bench).arg(k)}});
            } catch (const common::db::DbError& e) {
                std::fprintf(stderr, "unit %s: %s\n", qPrintable(run.Setup.Unit.CurInstId),
                             qPrintable(e.message()));
                return 2;
            }
        }
        return 0;
    }));
    auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile,
                                           common::db::Database::Mode::ReadOnly);
    // insert() reports false in its second part when the ID is already present, which is how a
    // duplicate shows up.
    std::set<QString> ids;
    int benchUnits = 0;
    for (const auto& row : db.query("SELECT Inst_ID, Serial_No FROM Instruments").all()) {
        EXPECT_TRUE(ids.insert(row.text("Inst_ID")).second) << row.text("Inst_ID").toStdString();
        if (row.text("Serial_No").startsWith('B'))
            ++benchUnits;
    }
    // Distinct IDs alone would also hold if rows were missing, so the rows written by the benches
    // are counted too.
    EXPECT_EQ(benchUnits, 2 * iterations);
}

TEST_F(TwoBenches, NoCustomerIsLostWhenTwoProgramsAddOne) {
    ASSERT_TRUE(testsupport::runInChildren(2, [&](int bench) {
        testsupport::ScriptedDialogs dialogs;
        // Loaded once before the loop, so its copy grows stale while the other worker stores. Each
        // store has to add to what the file holds by then, or the other worker's names would be
        // overwritten.
        CustomerList list(lab.certificates());
        if (!list.load())
            return 1;
        // The list stays loaded while the other program adds its customers, as the entry
        // screen keeps it.
        for (int k = 0; k < iterations; ++k)
            if (list.store(QStringLiteral("Bench %1 customer %2").arg(bench).arg(k), {"Road", "", "", ""},
                           dialogs) != CustomerList::StoreResult::Added)
                return 2;
        return 0;
    }));
    // A fresh list object, so only what reached the file counts.
    CustomerList reread(lab.certificates());
    ASSERT_TRUE(reread.load());
    std::set<QString> names;
    for (const CustomerRecord& r : reread.records())
        names.insert(r.name());
    for (int bench = 0; bench < 2; ++bench)
        for (int k = 0; k < iterations; ++k)
            EXPECT_EQ(names.count(QStringLiteral("Bench %1 customer %2").arg(bench).arg(k)), 1U)
                << bench << " " << k;
}

// "mine" is loaded before "Other Co" exists and then updates a record. Writing back its own old
// copy would drop that customer.
TEST_F(TwoBenches, AnUpdateKeepsACustomerAddedSinceTheListWasLoaded) {
    testsupport::ScriptedDialogs dialogs;
    CustomerList mine(lab.certificates());
    ASSERT_TRUE(mine.load());
    ASSERT_EQ(mine.store("Zeta Ltd", {"1 Road", "", "", ""}, dialogs), CustomerList::StoreResult::Added);

    CustomerList other(lab.certificates());
    ASSERT_TRUE(other.load());
    ASSERT_EQ(other.store("Other Co", {"O1", "", "", ""}, dialogs), CustomerList::StoreResult::Added);

    // Storing a name that exists asks first, and only Yes leads to Updated.
    dialogs.expectMessage("Existing Customer Details Found", common::MsgAnswer::Yes);
    ASSERT_EQ(mine.store("Zeta Ltd", {"9 Street", "", "", ""}, dialogs), CustomerList::StoreResult::Updated);
    CustomerList reread(lab.certificates());
    ASSERT_TRUE(reread.load());
    // Equal counts show that the update also brought the other program's customer into this list's
    // memory.
    ASSERT_EQ(reread.CustomerCount(), mine.CustomerCount());
    ASSERT_TRUE(reread.firstNamed("Other Co"));
    EXPECT_EQ(reread.firstNamed("Zeta Ltd")->fields[3], "9 Street");
}

} // namespace
