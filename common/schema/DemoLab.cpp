/*
 * Builds a demo laboratory on disk: setup, results, user, procedure, uncertainty and optional
 * stock databases, with report, label, picture and settings files around them. makeDemoLab drives
 * the work; builders such as demoProcedures and demoStandards supply the content, and the fill and
 * write helpers store it. Everything is made in a staging tree, which moveIntoPlace then renames
 * into the root with Programs last, so a Programs folder marks a finished laboratory. Helpers
 * report trouble by throwing Failure, which makeDemoLab turns into the outcome's message. Folder
 * paths stored inside the files are those of the final tree, not of the staging one.
 */
#include "common/schema/DemoLab.h"

#include "common/files/FileLayer.h"
#include "common/schema/TestCodes.h"
#include "common/text/StoredText.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace common::schema {

namespace {

using Values = std::vector<std::pair<QString, QVariant>>;

// Carries the text shown to the user out of any depth of helper. makeDemoLab catches it beside
// db::DbError, so the helpers need no error returns of their own.
struct Failure {
    QString message;
};

// Bridges the two ways of reporting: the schema functions return an Outcome, while the helpers
// here throw. Wrapping a call in check() stops the build at the first step that is not ok and
// keeps that step's message.
void check(const Outcome& o) {
    if (!o.ok)
        throw Failure{o.message};
}

void makeFolder(const QString& path) {
    if (!files::makeFolders(path))
        throw Failure{QStringLiteral("Cannot create the folder %1").arg(path)};
}

// Writes `text` as record 1 of a file with records of `length`, the form used for the small
// settings files. When the write fails without giving a reason, a message naming the path is used,
// so the outcome is not left blank.
void writeRecord(const QString& path, int length, const QString& text) {
    files::RecordFile file(path, length);
    QString error;
    if (!file.write(text, 1, &error))
        throw Failure{error.isEmpty() ? QStringLiteral("Cannot write %1").arg(path) : error};
}

// ---- the procedures ----

struct DemoTest {
    // Column and value pairs for one row of the test table. TEST_NUMBER is not among them, because
    // fillProcedure numbers the tests by their place in the list.
    Values fields;
};

// A certificate-format line: title "5", comment "4", blank "6", page break "7".
DemoTest formatLine(PrintResults kind, const QString& text = {}) {
    // Only these four kinds are format lines. Any other PrintResults value makes titles.at() throw
    // an out-of-range exception, which makeDemoLab does not catch, so a new kind of line needs an
    // entry here first.
    static const std::map<PrintResults, QString> titles = {
        {PrintResults::TitleLine, QStringLiteral("Title")},
        {PrintResults::CommentLine, QStringLiteral("Comment")},
        {PrintResults::BlankLine, QStringLiteral("Blank Line")},
        {PrintResults::PageBreak, QStringLiteral("Page Break")}};
    DemoTest t;
    t.fields = {{"TEST_TYPE", code(TestType::CertificateFormat)},
                {"TEST_TITLE", titles.at(kind)},
                {"PRINT_RESULTS", code(kind)},
                {"PROMPT_BEFORE_TEST", QString(kPromptBeforeTestNo)}};
    // A blank line or a page break is called without text, and then the row has no
    // BEFORE_TEST_PROMPT value at all instead of an empty one.
    if (!text.isEmpty())
        t.fields.push_back({"BEFORE_TEST_PROMPT", text});
    return t;
}

// Builds the common row of the meter, measurement and general tests. For example, the call for
// "DCV 1V" with "1V", "2mV" and 4 stores TEST_VALUE 1V, TOLERANCE(+VALUE) 2mV and
// NUMBER_OF_DECIMAL_PLACES 4. Values keep their units and numbers are stored as text. Fields that
// only some tests have are added afterwards by with(), line() and slot().
DemoTest valueTest(TestType type, int function, const QString& title, const QString& value,
                   InputMethod method, const QString& tolerance, int decimals,
                   PrintResults print = PrintResults::Always) {
    DemoTest t;
    // A function of 0 means that the test has none, as in the general tests, and TEST_FUNCTION is
    // then Null and not the text 0. TOLERANCE(-VALUE) must be present even though it starts as 0,
    // because slot() finds that pair by name and overwrites it.
    t.fields = {{"TEST_TYPE", code(type)},
                {"TEST_FUNCTION", function > 0 ? QVariant(QString::number(function)) : QVariant()},
                {"TEST_TITLE", title},
                {"TEST_VALUE", value},
                {"INPUT_METHOD", code(method)},
                {"TOLERANCE(+VALUE)", tolerance},
                {"TOLERANCE(-VALUE)", QStringLiteral("0")},
                {"NUMBER_OF_DECIMAL_PLACES", QString::number(decimals)},
                {"PRINT_RESULTS", code(print)},
                {"PROCEED_ON_PASS", QString(kProceedOff)},
                {"PROMPT_BEFORE_TEST", QString(kPromptBeforeTestNo)},
                {"AutoUnits", QStringLiteral("0")},
                {"MinNoSamp", QStringLiteral("1")}};
    return t;
}

// Stores YES as the test value and puts the question in BEFORE_TEST_PROMPT, the column formatLine
// uses for its own text. There is no tolerance pair in this row, so slot() would leave such a test
// unchanged.
DemoTest passFail(const QString& title, const QString& question) {
    DemoTest t;
    t.fields = {{"TEST_TYPE", code(TestType::PassFail)},
                {"TEST_TITLE", title},
                {"TEST_VALUE", QStringLiteral("YES")},
                {"BEFORE_TEST_PROMPT", question},
                {"PRINT_RESULTS", code(PrintResults::Always)},
                {"PROCEED_ON_PASS", QString(kProceedOff)},
                {"PROMPT_BEFORE_TEST", QString(kPromptBeforeTestNo)}};
    return t;
}

// Takes the test by value and returns the extended copy, so that calls can be nested inside the
// lists below, as in line(with(meter(...), "INST_RANGE", "2V"), "DC Voltage 2V"). The pair is
// appended at the end of the row.
DemoTest with(DemoTest t, const QString& field, const QString& value) {
    t.fields.push_back({field, value});
    return t;
}

// The standard slot that serves the test (TOLERANCE(-VALUE)), for a test whose type names none.
DemoTest slot(DemoTest t, int standard) {
    // Rewrites the pair that valueTest made instead of appending a second one. A test without that
    // pair passes through with no change and no error.
    for (auto& [field, value] : t.fields)
        if (field == QLatin1String("TOLERANCE(-VALUE)"))
            value = QString::number(standard);
    return t;
}

// The line of the standard's uncertainty file that the test's budget uses.
DemoTest line(DemoTest t, const char* uncertaintyLine) {
    // The text has to equal the description of a line that demoStandards() gives to the standard
    // serving the test. "AC Voltage 100mV", for instance, is listed there only under slot 02,
    // which is the slot the ripple test names. Change both places together.
    return with(std::move(t), QStringLiteral("TraceUncertLine"), QString::fromLatin1(uncertaintyLine));
}

// The members are filled by position in demoProcedures(), so their order matters. The lists there
// stop at `tests`, which leaves the last two members at their dashes until they are assigned.
struct DemoProcedure {
    QString description, manufacturer, model, version, ieeeTrace, comment;
    std::vector<DemoTest> tests;
    // The two texts have fixed lengths, 40 and 10 characters. A procedure that picks statements
    // replaces the front and pads the rest with dashes to the same length, as the first two demo
    // procedures do; the third keeps these defaults.
    QString uncertState = QString(40, QLatin1Char('-')); // no statements
    QString customUncert = QString(10, QLatin1Char('-'));
};

// Returns the three procedures in the order in which makeDemoLab allocates numbers for them. Each
// is copied into the list by push_back, so its tests and statement texts must be complete before
// that call.
std::vector<DemoProcedure> demoProcedures() {
    // Padding for the 30 characters of ieeeTrace. Read in groups of three digits, "001010" matches
    // slots 01 and 10 of demoStandards() and "002011" matches slots 02 and 11. Six digits take 24
    // zeros after them and three digits take 27, so the length stays 30.
    const QString noStandards(30, QLatin1Char('0'));
    std::vector<DemoProcedure> procs;

    // 1: readings typed by the engineer, the demo calibrator as the standard; an optional section.
    DemoProcedure p1{QStringLiteral("Digital multimeter"),
                     QStringLiteral("Demo Instruments"),
                     QStringLiteral("DM-100"),
                     QStringLiteral("1.0"),
                     QStringLiteral("001010") + noStandards.left(24),
                     QStringLiteral("Readings typed by the engineer from the unit's display."),
                     {}};
    // Fixes what the readings of this procedure share, the meter type and keyboard entry, so that
    // each call gives only the function, title, value, tolerance and decimals. The optional
    // resistance tests also pass IfCompleted in place of the default Always.
    const auto meter = [](int f, const QString& title, const QString& value, const QString& tol, int dp,
                          PrintResults pr = PrintResults::Always) {
        return valueTest(TestType::Meter, f, title, value, InputMethod::KeyboardManual, tol, dp, pr);
    };
    // The order of this list is the order of the tests, since fillProcedure numbers them from 1 as
    // they stand. Format lines take numbers too: the title is test 1 and "DCV 1V" is test 2.
    p1.tests = {formatLine(PrintResults::TitleLine, QStringLiteral("D.C. Voltage")),
                line(with(meter(static_cast<int>(MeterFunction::DcVoltage), "DCV 1V", "1V", "2mV", 4),
                          "INST_RANGE", "2V"),
                     "DC Voltage 2V"),
                line(with(meter(static_cast<int>(MeterFunction::DcVoltage), "DCV 10V", "10V", "20mV", 3),
                          "INST_RANGE", "20V"),
                     "DC Voltage 20V"),
                formatLine(PrintResults::BlankLine),
                formatLine(PrintResults::TitleLine, QStringLiteral("A.C. Voltage")),
                line(with(meter(static_cast<int>(MeterFunction::AcVoltage), "ACV 1V 1kHz", "1V", "10mV", 4),
                          "FREQUENCY", "1000"),
                     "AC Voltage 2V 1kHz"),
                formatLine(PrintResults::BlankLine),
                formatLine(PrintResults::TitleLine, QStringLiteral("Resistance (optional)")),
                line(meter(static_cast<int>(MeterFunction::Resistance), "Res 100R", "100R", "0.5R", 2,
                           PrintResults::IfCompleted),
                     "Resistance 100R"),
                line(meter(static_cast<int>(MeterFunction::Resistance), "Res 10kR", "10kR", "50R", 3,
                           PrintResults::IfCompleted),
                     "Resistance 10kR"),
                formatLine(PrintResults::BlankLine),
                formatLine(PrintResults::CommentLine, QStringLiteral("Calibrated with the demo standards."))};
    // Statements of lines 1 and 3 (LINE_NO 0 and 2) of the standard statements.
    p1.uncertState = QStringLiteral("00000002") + QString(32, QLatin1Char('-'));
    // Names the same two lines as uncertState, in one character each: 0000 and 0002 there, 0 and 2
    // here. Eight dashes bring the text to 10 characters, as 32 dashes bring the other to 40.
    p1.customUncert = QStringLiteral("02--------");
    procs.push_back(p1);

    // 2: readings taken by the demo reference meter; a page break, a pass/fail question and a
    // manual general test.
    DemoProcedure p2{QStringLiteral("Bench power supply"),
                     QStringLiteral("Demo Instruments"),
                     QStringLiteral("PS-30"),
                     QStringLiteral("1.0"),
                     QStringLiteral("002011") + noStandards.left(24),
                     QStringLiteral("Outputs measured with the reference meter."),
                     {}};
    // The counterpart of `meter` for readings that arrive over the bus. It has no print argument,
    // so each of these tests keeps valueTest's default of Always.
    const auto measure = [](int f, const QString& title, const QString& value, const QString& tol, int dp) {
        return with(valueTest(TestType::Measurement, f, title, value, InputMethod::Bus, tol, dp), "MinNoSamp",
                    "3");
    };
    // The measured tests name lines of the reference meter in slot 02. "DC Voltage 20V" also
    // exists under the calibrator in slot 01, with other figures, so the text alone does not say
    // which standard is meant.
    p2.tests = {
        formatLine(PrintResults::TitleLine, QStringLiteral("Output voltage")),
        line(measure(static_cast<int>(MeterFunction::DcVoltage), "Output 5V", "5V", "50mV", 3),
             "DC Voltage 20V"),
        line(measure(static_cast<int>(MeterFunction::DcVoltage), "Output 12V", "12V", "120mV", 3),
             "DC Voltage 20V"),
        line(measure(static_cast<int>(MeterFunction::DcCurrent), "Current limit 1A", "1A", "50mA", 3),
             "DC Current 2A"),
        formatLine(PrintResults::PageBreak),
        formatLine(PrintResults::TitleLine, QStringLiteral("Inspection")),
        passFail(QStringLiteral("Display legible"), QStringLiteral("Is the front panel display legible?")),
        // A general test has no standard by its type: it names the reference meter that
        // measures the ripple, and the meter's line, so that its budget can be worked out.
        line(slot(with(valueTest(TestType::General, 0, "Output ripple", "10mV", InputMethod::KeyboardManual,
                                 "5mV", 1),
                       "OUTPUT_TO_5051", "10mV"),
                  2),
             "AC Voltage 100mV")};
    // Statements of lines 1 and 2 (LINE_NO 0 and 1): D.C. voltage and current.
    p2.uncertState = QStringLiteral("00000001") + QString(32, QLatin1Char('-'));
    // The digits 0 and 1 repeat the pair 0000 and 0001 from uncertState, so the two texts have to
    // be changed together.
    p2.customUncert = QStringLiteral("01--------");
    procs.push_back(p2);

    // 3: checks with the calibrator as the current source; an optional section that is not
    // printed when run.
    DemoProcedure p3{QStringLiteral("Clamp meter"),
                     QStringLiteral("Demo Instruments"),
                     QStringLiteral("CM-20"),
                     QStringLiteral("1.0"),
                     QStringLiteral("001") + noStandards.left(27),
                     QStringLiteral("Visual and functional checks."),
                     {}};
    // No statements are chosen for this procedure, so its two statement texts stay all dashes. The
    // zero check is a general test and therefore names slot 1 itself, with a line that the
    // calibrator has.
    p3.tests = {formatLine(PrintResults::CommentLine,
                           QStringLiteral("Visual and functional checks of the clamp meter.")),
                passFail(QStringLiteral("Case intact"), QStringLiteral("Is the case free of damage?")),
                passFail(QStringLiteral("Jaws close"), QStringLiteral("Do the jaws close fully?")),
                formatLine(PrintResults::BlankLine),
                formatLine(PrintResults::TitleLine, QStringLiteral("Zero check (optional)")),
                // The calibrator supplies the current of the zero check.
                line(slot(valueTest(TestType::General, 0, "Zero offset", "0mA", InputMethod::KeyboardManual,
                                    "10mA", 0, PrintResults::NotIfCompleted),
                          1),
                     "DC Current 2A"),
                formatLine(PrintResults::BlankLine)};
    procs.push_back(p3);
    return procs;
}

// Writes one information row and then the numbered tests in a single transaction on the
// procedure's own database. The tables must exist already, which CreateProcedureDB sees to before
// makeDemoLab calls this.
void fillProcedure(db::Database& db, const DemoProcedure& p, const QDate& today) {
    auto t = db.transaction();
    insertRow(db, kInstrumentInformationTable,
              {{"INSTRUMENT_DESCRIPTION", p.description},
               {"MANUFACTURER", p.manufacturer},
               {"MODEL_NUMBER", p.model},
               {"VERSION_NUMBER", p.version},
               {"IDENT/STORES_NUMBER", today.toString(QStringLiteral("dd/MM/yyyy"))},
               {"IEEE_INTERPRETER_FILE", QString()},
               {"CUSTOM_UNCERT", p.customUncert},
               {"COMM(1)", p.comment},
               {"5051TERM", QStringLiteral("MMMMMMMM")},
               {"TOL_TITLE", QStringLiteral("Tolerance")},
               {"TEST_VAL_TITLE", QStringLiteral("Applied")},
               {"READING_TITLE", QStringLiteral("Reading")},
               {"RESULT_OPT", QStringLiteral("1")},
               {"IEEE_TRACE", p.ieeeTrace},
               {"SPARE(1)", QStringLiteral("N")},
               {"SPARE(4)", QStringLiteral("000000")},
               {"Uncert_State", p.uncertState}});
    // Numbering restarts for each procedure and has no gaps, because it is raised once for each
    // test in the list.
    int number = 0;
    for (const DemoTest& test : p.tests) {
        Values row = test.fields;
        // The number goes in front of a copy of the test's pairs, so the DemoTest itself stays
        // unnumbered. The pre-increment makes the first test 1.
        row.insert(row.begin(), {QStringLiteral("TEST_NUMBER"), ++number});
        insertRow(db, kTestInformationTable, row);
    }
    t.commit();
}

// ---- the setup database ----

constexpr int kDemoCalPeriodWeeks = 52;

// All seven are texts written unchanged into the uncertainty file, units included, such as "5uV"
// beside the plain percentage "0.001". The initialisers in demoStandards() go by position, so a
// new member belongs at the end or needs every row edited.
struct DemoUncertaintyLine {
    const char *description, *rangeLow, *rangeHigh, *labPercent, *labZero, *refPercent, *refZero;
};

// A row of the register. Slots 01 to 03 are the run program's calibrator, reference meter
// and oscilloscope calibrator roles: their descriptions begin "DEM" so that the drivers run
// in demo mode. Slots 04 to 07 are the roles the demo has no standard for.
struct DemoStandard {
    const char *slot, *description, *serial, *certificate;
    // Also decides what gets written for the slot: without a valid date, fillSetup leaves out the
    // serial, certificate and calibration columns, and writeUncertaintyFiles makes no file.
    QDate calibrated; // invalid: no standard in the slot
    std::vector<DemoUncertaintyLine> lines;
};

// Both fillSetup and writeUncertaintyFiles call this with the same `today`, so the register and
// the uncertainty files describe the same standards. Dates are relative to that day. For the
// nearly due one the sum is 14 - 7 * 52 = -350: calibrated 350 days ago with a period of 364 days,
// it has 14 left.
std::vector<DemoStandard> demoStandards(const QDate& today) {
    // A default QDate is invalid, which is the mark of an empty slot.
    const QDate none;
    // The standard resistor's period ends a fortnight from today: the nearly due one.
    const QDate nearlyDue = today.addDays(14 - 7 * kDemoCalPeriodWeeks);
    // clang-format off
    return {
        {"01", "DEMO Multifunction Calibrator", "DEMO-CAL01", "DEMO-C-1001", today,
         {{"DC Voltage 2V", "0V", "2V", "0.001", "5uV", "0.0005", "2uV"},
          {"DC Voltage 20V", "2V", "20V", "0.001", "50uV", "0.0005", "20uV"},
          {"AC Voltage 2V 1kHz", "0V", "2V", "0.01", "50uV", "0.005", "20uV"},
          {"DC Current 2A", "0A", "2A", "0.01", "50uA", "0.005", "20uA"},
          {"Resistance 100R", "0R", "200R", "0.002", "2mR", "0.001", "1mR"},
          {"Resistance 10kR", "2kR", "20kR", "0.002", "0.2R", "0.001", "0.1R"}}},
        {"02", "DEMO Reference Multimeter", "DEMO-DMM02", "DEMO-C-1002", today.addDays(-140),
         {{"DC Voltage 20V", "0V", "20V", "0.002", "100uV", "0.001", "50uV"},
          {"DC Current 2A", "0A", "2A", "0.02", "100uA", "0.01", "50uA"},
          {"AC Voltage 100mV", "0V", "100mV", "0.1", "20uV", "0.05", "10uV"}}},
        {"03", "DEMO Oscilloscope Calibrator", "DEMO-OSC03", "DEMO-C-1003", today.addDays(-28),
         {{"Amplitude 1V", "0V", "1V", "0.1", "100uV", "0.05", "50uV"}}},
        {"04", "** NONE **", "", "", none, {}},
        {"05", "** NONE **", "", "", none, {}},
        {"06", "** NONE **", "", "", none, {}},
        {"07", "** NONE **", "", "", none, {}},
        {"10", "DEMO Standard Resistor 100 Ohm", "DEMO-RES10", "DEMO-C-1010", nearlyDue,
         {{"Resistance 100R", "100R", "100R", "0.001", "0R", "0.0005", "0R"}}},
        {"11", "DEMO Current Shunt 1 A", "DEMO-SHT11", "DEMO-C-1011", today.addDays(-56),
         {{"DC Current 1A", "1A", "1A", "0.005", "0A", "0.002", "0A"}}},
    };
    // clang-format on
}

// Fills the settings row and the register of standards. `tree` must be the final tree: the three
// paths are stored as text, and the staging folder this database is built in is gone once the move
// is done. SIG1 and SIG2 must match the names given to writeCertificatePictures, which names the
// signature files after them.
void fillSetup(db::Database& db, const LabTree& tree, const QDate& today) {
    auto t = db.transaction();
    insertRow(db, kInitializeTable,
              {{"CERT_TITLE", QStringLiteral("Demo Calibration Laboratory")}, // "Issued By" on the cover
               {"LAB_NO", QStringLiteral("0000")},
               {"LAB_ADDRESS1", QStringLiteral("Demo Calibration Laboratory")},
               {"LAB_ADDRESS2", QStringLiteral("1 Example Street")},
               {"LAB_ADDRESS3", QStringLiteral("Sampletown")},
               {"SIG1", QStringLiteral("Demo Engineer")},
               {"SIG2", QStringLiteral("Demo Manager")},
               {"TEMP_UNCERT", QStringLiteral("1")},
               {"HUM_UNCERT", QStringLiteral("5")},
               {"MAINS_V_UNCERT", QStringLiteral("1")},
               {"MAINS_F_UNCERT", QStringLiteral("0.1")},
               {"SYSTEM_NO", QStringLiteral("1")},
               {"MARGINAL_PASS", QStringLiteral("80")},
               {"DATA_PATH", tree.programs},
               {"RESULTS_PATH", tree.certificates},
               {"PROC_PATH", tree.procedures},
               {"IEEE_CARD", QStringLiteral("3")},
               {"SOUND_CARD", QStringLiteral("0")}});
    // Empty slots get a row as well, so slots 01 to 07 are all present in the register, with "**
    // NONE **" as the description where there is no standard.
    for (const DemoStandard& standard : demoStandards(today)) {
        Values row = {{"INST_NO", QString::fromLatin1(standard.slot)},
                      {"INST_DESCRIPTION", QString::fromLatin1(standard.description)},
                      {"Location", QStringLiteral("L")}};
        // An empty slot gets none of these columns, not even as empty texts. The date has a
        // two-digit year here, so 9 March 2031 is stored as 09/03/31, while fillProcedure writes
        // four digits.
        if (standard.calibrated.isValid()) {
            row.push_back({"SERIAL_NO", QString::fromLatin1(standard.serial)});
            row.push_back({"CERT_NO", QString::fromLatin1(standard.certificate)});
            row.push_back({"CAL_DATE", standard.calibrated.toString(QStringLiteral("dd/MM/yy"))});
            row.push_back({"CAL_PERIOD", QString::number(kDemoCalPeriodWeeks)});
        }
        insertRow(db, kTraceabilityTable, row);
    }
    t.commit();
}

// One uncertainty file per calibrated standard in the Uncertainties folder, named after its
// description, with a line per range the demo procedures use.
void writeUncertaintyFiles(const QString& folder, const QDate& today) {
    for (const DemoStandard& standard : demoStandards(today)) {
        // Slots 04 to 07 stop here, which also keeps "** NONE **" from being used as a file name.
        if (!standard.calibrated.isValid())
            continue;
        const QString name = QString::fromLatin1(standard.description);
        check(CreateUncertaintyFile(folder, name));
        // The name must be the one given to CreateUncertaintyFile plus the extension, because this
        // opens the database that call has just made. The handle and its transaction last for one
        // pass of the loop, so each file is let go before the next standard.
        auto db = openDatabase(folder, name + QStringLiteral(".MDB"));
        auto t = db.transaction();
        // INDEX starts again at 1 in each file and follows the order of the lines in
        // demoStandards().
        int index = 0;
        for (const DemoUncertaintyLine& line : standard.lines)
            insertRow(db, kUncertaintiesTable,
                      {{"INDEX", QString::number(++index)},
                       {"DESCRIPTION", QString::fromLatin1(line.description)},
                       {"RANGE_LOW", QString::fromLatin1(line.rangeLow)},
                       {"RANGE_HIGH", QString::fromLatin1(line.rangeHigh)},
                       {"LAB_%", QString::fromLatin1(line.labPercent)},
                       {"LAB_ZERO", QString::fromLatin1(line.labZero)},
                       {"REF_%", QString::fromLatin1(line.refPercent)},
                       {"REF_ZERO", QString::fromLatin1(line.refZero)}});
        t.commit();
    }
}

// The templates of the demo procedures' tests: the Ci of the four fixed contributions, then
// the laboratory's own sources of uncertainty.
void writeUncertaintyTemplates(const QString& folder) {
    struct Source {
        const char *description, *value, *divisor;
    };
    // Each entry is the file name of a template and the sources added to it. The number of sources
    // differs: the first two templates have two, the other three have one.
    const std::pair<const char*, std::vector<Source>> templates[] = {
        {"DCV Source", {{"Thermal EMFs", "2uV", "Ö3"}, {"Leads and connections", "10ppm*NOM", "Ö3"}}},
        {"ACV Source",
         {{"Leads and connections", "50ppm*NOM", "Ö3"}, {"Frequency flatness", "0.005%*NOM", "2.0"}}},
        {"OHMS2 Source", {{"Lead resistance", "1mR", "Ö3"}}},
        {"DCV Measure", {{"Meter loading", "20ppm*NOM", "Ö3"}}},
        {"DCI Measure", {{"Shunt heating", "50ppm*NOM", "Ö3"}}},
    };
    for (const auto& [name, sources] : templates) {
        check(CreateTemplateFile(folder, QString::fromLatin1(name)));
        auto db = openDatabase(folder, QString::fromLatin1(name) + QStringLiteral(".MDB"));
        auto t = db.transaction();
        // These four rows come first in every template and carry only a symbol and a Ci of 1.0.
        // Description, value and divisor are set only for the laboratory's own sources in the next
        // loop.
        for (const char* fixed :
             {"Imported Uncertainty", "Stability of Reference", "Resolution", "Noise / Flicker"})
            insertRow(db, kSourceOfUncertaintyTable,
                      {{"Symbol", QString::fromLatin1(fixed)}, {"Ci", QStringLiteral("1.0")}});
        // The divisor is read as UTF-8 because some of the literals hold a character outside
        // ASCII; read as Latin-1, that one character would turn into two. The other texts here are
        // plain ASCII, for which both readings agree.
        for (const Source& source : sources)
            insertRow(db, kSourceOfUncertaintyTable,
                      {{"Description", QString::fromLatin1(source.description)},
                       {"Value", QString::fromLatin1(source.value)},
                       {"Divisor", QString::fromUtf8(source.divisor)},
                       {"Ci", QStringLiteral("1.0")}});
        t.commit();
    }
}

// The standard statements of the measurement functions used by the demo procedures.
void fillStatements(db::Database& db) {
    // The numbers are LINE_NO values and are not consecutive: 3 is passed over. The first three
    // are the ones that the uncertState texts in demoProcedures() refer to.
    const std::pair<int, const char*> lines[] = {
        {0, "D.C. Voltage"}, {1, "D.C. Current"}, {2, "A.C. Voltage"}, {4, "Resistance"}};
    auto t = db.transaction();
    for (const auto& [line, title] : lines) {
        // This updates rows and adds none, so it relies on CreateStandardUncerts having put the
        // lines there. A LINE_NO without a row would change nothing and raise no error here. Table
        // and column names cannot be bound, so they go in through quoteName, while the values are
        // bound.
        auto q = db.query(QStringLiteral("UPDATE %1 SET %2 = :title, %3 = :uncert WHERE %4 = :line")
                              .arg(quoteName(kPredefinedUncertaintiesTable), quoteName("LINE_DESCRIPTION"),
                                   quoteName("UNCERT"), quoteName("LINE_NO")));
        q.bind("title", QString::fromLatin1(title))
            .bind("uncert", QStringLiteral("Demo statement: 0.05 % of reading, coverage factor k=2"))
            .bind("line", QString::number(line))
            .exec();
    }
    t.commit();
}

// The drawn DYMO label templates (certificate-print/labels/DymoLabel.h), 2 by 1 inch at 203 dots.
void writeLabelTemplates(const QString& folder) {
    makeFolder(folder);
    // Puts the same SIZE line in front of every label, 406 by 203 dots, since 2 inches at 203 dots
    // per inch make 406. Callers pass only the lines that follow, each ending in a line feed.
    const auto write = [&folder](const char* name, const QByteArray& lines) {
        const QString path = files::join(folder, QLatin1String(name) + QStringLiteral(".label"));
        QString error;
        if (!files::writeAtomically(path, "SIZE 406 203\n" + lines, &error))
            throw Failure{error};
    };
    // The three rows shared by both calibration labels. Captions start at 8 and their values at
    // 140, and the rows step by 40: 8, 48, 88. Each label then adds its own row at 128 and a last
    // one at 170, within the height of 203.
    const QByteArray calibration =
        "TEXT 8 8 8 Serial No.\nSERNOTEXT 140 8 8\nTEXT 8 48 8 Cert No.\nCERTNOTEXT 140 48 8\n"
        "TEXT 8 88 8 Calibrated\nCALDATETEXT 140 88 8\n";
    write("Calibration Label", calibration + "TEXT 8 128 8 Cal. Due\nCALDUETEXT 140 128 8\nIDTEXT 8 170 7\n");
    write("Accredited Calibration Label", calibration + "TEXT 8 128 8 Cal. Due\nCALDUETEXT 140 128 8\n"
                                                        "TEXT 8 170 7 Lab\nACCREDNOTEXT 60 170 7\n");
    write("Electrical Test Label", "TEXT 8 8 8 Serial No.\nSERNOTEXT 140 8 8\nTEXT 8 48 8 Cert No.\n"
                                   "CERTNOTEXT 140 48 8\nTEXT 8 88 8 Tested\nDATETEXT 140 88 8\n"
                                   "TEXT 8 128 8 Test Due\nCALDUETEXT 140 128 8\n");
    write("Electrical Safety Label", "TEXT 8 8 8 Serial No.\nSERNOTEXT 140 8 8\nTEXT 8 48 8 Tested\n"
                                     "DATETEXT 140 48 8\nTEXT 8 88 8 Tested By\nTESTBYTEXT 140 88 8\n");
}

// The demo's report files (docs/report-format.md): one certificate, the unit list.
void writeReports(const QString& root) {
    // QFile does not create folders, so Reports/Certificates and Reports/General must exist before
    // this runs; makeDemoLab makes them from labSiblingFolders(). A failed open and a failed write
    // end in the same message, with the reason taken from the file.
    const auto write = [](const QString& path, const char* text) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0)
            throw Failure{QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString())};
    };
    // Results are joined on both the unit and the certificate number. With the unit alone, a unit
    // calibrated twice would show the results of both calibrations under each certificate. Test_No
    // is sorted as a number, so test 10 comes after test 9 and not after test 1.
    write(
        files::join(root, QStringLiteral("Reports/Certificates/Standard Certificate.rpt")),
        "SUITE REPORT 1\n"
        "# One page per certificate: the unit and the certificate, then its result lines.\n"
        "title: Certificate of Calibration\n"
        "page: A4 portrait 15\n"
        "font: Arial 9\n"
        "from: Instruments\n"
        "join: Calibrations on Calibrations.Inst_ID = Instruments.Inst_ID\n"
        "join: Results on Results.Inst_ID = Calibrations.Inst_ID and Results.Cert_No = Calibrations.Cert_No\n"
        "group: Calibrations.Cert_No | Certificate Number\n"
        "heading: Instruments.Inst_ID | System ID\n"
        "heading: Instruments.Manufacturer | Manufacturer\n"
        "heading: Instruments.Model_no | Model\n"
        "heading: Instruments.Serial_no | Serial Number\n"
        "heading: Instruments.Cust_Name | Customer\n"
        "heading: Calibrations.Cal_Date | Date of Calibration\n"
        "column: Results.Test_No | Test | 12\n"
        "column: Results.Test_Title | Description | 48\n"
        "column: Results.Applied_Value_B | Applied | 28\n"
        "column: Results.Result_Value_B | As Found | 28\n"
        "column: Results.Result_Value_A | After Adjustment | 30\n"
        "column: Results.Result_A | Result | 14\n"
        "sort: Results.Test_No number\n");
    // Reads only the Instruments table, so a unit without any calibration is still listed.
    write(files::join(root, QStringLiteral("Reports/General/Units.rpt")),
          "SUITE REPORT 1\n"
          "# Every registered unit, one line each.\n"
          "title: Registered Units\n"
          "page: A4 landscape 12\n"
          "font: Arial 9\n"
          "from: Instruments\n"
          "column: Instruments.Inst_ID | System ID | 30\n"
          "column: Instruments.Manufacturer | Manufacturer | 45\n"
          "column: Instruments.Model_no | Model | 30\n"
          "column: Instruments.Serial_no | Serial Number | 35\n"
          "column: Instruments.Description | Description | 60\n"
          "column: Instruments.Status | Status | 15\n"
          "sort: Instruments.Inst_ID\n");
}

