// Every created database compared field by field (name, order, type, width, Null and
// zero-length rules) with tables transcribed from the layouts the programs agree on.
#include "common/schema/Creators.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <QDir>

using namespace common;
using namespace common::schema;

namespace {

// Creates each kind of database in a temporary directory, opens the resulting file and compares
// its schema with a compact text description. layout() turns that text into a list of Expected
// entries, and expectLayout() walks this list beside the fields the database reports, position by
// position. Indexes are compared separately, as strings built by indexList(). Some tests go on to
// insert rows, to show that keys are enforced, or collect progress values from the creators. A
// change to a creator's field order, width or rules must be matched in the text here.
struct Expected {
    QString name;
    db::FieldType type;
    int width;
};

// "Inst_ID:T20 | no_certs:I | Cert_Complete:Y | Notes:M"; "%n" in a name with a range
// "Cust_Add%n:T80@1-4" expands to Cust_Add1..Cust_Add4.
std::vector<Expected> layout(const QString& text) {
    // Each item needs a name, a colon and a type letter. Widths are read for T only; other types
    // keep width 0, which expectLayout() does not compare.
    std::vector<Expected> out;
    // Skipping empty parts lets a text end in a bar, as the fragments built in loops do. A part
    // made of spaces is not empty and would not be skipped.
    for (QString item : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        item = item.trimmed();
        int first = 0, last = 0;
        // For "Cust_Add%n:T80@1-4" the part after the @ gives first = 1 and last = 4, and the item
        // is cut to "Cust_Add%n:T80". The range has to go before the type is read, because
        // "80@1-4" would not convert to a number and the width would become 0.
        if (const int at = item.lastIndexOf(QLatin1Char('@')); at > 0) {
            const QStringList range = item.mid(at + 1).split(QLatin1Char('-'));
            first = range.at(0).toInt();
            last = range.at(1).toInt();
            item = item.left(at);
        }
        // The last colon is the separator, so the name may hold spaces, slashes, brackets or
        // percent signs, as in "TOLERANCE(%)".
        const int colon = item.lastIndexOf(QLatin1Char(':'));
        const QString name = item.left(colon);
        const QString type = item.mid(colon + 1);
        db::FieldType t = db::FieldType::Text;
        int width = 0;
        switch (type.at(0).toLatin1()) {
        case 'T':
            t = db::FieldType::Text;
            width = type.mid(1).toInt();
            break;
        case 'I':
            t = db::FieldType::Integer;
            break;
        case 'Y':
            t = db::FieldType::YesNo;
            break;
        case 'M':
            t = db::FieldType::Memo;
            break;
        default:
            // Records a failure but does not stop: the item is still added, as Text of width 0, so
            // the comparison that follows may report it again.
            ADD_FAILURE() << "bad layout item " << item.toStdString();
        }
        // Zero means that no range was given, so a range has to start at 1 or higher.
        if (first == 0) {
            out.push_back({name, t, width});
        } else {
            // Each number gets its own copy of the name, since replace() changes the string it is
            // called on. Only "%n" is replaced; "COMM(%n)" with 1-5 gives COMM(1) to COMM(5).
            for (int n = first; n <= last; ++n)
                out.push_back({QString(name).replace(QStringLiteral("%n"), QString::number(n)), t, width});
        }
    }
    return out;
}

// zeroLength is one rule for all Text and Memo fields of the table, and requiredFields names the
// only fields that may be required. A failed ASSERT leaves this helper but not the calling test,
// which goes on to its next check.
void expectLayout(db::Database& db, const QString& table, const std::vector<Expected>& expected,
                  bool zeroLength, const QStringList& requiredFields = {}) {
    SCOPED_TRACE(table.toStdString());
    ASSERT_TRUE(db.hasTable(table));
    const auto actual = db.fields(table);
    // Must stop here on a mismatch, because the loop indexes both lists with the same counter.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Adds the expected field name to each failure below. As fields are matched by position,
        // one swapped pair shows up as two failing names.
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(actual[i].name, expected[i].name);
        EXPECT_EQ(actual[i].type, expected[i].type);
        if (expected[i].type == db::FieldType::Text) {
            EXPECT_EQ(actual[i].width, expected[i].width);
        }
        if (expected[i].type == db::FieldType::Text || expected[i].type == db::FieldType::Memo) {
            EXPECT_EQ(actual[i].allowZeroLength, zeroLength);
        }
        const bool yesNo = expected[i].type == db::FieldType::YesNo; // stored as No when Null
        if (!yesNo) {
            EXPECT_EQ(actual[i].required, requiredFields.contains(expected[i].name));
        }
    }
}

