// A standard's uncertainty file and an uncertainty template as another tool may have left
// them, and the test the budget is worked for: every field a text of the input. Whatever they
// hold, the budget's figures are finite numbers (a figure that cannot enter it is named and
// counted as 0), no figure shown names a number that is not, and the files are only read.
//
// The input's NUL-separated fields: the line's LAB_%, LAB_ZERO, REF_%, REF_ZERO, RANGE_LOW and
// DESCRIPTION; the test's TEST_VALUE, NUMBER_OF_DECIMAL_PLACES, Read_DP, FREQUENCY,
// TOLERANCE(-VALUE), METER_RANGE and TraceUncertLine; the nominal; the noise; then the
// template's records, four fields each (Description, Value, Divisor, Ci).
#include "FuzzSupport.h"

#include "calibration-run/uncertainty/budget/Budget.h"
#include "common/db/Database.h"
#include "common/repositories/Connections.h"
#include "common/schema/Creators.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <QDir>
#include <QFileInfo>

using namespace fuzzsupport;
using runval::uncertainty::Budget;

namespace {

// Fields 0 to 5 fill the uncertainty line, 6 to 12 the test, 13 is the nominal and 14 the noise,
// so the template's records start at 15. A field added before them has to raise this count, or the
// first record would read it as its Description.
constexpr size_t kFields = 15;
constexpr size_t kRecords = 8;

// An index past the last part gives a null text instead of reading outside the vector, so a short
// input still fills each column. Bytes that are not valid UTF-8 come out as replacement
// characters.
QString field(const std::vector<QByteArray>& in, size_t i) {
    return i < in.size() ? QString::fromUtf8(in[i]) : QString();
}

// A file that cannot be opened reads as empty, so one that vanishes between two readings still
// compares as changed, provided it had bytes before.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// One input is split into at most 47 parts (15 + 4 * 8), written into private copies of the
// fixture databases, and worked into a budget whose figures are then checked. The order matters:
// the databases are filled and committed before their bytes are recorded, and the bytes are
// compared only after the calculator and its connections are gone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<QByteArray> in = parts(data, size, kFields + 4 * kRecords);
    Sandbox sandbox;
    runval::uncertainty::BudgetFolders folders{
        sandbox.file(QStringLiteral("Programs")), sandbox.file(QStringLiteral("Certificates")),
        sandbox.file(QStringLiteral("Uncertainties")), sandbox.file(QStringLiteral("Uncertainty Templates"))};
    // The laboratory's empty files, made once, copied for each input.
    static const QString fixtures = [] {
        // The static initialiser runs on the first input only. Later inputs use the same path
        // again, so the files are made under root() and not in the sandbox of that first input.
        const QString made = QDir(root()).filePath(QStringLiteral("fixtures"));
        for (const char* folder : {"Programs", "Uncertainties", "Uncertainty Templates"})
            QDir().mkpath(QDir(made).filePath(QLatin1String(folder)));
        const QString programs = QDir(made).filePath(QStringLiteral("Programs"));
        require(common::schema::CreateSetupFile(programs).ok, "no setup file");
        require(common::schema::CreateUncertaintyFile(QDir(made).filePath(QStringLiteral("Uncertainties")),
                                                      QStringLiteral("8441A Calibrator"))
                    .ok,
                "no uncertainty file");
        require(
            common::schema::CreateTemplateFile(QDir(made).filePath(QStringLiteral("Uncertainty Templates")),
                                               QStringLiteral("DCV Source"))
                .ok,
            "no template");
        auto setup = common::schema::openDatabase(programs, QStringLiteral("ZynInit.MDB"));
        // The description set here is also the base name of the uncertainty file made above; the
        // two texts have to stay the same. The change is made in the fixture, so each copy carries
        // it.
        setup.exec(
            QStringLiteral("UPDATE TRACEABILITY SET INST_DESCRIPTION = '8441A Calibrator', Location = 'L' "
                           "WHERE INST_NO = '01'"));
        return made;
    }();
    for (const char* file : {"Programs/ZynInit.MDB", "Uncertainties/8441A Calibrator.MDB",
                             "Uncertainty Templates/DCV Source.MDB"}) {
        // QFile::copy neither creates folders nor overwrites a file, so the folder is made first
        // and the target must not exist yet.
        QDir().mkpath(QFileInfo(sandbox.file(QLatin1String(file))).absolutePath());
        require(QFile::copy(QDir(fixtures).filePath(QLatin1String(file)), sandbox.file(QLatin1String(file))),
                "a fixture could not be copied");
    }
    QDir().mkpath(folders.resultsPath);
    {
        // The connections and transactions of this block end with it, before the files are read as
        // plain bytes below.
        auto lines =
            common::schema::openDatabase(folders.uncertaintiesFolder, QStringLiteral("8441A Calibrator.MDB"));
        auto linesWrite = lines.transaction();
        // Values past a field's width are refused by the layer, as by the old engine: cut them.
        const auto fit = [](const QString& t) { return t.left(80); };
        for (int index = 1; index <= 2; ++index)
            common::schema::insertRow(lines, QStringLiteral("UNCERTAINTIES"),
                                      {{QStringLiteral("INDEX"), QString::number(index)},
                                       {QStringLiteral("DESCRIPTION"), fit(field(in, 5))},
                                       {QStringLiteral("RANGE_LOW"), fit(field(in, 4))},
                                       {QStringLiteral("LAB_%"), fit(field(in, 0))},
                                       {QStringLiteral("LAB_ZERO"), fit(field(in, 1))},
                                       {QStringLiteral("REF_%"), fit(field(in, 2))},
                                       {QStringLiteral("REF_ZERO"), fit(field(in, 3))}});
        linesWrite.commit();
        auto templ = common::schema::openDatabase(folders.templatesFolder, QStringLiteral("DCV Source.MDB"));
        auto templWrite = templ.transaction();
        for (size_t r = 0; r < kRecords; ++r) {
            // Record r takes four fields in a row: r = 2 starts at 23 and uses 23 to 26, and the
            // last, r = 7, ends at 46. Records the input does not reach are still inserted, with
            // empty texts.
            const size_t at = kFields + 4 * r;
            common::schema::insertRow(templ, QStringLiteral("SOURCE_OF_UNCERTAINTY"),
                                      {{QStringLiteral("Description"), fit(field(in, at))},
                                       {QStringLiteral("Value"), fit(field(in, at + 1))},
                                       {QStringLiteral("Divisor"), fit(field(in, at + 2))},
                                       {QStringLiteral("Ci"), fit(field(in, at + 3))}});
        }
        templWrite.commit();
    }
    const QString uncertaintyFile =
        QDir(folders.uncertaintiesFolder).filePath(QStringLiteral("8441A Calibrator.MDB"));
    const QString templateFile = QDir(folders.templatesFolder).filePath(QStringLiteral("DCV Source.MDB"));
    // Taken after the commits, so a later difference cannot come from this setup.
    const QByteArray uncertaintyBytes = bytesOf(uncertaintyFile);
    const QByteArray templateBytes = bytesOf(templateFile);

