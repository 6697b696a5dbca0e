// The field rules of a saved certificate, built from the run without a database.
#include "calibration-run/end-of-run/save/CertificateFields.h"
#include "calibration-run/context/OpenedProcedure.h"
#include "calibration-run/context/RunContext.h"
#include "RunPhases.h"

#include <gtest/gtest.h>

using namespace runval;
using common::repositories::CertificateSave;
using common::repositories::FieldValues;
using common::repositories::TestInformation;

namespace {

// The value a field is set to; nullopt when the save leaves the field alone.
std::optional<QVariant> valueOf(const FieldValues& values, const QString& field) {
    // The first entry of that name wins, so a field listed twice would show only its first value.
    // The QVariant handed back may itself be null: that means the field is written as Null, which
    // is a different answer from nullopt.
    for (const auto& v : values)
        if (v.field == field)
            return v.value;
    return std::nullopt;
}

// Only the type is filled in. Everything else keeps the defaults of TestInformation, and some
// expectations below rest on that, such as the "*" stored for a test without a function.
TestInformation testOfType(const char* type) {
    TestInformation t;
    t.TEST_TYPE = QString::fromLatin1(type);
    return t;
}

// A run of `printTypes` lines; "F" before a code marks a certificate-format line.
struct Lines {
    // The two tables count differently: rows of results start at 1, entries of tests at 0. Line n
    // of the run is therefore row n and tests[n - 1].
    RunResultsTable results;
    std::vector<TestInformation> tests;
    // For {"F5", "3"}, row 1 gets print type "5" with tests[0] of type "6", and row 2 gets "3"
    // with tests[1] of type "1".
    explicit Lines(const std::vector<const char*>& printTypes) {
        results.reset(static_cast<int>(printTypes.size()));
        for (size_t i = 0; i < printTypes.size(); ++i) {
            QString code = QString::fromLatin1(printTypes[i]);
            // The "F" is cut off before the code is stored, so a format line and an ordinary line
            // can carry the same print type. Only the test type, "6" against "1", tells them
            // apart.
            const bool format = code.startsWith('F');
            results.row(static_cast<int>(i) + 1)[ResultRow::Prn_Type] = format ? code.mid(1) : code;
            tests.push_back(testOfType(format ? "6" : "1"));
        }
    }
    // `line` counts from 1. The row count goes in as the last line, so the look-ahead may reach
    // the end of the run.
    QString stored(int line) const { return storedPrintType(results, tests, line, results.rowCount()); }
};

// A finished run of three lines on procedure PROC12 for a known unit.
struct FinishedRun {
    testsupport::RunPhases run;
    SaveSources sources;
    // Sets the state the save tests start from. Each test makes its own FinishedRun and changes
    // single fields before it calls buildCertificateSave, so a value altered here shifts
    // expectations in several tests. Many texts carry blanks on purpose, to prove that the save
    // trims them.
    FinishedRun() {
        // Kind 1 is the one that must come out as KnownUnit; the tests for new units and for
        // additions to a certificate overwrite it.
        run.Setup.RunKind = 1;
        run.Setup.Unit.CurInstId = "P0000012";
        run.Setup.Unit.CurCertNo = "00042";
        run.Setup.Unit.CurSerialNo = "SN-9";
        run.Setup.Unit.InstStatusCode = "M";
        // The trailing blanks must go before the mark is added: together with the notes set below,
        // the expected version is "2.1/N [V]".
        run.Setup.Unit.CurProcVersion = "2.1/N  ";
        run.Setup.ProcName = "PROC12";
        run.Setup.CertificateType = "B";
        run.Setup.CustFields[1] = "Demo Customer Ltd";
        // Entries 7, 8, 9, 10 and 14 are read back below as Cust_Ref, Cal_Int, Temp, Humidity and
        // Cal_Date, so the indexes matter as much as the texts.
        run.Setup.CustFields[7] = "  PO-77 ";
        run.Setup.CustFields[8] = " 52 ";
        run.Setup.CustFields[9] = " 20.5 ";
        run.Setup.CustFields[10] = "";
        run.Setup.CustFields[14] = "14/12/2026";
        run.Setup.CertComments[1] = "Adjusted at 10 V   ";
        // Statements count from 1, as the comment lines do: entry 0 only fills the place, entry 1
        // becomes Uncert1, and as the list ends there Uncert2 is Null.
        run.Setup.UncertStatements = QStringList{"", "Statement one  "};
        run.Ending.RunQualityCode = 2;
        run.Tests.MarginalPass = 80;
        run.Tests.TestCount = 3;
        run.Tests.RunResults.reset(3);
        // Each row has 17 texts so that an index here equals the column number of a ResultRow;
        // text 0 is a filler. Column 10 is the test status, "0" on the third line, which makes the
        // run incomplete. Column 15 is "1" only on the second line and asks for the exchange of
        // applied value and reading.
        const std::array<std::array<const char*, 17>, 3> rows{{
            {"", "DC 10V", "10.0", "10.05", "9.95", "10.01", "", "20.0", "", "P", "1", "", "0.002", "", "",
             "0", "1"},
            {"", "Swapped", "1.000", "1.1", "0.9", "0.99", "", "10", "", "P", "1", "", "0.1", "", "", "1",
             "1"},
            {"", "", "", "", "", "", "", "", "", "", "0", "", "", "", "", "0", "1"},
        }};
        // Lines and columns count from 1 in the run but lines from 0 in the array, hence the i -
        // 1. Starting c at 1 skips the filler text.
        for (int i = 1; i <= 3; ++i)
            for (int c = 1; c <= 16; ++c)
                run.Tests.RunResults.row(i)[c] =
                    QString::fromLatin1(rows[static_cast<size_t>(i - 1)][static_cast<size_t>(c)]);
        auto procedure = std::make_shared<OpenedProcedure>();
        // The instrument record is optional and starts out empty, so it has to be created before
        // its members are set.
        procedure->INSTRUMENT_INFORMATION.emplace();
        procedure->INSTRUMENT_INFORMATION->Notes = "Checked and VERIFIED by QA";
        procedure->INSTRUMENT_INFORMATION->TOL_TITLE = "Limits";
        procedure->TEST_INFORMATION = {testOfType("1"), testOfType("12"), TestInformation{}};
        procedure->TEST_INFORMATION[0].TEST_FUNCTION = "3";
        procedure->TEST_INFORMATION[0].NUMBER_OF_DECIMAL_PLACES = "4";
        run.Setup.ProcDb = procedure;
        // This joins the room's temperature to give "20.5+/-1". No uncertainty is set for the
        // humidity, so its empty entry can become Null.
        sources.setup.TEMP_UNCERT = "1";
        sources.setup.LAB_NO = "0042";
        sources.setup.SIG2 = "J. Smith";
    }
};

} // namespace

