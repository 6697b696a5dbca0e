/*
 * Checks the search for procedures that use a given uncertainty line, from the text of the line
 * list to the printed result. The search goes through the registry, finds each procedure's file in
 * the folder and looks for the line in the current or the older stored form. The interactive
 * version wraps this in questions, a registry upgrade, status texts and a print, which the tests
 * script through expected dialogs and replaceable services. The fixture's laboratory is filled by
 * each test with the procedures it needs. A last test reads the laboratory's statements back by
 * line number.
 */
#include "procedure-editor/library/core/UncertStatements.h"

#include "common/gui/LinePrinting.h"
#include "FakePrintSystem.h"
#include "HeaderLab.h"
#include "procedure-editor/library/core/ProcedureSummary.h"

#include "common/files/FileLayer.h"

#include <QFile>
#include <QFileInfo>

using namespace stenrow;
using common::MsgAnswer;
using common::repositories::StatementLine;

namespace {

class LineUseTest : public stenrowtest::HeaderLab {};

// The number is padded to the width of the row count, so 99 rows need two digits and 100 need
// three. The stored number is one less than the shown one: "30" is listed as 31.
TEST_F(LineUseTest, ListLinesTakeTheWidthOfTheRowCount) {
    EXPECT_EQ(statementListWidth(30), 2);
    EXPECT_EQ(statementListWidth(99), 2);
    EXPECT_EQ(statementListWidth(100), 3);
    EXPECT_EQ(statementListLine(StatementLine{"0", std::nullopt, std::nullopt}, 2),
              " 1 : - - - - - - - - - -");
    EXPECT_EQ(statementListLine(StatementLine{"30", QString("Custom"), QString("u")}, 2), "31 : Custom");
    EXPECT_EQ(statementListLine(StatementLine{"8", QString("Timebase"), QString()}, 3), "  9 : Timebase");
    // Only the title is replaced; the padded number in front is kept, and an empty title brings
    // back the dashes.
    EXPECT_EQ(retitledListLine(" 9 : Timebase", "Rise time"), " 9 : Rise time");
    EXPECT_EQ(retitledListLine(" 9 : Timebase", ""), " 9 : - - - - - - - - - -");
}

TEST_F(LineUseTest, ALineIsFoundThroughBothStoredFormsOnceEach) {
    // Line 18 in the current form (twice), in the older form as "U", and not at all.
    addProcedure(1, {{"Uncert_State", "0018" + QString(28, '-') + "0018----"},
                     {"MANUFACTURER", "Maker"},
                     {"MODEL_NUMBER", "34401A"},
                     {"INSTRUMENT_DESCRIPTION", "DMM"}});
    addProcedure(2, {{"CUSTOM_UNCERT", "1U--------"}, {"MODEL_NUMBER", "M2"}});
    addProcedure(3, {{"Uncert_State", "0017" + QString(36, '-')}, {"CUSTOM_UNCERT", "U"}});
    // A registered procedure whose file is gone is left out.
    ASSERT_TRUE(common::schema::RegisterProcedure(procedures(), 9, "X", "Y", "Z", "1").ok);
    std::vector<QString> checked;
    const LineUse use = findLineUse(*ctx.Databases, procedures(), 18,
                                    [&](const QString& name, int, int, int) { checked.push_back(name); });
    // Procedure 1 holds the line in slots 0 and 8 yet appears once. Fields without a value leave
    // their separating blanks, hence the two at the end of "2 : M2  ".
    EXPECT_EQ(use.procedures, QStringList({"1 : Maker  34401A  DMM", "2 : M2  "}));
    // The count covers registered procedures 1, 2, 3 and 9, including the one without a file.
    EXPECT_EQ(use.checked, 4);
    EXPECT_EQ(checked.front(), "PROC1");

    EXPECT_TRUE(findLineUse(*ctx.Databases, procedures(), 25).procedures.isEmpty());
    // A folder without a registry is reported by its own flag, so it can be told from a search
    // that found nothing.
    EXPECT_TRUE(findLineUse(*ctx.Databases, at("nowhere"), 18).registryMissing);
}

// Each procedure's file is found in one listing of the folder, by the rule every lookup
// follows: the exact name first, then the first name in name order that matches in any case.
TEST_F(LineUseTest, FilesAreFoundInAnyCaseFromOneListingOfTheFolder) {
    const QString withLine = "0018" + QString(36, '-');
    const QString withoutLine = QString(40, '-');
    const auto rename = [&](int number, const QString& to) {
        ASSERT_TRUE(QFile::rename(procFile(number), procedures() + "/" + to)) << to.toStdString();
    };
    addProcedure(1, {{"Uncert_State", withLine}, {"MODEL_NUMBER", "M1"}}); // proc1.MDB: any case
    addProcedure(2, {{"Uncert_State", withLine}, {"MODEL_NUMBER", "M2"}});
    rename(2, "PROC2.mdb"); // the exact name, beside another spelling without the line
    // Number 52 is there only to supply a second file for procedure 2. It is not registered, as
    // the count of 5 below shows.
    addProcedure(52, {{"Uncert_State", withoutLine}}, false);
    // Two spellings can stand side by side only where file names are case-sensitive. Were this
    // file chosen, procedure 2 would drop out of the result, as it lacks the line.
    rename(52, "proc2.MDB");
    addProcedure(3, {{"Uncert_State", withLine}, {"MODEL_NUMBER", "M3"}});
    // Upper case sorts before lower case, so "Proc3.mdb" comes ahead of "proc3.MDB".
    rename(3, "Proc3.mdb"); // first in name order of two spellings, neither exact
    addProcedure(53, {{"Uncert_State", withoutLine}}, false);
    rename(53, "proc3.MDB");
    addProcedure(4, {{"Uncert_State", withoutLine}, {"MODEL_NUMBER", "M4"}});
    ASSERT_TRUE(common::schema::RegisterProcedure(procedures(), 9, "X", "Y", "Z", "1").ok); // no file

    QStringList listed;
    // The hook sees every folder about to be listed; returning true lets the listing go ahead,
    // false makes it fail.
    common::files::setListFaultHook([&listed](const QString& folder) {
        listed << folder;
        return true;
    });
    const LineUse use = findLineUse(*ctx.Databases, procedures(), 18);
    // The hook is shared state and refers to a local list, so it is taken out as soon as the
    // search is done.
    common::files::setListFaultHook({});
    EXPECT_EQ(use.procedures, QStringList({"1 : M1  ", "2 : M2  ", "3 : M3  "}));
    EXPECT_EQ(use.checked, 5);
    // One listing serves all five procedures; a listing for each would be counted here.
    EXPECT_EQ(listed.count(procedures()), 1) << listed.join(", ").toStdString();

    // A folder that cannot be listed: each file is still found when its name is exact.
    rename(4, "PROC4.mdb");
    addProcedure(5, {{"Uncert_State", withLine}, {"MODEL_NUMBER", "M5"}});
    rename(5, "PROC5.mdb");
    const QString folder = procedures();
    common::files::setListFaultHook([folder](const QString& f) { return f != folder; });
    const LineUse unlisted = findLineUse(*ctx.Databases, procedures(), 18);
    common::files::setListFaultHook({});
    // Procedures 1 and 3 hold the line but their files are not spelled exactly, so they are lost.
    // Procedure 4 is spelled exactly but does not hold the line.
    EXPECT_EQ(unlisted.procedures, QStringList({"2 : M2  ", "5 : M5  "}));
}

TEST_F(LineUseTest, TheSearchAsksRunsTheUpgradeAndPrintsItsResultToPdf) {
    testsupport::FakePrintSystem printSystem; // answering, with no queue: a PDF file is printed
    addProcedure(4, {{"Uncert_State", "0002" + QString(36, '-')}, {"MODEL_NUMBER", "M4"}});
    LibraryServices services;
    QStringList status;
    QString upgraded;
    services.Status = [&](const QString& t) { status << t; };
    // Records the folder it is given, so the test can tell whether the upgrade was reached.
    services.UpdateRegistrySchema = [&](const QString& procPath) { upgraded = procPath; };
    services.PrintLines = [](const common::PrinterChoice& target, const QString& name,
                             const std::vector<common::traceability::ReportLine>& lines) {
        return common::gui::printLines(target, name, lines);
    };
    const QString pdf = at("result.pdf");
    dialogs.expectMessage("Compact & Update Procedures", MsgAnswer::Yes)
        .expectMessage("Procedure search complete - procedure(s) found", MsgAnswer::Yes)
        .expectPrinter("Uncertainty Search Results", common::PrinterChoice{QString(), 1, pdf});
    // The line is passed twice: "0002" is the stored number searched for, " 3 : AC Volts" the
    // shown text that heads the report.
    FindUncertLineUse(ctx, services, "0002", " 3 : AC Volts");
    EXPECT_EQ(upgraded, procedures());
    EXPECT_EQ(status.first(), "Checking PROC4...[0] ");
    // The last status is empty, so no "Checking" text remains after the search.
    EXPECT_EQ(status.last(), "");
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    const auto report = lineUseReport(" 3 : AC Volts", {"4 : M4  "});
    ASSERT_EQ(report.size(), 4u);
    EXPECT_EQ(report[0].text, "Uncertainty Search Results");
    EXPECT_TRUE(report[0].bold);
    EXPECT_EQ(report[1].text, "For Line  3 : AC Volts");

    // No: nothing is searched. Nothing found: the other box.
    dialogs.expectMessage("Compact & Update Procedures", MsgAnswer::No);
    // Cleared so that the folder left by the first run cannot hide an upgrade made after the
    // answer No.
    upgraded.clear();
    FindUncertLineUse(ctx, services, "0002", " 3 : AC Volts");
    EXPECT_TRUE(upgraded.isEmpty());
    dialogs.expectMessage("Compact & Update Procedures", MsgAnswer::Yes)
        .expectMessage("no procedure(s) found using uncertainty line");
    FindUncertLineUse(ctx, services, "0007", " 8 : Timebase");
    dialogs.verify();
}

} // namespace

namespace {

// The printed summary's statements are the laboratory's own lines, by number.
TEST_F(LineUseTest, TheSummaryReadsTheLaboratorysStatementsByLineNumber) {
    common::repositories::StandardUncertRepository lines(*ctx.Databases, ctx.Paths.StandardUncertsFolder());
    ASSERT_TRUE(lines.store(12, QStringLiteral("Timebase"), QStringLiteral("u = 1 ppm")).ok());
    stenrow::LabStatements statements(ctx);
    const auto found = statements.statement(QStringLiteral("12"));
    // Stops the test here if nothing was found, since the next lines dereference the result.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->title, QStringLiteral("Timebase"));
    EXPECT_EQ(found->statement, QStringLiteral("u = 1 ppm"));
    // A number with no stored line and a text that is no number both give nothing.
    EXPECT_FALSE(statements.statement(QStringLiteral("99")));
    EXPECT_FALSE(statements.statement(QStringLiteral("x")));
}

} // namespace
