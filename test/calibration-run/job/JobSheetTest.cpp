/*
 * Checks the job sheet at two levels. The JobSheetRules tests call the free functions and JobLines
 * directly, with no lab behind them. The JobTest tests put Calibrations rows into the demo lab,
 * build a JobSheet on the shared run context, activate it, change it and then read the results
 * database or the recorded process calls. A job row has to be in place before activate(), because
 * that call picks the job and the mode. A message box is announced to the scripted dialogs before
 * the call that shows it.
 */
#include "calibration-run/job/JobSheet.h"

#include "JobFixture.h"
#include "NumberLocales.h"
#include "TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

namespace jobtest {
namespace {

using common::repositories::StockItem;
using common::repositories::StockType;
using testsupport::TypedIn;

// A total is text with two decimals that may take up ten characters. One that needs more is
// replaced by ten # signs, not cut, so a shortened amount can't be mistaken for a real one.
TEST(JobSheetRules, TotalsAsStoredWithTheirOverflowText) {
    struct Case {
        double value;
        const char* text;
    };
    // 1234567.50 fills the ten characters exactly, while 12345678.50 needs eleven and overflows.
    // The double nearest to 0.005 lies slightly above it, so 0.01 is the right rounding here and
    // the case says nothing about exact ties.
    const Case cases[] = {
        {0, "0.00"}, {24.75, "24.75"}, {1234567.5, "1234567.50"}, {12345678.5, "##########"}, {0.005, "0.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(formatJobTotal(c.value), QLatin1String(c.text));
    }
}

// An empty or blank box counts as 0, whereas text that isn't a number gives no value at all.
// Callers need that difference to accept an emptied box and still refuse a typing error.
TEST(JobSheetRules, NumbersOfTheBoxes) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // The text has to be a number as a whole: "12abc" isn't read as 12, nor "1.2.3" as 1.2. A
    // minus sign is accepted at this level, and what a negative quantity does is left to JobLines.
    const Case cases[] = {{"", 0.0},
                          {"  ", 0.0},
                          {"3", 3.0},
                          {"10.5", 10.5},
                          {"-2", -2.0},
                          {"abc", std::nullopt},
                          {"12abc", std::nullopt},
                          {"1.2.3", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(jobNumber(QLatin1String(c.text), QLocale::c()), c.value);
    }
    // The locale passed in decides what the comma means. 1.25 has an exact binary form, so
    // comparing for equality is sound.
    EXPECT_EQ(jobNumber(QStringLiteral("1,25"), QLocale(QLocale::German)), 1.25);
}

// Quantities and prices typed in the locale's form (its decimal sign, its grouping) are stored
// with "." and give totals stored with "." in every locale: a bench in another locale reads the
// same amounts from the job's rows.
TEST(JobSheetRules, TypedAmountsAreStoredAndTotalledInOneForm) {
    testsupport::ScriptedDialogs dialogs;
    JobLines lines(dialogs);
    // This is the default locale of the process, so the typed texts are built from it while the
    // expected stored texts are fixed. The test can therefore run unchanged under different
    // locales.
    const QLocale locale;
    const QString group = locale.groupSeparator();
    struct Case {
        int line;
        QString quantity, price;
        const char* storedQuantity;
        const char* storedPrice;
    };
    const Case cases[] = {
        {1, "2", TypedIn(locale, "10.5"), "2", "10.5"},
        {2, TypedIn(locale, "1.5"), TypedIn(locale, "1.25"), "1.5", "1.25"},
        {3, "1", "1" + group + TypedIn(locale, "234.50"), "1", "1234.50"},
        {11, "1", "125", "1", "125"},
        {12, "2", " 60.00 ", "2", "60.00"}, // "." is read in every locale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(lines.setQuantity(c.line, c.quantity));
        ASSERT_TRUE(lines.setPrice(c.line, c.price));
        EXPECT_EQ(lines.line(c.line).quantity, QLatin1String(c.storedQuantity));
        EXPECT_EQ(lines.line(c.line).price, QLatin1String(c.storedPrice));
    }
    // The exact sum is 1257.375, which is rounded to two decimals when it becomes text.
    EXPECT_EQ(lines.partsCost(), "1257.38"); // 21 + 1.875 + 1234.5
    EXPECT_EQ(lines.calCost(), "125.00");
    EXPECT_EQ(lines.repairCost(), "120.00");
    // Converting a text already in the stored form must leave it unchanged, or amounts would shift
    // each time a row is read and written again.
    EXPECT_EQ(storedJobNumber(lines.partsCost()), lines.partsCost()) << "a stored total reads back";
    EXPECT_EQ(jobNumber(lines.partsCost()), 1257.38);
    // In English the comma is the group sign, yet two digits after it can't be a thousands group,
    // so here it has to be read as the decimal sign. "1,000" in the next test is the opposite
    // case.
    EXPECT_EQ(jobNumber("1257,38"), 1257.38) << "a total an earlier version stored with a comma";
}

// A price or quantity typed with the locale's group sign alone ("1,000" in English, "1.000" in
// German, "1 000" in French) is the thousand the locale writes, as in every box where a person
// types a number; a text that is no number of the locale is refused naming it.
TEST(JobSheetRules, ALoneGroupSignIsTheLocalesThousand) {
    testsupport::ScriptedDialogs dialogs;
    JobLines lines(dialogs);
    const QLocale locale;
    // The total shows which reading was used: 1000 x 2 + 1 x 1000 gives 3000.00, while taking the
    // sign for a decimal one would give 1 x 2 + 1 x 1 = 3.00.
    const QString thousand = QStringLiteral("1") + locale.groupSeparator() + QStringLiteral("000");
    ASSERT_TRUE(lines.setQuantity(1, thousand));
    ASSERT_TRUE(lines.setPrice(1, QStringLiteral("2")));
    EXPECT_EQ(lines.line(1).quantity, "1000");
    ASSERT_TRUE(lines.setQuantity(2, QStringLiteral("1")));
    ASSERT_TRUE(lines.setPrice(2, thousand));
    EXPECT_EQ(lines.line(2).price, "1000");
    EXPECT_EQ(lines.partsCost(), "3000.00");
    // Another locale's grouping, digits of another script.
    for (const QString& refused :
         {QStringLiteral("1'000.5"), QStringLiteral("21.521.5"), QStringLiteral("\u0661\u0660")}) {
        // "21.521.5" fits neither reading of the point: as a decimal sign it occurs twice, and as
        // a group sign it leaves a last group of one digit. The box must quote the text as typed,
        // so the user sees what was refused.
        SCOPED_TRACE(refused.toStdString());
        dialogs.expectMessage(QStringLiteral("Price Not Valid"));
        EXPECT_FALSE(lines.setPrice(3, refused));
        dialogs.verify();
        EXPECT_TRUE(dialogs.last().text.contains(refused));
    }
    EXPECT_EQ(lines.partsCost(), "3000.00");
}

TEST(JobSheetRules, LineFieldsAndStockTypesByLine) {
    EXPECT_EQ(jobLineField(1, QStringLiteral("Count")), QStringLiteral("PCount_1"));
    EXPECT_EQ(jobLineField(10, QStringLiteral("Cost")), QStringLiteral("PCost_10"));
    EXPECT_EQ(jobLineField(11, QStringLiteral("Cost")), QStringLiteral("SCost_1"));
    EXPECT_EQ(jobLineField(15, QStringLiteral("Nom")), QStringLiteral("SNom_5"));
    EXPECT_EQ(JobLines::stockTypeFor(1), StockType::SparePart);
    EXPECT_EQ(JobLines::stockTypeFor(10), StockType::SparePart);
    EXPECT_EQ(JobLines::stockTypeFor(11), StockType::Calibration);
    EXPECT_EQ(JobLines::stockTypeFor(12), StockType::Repair);
    EXPECT_EQ(JobLines::stockTypeFor(13), StockType::AllServices);
    EXPECT_EQ(JobLines::stockTypeFor(15), StockType::AllServices);
}

// The job number names the quote. Without one, the unit and its Cal_Ref do, joined by a hyphen, so
// two jobs of one unit still get different files.
TEST(JobSheetRules, QuoteNamesStayInsideTheirFolder) {
    EXPECT_EQ(quoteFileName(QStringLiteral("J1234"), QStringLiteral("P0000002"), 3),
              QStringLiteral("Quote J1234.doc"));
    EXPECT_EQ(quoteFileName(QString(), QStringLiteral("P0000002"), 3),
              QStringLiteral("Quote P0000002-3.doc"));
    // Each slash, backslash and colon becomes one underscore. The dots may stay, because without a
    // separator they no longer name a parent folder.
    EXPECT_EQ(quoteFileName(QStringLiteral("../x"), QStringLiteral("P1"), 1),
              QStringLiteral("Quote .._x.doc"));
    EXPECT_EQ(quoteFileName(QStringLiteral("a/b\\c:d"), QStringLiteral("P1"), 1),
              QStringLiteral("Quote a_b_c_d.doc"));
}

// The certificates path decides the place: its own Quotes subfolder, the one in the reports
// folder, or none. The last two cases differ in one folder name alone. An empty result means there
// is no quotes folder, which openQuote() must report instead of building a path from it. The
// reports folder comes with a closing slash, which must not be doubled.
TEST(JobSheetRules, QuotesFolderByTheCertificatesPath) {
    EXPECT_EQ(quotesFolder(QStringLiteral("/labs/Quillane/Certificates"), QStringLiteral("/labs/Reports/")),
              QStringLiteral("/labs/Quillane/Certificates/Quotes"));
    EXPECT_EQ(
        quotesFolder(QStringLiteral("/srv/RUNVAL/Certificates"), QStringLiteral("/srv/RUNVAL/Reports/")),
        QStringLiteral("/srv/RUNVAL/Reports/Quotes"));
    EXPECT_EQ(quotesFolder(QStringLiteral("/srv/lab/Certificates"), QStringLiteral("/srv/lab/Reports/")),
              QString());
}

// Reading a missing list has a side effect: the file is created and the list comes back empty, so
// an editor opened on it later finds a file.
TEST(JobSheetRules, ListFilesAreMadeWhenMissingAndReadAsItems) {
    testsupport::TempDir dir;
    EXPECT_EQ(readListFile(dir.path(), QStringLiteral("Parts.txt")), QStringList());
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/Parts.txt")));
    // Commas and line ends both separate items, but a comma inside quotes belongs to its item, so
    // these two lines give three items. The closing line end adds no empty one. The file is then
    // asked for as "parts.TXT", so the name must be matched without regard to case even where the
    // file system distinguishes it.
    common::files::writeAtomically(dir.path() + QStringLiteral("/Parts.txt"),
                                   "Fuse 1A, \"Lead, red\"\r\nBattery\r\n");
    EXPECT_EQ(
        readListFile(dir.path(), QStringLiteral("parts.TXT")),
        (QStringList{QStringLiteral("Fuse 1A"), QStringLiteral("Lead, red"), QStringLiteral("Battery")}));
}

// ---------------------------------------------------------------- modes and rows

TEST_F(JobTest, ModesByRunKindAndTheLastRow) {
    // Units 1 and 3 have a certificate on their row and unit 2 has none, which is what separates
    // the cases below.
    addJob(QStringLiteral("P0000001"), 1, QStringLiteral("J100"), QStringLiteral("C-0001"));
    addJob(QStringLiteral("P0000002"), 1, QStringLiteral("J200"));
    addJob(QStringLiteral("P0000003"), 1, QStringLiteral("J300"), QStringLiteral("C-0003"));
    struct Case {
        int runKind;
        const char* unit;
        const char* certNo;
        JobSheet::Mode mode;
        const char* jobNo;
    };
    // Run kind 0 stays with the comments even though unit 2 has an open job. Kind 1 takes the
    // unit's last row and runs while that row has no certificate number. Kind 2 finds the row by
    // certificate number, ignoring case ("c-0003" finds C-0003), and an unknown number leaves
    // comments only.
    const Case cases[] = {
        {0, "P0000002", "", JobSheet::Mode::CommentsOnly, ""},
        {1, "P0000001", "", JobSheet::Mode::CommentsOnly, ""}, // last row has its certificate
        {1, "P0000002", "", JobSheet::Mode::Run, "J200"},
        {2, "P0000003", "c-0003", JobSheet::Mode::Run, "J300"},
        {2, "P0000003", "C-9999", JobSheet::Mode::CommentsOnly, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.runKind << " " << c.unit);
        run.Setup.RunKind = c.runKind;
        run.Setup.Unit.CurInstId = QLatin1String(c.unit);
        run.Setup.Unit.CurCertNo = QLatin1String(c.certNo);
        // The run context lives through all the cases, so both places that can hold a job number
        // are emptied first. Otherwise the last case, which expects none, could still see J300
        // from the one before.
        run.Setup.Unit.CurJobNo.clear();
        run.Ending.JobNo.reset();
        JobSheet sheet(run, dialogs, &processes);
        sheet.activate();
        EXPECT_EQ(sheet.mode(), c.mode);
        EXPECT_EQ(run.Ending.jobNo(run.Setup), QLatin1String(c.jobNo));
    }
}

// Converting a double outside the range of an int is undefined in C++, so the value has to be
// checked before it becomes a Cal_Ref. The sheet then names the field and the unit in a box, keeps
// Cal_Ref 0 and offers no job to edit.
TEST_F(JobTest, AJobWhoseCalRefNoWholeNumberCanHoldKeepsTheSheetToItsComments) {
    // The engine keeps no infinite or not-a-number value readable as one: huge values stand
    // for every number no whole number can hold.
    for (const char* calRef : {"1e30", "-1e30", "99999999999999999999"}) {
        SCOPED_TRACE(calRef);
        // Each value must be the unit's last row, so the row from the previous pass is removed
        // first.
        lab.execResults(QStringLiteral("DELETE FROM Calibrations WHERE Inst_ID = 'P0000002'"));
        // addJob() takes the Cal_Ref as an int and couldn't carry these values, so they go into
        // the SQL text as literals. The twenty-digit one is about 1e20, beyond the 64-bit limit of
        // about 9.2e18.
        lab.execResults(
            QStringLiteral(
                "INSERT INTO Calibrations (Inst_ID, Cal_Ref, Job_no) VALUES ('P0000002', %1, 'J9')")
                .arg(calRef));
        JobSheet sheet(run, dialogs, &processes);
        dialogs.expectMessage(QStringLiteral("Error Detected"));
        sheet.activate();
        EXPECT_TRUE(dialogs.last().text.contains(
            QStringLiteral("The field Cal_Ref of the calibration record of unit P0000002 holds")))
            << dialogs.last().text.toStdString();
        EXPECT_EQ(sheet.mode(), JobSheet::Mode::CommentsOnly);
        EXPECT_EQ(sheet.calRef(), 0);
    }
}

TEST_F(JobTest, DetailsOfTheJobItselfNeverAnEarlierCertificatesRow) {
    // The unit's earlier certificate (Cal_Ref 1) keeps its details; the new job (Cal_Ref 2)
    // has none yet.
    addJob(QStringLiteral("P0000002"), 1, QStringLiteral("J1"), QStringLiteral("C-1"));
    addDetails(QStringLiteral("P0000002"), 1, QStringLiteral("JobMemo"), QStringLiteral("Report of job 1"));
    addJob(QStringLiteral("P0000002"), 2, QStringLiteral("J2"));
    JobSheet sheet(run, dialogs, &processes);
    sheet.activate();
    ASSERT_EQ(sheet.mode(), JobSheet::Mode::Run);
    EXPECT_EQ(sheet.calRef(), 2);
    // Details belong to a unit and a Cal_Ref together. Looking them up by unit alone would show
    // job 1's report here, and saving would then write over it.
    EXPECT_FALSE(sheet.hasDetailsRow());
    EXPECT_EQ(sheet.report, QString());
    sheet.report = QStringLiteral("Report of job 2");
    ASSERT_TRUE(sheet.lines().setQuantity(1, QStringLiteral("2")));
    sheet.lines().setDescription(1, QStringLiteral("Fuse 1 A"));
    ASSERT_TRUE(sheet.save());
    EXPECT_EQ(results("SELECT JobMemo FROM [Additional Data] WHERE Cal_Ref = 1").toString(),
              QStringLiteral("Report of job 1"));
    EXPECT_EQ(results("SELECT JobMemo FROM [Additional Data] WHERE Cal_Ref = 2").toString(),
              QStringLiteral("Report of job 2"));
    EXPECT_EQ(results("SELECT PDesc_1 FROM [Additional Data] WHERE Cal_Ref = 2").toString(),
              QStringLiteral("Fuse 1 A"));
    // Two rows mean that save() inserted one for the new job and neither reused nor duplicated the
    // old one.
    EXPECT_EQ(results("SELECT count(*) FROM [Additional Data]").toInt(), 2);

    // A second sheet has nothing in memory, so what it shows was read from the database.
    JobSheet again(run, dialogs, &processes);
    again.activate();
    EXPECT_TRUE(again.hasDetailsRow());
    EXPECT_EQ(again.lines().line(1).quantity, QStringLiteral("2"));
    EXPECT_EQ(again.report, QStringLiteral("Report of job 2"));
}

TEST_F(JobTest, LineRulesAndTotals) {
    addJob(QStringLiteral("P0000002"), 1, QStringLiteral("J2"));
    JobSheet sheet(run, dialogs, &processes);
    sheet.activate();
    // The expected totals are 2 x 10.5 + 3 x 1.25 = 24.75 for parts, 1 x 125 for the calibration
    // and 2 x 60 for the repair.
    ASSERT_TRUE(sheet.lines().setQuantity(1, QStringLiteral("2")));
    ASSERT_TRUE(sheet.lines().setPrice(1, QStringLiteral("10.5")));
    ASSERT_TRUE(sheet.lines().setQuantity(2, QStringLiteral("3")));
    ASSERT_TRUE(sheet.lines().setPrice(2, QStringLiteral("1.25")));
    ASSERT_TRUE(sheet.lines().setQuantity(11, QStringLiteral("1")));
    ASSERT_TRUE(sheet.lines().setPrice(11, QStringLiteral("125")));
    ASSERT_TRUE(sheet.lines().setQuantity(12, QStringLiteral("2")));
    ASSERT_TRUE(sheet.lines().setPrice(12, QStringLiteral("60")));
    ASSERT_TRUE(sheet.lines().setQuantity(13, QStringLiteral("1")));
    ASSERT_TRUE(sheet.lines().setPrice(13, QStringLiteral("999"))); // further services enter no total
    EXPECT_EQ(sheet.lines().partsCost(), QStringLiteral("24.75"));
    EXPECT_EQ(sheet.lines().calCost(), QStringLiteral("125.00"));
    EXPECT_EQ(sheet.lines().repairCost(), QStringLiteral("120.00"));

    // A description on a line without quantity sets it to 1; one cut to 30 characters.
    sheet.lines().setDescription(3, QString(45, QLatin1Char('d')));
    EXPECT_EQ(sheet.lines().line(3).quantity, QStringLiteral("1"));
    EXPECT_EQ(sheet.lines().line(3).description.size(), 30);
    // A negative quantity changes nothing; zero empties description and price.
    ASSERT_TRUE(sheet.lines().setQuantity(1, QStringLiteral("-1")));
    // A negative quantity is ignored, not refused: setQuantity() returned true and no box was
    // expected. Text that isn't a number is treated differently, as the next test shows.
    EXPECT_EQ(sheet.lines().line(1).quantity, QStringLiteral("2"));
    ASSERT_TRUE(sheet.lines().setQuantity(2, QStringLiteral("0")));
    EXPECT_EQ(sheet.lines().line(2).price, QString());
    EXPECT_EQ(sheet.lines().partsCost(), QStringLiteral("21.00"));

    // Overflow of the parts total.
    ASSERT_TRUE(sheet.lines().setQuantity(4, QStringLiteral("10")));
    ASSERT_TRUE(sheet.lines().setPrice(4, QStringLiteral("9999999")));
    // 10 x 9999999 + 21 = 100000011.00 needs twelve characters. The # text is also what save()
    // writes to Parts_Cost, so readers of that column can't rely on finding a number.
    EXPECT_EQ(sheet.lines().partsCost(), QStringLiteral("##########"));
    ASSERT_TRUE(sheet.save());
    EXPECT_EQ(results("SELECT Parts_Cost FROM Calibrations WHERE Inst_ID = 'P0000002'").toString(),
              QStringLiteral("##########"));
    EXPECT_EQ(results("SELECT Cal_Cost FROM Calibrations WHERE Inst_ID = 'P0000002'").toString(),
              QStringLiteral("125.00"));
}

TEST_F(JobTest, ANonNumericQuantityOrPriceIsRefusedAndTheTotalsStay) {
    addJob(QStringLiteral("P0000002"), 1, QStringLiteral("J2"));
    JobSheet sheet(run, dialogs, &processes);
    sheet.activate();
    ASSERT_TRUE(sheet.lines().setQuantity(1, QStringLiteral("2")));
    ASSERT_TRUE(sheet.lines().setPrice(1, QStringLiteral("10")));
    dialogs.expectMessage(QStringLiteral("Quantity Not Valid"));
    EXPECT_FALSE(sheet.lines().setQuantity(1, QStringLiteral("two")));
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("'two'")));
    dialogs.expectMessage(QStringLiteral("Price Not Valid"));
    // The second character is a capital letter O, not a zero. Reading up to the first bad
    // character would quietly store a price of 1.
    EXPECT_FALSE(sheet.lines().setPrice(1, QStringLiteral("1O.5")));
    // A refusal leaves the line as it was, so the earlier values still stand and still count in
    // the total.
    EXPECT_EQ(sheet.lines().line(1).quantity, QStringLiteral("2"));
    EXPECT_EQ(sheet.lines().line(1).price, QStringLiteral("10"));
    EXPECT_EQ(sheet.lines().partsCost(), QStringLiteral("20.00"));
}

TEST_F(JobTest, StockAddFillsTheLineAndClearEmptiesIt) {
    addJob(QStringLiteral("P0000002"), 1, QStringLiteral("J2"));
    JobSheet sheet(run, dialogs, &processes);
    sheet.activate();
    StockItem fuse;
    fuse.code = QStringLiteral(" F1A ");
    fuse.description = QStringLiteral("Fuse 1 A fast with a description far too long to keep");
    fuse.category = QStringLiteral("Spare Parts - Fuses");
    fuse.sellPrice = 0.75;
    fuse.sellPriceStd = 0.5;
    fuse.nominalCode = QStringLiteral("5000");
    ASSERT_TRUE(sheet.addFromStock(2, fuse, PriceBasis::Standard)); // not the calibration line: selling price
    StockItem cal = fuse;
    cal.code = QStringLiteral("CAL-DMM");
    cal.sellPrice = 125;
    cal.sellPriceStd = 95;
    ASSERT_TRUE(sheet.addFromStock(11, cal, PriceBasis::Standard));
    EXPECT_EQ(sheet.lines().line(11).price, QStringLiteral("95.00"));
    // For an item of the older kind the price comes from cost (80), not from stdCalCost (60). The
    // selling prices are emptied so that they can't supply the figure.
    StockItem old = cal;
    old.newerKind = false;
    old.sellPrice.reset();
    old.sellPriceStd.reset();
    old.cost = 80;
    old.stdCalCost = 60;
    ASSERT_TRUE(sheet.addFromStock(12, old, PriceBasis::None)); // older catalogue: Cost
    EXPECT_EQ(sheet.lines().line(12).price, QStringLiteral("80.00"));
    ASSERT_TRUE(sheet.addFromStock(13, cal, PriceBasis::None));
    ASSERT_TRUE(sheet.addFromStock(14, old, PriceBasis::None));
    EXPECT_EQ(sheet.lines().line(14).price, QStringLiteral("80.00"));
    // The standard price of 95 is still set on this item. The empty price shows that a missing
    // selling price isn't replaced by another one, though the line itself is filled.
    StockItem unpriced = cal;
    unpriced.sellPrice.reset();
    ASSERT_TRUE(sheet.addFromStock(15, unpriced, PriceBasis::Accredited)); // null price: empty
    EXPECT_EQ(sheet.lines().line(15).price, QString());
    // No save() comes before this query, so addFromStock() itself wrote the row. The quantity
    // became 1, the code lost its blanks and the description was cut to 30 characters. Joining
    // with || gives NULL as soon as one part is NULL, so a single missing field fails the whole
    // comparison.
    EXPECT_EQ(results("SELECT PCount_2 || '|' || PCode_2 || '|' || PDesc_2 || '|' || PCost_2 || '|' || "
                      "PCat_2 || '|' || "
                      "PNom_2 FROM [Additional Data]")
                  .toString(),
              QStringLiteral("1|F1A|Fuse 1 A fast with a descripti|0.75|Spare Parts - Fuses|5000"));
    EXPECT_EQ(sheet.lines().partsCost(), QStringLiteral("0.75"));

    StockItem incomplete;
    dialogs.expectMessage(QStringLiteral("Stock Item Incomplete"));
    EXPECT_FALSE(sheet.addFromStock(3, incomplete, PriceBasis::None));

    // Clearing needs a Yes. After a No, clearLine() returns false, so callers can't take false to
    // mean an error.
    dialogs.expectMessage(QStringLiteral("Clear Line"), common::MsgAnswer::No);
    EXPECT_FALSE(sheet.clearLine(2));
    dialogs.expectMessage(QStringLiteral("Clear Line"), common::MsgAnswer::Yes);
    EXPECT_TRUE(sheet.clearLine(2));
    // Cleared fields are stored as NULL, not as empty text, and again without a save().
    EXPECT_TRUE(
        results("SELECT PCode_2 IS NULL AND PCount_2 IS NULL AND PNom_2 IS NULL FROM [Additional Data]")
            .toBool());
    EXPECT_EQ(sheet.lines().partsCost(), QStringLiteral("0.00"));
}

TEST_F(JobTest, QuoteFromTheTemplateOnceAndKeptInsideItsFolder) {
    addJob(QStringLiteral("P0000002"), 4, QStringLiteral("../x"));
    // A lab whose certificates folder names the program has its quotes in the reports folder.
    const QString certificates = lab.root() + QStringLiteral("/Runval Certificates");
    // The folder is renamed, not created, so the results database moves with it and the sheet
    // still finds its job there. The name matches in another case than in the rules test above.
    QDir().rename(lab.certificates(), certificates);
    run.Program.Paths.ResultsPath = certificates;
    JobSheet sheet(run, dialogs, &processes);
    sheet.activate();
    ASSERT_EQ(sheet.mode(), JobSheet::Mode::Run);
    const QString quotes = lab.root() + QStringLiteral("/Reports/Quotes");
    ASSERT_TRUE(sheet.openQuote());
    EXPECT_EQ(processes.last().kind, testsupport::ProcessCall::Kind::OpenDocument);
    EXPECT_EQ(processes.last().program, quotes + QStringLiteral("/Quote .._x.doc"));
    EXPECT_TRUE(QFileInfo::exists(quotes + QStringLiteral("/Quote Template.doc")));
    EXPECT_FALSE(QFileInfo::exists(lab.root() + QStringLiteral("/Reports/x.doc")));
    // The second opening keeps what the engineer wrote.
    common::files::writeAtomically(quotes + QStringLiteral("/Quote .._x.doc"), "edited");
    // The template is changed too, so copying it a second time would show up as "template" in the
    // quote.
    common::files::writeAtomically(quotes + QStringLiteral("/Quote Template.doc"), "template");
    ASSERT_TRUE(sheet.openQuote());
    EXPECT_EQ(common::files::readAll(quotes + QStringLiteral("/Quote .._x.doc")), QByteArray("edited"));

    // Without a quotes folder the error box, and nothing opened.
    run.Program.Paths.ResultsPath = lab.root() + QStringLiteral("/Elsewhere");
    // The path was changed after activate() and still takes effect, so the folder is worked out
    // anew at each opening. Clearing the recorded calls makes the check below speak of this
    // attempt alone.
    processes.clear();
    dialogs.expectMessage(QStringLiteral("Error Detected While Loading Quote"));
    EXPECT_FALSE(sheet.openQuote());
    EXPECT_TRUE(processes.calls().empty());
}

TEST_F(JobTest, ListsAndCommentsOnlyLines) {
    // No job is added here. The lists come from load() alone and are there before activate()
    // chooses a mode.
    JobSheet sheet(run, dialogs, &processes);
    ASSERT_TRUE(sheet.load());
    EXPECT_EQ(sheet.partsList().value(0), QStringLiteral("Fuse 1 A"));
    EXPECT_EQ(sheet.jobCommentItems(0).value(1), QStringLiteral("Adjusted and calibrated"));
    EXPECT_EQ(sheet.jobCommentItems(1).value(1), QStringLiteral("Customer to collect"));
    sheet.activate();
    EXPECT_EQ(sheet.mode(), JobSheet::Mode::CommentsOnly);
    // Comment lines are cut to 80 characters, where the descriptions of job lines are cut to 30.
    sheet.setCommentLine(0, QString(90, QLatin1Char('c')));
    EXPECT_EQ(sheet.commentLines()[0].size(), 80);
    ASSERT_TRUE(sheet.documents().openListFile(QStringLiteral("Parts")));
    EXPECT_EQ(processes.last().kind, testsupport::ProcessCall::Kind::EditText);
    EXPECT_EQ(QFileInfo(processes.last().program).fileName(), QStringLiteral("Parts.txt"));
    ASSERT_TRUE(sheet.documents().openPartsCodeList());
    // This list lies in the program data folder, and the path handed to the editor must be
    // absolute.
    EXPECT_EQ(QFileInfo(processes.last().program).absolutePath(),
              QFileInfo(lab.programs()).absoluteFilePath());
    // The editor does not start: the list's box, then which file and what to do.
    processes.setSucceeds(false);
    dialogs.expectMessage(QStringLiteral("Could not load the Job Comment Line 1 list"));
    EXPECT_FALSE(sheet.documents().openListFile(QStringLiteral("Job Comment Line 1")));
    // The failed start was recorded too, so the path in the expected text is the one that was
    // really tried.
    EXPECT_EQ(dialogs.last().text,
              common::launchFailureText(common::Launch::TextEditor, processes.last().program,
                                        QStringLiteral("File Job Comment Line 1.txt could not be loaded.")));
    EXPECT_EQ(QFileInfo(processes.last().program).fileName(), QStringLiteral("Job Comment Line 1.txt"));

    // Without a text editor the box says so, which file to open and how, not a missing file.
    processes.setSucceeds(true);
    processes.setEditorAvailable(false);
    // With the record emptied, the last check of this test shows that no start is even tried when
    // there is no editor.
    processes.clear();
    // Both ways of opening a list must give the same box, each naming its own file.
    for (const auto& [open, file] : std::vector<std::pair<std::function<bool()>, QString>>{
             {[&] { return sheet.documents().openListFile(QStringLiteral("Job Comment Line 2")); },
              "Job Comment Line 2.txt"},
             {[&] { return sheet.documents().openPartsCodeList(); }, "Parts Code List.txt"}}) {
        dialogs.expectMessage(QStringLiteral("No text editor could open the file :"));
        EXPECT_FALSE(open());
        const QStringList lines = dialogs.last().text.split(QLatin1Char('\r'));
        // The box text is split at carriage returns: index 1 holds the file and index 3 the
        // advice. The size is asserted first because reading index 3 of a shorter list would be
        // out of range.
        ASSERT_GE(lines.size(), 4) << dialogs.last().text.toStdString();
        EXPECT_EQ(QFileInfo(lines[1]).fileName(), file);
        EXPECT_TRUE(QFileInfo(lines[1]).isAbsolute()) << lines[1].toStdString();
        EXPECT_TRUE(lines[3].contains("any plain-text editor"));
        EXPECT_TRUE(lines[3].contains("gnome-text-editor, gedit, kate"));
        EXPECT_FALSE(dialogs.last().text.contains("could not be loaded"));
    }
    EXPECT_TRUE(processes.calls().empty());
}

} // namespace
} // namespace jobtest