// The expected texts lose the colon and also the character in front of it, normally a blank. In
// "8508A : Reference Multimeter" the colon is at index 6, so 5 characters stay; in "AB:c" it is at
// index 2, so only "A" stays. A colon at index 0 or 1 leaves nothing, and a text without one is
// kept whole.
TEST(CertificateDescriptionTest, TheModelBeforeTheColon) {
    const std::pair<const char*, const char*> cases[] = {
        {"8508A : Reference Multimeter", "8508A"},
        {"DEMO Multifunction Calibrator", "DEMO Multifunction Calibrator"},
        {":starts with colon", ""},
        {"A:second", ""},
        {"AB:c", "A"},
        {"", ""},
    };
    for (const auto& [description, shown] : cases) {
        SCOPED_TRACE(description);
        EXPECT_EQ(certificateDescription(QString::fromLatin1(description)), QString::fromLatin1(shown));
    }
}

// A format line keeps its code only if something under it will be printed; otherwise "3" is stored
// in its place. Codes "2", "3" and "8" on the lines below don't keep it, "1" does. In {"F5", "3",
// "F4", "1"} the printed test lies beyond the next format line and can't save the title. A blank
// in front of a title is judged by the block under that title: {"F6", "F5", "1"} keeps "6", {"F6",
// "F5", "3"} stores "3". Ordinary tests keep their own code.
TEST(StoredPrintTypeTest, HeadingsOverUnprintedBlocksAreNotPrinted) {
    const struct {
        const char* name;
        std::vector<const char*> lines;
        int line;
        const char* stored;
    } cases[] = {
        {"title over unprinted tests", {"F5", "3", "3"}, 1, "3"},
        {"title over a printed test", {"F5", "3", "1"}, 1, "5"},
        {"title followed by a comment line", {"F5", "F4", "3"}, 1, "5"},
        {"title as the last line", {"3", "F5"}, 2, "5"},
        {"look-ahead stops at the next format line", {"F5", "3", "F4", "1"}, 1, "3"},
        {"the stopping format line itself counts", {"F7", "3", "F1", "3"}, 1, "7"},
        {"comment over tests printed only if failed", {"F4", "2", "2"}, 1, "3"},
        {"page break over a printed test", {"F7", "1"}, 1, "7"},
        {"blank before a title over an optional block", {"F6", "F5", "8"}, 1, "3"},
        {"blank before a title over unprinted tests", {"F6", "F5", "3"}, 1, "3"},
        {"blank before a title over printed tests", {"F6", "F5", "1"}, 1, "6"},
        {"blank at the end", {"1", "F6"}, 2, "6"},
        {"an ordinary test", {"2", "1"}, 1, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(c.lines).stored(c.line), QString::fromLatin1(c.stored));
    }
}