// The named keys of a table, as "name:field,field:unique".
QStringList indexList(db::Database& db, const QString& table) {
    // Gives strings such as "Results_Index:Cert_No,Test_No:unique". A non-unique index has no
    // suffix, so comparing the whole string checks name, field order and uniqueness together.
    QStringList out;
    for (const auto& ix : db.indexes(table))
        out << ix.name + QLatin1Char(':') + ix.fields.join(QLatin1Char(',')) +
                   (ix.unique ? QStringLiteral(":unique") : QString());
    return out;
}

// GoogleTest builds a new fixture object for each test, so each one works in a TempDir of its own
// and finds only the files it created.
class SchemaLayout : public ::testing::Test {
protected:
    testsupport::TempDir dir;
};

TEST_F(SchemaLayout, SetupDatabase) {
    ASSERT_TRUE(CreateSetupFile(dir.path()).ok);
    auto db = db::Database::open(dir.file("ZynInit.MDB"));
    EXPECT_EQ(db.tables(), (QStringList{"INITIALIZE", "TRACEABILITY"}));
    // The false at the end of this call means that Text fields must refuse zero-length strings.
    // The two tables of this database are the only ones here with that rule.
    expectLayout(db, "INITIALIZE",
                 layout("CERT_TITLE:T60 | LAB_NO:T10 | LAB_ADDRESS%n:T60@1-5 | SIG%n:T15@1-5 |"
                        "TEMP_UNCERT:T4 | HUM_UNCERT:T4 | MAINS_V_UNCERT:T4 | MAINS_F_UNCERT:T4 |"
                        "SYSTEM_NO:T4 | LAST_CERT_NO:T5 | MARGINAL_PASS:T3 | DATA_PATH:T150 |"
                        "RESULTS_PATH:T150 | PROC_PATH:T150 | DIO_CARD:T5 | IEEE_CARD:T1 | SOUND_CARD:T1 |"
                        "SPARE_%n:T15@1-5"),
                 false);
    expectLayout(db, "TRACEABILITY",
                 layout("INST_NO:T5 | INST_DESCRIPTION:T40 | SERIAL_NO:T20 | CERT_NO:T15 | CAL_DATE:T8 |"
                        "CAL_PERIOD:T3 | IEEE\\RS232:T4 | VALUE:T15 | Location:T2 | LabProc:T80"),
                 false);
    EXPECT_TRUE(db.indexes("INITIALIZE").empty());
    EXPECT_TRUE(db.indexes("TRACEABILITY").empty());
}