// Registers one unit for each demo procedure. makeDemoLab writes the last ID used here to
// AutoNum.Txt, so a unit added to this list means changing that text as well.
void fillUnits(db::Database& db) {
    struct Unit {
        const char *id, *model, *serial, *description, *procedure;
    };
    // The models and descriptions are those of demoProcedures(), and the procedure texts 1 to 3
    // follow the order of that list. Reordering the procedures would pair these units with the
    // wrong ones.
    const Unit units[] = {{"P0000001", "DM-100", "DM100-0001", "Digital multimeter", "1"},
                          {"P0000002", "PS-30", "PS30-0042", "Bench power supply", "2"},
                          {"P0000003", "CM-20", "CM20-0007", "Clamp meter", "3"}};
    auto t = db.transaction();
    for (const Unit& u : units)
        insertRow(db, kInstrumentsTable,
                  {{"Inst_ID", QString::fromLatin1(u.id)},
                   {"Manufacturer", QStringLiteral("Demo Instruments")},
                   {"Model_no", QString::fromLatin1(u.model)},
                   {"Serial_no", QString::fromLatin1(u.serial)},
                   {"Description", QString::fromLatin1(u.description)},
                   {"no_certs", 0},
                   {"Status", QStringLiteral("E")},
                   {"Cust_Name", QStringLiteral("Demo Customer Ltd")},
                   {"Cust_Add1", QStringLiteral("2 Sample Road")},
                   {"Cust_Add2", QStringLiteral("Sampletown")},
                   {"Procedure", QString::fromLatin1(u.procedure)}});
    t.commit();
}

