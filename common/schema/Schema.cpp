/*
 * Describes the tables of the suite's databases as in-memory definitions and brings older files up
 * to them. The table functions touch no file: they return a fresh TableDef, filled by the small
 * field helpers, and the order of the push_back calls is the field order. Two functions do change
 * an open database, addMissingResultsIndexes and addMissingFieldGroups. Both work from the same
 * definitions that describe a new file, so an edit to a table function can also change what older
 * files receive. Field order matters most in the tables that have upgrade groups, because the
 * groups are cut out of it.
 */
#include "common/schema/Schema.h"

#include "common/db/Statement.h"

#include <algorithm>
#include <QSet>

namespace common::schema {

using db::FieldDef;
using db::FieldType;
using db::IndexDef;
using db::RelationDef;
using db::TableDef;

namespace {

// Text field of the given width. `zeroLength` false stores Null for an empty text.
FieldDef text(const QString& name, int width, bool zeroLength = true) {
    // Leaves `required` at the default of FieldDef; wrap the call in required() for a field that
    // must have a value.
    FieldDef f;
    f.name = name;
    f.type = FieldType::Text;
    f.width = width;
    f.allowZeroLength = zeroLength;
    return f;
}

// Width 0 stands for no declared size. allowZeroLength keeps the default of FieldDef, which is why
// memo() sets it afterwards.
FieldDef ofType(const QString& name, FieldType type, bool required = false) {
    FieldDef f;
    f.name = name;
    f.type = type;
    f.width = 0;
    f.required = required;
    return f;
}

// An empty memo can be stored as an empty text, as with the default of text().
FieldDef memo(const QString& name) {
    FieldDef f = ofType(name, FieldType::Memo);
    f.allowZeroLength = true;
    return f;
}

// Takes its field by value and returns the changed copy, so it can be put round another helper:
// required(text("Inst_ID", 20)) keeps the name and width and only sets the flag.
FieldDef required(FieldDef f) {
    f.required = true;
    return f;
}

// Appends `prefix` + n (+ `suffix`) for n = first..last.
void numbered(std::vector<FieldDef>& fields, const QString& prefix, int first, int last, int width,
              const QString& suffix = {}) {
    // Both ends are included, and a `last` below `first` adds nothing. With prefix "COMM(", 1 to 5
    // and suffix ")" the names are COMM(1) to COMM(5). The fields allow zero-length text, so a
    // table that wants Null for empty values has to loop over text() itself.
    for (int n = first; n <= last; ++n)
        fields.push_back(text(prefix + QString::number(n) + suffix, width));
}

} // namespace

// Number 12 gives "proc12.MDB". The stem comes from procedureName, so the file name and the name
// of the current procedure cannot drift apart.
QString procedureFileName(int number) {
    return procedureName(number) + QStringLiteral(".MDB");
}

QString procedureName(int number) {
    return QStringLiteral("proc") + QString::number(number);
}

// The quotes inside the name are doubled before the outer pair is added; in the other order the
// outer pair would be doubled too. A name such as 5" probe becomes "5"" probe", which SQL reads
// back as the one name.
QString quoteName(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// ---------------------------------------------------------------- setup database

TableDef initializeTable() {
    // Every field is text and allows no zero-length value: an empty value is stored as Null.
    TableDef t;
    t.name = kInitializeTable;
    // A reference into `t`, so each push_back below extends the table that is returned; the other
    // table functions use the same pattern.
    auto& f = t.fields;
    f.push_back(text("CERT_TITLE", 60, false));
    f.push_back(text("LAB_NO", 10, false));
    // These loops call text() directly because numbered() would allow zero-length values. They run
    // one after the other, giving LAB_ADDRESS1 to LAB_ADDRESS5 and then SIG1 to SIG5.
    for (int n = 1; n <= 5; ++n)
        f.push_back(text("LAB_ADDRESS" + QString::number(n), 60, false));
    for (int n = 1; n <= 5; ++n)
        f.push_back(text("SIG" + QString::number(n), 15, false));
    f.push_back(text("TEMP_UNCERT", 4, false));
    f.push_back(text("HUM_UNCERT", 4, false));
    f.push_back(text("MAINS_V_UNCERT", 4, false));
    f.push_back(text("MAINS_F_UNCERT", 4, false));
    f.push_back(text("SYSTEM_NO", 4, false));
    f.push_back(text("LAST_CERT_NO", 5, false));
    // Three characters are enough for "100", the highest limit marginalPassLimit accepts.
    f.push_back(text("MARGINAL_PASS", 3, false));
    f.push_back(text("DATA_PATH", 150, false));
    f.push_back(text("RESULTS_PATH", 150, false));
    f.push_back(text("PROC_PATH", 150, false));
    f.push_back(text("DIO_CARD", 5, false));
    f.push_back(text("IEEE_CARD", 1, false));
    f.push_back(text("SOUND_CARD", 1, false));
    for (int n = 1; n <= 5; ++n)
        f.push_back(text("SPARE_" + QString::number(n), 15, false));
    return t;
}

TableDef traceabilityTable() {
    TableDef t;
    t.name = kTraceabilityTable;
    auto& f = t.fields;
    f.push_back(text("INST_NO", 5, false));
    f.push_back(text("INST_DESCRIPTION", 40, false));
    f.push_back(text("SERIAL_NO", 20, false));
    f.push_back(text("CERT_NO", 15, false));
    f.push_back(text("CAL_DATE", 8, false));
    f.push_back(text("CAL_PERIOD", 3, false));
    // The C++ escape gives a single backslash in the stored name, IEEE\RS232. SQL that names this
    // field needs quoteName.
    f.push_back(text("IEEE\\RS232", 4, false));
    f.push_back(text("VALUE", 15, false));
    f.push_back(text("Location", 2, false));
    f.push_back(text("LabProc", 80, false));
    return t;
}

// Neither of these two tables declares a key, an index or a relation, so their order here carries
// no dependency.
std::vector<TableDef> setupDatabaseTables() {
    return {initializeTable(), traceabilityTable()};
}

// ---------------------------------------------------------------- results database

TableDef instrumentsTable() {
    TableDef t;
    t.name = kInstrumentsTable;
    auto& f = t.fields;
    // Required because it is the whole primary key and the field that Calibrations refers to.
    f.push_back(required(text("Inst_ID", 20)));
    f.push_back(text("Manufacturer", 20));
    f.push_back(text("Model_no", 20));
    f.push_back(text("Serial_no", 20));
    f.push_back(text("Description", 40));
    f.push_back(ofType("no_certs", FieldType::Integer));
    f.push_back(text("Stores_Code", 10));
    f.push_back(text("Location", 40));
    // One character: a letter of instrumentStatuses() or kNoStatusLetter.
    f.push_back(text("Status", 1));
    f.push_back(text("contact_Name", 40));
    f.push_back(text("Inst_Cost", 10));
    f.push_back(text("Cust_Acc_No", 40));
    f.push_back(text("Cust_Name", 80));
    // The prefix is used exactly as given: this makes Cust_Add1 to Cust_Add4 without an
    // underscore, while "Comment_" below brings its own and makes Comment_1 and Comment_2. Queries
    // must follow the spelling of each family.
    numbered(f, "Cust_Add", 1, 4, 80);
    f.push_back(text("Cust_Tel", 15));
    f.push_back(text("Cust_Fax", 15));
    f.push_back(text("Date_Acquired", 10));
    f.push_back(text("Date_Scrapped", 10));
    numbered(f, "Comment_", 1, 2, 80);
    f.push_back(text("NTCert_B", 10));
    f.push_back(text("NTCert_BA", 10));
    f.push_back(text("NAMAS_B", 10));
    f.push_back(text("NAMAS_BA", 10));
    f.push_back(text("Light_Repair", 10));
    f.push_back(text("Procedure", 20));
    f.push_back(text("Cal_Source", 40));
    f.push_back(text("Special_Price", 10));
    f.push_back(text("Contract_No", 20));
    f.push_back(text("Cals_Per_Contract", 10));
    numbered(f, "Spare_", 1, 5, 80);
    t.primaryKey = QStringList{"Inst_ID"};
    // Covers the same field as the primary key. Being unique, it is left out when missing indexes
    // are added to an older file.
    t.indexes.push_back(IndexDef{"Instrument_ID", {"Inst_ID"}, true});
    // Searched by the unit lookups.
    t.indexes.push_back(IndexDef{"Instruments_Serial_no", {"Serial_no"}, false});
    // Every unit's fields of the certificate utility's list, read from this index alone.
    t.indexes.push_back(
        IndexDef{"Instruments_Certificate_List", {"Inst_ID", "Model_no", "Serial_no", "Cust_Name"}, false});
    // The unit lists of the run program (every unit, the incomplete ones) read page by page in
    // Inst_ID order from this index alone, without the wide rows.
    t.indexes.push_back(IndexDef{
        "Instruments_Unit_List", {"Inst_ID", "Status", "Manufacturer", "Model_no", "Serial_no"}, false});
    // The procedure editor's count of the units that name the procedures it deletes.
    t.indexes.push_back(IndexDef{"Instruments_Procedure", {"Procedure"}, false});
    return t;
}

TableDef calibrationsTable() {
    TableDef t;
    t.name = kCalibrationsTable;
    auto& f = t.fields;
    // Cal_Ref and Inst_ID form the key together, so both are required. Cal_Ref need only be unique
    // within one unit: units X and Y can each have a row with Cal_Ref 1.
    f.push_back(required(ofType("Cal_Ref", FieldType::Integer)));
    f.push_back(required(text("Inst_ID", 20)));
    f.push_back(text("Cert_No", 20));
    f.push_back(text("Cust_Ref", 20));
    f.push_back(text("Cal_Date", 10));
    f.push_back(text("Rec_Date", 10));
    f.push_back(text("Proc_no", 20));
    f.push_back(text("Cal_By", 20));
    f.push_back(text("Version", 20));
    f.push_back(text("Temp", 12));
    f.push_back(text("Humidity", 12));
    f.push_back(text("MVolt", 12));
    f.push_back(text("MFreq", 12));
    f.push_back(ofType("Cal_Int", FieldType::Integer));
    f.push_back(ofType("Cert_Complete", FieldType::YesNo));
    f.push_back(ofType("Quality", FieldType::Integer));
    numbered(f, "Comment_", 1, 5, 80);
    numbered(f, "Uncert", 1, 10, 100);
    f.push_back(text("Repair_Cat", 1));
    f.push_back(text("Job_no", 10));
    f.push_back(text("Order_No", 20));
    f.push_back(text("Invoice_No", 20));
    f.push_back(text("Cust_Acc_No", 20));
    f.push_back(text("Service_Required", 1));
    f.push_back(text("Calibration_Required", 1));
    f.push_back(text("Max_Cost", 10));
    f.push_back(text("Test_Time", 10));
    f.push_back(text("Repair_Time", 10));
    // The two families differ in spelling: Job_Comment_1 and Job_Comment_2, but Cust_Comment1 and
    // Cust_Comment2.
    numbered(f, "Job_Comment_", 1, 2, 80);
    numbered(f, "Cust_Comment", 1, 2, 80);
    f.push_back(text("Damaged", 1));
    f.push_back(text("Repair_cost", 10));
    f.push_back(text("Cal_Cost", 10));
    f.push_back(text("Parts_Cost", 10));
    f.push_back(text("Quote_Status", 1));
    f.push_back(text("Returned_With", 80));
    f.push_back(text("Under_Warranty", 1));
    f.push_back(text("Date_Dispatched", 10));
    f.push_back(text("Carrier", 15));
    f.push_back(text("Tol_Title", 14));
    f.push_back(text("SubConName", 40));
    f.push_back(text("SubConOrderNo", 15));
    f.push_back(text("DespToSubCon", 10));
    f.push_back(text("RecFromSubCon", 10));
    f.push_back(text("ActualCustName", 80));
    f.push_back(text("Test_Val_Title", 14));
    f.push_back(text("Reading_Title", 14));
    f.push_back(text("Result_Opt", 1));
    f.push_back(text("Print_Uncerts", 1));
    f.push_back(text("Cert_Title", 60));
    f.push_back(text("Lab_Number", 10));
    numbered(f, "Lab_Add_", 1, 5, 60);
    numbered(f, "Signatory_", 1, 5, 15);
    f.push_back(text("Sys_No", 4));
    f.push_back(ofType("Marg_Pass", FieldType::Integer));
    // Fifty fields, ordered by n first: Inst_Desc_1, Serial_1, Cert_No_1, Cal_Date_1,
    // Cal_Period_1, then Inst_Desc_2 and so on. Five calls of numbered() would make the same names
    // but put all ten descriptions before the first serial number.
    for (int k = 1; k <= 10; ++k) {
        const QString n = QString::number(k);
        f.push_back(text("Inst_Desc_" + n, 40));
        f.push_back(text("Serial_" + n, 20));
        f.push_back(text("Cert_No_" + n, 15));
        f.push_back(text("Cal_Date_" + n, 10));
        f.push_back(text("Cal_Period_" + n, 3));
    }
    f.push_back(text("NAMAS", 1));
    f.push_back(text("CJ_Temp", 5));
    numbered(f, "Spare_", 1, 3, 20);
    f.push_back(text("Parts_Used", 20));
    f.push_back(ofType("Cal_Duration", FieldType::Integer));
    f.push_back(text("Engineer", 20));
    numbered(f, "PartCode_", 1, 15, 5);
    // Used by the job sheet and the pricing screen as well.
    f.push_back(text("Category", 80));
    f.push_back(text("Fast_Turnaround", 1));
    // Inst_ID comes first, so the key also serves a search for all calibrations of one unit.
    t.primaryKey = QStringList{"Inst_ID", "Cal_Ref"};
    t.indexes.push_back(IndexDef{"Instruments_Index", {"Inst_ID", "Cal_Ref"}, true});
    // Not unique: the layout itself does not stop two calibrations from having the same Cert_No,
    // so code that needs one row per certificate must see to that itself.
    t.indexes.push_back(IndexDef{"Calibrations_Cert_No", {"Cert_No"}, false});
    t.indexes.push_back(IndexDef{"Calibrations_Job_no", {"Job_no"}, false});
    // The certificate utility's list (every certificate, newest number first) read in its order
    // from this index alone, without the wide rows.
    t.indexes.push_back(IndexDef{"Calibrations_Certificate_List",
                                 {"Cert_No", "Inst_ID", "Cal_Ref", "Cal_Date", "NAMAS"},
                                 false,
                                 {"Cert_No"}});
    // Ties each calibration to an existing unit. A changed Inst_ID in Instruments is carried into
    // Calibrations, but deleting a unit does not delete its calibrations. Results and Additional
    // Data also have an Inst_ID but declare no relation, so this cascade does not reach them.
    RelationDef rel;
    rel.name = "CalRelation";
    rel.fields = QStringList{"Inst_ID"};
    rel.referencedTable = kInstrumentsTable;
    rel.referencedFields = QStringList{"Inst_ID"};
    rel.cascadeUpdate = true;
    rel.cascadeDelete = false;
    t.relations.push_back(rel);
    return t;
}

TableDef resultsTable() {
    TableDef t;
    t.name = kResultsTable;
    auto& f = t.fields;
    // Not required here, unlike in the other results tables: a result row is identified by its
    // certificate and test number, and Inst_ID is only an additional search field.
    f.push_back(text("Inst_ID", 20));
    f.push_back(required(text("Cert_No", 20)));
    f.push_back(required(ofType("Test_No", FieldType::Integer)));
    f.push_back(text("Test_Title", 80));
    f.push_back(text("Applied_Value_B", 14));
    f.push_back(text("Applied_Value_A", 14));
    f.push_back(text("Result_Value_B", 14));
    f.push_back(text("Result_Value_A", 14));
    f.push_back(text("Per_Spec_B", 6));
    f.push_back(text("Per_Spec_A", 6));
    f.push_back(text("Uncert_B", 10));
    f.push_back(text("Uncert_A", 10));
    f.push_back(text("HI_Lim", 10));
    f.push_back(text("LO_Lim", 10));
    f.push_back(text("Test_Type", 1));
    f.push_back(text("Test_Sub_Type", 1));
    f.push_back(text("Test_Status", 1));
    f.push_back(text("PRN_Type", 1));
    f.push_back(ofType("No_DP", FieldType::Integer));
    f.push_back(text("Result_B", 1));
    f.push_back(text("Result_A", 1));
    f.push_back(ofType("APV_Swap", FieldType::YesNo));
    // One row per test of a certificate: tests 1 to 40 under one Cert_No are forty rows, and a
    // second row for test 7 is refused. Cal_Ref is not in this table, so Cert_No is the link to
    // the calibration.
    t.primaryKey = QStringList{"Cert_No", "Test_No"};
    t.indexes.push_back(IndexDef{"Results_Index", {"Cert_No", "Test_No"}, true});
    // Needed for searches by unit, because the key begins with Cert_No and cannot narrow them.
    t.indexes.push_back(IndexDef{"Results_Inst_ID", {"Inst_ID"}, false});
    return t;
}

TableDef additionalDataTable() {
    TableDef t;
    t.name = kAdditionalDataTable;
    auto& f = t.fields;
    // The same key pair as Calibrations, so there is at most one row here for each calibration.
    f.push_back(required(text("Inst_ID", 20)));
    f.push_back(required(ofType("Cal_Ref", FieldType::Integer)));
    f.push_back(text("ReportName", 80));
    f.push_back(memo("CustMemo"));
    f.push_back(memo("JobMemo"));
    // Parts lines 1..10, then service lines 1..5: quantity, description, unit price,
    // stock code, stock category, nominal code.
    const auto line = [&f](const QString& p, int n) {
        // `p` tells the two kinds of line apart, and `n` ends each name: line("P", 3) adds
        // PCount_3, PDesc_3, PCost_3, PCode_3, PCat_3 and PNom_3. The lambda holds `f` by
        // reference and so appends straight to the table.
        const QString s = QString::number(n);
        f.push_back(text(p + "Count_" + s, 10));
        f.push_back(text(p + "Desc_" + s, 80));
        f.push_back(text(p + "Cost_" + s, 15));
        f.push_back(text(p + "Code_" + s, 40));
        f.push_back(text(p + "Cat_" + s, 80));
        f.push_back(text(p + "Nom_" + s, 20));
    };
    // Ten parts lines and five service lines of six fields each make 90 fields. The counts come
    // from the header's constants, so changing one alters the layout of new files, while existing
    // files keep the columns they have.
    for (int n = 1; n <= kAdditionalPartsLines; ++n)
        line(QStringLiteral("P"), n);
    for (int n = 1; n <= kAdditionalServiceLines; ++n)
        line(QStringLiteral("S"), n);
    t.primaryKey = QStringList{"Inst_ID", "Cal_Ref"};
    return t;
}

// Instruments has to come before Calibrations, whose relation refers to it. The search for missing
// indexes walks this same list.
std::vector<TableDef> resultsDatabaseTables() {
    return {instrumentsTable(), calibrationsTable(), resultsTable(), additionalDataTable()};
}

namespace {

// Each index of the results tables that `db` lacks (those not unique: a unique one could refuse
// the rows an older file holds), with its table; one look at the file's index names, and the
// definitions made once.
std::vector<std::pair<const TableDef*, const IndexDef*>> missingResultsIndexes(db::Database& db) {
    // Must stay static: the returned pointers point into this vector, and with an ordinary local
    // they would dangle as soon as the function returned.
    static const std::vector<TableDef> tables = resultsDatabaseTables();
    QSet<QString> present;
    auto names = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    // SQLite keeps index names in one list for the whole file, so they are compared as table name,
    // dot, index name, in lower case: "results.results_inst_id". Other entries in the list simply
    // match nothing.
    while (names.next())
        present.insert(names.text(0).toLower());
    std::vector<std::pair<const TableDef*, const IndexDef*>> missing;
    // A table that the file does not have is skipped, since no index could be made on it. hasTable
    // comes last in the test, so it is asked only for an index already found to be missing. A file
    // with all the tables but none of these indexes gives eight entries: four for Instruments,
    // three for Calibrations and one for Results.
    for (const TableDef& t : tables)
        for (const IndexDef& ix : t.indexes)
            if (!ix.unique && !present.contains((t.name + QLatin1Char('.') + ix.name).toLower()) &&
                db.hasTable(t.name))
                missing.emplace_back(&t, &ix);
    return missing;
}

} // namespace

// Only reads, so a caller can ask this first and open the file for writing only when there is
// something to add.
bool resultsIndexesMissing(db::Database& db) {
    return !missingResultsIndexes(db).empty();
}

void addMissingResultsIndexes(db::Database& db) {
    // The whole list is gathered before the first index is made, so the query on sqlite_master is
    // finished by the time the schema changes. A DbError ends the loop; calling again is enough to
    // go on, because only the indexes still lacking are listed.
    for (const auto& [table, index] : missingResultsIndexes(db))
        db.addIndex(*table, *index);
}

// ---------------------------------------------------------------- stock catalogue

TableDef stockCategoryTable() {
    TableDef t;
    t.name = kStockCategoryTable;
    t.fields.push_back(text("Name", 50));
    t.fields.push_back(text("Description", 80));
    t.fields.push_back(text("Nominal_Code", 20));
    // Not unique, and the table has no primary key, so two categories of the same name can be
    // stored.
    t.indexes.push_back(IndexDef{"Category_Name", {"Name"}, false});
    return t;
}

TableDef stockItemTable(bool newerKind) {
    TableDef t;
    t.name = kStockItemTable;
    auto& f = t.fields;
    f.push_back(text("Stock Code", 40));
    f.push_back(text("Description", 80));
    f.push_back(text("Category", 50));
    f.push_back(ofType("Cost", FieldType::Currency));
    // The two selling prices go between Cost and Std Cal Cost, which makes Std Cal Cost the fifth
    // field of the older kind and the seventh of the newer. Code that handles both kinds must go
    // by field name, not position.
    if (newerKind) {
        f.push_back(ofType("Sell_Price", FieldType::Currency));
        f.push_back(ofType("Sell_Price_Std", FieldType::Currency));
    }
    f.push_back(ofType("Std Cal Cost", FieldType::Currency));
    t.indexes.push_back(IndexDef{"Stock_Item_Code", {"Stock Code"}, false});
    // Serves the items of one category in Stock Code order; the index above serves a search by
    // code alone.
    t.indexes.push_back(IndexDef{"Stock_Item_Category", {"Category", "Stock Code"}, false});
    return t;
}

// ---------------------------------------------------------------- user database

TableDef userTable() {
    TableDef t;
    t.name = kUserTable;
    t.fields.push_back(required(ofType("ID", FieldType::Integer)));
    t.fields.push_back(text("UserName", 80));
    t.fields.push_back(text("UserLevel", 80));
    t.fields.push_back(text("Password", 80));
    // ID is the primary key and also has a unique index, which bears the same name as the field.
    // UserName has neither, so the layout does not prevent two rows with the same name.
    t.primaryKey = QStringList{"ID"};
    t.indexes.push_back(IndexDef{"ID", {"ID"}, true});
    return t;
}

// ---------------------------------------------------------------- procedure registry

TableDef registryTable() {
    TableDef t;
    t.name = kRegistryTable;
    // Text of four characters, not a number: "9999" is the longest plain number that fits, and
    // comparisons are between texts.
    t.fields.push_back(text("PROCEDURE", 4));
    t.fields.push_back(text("DESCRIPTION", 40));
    t.fields.push_back(text("MANUFACTURER", 20));
    t.fields.push_back(text("MODEL", 10));
    t.fields.push_back(text("VERSION", 10));
    t.fields.push_back(text("IDNUMBER", 10));
    // Must stay behind the older fields: registryUpgrades takes everything from here to the end of
    // the table as the group an older registry may lack.
    t.fields.push_back(text("Stock Code", 40));
    // Searched by number and model; not unique (older registries may hold blanks).
    t.indexes.push_back(IndexDef{"INSTINFO_PROCEDURE", {"PROCEDURE"}, false});
    t.indexes.push_back(IndexDef{"INSTINFO_MODEL", {"MODEL"}, false});
    return t;
}

// ---------------------------------------------------------------- procedure database

TableDef instrumentInformationTable() {
    TableDef t;
    t.name = kInstrumentInformationTable;
    auto& f = t.fields;
    f.push_back(text("INSTRUMENT_DESCRIPTION", 40));
    f.push_back(text("MANUFACTURER", 20));
    f.push_back(text("MODEL_NUMBER", 10));
    f.push_back(text("VERSION_NUMBER", 10));
    f.push_back(text("IDENT/STORES_NUMBER", 10));
    f.push_back(text("IEEE_INTERPRETER_FILE", 20));
    f.push_back(text("CUSTOM_UNCERT", 10));
    // The brackets belong to the stored names, COMM(1) to COMM(5), so SQL must quote them or they
    // read as function calls.
    numbered(f, "COMM(", 1, 5, 80, ")");
    f.push_back(text("5051TERM", 10));
    f.push_back(text("TOL_TITLE", 20));
    f.push_back(text("TEST_VAL_TITLE", 20));
    f.push_back(text("READING_TITLE", 20));
    f.push_back(text("RESULT_OPT", 20));
    f.push_back(text("IEEE_TRACE", 30));
    numbered(f, "SPARE(", 1, 4, 20, ")");
    // Kept out of the numbered() call above because it is 100 wide where SPARE(1) to SPARE(4) are
    // 20.
    f.push_back(text("SPARE(5)", 100));
    // ReportName, Notes and Uncert_State each open an upgrade group. A field inserted between two
    // of them joins the group before it, and files that already have that group's probe would
    // never receive it.
    f.push_back(text("ReportName", 80));
    f.push_back(memo("Notes"));
    f.push_back(text("Uncert_State", 80));
    return t;
}

TableDef testInformationTable() {
    TableDef t;
    t.name = kTestInformationTable;
    auto& f = t.fields;
    // Neither required nor a key, and the table has no index, so the layout does not enforce that
    // test numbers are present or distinct.
    f.push_back(ofType("TEST_NUMBER", FieldType::Integer));
    f.push_back(text("TEST_FUNCTION", 2));
    f.push_back(text("TEST_TYPE", 1));
    f.push_back(text("TEST_TITLE", 20));
    f.push_back(text("TEST_VALUE", 14));
    f.push_back(text("INPUT_METHOD", 1));
    f.push_back(text("FREQUENCY", 6));
    f.push_back(text("UNCERTAINTIES", 10));
    f.push_back(text("WAVEFORM", 1));
    f.push_back(text("GRATICULE_HEIGHT", 2));
    // Names from here on contain %, +, - and /, which SQL would take as operators unless the name
    // goes through quoteName.
    f.push_back(text("TOLERANCE(%)", 6));
    f.push_back(text("TOLERANCE(+VALUE)", 10));
    f.push_back(text("TOLERANCE(-VALUE)", 10));
    f.push_back(text("INST_RANGE", 15));
    f.push_back(text("%READING", 15));
    f.push_back(text("%FULL_SCALE", 15));
    f.push_back(text("INST_ZERO", 15));
    numbered(f, "IEEE_TO_INST(", 1, 10, 30, ")");
    numbered(f, "RS232_TO_INST(", 1, 2, 30, ")");
    f.push_back(text("IEEE_CAL_COMMAND", 30));
    f.push_back(text("PROMPT_BEFORE_TEST", 1));
    f.push_back(text("BEFORE_TEST_SCAN/TEXT", 20));
    f.push_back(text("BEFORE_TEST_PROMPT", 80));
    f.push_back(text("CALIBRATION_SCAN/TEXT", 20));
    f.push_back(text("CALIBRATION_PROMPT", 80));
    f.push_back(text("BLASTER_TEXT", 80));
    f.push_back(text("OUTPUT_TO_5051", 15));
    f.push_back(text("CAL_INSTRUMENT", 2));
    f.push_back(text("DELAY_BEFORE_MEASUREMENT", 3));
    f.push_back(text("PROCEED_ON_PASS", 2));
    f.push_back(text("PRINT_RESULTS", 1));
    f.push_back(text("NUMBER_OF_DECIMAL_PLACES", 1));
    f.push_back(text("METER_RANGE", 10));
    f.push_back(text("FORMULATION", 50));
    // The upgrade groups start here: this field and the seven after it form the first, up to
    // ExtCalPerSpec. The fields above belong to no group, so one added there would reach new files
    // only.
    f.push_back(text("Read_DP", 2));
    f.push_back(text("AutoUnits", 1));
    f.push_back(text("AutoUncerts", 1));
    f.push_back(text("Noise", 10));
    f.push_back(text("MinNoSamp", 5));
    f.push_back(text("ExtConProg", 80));
    f.push_back(text("ExtCalProg", 80));
    f.push_back(text("ExtCalPerSpec", 10));
    f.push_back(text("Readback Inst", 5));
    // Pre_Com is the probe for both memos: a file that has it is taken to have Post_Com as well.
    f.push_back(memo("Pre_Com"));
    f.push_back(memo("Post_Com"));
    // Created without a size by the original layout; 80 as the upgrade of older files gives them.
    f.push_back(text("LabProcUncert", 80));
    f.push_back(text("TraceUncertLine", 80));
    return t;
}

std::vector<TableDef> procedureDatabaseTables() {
    return {instrumentInformationTable(), testInformationTable()};
}

// ---------------------------------------------------------------- upgrade of older files

namespace {

// The groups of `table` that start at each probe and run to the next probe or the end.
std::vector<FieldGroup> groupsOf(const TableDef& table, const QStringList& probes) {
    // A probe field opens a group and is then added to it, which is what makes fields.front() the
    // probe. Fields before the first probe are dropped because no group is open yet. Groups follow
    // the order of the table, not of `probes`, and a probe the table does not have yields no
    // group.
    std::vector<FieldGroup> groups;
    for (const FieldDef& f : table.fields) {
        if (probes.contains(f.name, Qt::CaseInsensitive))
            groups.push_back(FieldGroup{table.name, {}});
        if (!groups.empty())
            groups.back().fields.push_back(f);
    }
    return groups;
}

// Ignores case, as SQLite does for column names; an exact comparison could try to add a field the
// file already has in another spelling.
bool declares(const std::vector<db::FieldInfo>& fields, const QString& name) {
    return std::any_of(fields.begin(), fields.end(), [&](const db::FieldInfo& f) {
        return f.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

// Three groups of one field each. A new field at the end of the table needs its own probe in this
// list, or it becomes part of the Uncert_State group and is skipped in files that have
// Uncert_State.
std::vector<FieldGroup> instrumentInformationUpgrades() {
    return groupsOf(instrumentInformationTable(), {"ReportName", "Notes", "Uncert_State"});
}

// Five groups of 8, 1, 2, 1 and 1 fields, thirteen in all. The names must match those in
// testInformationTable, since a misspelt probe is not reported: its fields would just fall into
// the group before it.
std::vector<FieldGroup> testInformationUpgrades() {
    return groupsOf(testInformationTable(),
                    {"Read_DP", "Readback Inst", "Pre_Com", "LabProcUncert", "TraceUncertLine"});
}

std::vector<FieldGroup> registryUpgrades() {
    return groupsOf(registryTable(), {"Stock Code"});
}

QStringList addMissingFieldGroups(db::Database& db, const std::vector<FieldGroup>& groups,
                                  const UpgradeErrorHandler& onError) {
    QStringList added;
    // Each table's declared fields are read once, and kept up to date as groups are added.
    struct DeclaredFields {
        QString stored;
        std::vector<db::FieldInfo> fields;
    };
    // Keyed by the lower-case table name, so groups that spell the table differently share one
    // entry.
    QHash<QString, DeclaredFields> tables;
    for (const FieldGroup& group : groups) {
        try {
            auto known = tables.find(group.table.toLower());
            if (known == tables.end()) {
                // An empty answer means the file has no such table. The error is thrown inside the
                // try block, so it reaches onError like a failed change. Nothing is cached for
                // that table, so each of its groups is reported separately.
                const QString stored = db.tableName(group.table);
                if (stored.isEmpty())
                    throw db::DbError(db::DbError::Kind::Sql,
                                      QStringLiteral("The table '%1' does not exist.").arg(group.table));
                known = tables.insert(group.table.toLower(), DeclaredFields{stored, db.fields(stored)});
            }
            // Only the probe is looked at. This also makes a second run harmless: groups added
            // before are found and passed over.
            if (declares(known->fields, group.probe()))
                continue;
            // All fields of the group or none. If the probe were kept and a later field failed,
            // the next run would find the probe and never add the rest.
            auto tx = db.transaction();
            for (const FieldDef& f : group.fields)
                db.addField(known->stored, f);
            tx.commit();
            // Done only after the commit, so a failed group is neither reported as added nor
            // remembered as declared. Updating the cache lets a later group for the same table see
            // these fields without another read.
            for (const FieldDef& f : group.fields) {
                added << f.name;
                known->fields.push_back(db::FieldInfo{f.name, f.type, f.width, false, f.allowZeroLength});
            }
        } catch (const db::DbError& e) {
            // Without a handler the first failure leaves the function, and the names gathered in
            // `added` are lost to the caller. Only DbError is caught; other exceptions pass
            // through even when there is a handler.
            if (!onError)
                throw;
            // The handler reports it; the groups after it are independent of this one.
            onError(group, e);
        }
    }
    return added;
}

// ---------------------------------------------------------------- standard uncertainty statements

TableDef predefinedUncertaintiesTable() {
    TableDef t;
    t.name = kPredefinedUncertaintiesTable;
    // LINE_NO is text, so a plain text order puts "10" before "2"; a numeric order needs a
    // conversion.
    t.fields.push_back(text("LINE_NO", 20));
    t.fields.push_back(text("LINE_DESCRIPTION", 20));
    t.fields.push_back(text("UNCERT", 80));
    // Looked up by line number.
    t.indexes.push_back(IndexDef{"PREDEFINED_UNCERTAINTIES_LINE_NO", {"LINE_NO"}, false});
    return t;
}

TableDef systemUncertaintiesTable() {
    TableDef t;
    // The same table name as in uncertaintiesTable below but another layout: three fields here,
    // ten there. Which one applies depends on the file being opened, not on the table name.
    t.name = kUncertaintiesTable;
    t.fields.push_back(text("REF", 2));
    t.fields.push_back(text("%_OF_READING", 10));
    t.fields.push_back(text("ZERO", 10));
    return t;
}

// ---------------------------------------------------------------- uncertainty files and templates

TableDef uncertaintiesTable() {
    TableDef t;
    t.name = kUncertaintiesTable;
    // INDEX is an SQL keyword, so the name must be quoted in statements. Being text, it does not
    // sort numerically by itself.
    t.fields.push_back(text("INDEX", 10));
    // Nine fields, all text of width 80, added in the order of this list; the numeric limits are
    // stored as text too.
    for (const char* name : {"DESCRIPTION", "RANGE_LOW", "RANGE_HIGH", "FREQ_LOW", "FREQ_HIGH", "LAB_%",
                             "LAB_ZERO", "REF_%", "REF_ZERO"})
        t.fields.push_back(text(name, 80));
    return t;
}

TableDef sourceOfUncertaintyTable() {
    TableDef t;
    t.name = kSourceOfUncertaintyTable;
    for (const char* name : {"Symbol", "Description", "Value", "Divisor", "Ci", "Vi"})
        t.fields.push_back(text(name, 80));
    // Built directly and not with memo(), so allowZeroLength keeps the default of FieldDef where
    // memo() would set it to true.
    t.fields.push_back(FieldDef{QStringLiteral("Notes"), FieldType::Memo, 0});
    return t;
}

// ---------------------------------------------------------------- language database

TableDef languageTable(const LanguageTable& table) {
    // The columns depend on the caller: keys {"Cancel", "OK"} give Language Type, Cancel and OK,
    // in that order. The keys must differ from each other and from Language Type in more than
    // case, because SQLite refuses two columns of the same name. No key is declared, so the layout
    // does not prevent two rows for one language.
    TableDef t;
    t.name = table.name;
    t.fields.push_back(text(kLanguageTypeField, 50));
    for (const QString& key : table.keys)
        t.fields.push_back(memo(key));
    return t;
}

} // namespace common::schema