TEST_F(SchemaLayout, ResultsDatabase) {
    // The directory is passed with a trailing slash here, and the file must still be found under
    // its plain name in that directory.
    ASSERT_TRUE(CreateResultsDatabase(dir.path() + "/").ok);
    auto db = db::Database::open(dir.file("ZynResDB.MDB"));
    EXPECT_EQ(db.tables(), (QStringList{"Instruments", "Calibrations", "Results", "Additional Data"}));
    expectLayout(
        db, "Instruments",
        layout("Inst_ID:T20 | Manufacturer:T20 | Model_no:T20 | Serial_no:T20 | Description:T40 |"
               "no_certs:I | Stores_Code:T10 | Location:T40 | Status:T1 | contact_Name:T40 |"
               "Inst_Cost:T10 | Cust_Acc_No:T40 | Cust_Name:T80 | Cust_Add%n:T80@1-4 | Cust_Tel:T15 |"
               "Cust_Fax:T15 | Date_Acquired:T10 | Date_Scrapped:T10 | Comment_%n:T80@1-2 |"
               "NTCert_B:T10 | NTCert_BA:T10 | NAMAS_B:T10 | NAMAS_BA:T10 | Light_Repair:T10 |"
               "Procedure:T20 | Cal_Source:T40 | Special_Price:T10 | Contract_No:T20 |"
               "Cals_Per_Contract:T10 | Spare_%n:T80@1-5"),
        true, {"Inst_ID"});

    // Ten numbered sets of five fields make 50 entries. arg(k) fills every %1 in the piece at
    // once, and the bar at the end of each set separates it from the next one and from NAMAS.
    QString standards;
    for (int k = 1; k <= 10; ++k)
        standards += QStringLiteral("Inst_Desc_%1:T40 | Serial_%1:T20 | Cert_No_%1:T15 | Cal_Date_%1:T10 |"
                                    "Cal_Period_%1:T3 |")
                         .arg(k);
    const auto calibrations = layout(
        "Cal_Ref:I | Inst_ID:T20 | Cert_No:T20 | Cust_Ref:T20 | Cal_Date:T10 | Rec_Date:T10 | Proc_no:T20 |"
        "Cal_By:T20 | Version:T20 | Temp:T12 | Humidity:T12 | MVolt:T12 | MFreq:T12 | Cal_Int:I |"
        "Cert_Complete:Y | Quality:I | Comment_%n:T80@1-5 | Uncert%n:T100@1-10 | Repair_Cat:T1 | Job_no:T10 |"
        "Order_No:T20 | Invoice_No:T20 | Cust_Acc_No:T20 | Service_Required:T1 | Calibration_Required:T1 |"
        "Max_Cost:T10 | Test_Time:T10 | Repair_Time:T10 | Job_Comment_%n:T80@1-2 | Cust_Comment%n:T80@1-2 |"
        "Damaged:T1 | Repair_cost:T10 | Cal_Cost:T10 | Parts_Cost:T10 | Quote_Status:T1 | Returned_With:T80 |"
        "Under_Warranty:T1 | Date_Dispatched:T10 | Carrier:T15 | Tol_Title:T14 | SubConName:T40 |"
        "SubConOrderNo:T15 | DespToSubCon:T10 | RecFromSubCon:T10 | ActualCustName:T80 | Test_Val_Title:T14 |"
        "Reading_Title:T14 | Result_Opt:T1 | Print_Uncerts:T1 | Cert_Title:T60 | Lab_Number:T10 |"
        "Lab_Add_%n:T60@1-5 | Signatory_%n:T15@1-5 | Sys_No:T4 | Marg_Pass:I |" +
        standards +
        "NAMAS:T1 | CJ_Temp:T5 | Spare_%n:T20@1-3 | Parts_Used:T20 | Cal_Duration:I | Engineer:T20 |"
        "PartCode_%n:T5@1-15 | Category:T80 | Fast_Turnaround:T1");
    // Catches a slip in the text itself before the database is compared: 78 fields come before the
    // numbered sets, 50 are in them and 25 follow.
    ASSERT_EQ(calibrations.size(), 153u); // the creator's 151 fields, then the two of the pricing screen
    expectLayout(db, "Calibrations", calibrations, true, {"Cal_Ref", "Inst_ID"});

    expectLayout(
        db, "Results",
        layout("Inst_ID:T20 | Cert_No:T20 | Test_No:I | Test_Title:T80 | Applied_Value_B:T14 |"
               "Applied_Value_A:T14 | Result_Value_B:T14 | Result_Value_A:T14 | Per_Spec_B:T6 |"
               "Per_Spec_A:T6 | Uncert_B:T10 | Uncert_A:T10 | HI_Lim:T10 | LO_Lim:T10 | Test_Type:T1 |"
               "Test_Sub_Type:T1 | Test_Status:T1 | PRN_Type:T1 | No_DP:I | Result_B:T1 | Result_A:T1 |"
               "APV_Swap:Y"),
        true, {"Cert_No", "Test_No"});

    // Builds 10 sets of six P fields, then 5 sets of six S fields. With the five fields placed in
    // front the table has 95, and the P sets must all come first because order is compared.
    QString lines;
    for (int n = 1; n <= 10; ++n)
        lines += QStringLiteral("PCount_%1:T10 | PDesc_%1:T80 | PCost_%1:T15 | PCode_%1:T40 | PCat_%1:T80 |"
                                "PNom_%1:T20 |")
                     .arg(n);
    for (int n = 1; n <= 5; ++n)
        lines += QStringLiteral("SCount_%1:T10 | SDesc_%1:T80 | SCost_%1:T15 | SCode_%1:T40 | SCat_%1:T80 |"
                                "SNom_%1:T20 |")
                     .arg(n);
    expectLayout(db, "Additional Data",
                 layout("Inst_ID:T20 | Cal_Ref:I | ReportName:T80 | CustMemo:M | JobMemo:M |" + lines), true,
                 {"Inst_ID", "Cal_Ref"});

    // contains() is used because a table may have further indexes; only the named ones are
    // required here.
    EXPECT_TRUE(indexList(db, "Instruments").contains("Instrument_ID:Inst_ID:unique"));
    EXPECT_TRUE(indexList(db, "Calibrations").contains("Instruments_Index:Inst_ID,Cal_Ref:unique"));
    EXPECT_TRUE(indexList(db, "Results").contains("Results_Index:Cert_No,Test_No:unique"));
    // With no ":unique" at the end, this entry matches only an index that allows repeated values.
    EXPECT_TRUE(indexList(db, "Calibrations")
                    .contains("Calibrations_Certificate_List:Cert_No,Inst_ID,Cal_Ref,Cal_Date,NAMAS"));
    EXPECT_TRUE(indexList(db, "Instruments")
                    .contains("Instruments_Certificate_List:Inst_ID,Model_no,Serial_no,Cust_Name"));

    // One index per key: a key with a named unique index gets no second, unnamed one.
    struct KeyCase {
        const char* table;
        int unnamedKeyIndexes;
    };
    for (const KeyCase& k : {KeyCase{"Instruments", 0}, KeyCase{"Calibrations", 0}, KeyCase{"Results", 0},
                             KeyCase{"Additional Data", 1}}) {
        SCOPED_TRACE(k.table);
        // In SQLite's index list, origin 'pk' marks an index that a PRIMARY KEY clause created by
        // itself, as opposed to one made by CREATE INDEX. "Additional Data" is expected to have
        // one, the other three tables none.
        auto q = db.query("SELECT count(*) FROM pragma_index_list(:t) WHERE origin = 'pk'");
        // count(*) returns a row even when nothing matches, so first() has a value to read.
        EXPECT_EQ(q.bind("t", k.table).first()->value(0).toInt(), k.unnamedKeyIndexes);
    }
    // The named indexes hold the keys: a repeated key is refused.
    schema::insertRow(db, "Instruments", {{"Inst_ID", "U1"}});
    // "u1" collides with "U1", so the key ignores letter case.
    EXPECT_THROW(schema::insertRow(db, "Instruments", {{"Inst_ID", "u1"}}), db::DbError);
    // Depends on the Instruments row added above, since a calibration needs an instrument with the
    // same Inst_ID.
    schema::insertRow(db, "Calibrations", {{"Inst_ID", "U1"}, {"Cal_Ref", 1}});
    EXPECT_THROW(schema::insertRow(db, "Calibrations", {{"Inst_ID", "U1"}, {"Cal_Ref", 1}}), db::DbError);
    // The pair ("none", 1) repeats no key. It is refused because no instrument has that Inst_ID.
    EXPECT_THROW(schema::insertRow(db, "Calibrations", {{"Inst_ID", "none"}, {"Cal_Ref", 1}}), db::DbError);
    schema::insertRow(db, "Results", {{"Inst_ID", "U1"}, {"Cert_No", "C1"}, {"Test_No", 1}});
    EXPECT_THROW(schema::insertRow(db, "Results", {{"Inst_ID", "U1"}, {"Cert_No", "C1"}, {"Test_No", 1}}),
                 db::DbError);
}