// The stock catalogue of the demo: a few products and services of each type group, with
// accredited and standard prices; FAST001 is the fast-turnaround service.
StockContent demoStock() {
    StockContent c;
    // Items refer to a category by its name, so every category text used in the calls below must
    // appear here with the same spelling.
    c.categories = {
        {QStringLiteral("Calibration - Electrical"), QStringLiteral("Electrical calibration"),
         QStringLiteral("4000")},
        {QStringLiteral("Finished Products"), QStringLiteral("Products for sale"), QStringLiteral("4500")},
        {QStringLiteral("Service - Repair"), QStringLiteral("Workshop repairs"), QStringLiteral("4100")},
        {QStringLiteral("Service - Surcharges"), QStringLiteral("Surcharges"), QStringLiteral("4200")},
        {QStringLiteral("Spare Parts - Displays"), QStringLiteral("Displays"), QStringLiteral("5010")},
        {QStringLiteral("Spare Parts - Fuses"), QStringLiteral("Fuses"), QStringLiteral("5000")}};
    // Each price fills two neighbouring members, the accredited one first: CAL-DMM with 125 and 95
    // becomes 125, 125, 95, 95. Items priced alike in both ways, such as the fuses, pass the same
    // figure twice.
    const auto item = [&c](const char* code, const char* description, const char* category, double sell,
                           double sellStd) {
        c.items.push_back({QLatin1String(code), QLatin1String(description), QLatin1String(category), sell,
                           sell, sellStd, sellStd});
    };
    item("CAL-DMM", "Digital multimeter calibration", "Calibration - Electrical", 125, 95);
    item("CAL-PSU", "Power supply calibration", "Calibration - Electrical", 110, 85);
    item("CAL-CLAMP", "Clamp meter calibration", "Calibration - Electrical", 90, 70);
    item("FAST001", "Fast turnaround service", "Service - Surcharges", 0, 0);
    item("REP-STD", "Standard repair (one hour)", "Service - Repair", 60, 60);
    item("REP-BOARD", "Board-level repair", "Service - Repair", 145, 145);
    item("F1A", "Fuse 1 A fast", "Spare Parts - Fuses", 0.75, 0.75);
    item("F10A", "Fuse 10 A high breaking capacity", "Spare Parts - Fuses", 4.5, 4.5);
    item("LCD1", "Display assembly DM-100", "Spare Parts - Displays", 45, 45);
    item("LEADS", "Test lead set", "Finished Products", 18.5, 18.5);
    return c;
}