// The column widths are 20, 14, 14, 14, 10 and 8, which add up to 80. The text doesn't run through
// the columns in number order: the readings, B before A, come ahead of the two limits.
TEST(SpreadFormatLineTest, ACommentOfEightyCharactersFillsSixColumns) {
    ResultRow row;
    QString text;
    for (int i = 0; i < 80; ++i)
        text += QChar('A' + i % 26);
    // The title is 84 characters long with this ending, and none of the added four may turn up in
    // a column. The repeating alphabet makes a cut that is one character off show at once.
    row[ResultRow::Test_Title] = text + " <Q>";
    spreadFormatLine(row);
    EXPECT_EQ(row[ResultRow::Test_Title], text.mid(0, 20));
    EXPECT_EQ(row[ResultRow::Applied_Value_B], text.mid(20, 14));
    EXPECT_EQ(row[ResultRow::Result_Value_B], text.mid(34, 14));
    EXPECT_EQ(row[ResultRow::Result_Value_A], text.mid(48, 14));
    EXPECT_EQ(row[ResultRow::HI_Lim], text.mid(62, 10));
    EXPECT_EQ(row[ResultRow::LO_Lim], text.mid(72, 8));
    // Put back together in that order, the six give the whole comment.
    EXPECT_EQ(row[1] + row[2] + row[5] + row[6] + row[3] + row[4], text);

    // A short comment is padded with blanks to the full widths, so even the last column holds 8
    // blanks and is not empty.
    ResultRow shortRow;
    shortRow[ResultRow::Test_Title] = "Short note";
    spreadFormatLine(shortRow);
    EXPECT_EQ(shortRow[ResultRow::Test_Title], QString("Short note").leftJustified(20));
    EXPECT_EQ(shortRow[ResultRow::LO_Lim], QString(8, ' '));
}