TEST_F(SchemaLayout, UserDatabase) {
    ASSERT_TRUE(CreateUserDatabase(dir.path()).ok);
    auto db = db::Database::open(dir.file("UserDB.MDB"));
    EXPECT_EQ(db.tables(), QStringList{"User"});
    expectLayout(db, "User", layout("ID:I | UserName:T80 | UserLevel:T80 | Password:T80"), true, {"ID"});
    // Compares the whole list, so any further index on this table fails the test.
    EXPECT_EQ(indexList(db, "User"), QStringList{"ID:ID:unique"});
}

TEST_F(SchemaLayout, ProcedureRegistry) {
    ASSERT_TRUE(CreateProcRegistry(dir.path()).ok);
    auto db = db::Database::open(dir.file("Qref.MDB"));
    EXPECT_EQ(db.tables(), QStringList{"INSTINFO"});
    // "Stock Code" is the field that the registry upgrade adds to older files; a new registry has
    // it from the start, in last place.
    expectLayout(db, "INSTINFO",
                 layout("PROCEDURE:T4 | DESCRIPTION:T40 | MANUFACTURER:T20 | MODEL:T10 | VERSION:T10 |"
                        "IDNUMBER:T10 | Stock Code:T40"),
                 true);
    for (const auto& ix : db.indexes("INSTINFO"))
        EXPECT_FALSE(ix.unique) << ix.name.toStdString(); // search indexes only: no key
}