// Text goes through storedBytes before it is written, and line ends are not added or changed here,
// so callers spell out the carriage return and line feed. writeBitmap is the counterpart for bytes
// that must reach the disk as they are.
void writeText(const QString& path, const QString& text) {
    QString error;
    if (!files::writeAtomically(path, text::storedBytes(text), &error))
        throw Failure{error.isEmpty() ? QStringLiteral("Cannot write %1").arg(path) : error};
}

// ---- the laboratory's pictures and texts for its certificates ----

struct Rgb {
    unsigned char r, g, b;
};

// An uncompressed 24-bit bitmap of width x height dots at 96 dots per inch, each dot's colour
// from `dot(x, y)` (y from the top).
QByteArray bitmap(int width, int height, const std::function<Rgb(int, int)>& dot) {
    // Each row of a bitmap must fill a multiple of four bytes. A signature 170 dots wide needs 510
    // bytes and is rounded up to 512; the logo's 144 dots need 432 and stay as they are.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const int pixelBytes = rowBytes * height;
    QByteArray out;
    // Appends the low `bytes` bytes of a number, lowest first, as the bitmap header wants them
    // whatever the machine's own byte order. The value 30774, hexadecimal 7836, comes out in four
    // bytes as 36 78 00 00.
    const auto le = [&out](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    out.append("BM");
    // The whole file size: 54 bytes of headers, 14 for the file and 40 for the picture, plus the
    // dots. A signature of 170 by 60 has 512 * 60 = 30720 bytes of dots, so this field is 30774.
    // The order and width of all the fields that follow are fixed by the format.
    le(static_cast<quint32>(54 + pixelBytes), 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(static_cast<quint32>(width), 4);
    le(static_cast<quint32>(height), 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(static_cast<quint32>(pixelBytes), 4);
    // The header counts dots per metre: 96 / 0.0254 is about 3780. The same figure follows for the
    // other direction.
    le(3780, 4); // 96 dots per inch
    le(3780, 4);
    le(0, 4);
    le(0, 4);
    // With a positive height in the header, the bottom row is stored first. The loop therefore
    // runs upwards, while `dot` still sees y counted from the top.
    for (int y = height - 1; y >= 0; --y) {
        // The row starts as zeros, so the padding after the last dot is already right and only the
        // colours need setting.
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            const Rgb c = dot(x, y);
            // The format stores blue, green, red, the reverse of the order in Rgb.
            row[3 * x] = static_cast<char>(c.b);
            row[3 * x + 1] = static_cast<char>(c.g);
            row[3 * x + 2] = static_cast<char>(c.r);
        }
        out.append(row);
    }
    return out;
}

void writeBitmap(const QString& path, const QByteArray& bytes) {
    QString error;
    if (!files::writeAtomically(path, bytes, &error))
        throw Failure{error.isEmpty() ? QStringLiteral("Cannot write %1").arg(path) : error};
}

// The demo laboratory's logo (LOGO.Bmp: a blue disc crossed by a white sine wave beside three
// bars, 38 x 24 mm) and a signature for each signatory (<name>.Bmp, a dark blue stroke of
// 45 x 16 mm, each name its own), all of our own drawing; the certificate of conformance's
// text. With them a certificate of the demo prints whole.
void writeCertificatePictures(const QString& programs, const QStringList& signatories) {
    // Both drawings work dot by dot: bitmap() asks the lambda for the colour at x and y, and the
    // lambda tests which shape the dot lies in. The captures are by reference, which works because
    // bitmap() has finished before the statement ends.
    const Rgb white{255, 255, 255}, blue{20, 60, 150};
    writeBitmap(files::join(programs, QStringLiteral("LOGO.Bmp")), bitmap(144, 90, [&](int x, int y) {
                    const double dx = x - 45.0, dy = y - 45.0;
                    // The disc has its centre at 45, 45 and a radius of 40. Comparing squares
                    // avoids a root, and the test comes first so that the wave is drawn only
                    // inside the disc.
                    if (dx * dx + dy * dy <= 40.0 * 40.0) {
                        // One full period crosses the disc, from x = 5 to x = 85. At x = 25, a
                        // quarter of the way, the wave is at 45 + 14 = 59, and dots less than 3
                        // away from it are white.
                        const double wave = 45.0 + 14.0 * std::sin((x - 5) / 80.0 * 2 * std::numbers::pi);
                        return std::abs(y - wave) < 3.0 ? white : blue;
                    }
                    // The bars are 10 dots wide and 16 apart, share the lower edge at y = 84 and
                    // grow by 22 each. The last one covers x 128 to 137 and y 26 to 84. The disc
                    // ends at x = 85, so they do not touch it.
                    for (int bar = 0; bar < 3; ++bar)
                        if (x >= 96 + 16 * bar && x < 106 + 16 * bar && y >= 70 - 22 * bar && y < 85)
                            return blue;
                    return white;
                }));
    int seed = 0;
    for (const QString& name : signatories) {
        // The seed is raised in the first initialiser and used in the second, so the order of the
        // two matters. The first name gets phase 0.7 and height 18, the second 1.4 and 22, which
        // makes the strokes differ.
        const double phase = 0.7 * ++seed, height = 14.0 + 4.0 * seed;
        writeBitmap(files::join(programs, name + QStringLiteral(".Bmp")), bitmap(170, 60, [&](int x, int y) {
                        if (x < 8 || x > 162)
                            return white;
                        // Runs from 0 at x = 8 to 1 at x = 162, the ends of the stroke inside the
                        // white margins.
                        const double t = (x - 8) / 154.0;
                        // A slow wave that shrinks to 40 % of its height towards the right, with a
                        // fast ripple of 6 dots on top, around the middle row 30. For the first
                        // name the stroke starts at 30 + 18 * sin(0.7), about 41.6. With the
                        // second name's height of 22 it still stays between 30 - 28 = 2 and 30 +
                        // 28 = 58, inside the 60 rows.
                        const double stroke =
                            30.0 + height * std::sin(t * 5 * std::numbers::pi + phase) * (1.0 - 0.6 * t) +
                            6.0 * std::sin(t * 23 * std::numbers::pi);
                        return std::abs(y - stroke) < 1.6 ? Rgb{15, 25, 90} : white;
                    }));
    }
}

// Needs both trees: files are written under `building`, while the stock path that is stored for
// later use comes from `tree`.
void writeStockAndLists(const LabTree& building, const LabTree& tree) {
    // Stock is not in labSiblingFolders(), so the folder is made here and a laboratory built
    // without stock has none.
    const QString stock = files::join(building.root, QStringLiteral("Stock"));
    makeFolder(stock);
    check(CreateStockDatabase(stock, demoStock()));
    // The database has just been made in the staging tree, but the record must name the place it
    // will have after the move. The staging path would point to nothing by then.
    writeRecord(files::join(building.programs, QStringLiteral("StockPath.dat")), 100,
                files::join(tree.root, QStringLiteral("Stock")));
    writeText(files::join(building.certificates, QStringLiteral("Parts.txt")),
              QStringLiteral("Fuse 1 A,Fuse 10 A,Display assembly,Battery 9 V,Test lead set\r\n"));
    writeText(
        files::join(building.certificates, QStringLiteral("Job Comment Line 1.txt")),
        QStringLiteral("Calibrated on receipt\r\nAdjusted and calibrated\r\nRepaired and calibrated\r\n"));
    writeText(files::join(building.certificates, QStringLiteral("Job Comment Line 2.txt")),
              QStringLiteral("Returned by courier\r\nCustomer to collect\r\n"));
    writeText(files::join(building.certificates, QStringLiteral("Surcharge.dat")), QStringLiteral("15\r\n"));
    // Codes are padded to four characters before the separator, which is why F1A has two spaces
    // and F10A has one. Keep the columns when adding a code.
    writeText(files::join(building.programs, QStringLiteral("Parts Code List.txt")),
              QStringLiteral("F1A  : Fuse 1 A fast\r\nF10A : Fuse 10 A\r\nLCD1 : Display assembly DM-100\r\n"
                             "BAT9 : Battery 9 V\r\n"));
}

} // namespace

// Paths relative to the root, apart from the three main folders that LabTree names itself. Several
// writers count on them: the reports, labels, uncertainty files and templates all go into folders
// from this list.
QStringList labSiblingFolders() {
    return {QStringLiteral("Languages"),
            QStringLiteral("Reports"),
            QStringLiteral("Reports/Certificates"),
            QStringLiteral("Reports/General"),
            QStringLiteral("Reports/Procedures"),
            QStringLiteral("Uncertainty Templates"),
            QStringLiteral("Uncertainties"),
            QStringLiteral("Calibration Methods"),
            QStringLiteral("Uncertainty Evaluations"),
            QStringLiteral("Connection Prompts"),
            QStringLiteral("Recover"),
            QStringLiteral("Readings"),
            QStringLiteral("Labels"),
            QStringLiteral("Help")};
}

// Only works out paths and creates nothing. makeDemoLab calls it twice, for the root and for the
// staging folder, so both trees have the same layout and a rename is enough to move an entry from
// one to the other.
LabTree labTree(const QString& root) {
    LabTree tree;
    // Makes a relative root absolute and removes dot segments, because these paths are stored in
    // the databases and must not depend on the current folder. With /work as the current folder,
    // "demo/../lab" becomes /work/lab.
    tree.root = QDir::cleanPath(QDir(root).absolutePath());
    tree.programs = files::join(tree.root, QStringLiteral("Programs"));
    tree.certificates = files::join(tree.root, QStringLiteral("Certificates"));
    tree.procedures = files::join(tree.root, QStringLiteral("Procedures"));
    return tree;
}

namespace {

// The tree is built in this folder of the root, then moved into place entry by entry,
// Programs last, with the entries being moved listed in the journal file first: a build
// or move that was interrupted is cleared away by the next run, never left half made.
const QString kStagingFolder = QStringLiteral(".demo-lab.building");
// Holds one entry name per line, without a path. While it exists without a Programs folder beside
// it, the listed entries in the root belong to an unfinished move and may be deleted.
const QString kMoveJournal = QStringLiteral(".demo-lab.moving");

// Removes what an interrupted run left in `root`: the staging folder, and the entries an
// interrupted move had listed (they came from the staging folder).
void clearInterruptedRun(const LabTree& tree) {
    const QString staging = files::join(tree.root, kStagingFolder);
    if (QFileInfo::exists(staging) && !QDir(staging).removeRecursively())
        throw Failure{QStringLiteral("Cannot remove the unfinished folder %1").arg(staging)};
    const QString journal = files::join(tree.root, kMoveJournal);
    const auto listed = files::readAll(journal);
    // Without a journal no move had begun, so the staging folder was all there was to remove.
    if (!listed)
        return;
    for (const QByteArray& line : listed->split('\n')) {
        const QString name = QString::fromUtf8(line);
        // Only plain names directly in the root are accepted. An empty line names nothing, a slash
        // would reach into another folder, and the leading dot rules out the parent folder and
        // this code's own two entries.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
            continue;
        const QString path = files::join(tree.root, name);
        const QFileInfo info(path);
        // An entry that is neither a folder nor a file had not been moved yet when the run
        // stopped, and is passed over.
        if ((info.isDir() && !QDir(path).removeRecursively()) || (info.isFile() && !QFile::remove(path)))
            throw Failure{QStringLiteral("Cannot remove the unfinished %1").arg(path)};
    }
    QString error;
    // The journal goes last. If the clearing itself is interrupted, the next run still finds the
    // list and can carry on.
    if (!files::removeFile(journal, &error))
        throw Failure{error};
}

// Moves the entries of `staging` into `root`, Programs last, listing them in the journal
// first; `moved` is called after each move.
void moveIntoPlace(const QString& staging, const LabTree& tree, const std::function<void()>& moved) {
    // Hidden entries are included so that nothing stays behind in the staging folder. Files
    // directly in it are moved in the same way as folders.
    QStringList entries =
        QDir(staging).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // Taken out of its sorted place and put at the end. Everything else is then in the root before
    // Programs appears, and makeDemoLab can take that folder as the sign of a complete laboratory.
    entries.removeAll(QStringLiteral("Programs"));
    entries.append(QStringLiteral("Programs"));
    // All names are checked before the journal is written. If the journal listed something the
    // user already had in the root, the next run would take it for a leftover and delete it. A
    // clash found here leaves the root's own entries untouched.
    for (const QString& entry : entries)
        if (files::exists(tree.root, entry))
            throw Failure{
                QStringLiteral("%1 already holds %2").arg(QDir::toNativeSeparators(tree.root), entry)};
    QString error;
    const QString journal = files::join(tree.root, kMoveJournal);
    // The list must be on disk before the first rename, since it is the only record of which
    // entries in the root came from here. Writing it atomically avoids a cut-off list, which would
    // leave moved entries behind.
    if (!files::writeAtomically(journal, entries.join(QLatin1Char('\n')).toUtf8(), &error))
        throw Failure{error};
    // The staging folder lies inside the root, so a move is normally a rename within one volume
    // and copies no data. A failed rename leaves the journal in place for the next run to clear
    // up.
    for (const QString& entry : entries) {
        if (!QDir().rename(files::join(staging, entry), files::join(tree.root, entry)))
            throw Failure{QStringLiteral("Cannot move %1 into %2").arg(entry, tree.root)};
        moved();
    }
    // Removed only after Programs has arrived. A run killed just before this line leaves a whole
    // laboratory with its journal, which makeDemoLab tidies the next time it is called.
    if (!files::removeFile(journal, &error))
        throw Failure{error};
    // rmdir removes only an empty folder, and its result is not needed: the laboratory is already
    // complete.
    QDir().rmdir(staging);
}

} // namespace

// Builds the laboratory or reports why not. An existing Programs folder ends the call early;
// otherwise leftovers are cleared, the whole tree is built in staging and then moved. Units,
// procedures and stock depend on the options. Failure and db::DbError end up as outcome.message,
// while other exceptions, such as one thrown by the caller's stepDone, pass through.
DemoLabResult makeDemoLab(const QString& root, const DemoLabOptions& options) {
    DemoLabResult result;
    result.tree = labTree(root);
    const LabTree& tree = result.tree;
    result.outcome.path = tree.root;
    // All dates in the demo are worked out from this one value, so a fixed options.today gives the
    // same calibration dates on every run.
    const QDate today = options.today.isValid() ? options.today : QDate::currentDate();

    if (files::resolve(tree.root, QStringLiteral("Programs"))) {
        // A move killed after Programs leaves its journal and the empty staging folder: the
        // lab is whole, and only those two are cleared.
        const QString journal = files::join(tree.root, kMoveJournal);
        // The staging folder is touched only when the journal existed and could be removed, and
        // rmdir leaves it alone if it still holds anything.
        if (QFileInfo::exists(journal) && files::removeFile(journal))
            QDir(tree.root).rmdir(kStagingFolder);
        // The flag lets the caller tell this case from a build that failed, since both come back
        // with a message.
        result.outcome.alreadyExists = true;
        result.outcome.message = QStringLiteral("%1 already holds a laboratory (its Programs folder exists).")
                                     .arg(QDir::toNativeSeparators(tree.root));
        return result;
    }
    int step = 0;
    // Numbers the steps from 0 and does nothing when no callback was given. With units and
    // procedures there are 15 calls before the move, numbered 0 to 14; each moved entry then
    // continues the count, because moveIntoPlace gets this same lambda.
    const auto stepDone = [&] {
        if (options.stepDone)
            options.stepDone(step++);
    };
    // Built under the staging folder; the stored paths are those of the final tree.
    const QString stagingRoot = files::join(tree.root, kStagingFolder);
    // The same layout one level down: for a root of /lab, building.programs is
    // /lab/.demo-lab.building/Programs. Files go to `building`, and paths written into them come
    // from `tree`.
    const LabTree building = labTree(stagingRoot);
    try {
        makeFolder(tree.root);
        // Has to come before any folder is made in staging, because it deletes that whole folder.
        clearInterruptedRun(tree);
        for (const QString& folder : {building.certificates, building.procedures, building.programs})
            makeFolder(folder);
        // The writers below expect their folders to exist, so all of them are made before the
        // first file.
        for (const QString& sibling : labSiblingFolders())
            makeFolder(files::join(building.root, sibling));
        makeFolder(files::join(building.programs, QStringLiteral("Instrument Photos")));
        writeUncertaintyFiles(files::join(building.root, QStringLiteral("Uncertainties")), today);
        writeUncertaintyTemplates(files::join(building.root, QStringLiteral("Uncertainty Templates")));
        writeReports(building.root);
        check(CreateProcedureSummaryReport(files::join(building.root, QStringLiteral("Reports/Procedures"))));
        writeLabelTemplates(files::join(building.root, QStringLiteral("Labels")));
        stepDone();

        // Certificates folder: results and user databases (no users: everyone works as
        // administrator), the numbering file past the demo units.
        check(CreateResultsDatabase(building.certificates));
        stepDone();
        check(CreateUserDatabase(building.certificates));
        stepDone();
        // The database handle lives only inside this block, so it is gone before the Certificates
        // folder is moved. An open file can stop a folder from being renamed on Windows.
        if (options.withUnits) {
            db::Database results = openDatabase(building.certificates, kResultsDatabaseFile);
            fillUnits(results);
            stepDone();
        }
        // The number is the ID of the last unit in fillUnits. Without units the record is written
        // empty, so the file exists in both cases.
        writeRecord(files::join(building.certificates, QStringLiteral("AutoNum.Txt")), 60,
                    options.withUnits ? QStringLiteral("P0000003") : QString());
        stepDone();

        // Procedures folder: the registry and the demo procedures.
        check(CreateProcRegistry(building.procedures));
        stepDone();
        if (options.withProcedures) {
            // Each pass allocates a number, creates the database, fills it and registers it, in
            // that order. The registry entry comes last, so it refers to a procedure that is
            // already filled.
            for (const DemoProcedure& p : demoProcedures()) {
                // The outcome is checked before a.number is used, as the number is needed by all
                // the calls that follow in this pass.
                const Allocation a = AllocateProcNumber(building.procedures, QStringLiteral("SAVE"));
                check(a.outcome);
                const ProcedureCreation created = CreateProcedureDB(building.procedures, a.number);
                check(created.outcome);
                stepDone();
                db::Database proc = openProcedureDatabase(building.procedures, a.number);
                fillProcedure(proc, p, today);
                // Closed explicitly, since the handle would otherwise stay open through the
                // registration until the end of the pass.
                proc.close();
                check(RegisterProcedure(building.procedures, a.number, p.model, p.manufacturer, p.description,
                                        p.version));
                stepDone();
            }
        }

        // Programs folder: the setup database and the settings files.
        check(createDatabaseFile(building.programs, kSetupDatabaseFile, [&](db::Database& db) {
            for (const auto& table : setupDatabaseTables())
                db.createTable(table);
            fillSetup(db, tree, today);
        }));
        stepDone();
        check(CreateStandardUncerts(building.programs));
        {
            // The extra block ends the handle's life here. Without it the database would stay open
            // until the end of the try block, through the move of the Programs folder.
            db::Database statements = openDatabase(building.programs, kStandardUncertsFile);
            fillStatements(statements);
        }
        stepDone();
        // These are the texts fillSetup stores as SIG1 and SIG2. Each becomes the name of a .Bmp
        // file, so a signatory renamed in one place must be renamed in the other.
        writeCertificatePictures(building.programs,
                                 {QStringLiteral("Demo Engineer"), QStringLiteral("Demo Manager")});
        writeText(files::join(building.certificates, QStringLiteral("Conformance.txt")),
                  QStringLiteral("We certify that the instrument described below has been inspected and\r\n"
                                 "tested and conforms to the manufacturer's published specification.\r\n"
                                 "The measurements are traceable to national standards through the\r\n"
                                 "laboratory's reference standards.\r\n"));
        writeRecord(files::join(building.programs, QStringLiteral("LangSet.dat")), 15,
                    QStringLiteral("English"));
        // Options: start screen 1 (find by system ID), print dialog on with certificates only
        // (the demo has no label printer: a label is printed when ticked), fail message 1,
        // recall allowed, one copy.
        writeRecord(files::join(building.programs, QStringLiteral("RV98Opt.dat")), 13,
                    QStringLiteral("1011001100100"));
        // Comes after the folders are made, since it also writes lists into Certificates and
        // Programs, and before the move, so that Stock is moved along with the rest.
        if (options.withStock)
            writeStockAndLists(building, tree);
        stepDone();
        // Nothing from the new tree has appeared in the root until now. All databases opened above
        // are closed by this point, and any failure so far has left only the staging folder
        // behind.
        moveIntoPlace(stagingRoot, tree, stepDone);
    } catch (const Failure& f) {
        result.outcome.message = f.message;
        return result;
    } catch (const db::DbError& e) {
        result.outcome.message = e.message();
        return result;
    }
    // Set only after the move has finished, so every earlier way out returns without it.
    result.outcome.ok = true;
    return result;
}

} // namespace common::schema