// A field can end in three ways, and the table tells them apart: written with a value, written as
// Null, or not in the list at all. An empty second comment is written as Null, for example, while
// an unset Signatory_1 is left out.
TEST(CertificateSaveFieldsTest, CalibrationFieldsFollowTheirNullAndEmptyRules) {
    FinishedRun f;
    const CertificateSave save = buildCertificateSave(f.run, f.sources);
    const auto& c = save.calibration;
    const struct {
        const char* field;
        std::optional<QVariant> value; // nullopt: left alone; a null QVariant: Null
    } cases[] = {
        {"Cert_No", QVariant("00042")},
        {"Cust_Ref", QVariant("PO-77")},
        {"Cal_Int", QVariant("52")},
        {"Temp", QVariant("20.5+/-1")},
        {"Humidity", QVariant()}, // empty entry, Null uncertainty
        {"Rec_Date", QVariant()},
        {"Cal_Date", QVariant("14/12/2026")},
        {"Proc_no", QVariant("PROC12")},
        {"Version", QVariant("2.1/N [V]")},
        {"Cert_Complete", QVariant(false)}, // line 3 not run
        {"Quality", QVariant(2)},
        {"Comment_1", QVariant("Adjusted at 10 V")},
        {"Comment_2", QVariant()},
        {"Uncert1", QVariant("Statement one")},
        {"Uncert2", QVariant()},
        {"NAMAS", QVariant("Y")},
        {"Tol_Title", QVariant("Limits")},
        {"Test_Val_Title", QVariant("Applied Value")},
        {"Reading_Title", QVariant("Reading")},
        {"Result_Opt", QVariant("3")},
        {"Lab_Number", QVariant("0042")},
        {"Cert_Title", std::nullopt},
        {"Signatory_1", std::nullopt},
        {"Signatory_2", QVariant("J. Smith")},
        {"Marg_Pass", QVariant(80)},
        {"Calibration_Required", QVariant("B")},
        {"Test_Time", std::nullopt},
        {"Inst_Desc_1", std::nullopt},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.field);
        const auto got = valueOf(c, QString::fromLatin1(k.field));
        // This has to stop the test on a mismatch, because the checks below read k.value without
        // asking whether it holds anything.
        ASSERT_EQ(got.has_value(), k.value.has_value());
        if (got) {
            // Null is compared on its own, so that telling Null from an empty text doesn't depend
            // on how QVariant compares the two.
            EXPECT_EQ(got->isNull(), k.value->isNull());
            EXPECT_EQ(*got, *k.value);
        }
    }
    EXPECT_EQ(save.kind, CertificateSave::Kind::KnownUnit);
    // The unit's record takes only the "12" of PROC12, while Proc_no above holds the whole name.
    EXPECT_EQ(valueOf(save.unitFields, "Procedure"), QVariant("12"));
    EXPECT_EQ(valueOf(save.unitFields, "Status"), QVariant("M"));
    EXPECT_TRUE(valueOf(save.unitFields, "Cust_Add1")->toString().isEmpty());
    EXPECT_FALSE(valueOf(save.unitFields, "Cust_Add1")->isNull()); // an empty line stores the empty text
}