TEST_F(SchemaLayout, ProcedureDatabase) {
    // The number becomes part of the file name: 7 gives proc7.MDB.
    const auto created = CreateProcedureDB(dir.path(), 7);
    ASSERT_TRUE(created.outcome.ok) << created.outcome.message.toStdString();
    auto db = db::Database::open(dir.file("proc7.MDB"));
    EXPECT_EQ(db.tables(), (QStringList{"INSTRUMENT_INFORMATION", "TEST_INFORMATION"}));
    // SPARE(5) is listed apart from SPARE(1) to SPARE(4) because its width is 100 instead of 20.
    // The last three fields are those the upgrade groups add to older files.
    const auto info = layout(
        "INSTRUMENT_DESCRIPTION:T40 | MANUFACTURER:T20 | MODEL_NUMBER:T10 | VERSION_NUMBER:T10 |"
        "IDENT/STORES_NUMBER:T10 | IEEE_INTERPRETER_FILE:T20 | CUSTOM_UNCERT:T10 | COMM(%n):T80@1-5 |"
        "5051TERM:T10 | TOL_TITLE:T20 | TEST_VAL_TITLE:T20 | READING_TITLE:T20 | RESULT_OPT:T20 |"
        "IEEE_TRACE:T30 | SPARE(%n):T20@1-4 | SPARE(5):T100 | ReportName:T80 | Notes:M | Uncert_State:T80");
    ASSERT_EQ(info.size(), 26u);
    expectLayout(db, "INSTRUMENT_INFORMATION", info, true);
    // The last 13 fields, from Read_DP on, are those of the five upgrade groups for this table, in
    // the same order. A field added to a group therefore has to appear here too.
    const auto tests = layout(
        "TEST_NUMBER:I | TEST_FUNCTION:T2 | TEST_TYPE:T1 | TEST_TITLE:T20 | TEST_VALUE:T14 | INPUT_METHOD:T1 "
        "|"
        "FREQUENCY:T6 | UNCERTAINTIES:T10 | WAVEFORM:T1 | GRATICULE_HEIGHT:T2 | TOLERANCE(%):T6 |"
        "TOLERANCE(+VALUE):T10 | TOLERANCE(-VALUE):T10 | INST_RANGE:T15 | %READING:T15 | %FULL_SCALE:T15 |"
        "INST_ZERO:T15 | IEEE_TO_INST(%n):T30@1-10 | RS232_TO_INST(%n):T30@1-2 | IEEE_CAL_COMMAND:T30 |"
        "PROMPT_BEFORE_TEST:T1 | BEFORE_TEST_SCAN/TEXT:T20 | BEFORE_TEST_PROMPT:T80 | "
        "CALIBRATION_SCAN/TEXT:T20 |"
        "CALIBRATION_PROMPT:T80 | BLASTER_TEXT:T80 | OUTPUT_TO_5051:T15 | CAL_INSTRUMENT:T2 |"
        "DELAY_BEFORE_MEASUREMENT:T3 | PROCEED_ON_PASS:T2 | PRINT_RESULTS:T1 | NUMBER_OF_DECIMAL_PLACES:T1 |"
        "METER_RANGE:T10 | FORMULATION:T50 | Read_DP:T2 | AutoUnits:T1 | AutoUncerts:T1 | Noise:T10 |"
        "MinNoSamp:T5 | ExtConProg:T80 | ExtCalProg:T80 | ExtCalPerSpec:T10 | Readback Inst:T5 | Pre_Com:M |"
        "Post_Com:M | LabProcUncert:T80 | TraceUncertLine:T80");
    // 57 counts the expanded ranges: IEEE_TO_INST gives ten fields and RS232_TO_INST two.
    ASSERT_EQ(tests.size(), 57u);
    expectLayout(db, "TEST_INFORMATION", tests, true);
    EXPECT_TRUE(db.indexes("TEST_INFORMATION").empty());
    // Readers ask in any letter case.
    EXPECT_TRUE(db.hasTable("test_information"));
}

