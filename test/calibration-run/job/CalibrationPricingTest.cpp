/*
 * Checks how the calibration of a run gets its price and where that price is stored. The stock
 * code kept for the procedure in the registry is looked up in the stock catalogue, the certificate
 * type decides which price applies, and the result goes to the unit's open job in Calibrations and
 * Additional Data. Without a code in the registry, control passes to PickingHooks, which works the
 * StockPicker in place of a user. The tests set up rows, paths, run.Setup and expected dialogs
 * first, then call price() and read the columns back.
 */
#include "calibration-run/job/CalibrationPricing.h"

#include "calibration-run/job/JobSheet.h"
#include "common/repositories/Connections.h"
#include "common/repositories/ResultsRepository.h"

#include "JobFixture.h"
#include "NumberLocales.h"

#include <gtest/gtest.h>

namespace jobtest {
namespace {

// Records the picker's preset and picks as told (nothing: closed without a choice).
struct PickingHooks : PricingHooks {
    QString pick; // a stock code of the chosen category, "" to cancel
    // Has to be the category that holds the code in pick, as only its items are searched.
    QString category = QStringLiteral("Calibration - Electrical");
    QString caption;
    // Starts at None, so a test that finds Standard or Accredited here knows the picker was opened
    // with it.
    PriceBasis preset = PriceBasis::None;
    // Counts the openings, which lets a test prove that a price was found without asking.
    int shown = 0;
    void pickStock(StockPicker& picker, const QString& shownCaption) override {
        ++shown;
        caption = shownCaption;
        // Read before anything is chosen, so it is the basis the pricing set and not a result of
        // the pick.
        preset = picker.basis();
        picker.chooseCategory(category);
        // An empty code stands for a user who closes the picker; select() must not be reached
        // then.
        if (pick.isEmpty()) {
            picker.cancel();
            return;
        }
        // The size is cast to int because the picker counts its rows in int, while the item list
        // is indexed with size_t.
        for (int r = 0; r < static_cast<int>(picker.items().size()); ++r)
            if (picker.items()[static_cast<size_t>(r)].code == pick)
                picker.setCurrent(r);
        picker.select();
    }
};

// Sets up a run of PROC1, certificate type B, on a unit with the open job J2. Tests change only
// what they are about.
class PricingTest : public JobTest {
protected:
    PricingTest() : JobTest(true) {}
    void SetUp() override {
        JobTest::SetUp();
        run.Setup.ProcName = QStringLiteral("PROC1");
        run.Setup.CertificateType = QStringLiteral("B");
        // The trailing blank is on purpose: the picker's caption is expected with a single space
        // after the manufacturer, so the name has to be trimmed.
        run.Setup.Unit.CurManufacturer = QStringLiteral("Demo Instruments ");
        run.Setup.Unit.CurDescription = QStringLiteral("Bench power supply");
        run.Setup.Unit.CurModelNo = QStringLiteral("PS-30");
        addJob(QStringLiteral("P0000002"), 1, QStringLiteral("J2"));
    }
    // Takes a QVariant so that a test can also store NULL, by passing an empty one. The registry
    // row for PROC1 has the procedure as "1", and TRIM lets it match with blanks around it.
    void setStockCode(const QVariant& code) {
        auto db = common::schema::openDatabase(lab.procedures(), common::schema::kRegistryFile);
        db.query(QStringLiteral("UPDATE INSTINFO SET [Stock Code] = :c WHERE TRIM(PROCEDURE) = '1'"))
            .bind(QStringLiteral("c"), code)
            .exec();
    }
    QVariant registryCode() {
        auto db = common::schema::openDatabase(lab.procedures(), common::schema::kRegistryFile);
        return db.scalar(QStringLiteral("SELECT [Stock Code] FROM INSTINFO WHERE TRIM(PROCEDURE) = '1'"));
    }
    // The field is put into the statement as it stands, so it can be a column or a whole SQL
    // expression. A NULL comes back as an empty string.
    QString job(const QString& field) {
        return results(QStringLiteral("SELECT %1 FROM Calibrations WHERE Inst_ID = 'P0000002'").arg(field))
            .toString();
    }
    QString details(const QString& field) {
        return results(
                   QStringLiteral("SELECT %1 FROM [Additional Data] WHERE Inst_ID = 'P0000002'").arg(field))
            .toString();
    }
    // Builds a new CalibrationPricing for each call. What a second call knows of the first can
    // come only from the databases, the run or the hooks, as with two separate runs.
    PricingOutcome price() { return CalibrationPricing(run, dialogs, hooks).price(); }
    PickingHooks hooks;
};

TEST_F(PricingTest, AccreditedPriceAndTheFastTurnaroundSurcharge) {
    setStockCode(QStringLiteral("CAL-DMM"));
    lab.execResults(QStringLiteral("UPDATE Calibrations SET Fast_Turnaround = 'Y'"));
    const PricingOutcome out = price();
    EXPECT_TRUE(out.priced);
    EXPECT_EQ(hooks.shown, 0);
    EXPECT_EQ(job(QStringLiteral("Cal_Cost")), QStringLiteral("125.00"));
    EXPECT_EQ(job(QStringLiteral("Parts_Used")), QStringLiteral("CAL-DMM"));
    EXPECT_EQ(job(QStringLiteral("ActualCustName")), QStringLiteral("Digital multimeter calibration"));
    EXPECT_EQ(job(QStringLiteral("Category")), QStringLiteral("Calibration - Electrical"));
    EXPECT_EQ(details(QStringLiteral(
                  "SCount_1 || '|' || SDesc_1 || '|' || SCode_1 || '|' || SCost_1 || '|' || SNom_1")),
              QStringLiteral("1|Digital multimeter calibration|CAL-DMM|125.00|4000"));
    // 15 percent from Surcharge.dat.
    EXPECT_EQ(
        details(QStringLiteral("SCount_3 || '|' || SDesc_3 || '|' || SCode_3 || '|' || SCost_3 || '|' || "
                               "SCat_3 || '|' || SNom_3")),
        QStringLiteral("1|Fast turnaround service (+15%)|FAST001|18.75|Service - Surcharges|4200"));
}

// Type A takes the standard price of the item and type B the accredited one. Types C and E are not
// priced, so the amount already on the job stays.
TEST_F(PricingTest, PriceByCertificateType) {
    setStockCode(QStringLiteral("CAL-DMM"));
    struct Case {
        const char* type;
        const char* calCost;
    };
    const Case cases[] = {{"A", "95.00"}, {"B", "125.00"}, {"C", "7.00"}, {"E", "7.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Puts back a known amount before each case. Without it the 125.00 of type B would still
        // be there for C, and an untouched price could not be told from a written one.
        lab.execResults(QStringLiteral("UPDATE Calibrations SET Cal_Cost = '7.00'"));
        run.Setup.CertificateType = QLatin1String(c.type);
        price();
        EXPECT_EQ(job(QStringLiteral("Cal_Cost")), QLatin1String(c.calCost));
    }
}

// The prices are stored in one form whatever the locale: a "." and two decimals.
TEST_F(PricingTest, PricesAreStoredInOneFormInEveryLocale) {
    setStockCode(QStringLiteral("CAL-DMM"));
    lab.execResults(QStringLiteral("UPDATE Calibrations SET Fast_Turnaround = 'Y'"));
    testsupport::ForEachNumberLocale([&](const QLocale&) {
        // Clears the price of the previous locale, so that an old "125.00" cannot pass for a new
        // one.
        lab.execResults(QStringLiteral("UPDATE Calibrations SET Cal_Cost = NULL"));
        EXPECT_TRUE(price().priced);
        EXPECT_EQ(job(QStringLiteral("Cal_Cost")), QStringLiteral("125.00"));
        EXPECT_EQ(details(QStringLiteral("SCost_1 || '|' || SCost_3")), QStringLiteral("125.00|18.75"));
    });
}

// The registry holds no code for the procedure at first, so the picker opens, and what is picked
// is written back for later runs. The second half empties the registry again and cancels, which
// must leave it NULL.
TEST_F(PricingTest, APickedItemIsKeptInTheRegistryAndNoChoiceStoresNull) {
    run.Setup.CertificateType = QStringLiteral("A");
    hooks.pick = QStringLiteral("CAL-PSU");
    price();
    EXPECT_EQ(hooks.shown, 1);
    // The basis offered follows the certificate type: Standard for A here, Accredited for B below.
    EXPECT_EQ(hooks.preset, PriceBasis::Standard);
    EXPECT_EQ(hooks.caption,
              QStringLiteral(
                  "Select a Product / Service [Instrument = Demo Instruments Bench power supply PS-30]"));
    EXPECT_EQ(registryCode().toString(), QStringLiteral("CAL-PSU"));
    EXPECT_EQ(job(QStringLiteral("Cal_Cost")), QStringLiteral("85.00"));
    price(); // the next run of the procedure: no picker
    EXPECT_EQ(hooks.shown, 1);

    // Without this the stored CAL-PSU would be found and the picker would not open a second time.
    setStockCode(QVariant());
    hooks.pick.clear();
    run.Setup.CertificateType = QStringLiteral("B");
    price();
    EXPECT_EQ(hooks.shown, 2);
    EXPECT_EQ(hooks.preset, PriceBasis::Accredited);
    EXPECT_TRUE(registryCode().isNull());
}

// A unit whose last row is a certificate has no job open: the item picked for it is priced on a
// job opened for the run, with the run's job number, which the job sheet of the run shows and
// the run's save completes; a later pricing of the run prices the same job.
TEST_F(PricingTest, AUnitWithoutAnOpenJobGetsOneAndWhatWasPickedIsOnItsJobSheet) {
    lab.execResults(QStringLiteral("UPDATE Calibrations SET Cert_No = 'C-1' WHERE Inst_ID = 'P0000002'"));
    run.Setup.Unit.CurJobNo = QStringLiteral("J3");
    run.Setup.CertificateType = QStringLiteral("A");
    hooks.pick = QStringLiteral("CAL-PSU");
    // Reads all rows of the unit in order, so an extra row would show up as well. IFNULL is needed
    // because joining a NULL would turn the whole line into NULL: an open job reads
    // "2||J3|85.00|CAL-PSU", with nothing between the first two bars.
    const auto rows = [this] {
        QStringList out;
        auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
        auto q =
            db.query(QStringLiteral("SELECT Cal_Ref || '|' || IFNULL(Cert_No, '') || '|' || Job_no || '|' || "
                                    "IFNULL(Cal_Cost, '') || '|' || IFNULL(Parts_Used, '') FROM Calibrations "
                                    "WHERE Inst_ID = 'P0000002' ORDER BY Cal_Ref"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    // The second round must find the job opened by the first. A third row would mean that each
    // pricing opens a job of its own.
    for (int pricing = 0; pricing < 2; ++pricing) {
        SCOPED_TRACE(pricing);
        EXPECT_TRUE(price().priced);
        EXPECT_EQ(rows(), (QStringList{"1|C-1|J2||", "2||J3|85.00|CAL-PSU"}));
    }
    // Still one opening after two pricings, as the pick was kept in the registry.
    EXPECT_EQ(hooks.shown, 1);
    EXPECT_EQ(
        results(QStringLiteral("SELECT SCode_1 || '|' || SCost_1 FROM [Additional Data] WHERE Inst_ID = "
                               "'P0000002' AND Cal_Ref = 2"))
            .toString(),
        QStringLiteral("CAL-PSU|85.00"));
    JobSheet sheet(run, dialogs, nullptr);
    sheet.activate();
    EXPECT_EQ(sheet.mode(), JobSheet::Mode::Run);
    EXPECT_EQ(sheet.calRef(), 2);
    EXPECT_EQ(sheet.lines().calCost(), QStringLiteral("85.00"));
    EXPECT_EQ(run.Ending.jobNo(run.Setup), QStringLiteral("J3"));

    // The certificate the run saves completes that job's row.
    common::repositories::Connections connections;
    // From here on this name hides the fixture's results() helper inside the test, so the last
    // check goes through rows().
    common::repositories::ResultsRepository results(connections, lab.certificates());
    common::repositories::CertificateSave save;
    save.kind = common::repositories::CertificateSave::Kind::KnownUnit;
    save.instId = QStringLiteral("P0000002");
    save.certNo = QStringLiteral("C-2");
    // Only the certificate number is saved. The job number, price and part in the row must come
    // through unchanged.
    save.calibration = {{QStringLiteral("Cert_No"), QStringLiteral("C-2")}};
    const auto saved = results.saveCertificate(save);
    // Stops the test on a failed save, because the result is dereferenced next.
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    // Still 2: the save filled in the open job and did not add a row 3.
    EXPECT_EQ(saved->calRef, 2);
    EXPECT_EQ(rows(), (QStringList{"1|C-1|J2||", "2|C-2|J3|85.00|CAL-PSU"}));
}

// Goes through the cases that end without a price, from an unknown code to a unit with no results.
// The first two give a message that names the procedure or the path; the last two pass in silence.
TEST_F(PricingTest, MissingCodeItemAndCatalogue) {
    setStockCode(QStringLiteral("NOPE"));
    dialogs.expectMessage(QStringLiteral("Stock Code Not Found"));
    price();
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("procedure PROC1.")));
    EXPECT_EQ(job(QStringLiteral("Parts_Used")), QString());

    run.Program.Paths.StockDbPath = lab.root() + QStringLiteral("/Gone/StockDB.mdb");
    dialogs.expectMessage(QStringLiteral("Stock Database Not Found"));
    price();
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("Gone/StockDB.mdb")));

    // A laboratory without a stock catalogue prices nothing and asks nothing.
    run.Program.Paths.StockDbPath.clear();
    price();
    // A unit new to the results database neither.
    run.Program.Paths.StockDbPath = lab.root() + QStringLiteral("/Stock/StockDB.mdb");
    run.Setup.RunKind = 0;
    price();
    // Covers all four pricings above: none of them falls back on the picker.
    EXPECT_EQ(hooks.shown, 0);
}

TEST_F(PricingTest, SurchargeAskedWhenTheFileHasNoneAndANonNumberRefused) {
    setStockCode(QStringLiteral("CAL-DMM"));
    // The small "y" counts as a fast turnaround just like "Y".
    lab.execResults(QStringLiteral("UPDATE Calibrations SET Fast_Turnaround = 'y'"));
    lab.removeFile(QStringLiteral("Certificates/Surcharge.dat"));
    // A missing file reads as 0, and that is what makes the pricing ask for the percentage.
    EXPECT_EQ(surchargePercent(lab.certificates()), 0);
    dialogs.expectInput(QStringLiteral("Set Surcharge Percentage"), QStringLiteral("ten"))
        .expectMessage(QStringLiteral("Set Surcharge Percentage"));
    price();
    // After the refused answer no surcharge line is written.
    EXPECT_EQ(details(QStringLiteral("SCode_3")), QString());
    // 20 percent of 125.00 is 25.00, and the percentage entered also appears in the line's
    // description.
    dialogs.expectInput(QStringLiteral("Set Surcharge Percentage"), QStringLiteral("20"));
    price();
    EXPECT_EQ(details(QStringLiteral("SDesc_3 || '|' || SCost_3")),
              QStringLiteral("Fast turnaround service (+20%)|25.00"));
}

} // namespace
} // namespace jobtest