// The room's conditions are stored as numbers are, with ".", whatever the locale that typed
// them or the set-up's uncertainty: a certificate printed on another bench reads them alike.
TEST(CertificateSaveFieldsTest, TheRoomsConditionsAreStoredWithAPoint) {
    FinishedRun f;
    // Both the entry and its uncertainty are typed with a comma: " 21,5 " and "0,5" must give
    // "21.5+/-0.5", trimmed as well.
    f.run.Setup.CustFields[9] = " 21,5 ";
    // No humidity uncertainty is set, so the number must stand alone, without a "+/-" behind it.
    f.run.Setup.CustFields[10] = "45";
    f.run.Setup.CustFields[11] = "unknown";
    f.sources.setup.TEMP_UNCERT = "0,5";
    f.sources.setup.MAINS_V_UNCERT = "2,5";
    const CertificateSave save = buildCertificateSave(f.run, f.sources);
    const auto value = [&](const char* field) {
        for (const auto& [name, v] : save.calibration)
            if (name == QLatin1String(field))
                return v.toString();
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(value("Temp"), "21.5+/-0.5");
    EXPECT_EQ(value("Humidity"), "45");
    EXPECT_EQ(value("MVolt"), "unknown+/-2.5"); // a text that is no number as typed
}

// The comment lines a save writes: those the engineer left on the comments screen; else those
// the run started from, which for results added to a stored certificate are the certificate's
// own. Added to a certificate whose comments could not be read, with none seen, the stored
// ones are left alone.
TEST(CertificateSaveFieldsTest, TheCommentsWrittenAreTheOnesTheEngineerSaw) {
    using Lines = std::array<QString, 6>;
    // Entry 0 is a filler, since comment lines count from 1: "Keep me" is what Comment_1 must
    // hold.
    const Lines recalled{"", "Keep me", "", "", "", ""};
    const Lines typed{"", "Typed", "", "", "", ""};
    // What the engineer saw comes first, then the recalled lines, but those count only for run
    // kind 2. The second case has recalled lines with kind 1 and must still write the procedure's
    // comment.
    const struct {
        int runKind;
        std::optional<Lines> recalled, seen;
        std::optional<QVariant> comment1; // nullopt: not written
    } cases[] = {
        {1, std::nullopt, std::nullopt, QVariant("Adjusted at 10 V")}, // the procedure's
        {1, recalled, std::nullopt, QVariant("Adjusted at 10 V")},     // a recall that started anew
        {2, recalled, std::nullopt, QVariant("Keep me")},
        {2, recalled, typed, QVariant("Typed")},
        {2, std::nullopt, typed, QVariant("Typed")},
        {2, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.runKind << " " << k.recalled.has_value() << k.seen.has_value());
        FinishedRun f;
        f.run.Setup.RunKind = k.runKind;
        f.run.Setup.RecalledComments = k.recalled;
        f.run.Ending.Comments = k.seen;
        const auto save = buildCertificateSave(f.run, f.sources);
        EXPECT_EQ(valueOf(save.calibration, "Comment_1"), k.comment1);
        // The comment lines are written together or not at all. Comment_2 is empty throughout, yet
        // it must be in the list, as Null, whenever Comment_1 is.
        EXPECT_EQ(valueOf(save.calibration, "Comment_2").has_value(), k.comment1.has_value());
    }
}

// Run kinds 0, 1 and 2 choose the kind of save, and only certificate type "B" gives NAMAS "Y". The
// last case shows that blanks around the type don't count.
TEST(CertificateSaveFieldsTest, RunKindsAndCertificateTypes) {
    const struct {
        int runKind;
        const char* type;
        CertificateSave::Kind kind;
        const char* namas;
    } cases[] = {
        {0, "A", CertificateSave::Kind::NewUnit, "N"},
        {1, "B", CertificateSave::Kind::KnownUnit, "Y"},
        {2, "C", CertificateSave::Kind::AddToCertificate, "N"},
        {1, " B ", CertificateSave::Kind::KnownUnit, "Y"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.runKind);
        FinishedRun f;
        f.run.Setup.RunKind = k.runKind;
        f.run.Setup.CertificateType = k.type;
        // The maker is set in every case, so when Manufacturer is absent from newUnit the reason
        // is the run kind and not an empty value.
        f.run.Setup.Unit.CurManufacturer = "Maker";
        const auto save = buildCertificateSave(f.run, f.sources);
        EXPECT_EQ(save.kind, k.kind);
        EXPECT_EQ(valueOf(save.calibration, "NAMAS"), QVariant(k.namas));
        EXPECT_EQ(valueOf(save.newUnit, "Manufacturer").has_value(), k.runKind == 0);
    }
}

// The word is found in the notes whatever its case. An empty version becomes Null even for a
// verified procedure, so that a lone "[V]" is never stored.
TEST(CertificateSaveFieldsTest, VersionIsMarkedOnlyForVerifiedProcedures) {
    const struct {
        const char* notes;
        const char* version;
        std::optional<QString> stored;
    } cases[] = {
        {"verified", "1.0", "1.0 [V]"},
        {"not checked", "1.0", "1.0"},
        {"Verified", "", std::nullopt},
    };
    for (const auto& k : cases) {
        FinishedRun f;
        // The procedure is shared through a pointer, but FinishedRun makes a new one for each
        // case, so notes set here don't carry over.
        f.run.Setup.ProcDb->INSTRUMENT_INFORMATION->Notes = QString::fromLatin1(k.notes);
        f.run.Setup.Unit.CurProcVersion = QString::fromLatin1(k.version);
        const auto v = valueOf(buildCertificateSave(f.run, f.sources).calibration, "Version");
        // The version is in the list in all three cases; a missing one shows as Null, not as a
        // field left alone.
        ASSERT_TRUE(v);
        EXPECT_EQ(v->isNull(), !k.stored.has_value());
        if (k.stored) {
            EXPECT_EQ(v->toString(), *k.stored);
        }
    }
}

// The certificate number alone decides: the shunt has its own description and serial number but
// shares CERT-A with the calibrator, so it is dropped. The resistor then moves up to place 2
// without leaving a gap, and nothing is written for place 3.
TEST(CertificateSaveFieldsTest, StandardsSharingACertificateAreListedOnce) {
    FinishedRun f;
    f.sources.standards[0] = {"Calibrator", "S1", "CERT-A", "01/01/2026", "52"};
    f.sources.standards[1] = {"Shunt", "S2", "CERT-A", "01/01/2026", "52"};
    f.sources.standards[2] = {"Resistor", "S3", "CERT-B", "", "26"};
    const auto c = buildCertificateSave(f.run, f.sources).calibration;
    EXPECT_EQ(valueOf(c, "Inst_Desc_1"), QVariant("Calibrator"));
    EXPECT_EQ(valueOf(c, "Inst_Desc_2"), QVariant("Resistor"));
    EXPECT_EQ(valueOf(c, "Cert_No_2"), QVariant("CERT-B"));
    EXPECT_FALSE(valueOf(c, "Cal_Date_2")); // empty: left alone
    EXPECT_FALSE(valueOf(c, "Inst_Desc_3"));
}

TEST(CertificateSaveFieldsTest, ResultRowsCutSwapAndMarkTheirFields) {
    FinishedRun f;
    const auto results = buildCertificateSave(f.run, f.sources).results;
    // Must stop the test on a wrong size, since the rows are then taken by index.
    ASSERT_EQ(results.size(), 3u);
    const FieldValues& first = results[0];
    EXPECT_EQ(valueOf(first, "Test_No"), QVariant(1));
    EXPECT_EQ(valueOf(first, "Test_Title"), QVariant("DC 10V"));
    EXPECT_EQ(valueOf(first, "Applied_Value_B"), QVariant("10.0"));
    EXPECT_EQ(valueOf(first, "Result_Value_B"), QVariant("10.01"));
    EXPECT_EQ(valueOf(first, "Test_Type"), QVariant("1"));
    // The sub-type and the decimals come from the procedure's test record, not from the result
    // row: function "3" and "4" places were set on its first entry.
    EXPECT_EQ(valueOf(first, "Test_Sub_Type"), QVariant("3"));
    EXPECT_EQ(valueOf(first, "No_DP"), QVariant("4"));
    EXPECT_EQ(valueOf(first, "APV_Swap"), QVariant(false));
    EXPECT_EQ(valueOf(first, "Per_Spec_B"), QVariant("20.0"));
    EXPECT_TRUE(valueOf(first, "Per_Spec_A")->isNull());
    // Exchanged for the certificate: the reading goes to the applied value and back.
    const FieldValues& second = results[1];
    // The run holds 1.000 as applied value and 0.99 as reading, and APV_Swap records that the two
    // changed places.
    EXPECT_EQ(valueOf(second, "Applied_Value_B"), QVariant("0.99"));
    EXPECT_EQ(valueOf(second, "Result_Value_B"), QVariant("1.000"));
    EXPECT_EQ(valueOf(second, "APV_Swap"), QVariant(true));
    EXPECT_EQ(valueOf(second, "Test_Sub_Type"), QVariant("*"));
    // A line not run: an empty title stays the empty text, the other columns Null.
    const FieldValues& third = results[2];
    EXPECT_EQ(valueOf(third, "Test_Title"), QVariant(""));
    EXPECT_TRUE(valueOf(third, "Test_Status")->toString() == "0");
    EXPECT_TRUE(valueOf(third, "HI_Lim")->isNull());
    // The third test record is blank, so the type falls back to "*" and the number of decimals to
    // "0".
    EXPECT_EQ(valueOf(third, "Test_Type"), QVariant("*"));
    EXPECT_EQ(valueOf(third, "No_DP"), QVariant("0"));
}