TEST_F(SchemaLayout, StandardUncertaintyStatements) {
    ASSERT_TRUE(CreateStandardUncerts(dir.path()).ok);
    auto db = db::Database::open(dir.file("StandardUncerts.MDB"));
    EXPECT_EQ(db.tables(), QStringList{"PREDEFINED_UNCERTAINTIES"});
    expectLayout(db, "PREDEFINED_UNCERTAINTIES", layout("LINE_NO:T20 | LINE_DESCRIPTION:T20 | UNCERT:T80"),
                 true);
    // A new database holds the lines "0" to "29", empty.
    const auto rows =
        db.query("SELECT * FROM PREDEFINED_UNCERTAINTIES ORDER BY CAST(LINE_NO AS INTEGER)").all();
    ASSERT_EQ(rows.size(), 30u);
    for (int i = 0; i < 30; ++i) {
        // LINE_NO is a Text field, so the query casts it to a number for sorting. As text, "10"
        // would come before "2" and row i would no longer hold line i.
        EXPECT_EQ(rows[i].text("LINE_NO"), QString::number(i));
        // The columns must be Null, not zero-length strings, although the table allows both.
        EXPECT_TRUE(rows[i].isNull("LINE_DESCRIPTION"));
        EXPECT_TRUE(rows[i].isNull("UNCERT"));
    }
}