    common::repositories::TestInformation test;
    test.TEST_TYPE = QStringLiteral("2");
    test.TEST_FUNCTION = QStringLiteral("1");
    test.TEST_NUMBER = QStringLiteral("1");
    test.TEST_VALUE = field(in, 6);
    test.NUMBER_OF_DECIMAL_PLACES = field(in, 7);
    test.Read_DP = field(in, 8);
    test.FREQUENCY = field(in, 9);
    test.TOLERANCE_MINUS_VALUE = field(in, 10);
    test.METER_RANGE = field(in, 11);
    // An empty field leaves TraceUncertLine as the struct was made, while the fields above are
    // assigned even when empty.
    if (!in[12].isEmpty())
        test.TraceUncertLine = field(in, 12);
    test.LabProcUncert = QStringLiteral("DCV Source");
    const double nominal = common::text::ReadStoredNumber(field(in, 13)).largestOrValue();

    SilentDialogs dialogs;
    {
        // The connections live only in this block, so whatever closing them does to the files is
        // over before the comparison.
        common::repositories::Connections databases;
        runval::uncertainty::UncertaintyCalculator calc(databases, folders, dialogs);
        // A nominal that is not finite goes in as 0, so the checks below hold the budget to finite
        // figures for finite nominals only. The noise goes in as raw text.
        const Budget b = calc.CalcTestUncertainty(test, isFinite(nominal) ? nominal : 0.0, field(in, 14));
        require(isFinite(b.expanded) && isFinite(b.combined),
                "a combined or expanded uncertainty that is not finite");
        for (const auto& row : b.fixed)
            require(isFinite(row.u), "a fixed row that is not finite");
        for (const auto& row : b.rows)
            require(isFinite(row.u), "a template row that is not finite");
        // A finite number does not prove its text, so the three shown strings are checked on their
        // own. The two calls after the loop drop their results: they only have to return.
        for (const QString& shown : {b.resultText, b.combinedText, b.expandedText})
            require(!namesNonFinite(shown), "a figure shown as a number that is not finite");
        (void)runval::uncertainty::breakdownText(b);
        (void)calc.FillNoiseCombo(test);
    }
    require(bytesOf(uncertaintyFile) == uncertaintyBytes, "the uncertainty file was changed");
    require(bytesOf(templateFile) == templateBytes, "the template was changed");
    sandbox.check();
    return 0;
}
