#include "calibration-run/testing/sequencer/ProcedureRecords.h"

#include "calibration-run/context/OpenedProcedure.h"
#include "common/db/Database.h"
#include "common/schema/Schema.h"

#include <algorithm>

namespace runval {

namespace {

const std::array<QString, static_cast<size_t>(TestField::Count)>& fieldNames() {
    static const auto names = [] {
        std::array<QString, static_cast<size_t>(TestField::Count)> n;
        auto set = [&n](TestField f, const char* name) {
            n[static_cast<size_t>(f)] = QString::fromLatin1(name);
        };
        set(TestField::TestNumber, "TEST_NUMBER");
        set(TestField::TestFunction, "TEST_FUNCTION");
        set(TestField::TestType, "TEST_TYPE");
        set(TestField::TestTitle, "TEST_TITLE");
        set(TestField::TestValue, "TEST_VALUE");
        set(TestField::InputMethod, "INPUT_METHOD");
        set(TestField::Frequency, "FREQUENCY");
        set(TestField::Uncertainties, "UNCERTAINTIES");
        set(TestField::Waveform, "WAVEFORM");
        set(TestField::GraticuleHeight, "GRATICULE_HEIGHT");
        set(TestField::TolerancePlus, "TOLERANCE(+VALUE)");
        set(TestField::ToleranceMinus, "TOLERANCE(-VALUE)");
        set(TestField::InstRange, "INST_RANGE");
        set(TestField::PercentReading, "%READING");
        for (int i = 0; i < 10; ++i)
            n[static_cast<size_t>(TestField::IeeeToInst1) + static_cast<size_t>(i)] =
                QStringLiteral("IEEE_TO_INST(%1)").arg(i + 1);
        set(TestField::PromptBeforeTest, "PROMPT_BEFORE_TEST");
        set(TestField::BeforeTestPicture, "BEFORE_TEST_SCAN/TEXT");
        set(TestField::BeforeTestPrompt, "BEFORE_TEST_PROMPT");
        set(TestField::CalibrationPicture, "CALIBRATION_SCAN/TEXT");
        set(TestField::CalibrationPrompt, "CALIBRATION_PROMPT");
        set(TestField::BlasterText, "BLASTER_TEXT");
        set(TestField::OutputTo5051, "OUTPUT_TO_5051");
        set(TestField::CalInstrument, "CAL_INSTRUMENT");
        set(TestField::DelayBeforeMeasurement, "DELAY_BEFORE_MEASUREMENT");
        set(TestField::ProceedOnPass, "PROCEED_ON_PASS");
        set(TestField::PrintResults, "PRINT_RESULTS");
        set(TestField::DecimalPlaces, "NUMBER_OF_DECIMAL_PLACES");
        set(TestField::MeterRange, "METER_RANGE");
        set(TestField::Formulation, "FORMULATION");
        set(TestField::ReadDp, "Read_DP");
        set(TestField::Noise, "Noise");
        set(TestField::MinNoSamp, "MinNoSamp");
        set(TestField::ExtConProg, "ExtConProg");
        set(TestField::ExtCalProg, "ExtCalProg");
        set(TestField::ExtCalPerSpec, "ExtCalPerSpec");
        set(TestField::PreCom, "Pre_Com");
        set(TestField::PostCom, "Post_Com");
        return n;
    }();
    return names;
}

ProcedureHeader headerFrom(const common::db::Row& row) {
    ProcedureHeader h;
    h.Manufacturer = row.text(QStringLiteral("MANUFACTURER"));
    h.InstrumentDescription = row.text(QStringLiteral("INSTRUMENT_DESCRIPTION"));
    h.ModelNumber = row.text(QStringLiteral("MODEL_NUMBER"));
    h.VersionNumber = row.text(QStringLiteral("VERSION_NUMBER"));
    h.CustomUncert = row.text(QStringLiteral("CUSTOM_UNCERT"));
    h.IeeeTrace = row.text(QStringLiteral("IEEE_TRACE"));
    h.hasUncertState = row.has(QStringLiteral("Uncert_State"));
    h.uncertStateNull = row.isNull(QStringLiteral("Uncert_State"));
    h.UncertState = row.text(QStringLiteral("Uncert_State"));
    return h;
}

} // namespace

QString testFieldName(TestField field) {
    return fieldNames()[static_cast<size_t>(field)];
}

ProcedureRecord ProcedureRecords::recordFrom(const common::db::Row& row) {
    // Map the row's columns once, then copy by index.
    ProcedureRecord r;
    const auto& names = fieldNames();
    for (size_t f = 0; f < names.size(); ++f)
        r.fields[f] = row.text(names[f]);
    return r;
}

ProcedureRecords ProcedureRecords::fromRows(const std::vector<common::db::Row>& tests,
                                            const std::optional<common::db::Row>& header) {
    ProcedureRecords out;
    out.records_.reserve(tests.size());
    if (!tests.empty()) {
        // Column positions are the same in every row: find them once.
        const auto& names = fieldNames();
        std::array<int, static_cast<size_t>(TestField::Count)> index{};
        const QStringList& columns = tests.front().names();
        for (size_t f = 0; f < names.size(); ++f) {
            index[f] = -1;
            for (int c = 0; c < columns.size(); ++c)
                if (columns[c].compare(names[f], Qt::CaseInsensitive) == 0) {
                    index[f] = c;
                    break;
                }
        }
        for (const auto& row : tests) {
            ProcedureRecord r;
            for (size_t f = 0; f < names.size(); ++f) {
                if (index[f] < 0)
                    continue;
                const QVariant v = row.value(index[f]);
                if (!v.isNull())
                    r.fields[f] = v.toString();
            }
            out.records_.push_back(std::move(r));
        }
    }
    if (header)
        out.header_ = headerFrom(*header);
    return out;
}

ProcedureRecords ProcedureRecords::load(common::db::Database& db) {
    using common::schema::kInstrumentInformationTable;
    using common::schema::kTestInformationTable;
    auto tests = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY TEST_NUMBER ASC, rowid ASC")
                              .arg(QString(kTestInformationTable)))
                     .all();
    std::optional<common::db::Row> header;
    if (db.hasTable(kInstrumentInformationTable))
        header = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 1")
                              .arg(QString(kInstrumentInformationTable)))
                     .first();
    return fromRows(tests, header);
}

ProcedureRecords ProcedureRecords::fromOpened(const OpenedProcedure& procedure) {
    return fromRows(procedure.TestInfo, procedure.InstInfo);
}

const ProcedureRecord* ProcedureRecords::record(int number) const {
    if (number < 1 || number > count())
        return nullptr;
    return &records_[static_cast<size_t>(number - 1)];
}

void ProcedureRecords::moveTo(int number) {
    position_ = std::clamp(number, 0, count() + 1);
}

QString ProcedureRecords::numberingProblems() const {
    QStringList problems;
    int expected = 1;
    int previous = 0;
    bool first = true;
    for (const auto& r : records_) {
        bool ok = false;
        const int n = r[TestField::TestNumber].trimmed().toInt(&ok);
        if (!ok) {
            problems << QStringLiteral("a test without a number");
            continue;
        }
        if (!first && n == previous)
            problems << QStringLiteral("test %1 repeated").arg(n);
        else if (n != expected)
            problems << QStringLiteral("test %1 where %2 was expected").arg(n).arg(expected);
        previous = n;
        expected = n + 1;
        first = false;
    }
    return problems.join(QStringLiteral(", "));
}

} // namespace runval