TEST_F(SchemaLayout, LanguageDatabase) {
    // This creator takes the full path of the file, where the others take a directory.
    const QString path = dir.file("French.mdb");
    ASSERT_TRUE(CreateLanguageDatabase(
                    path, {{"Login", {"User Login", "Cancel", "OK", "LogOff"}}, {"RVScreen 18", {"OK"}}})
                    .ok);
    auto db = db::Database::open(path);
    EXPECT_EQ(db.tables(), (QStringList{"Login", "RVScreen 18"}));
    // Each entry passed in becomes a table: a "Language Type" field first, then one Memo field per
    // caption in the order given. Table and field names may contain spaces.
    expectLayout(db, "Login", layout("Language Type:T50 | User Login:M | Cancel:M | OK:M | LogOff:M"), true);
    expectLayout(db, "RVScreen 18", layout("Language Type:T50 | OK:M"), true);
}

} // namespace

TEST_F(SchemaLayout, UncertaintyFileAndTemplate) {
    std::vector<int> steps;
    const auto progress = [&](int p) { steps.push_back(p); };
    ASSERT_TRUE(CreateUncertaintyFile(dir.path(), "2700 Multimeter _ DAQ", progress).ok);
    // The values match 5 per field for the ten fields of the table, and a final 0 resets the
    // progress display.
    EXPECT_EQ(steps, (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 0}));
    auto file = db::Database::open(dir.file("2700 Multimeter _ DAQ.MDB"));
    EXPECT_EQ(file.tables(), QStringList{"UNCERTAINTIES"});
    expectLayout(file, "UNCERTAINTIES",
                 layout("INDEX:T10 | DESCRIPTION:T80 | RANGE_LOW:T80 | RANGE_HIGH:T80 | FREQ_LOW:T80 |"
                        "FREQ_HIGH:T80 | LAB_%:T80 | LAB_ZERO:T80 | REF_%:T80 | REF_ZERO:T80"),
                 true);
    EXPECT_TRUE(file.indexes("UNCERTAINTIES").empty());

    // The callback holds a reference to this vector, so the values of the first run must be
    // cleared before the second.
    steps.clear();
    ASSERT_TRUE(CreateTemplateFile(dir.path(), "DCV Source", progress).ok);
    // Seven fields give steps up to 35, again followed by 0.
    EXPECT_EQ(steps, (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 0}));
    auto templ = db::Database::open(dir.file("DCV Source.MDB"));
    EXPECT_EQ(templ.tables(), QStringList{"SOURCE_OF_UNCERTAINTY"});
    expectLayout(templ, "SOURCE_OF_UNCERTAINTY",
                 layout("Symbol:T80 | Description:T80 | Value:T80 | Divisor:T80 | Ci:T80 | Vi:T80 | Notes:M"),
                 true);
}

TEST_F(SchemaLayout, UncertaintyCreatorsNeverOverwriteAndRefuseBadNames) {
    ASSERT_TRUE(CreateUncertaintyFile(dir.path(), "Std").ok);
    {
        auto file = db::Database::open(dir.file("Std.MDB"));
        // This row marks the file: if a second call replaced it with a new one, the count below
        // would be 0.
        insertRow(file, "UNCERTAINTIES", {{"INDEX", "1"}});
    }
    std::vector<int> steps;
    // The name differs from the existing "Std" only in letter case and must still count as taken.
    const auto again = CreateUncertaintyFile(dir.path(), "STD", [&](int p) { steps.push_back(p); });
    EXPECT_FALSE(again.ok);
    // Separates a name already in use from other failures, which also return ok as false.
    EXPECT_TRUE(again.alreadyExists);
    EXPECT_EQ(steps, std::vector<int>{0}); // the progress bar ends at 0
    EXPECT_EQ(db::Database::open(dir.file("Std.MDB")).scalar("SELECT COUNT(*) FROM UNCERTAINTIES").toInt(),
              1);

    // Empty, blank and containing a path separator: each must be refused with a message for the
    // user.
    for (const char* bad : {"", "  ", "a/b"}) {
        const auto made = CreateTemplateFile(dir.path(), bad);
        EXPECT_FALSE(made.ok) << bad;
        EXPECT_FALSE(made.message.isEmpty()) << bad;
    }
    // Shows that no refused call left a file behind, neither a second one in other letter case nor
    // a partly written template.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Std.MDB"});
}
