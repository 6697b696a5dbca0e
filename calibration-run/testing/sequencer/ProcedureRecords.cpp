/*
 * Turns a procedure's stored test rows into records indexed by TestField, with a header taken from
 * its instrument row. Two tables, each built on first use, carry the mapping: one gives the stored
 * name of a field, the other uses that name to find the matching member of the row. fromModel()
 * fills the records in the model's order, and lookup and movement then go by position in that
 * order, counted from 1. The stored test numbers play no part in this; numberingProblems() only
 * reports where they do not run on from 1.
 */
#include "calibration-run/testing/sequencer/ProcedureRecords.h"

#include "calibration-run/context/OpenedProcedure.h"
#include "common/text/NumberReading.h"

#include <algorithm>

namespace runval {

namespace {

// Indexed by the enum's value. A field added to TestField without a name here keeps an empty
// string, and its member is then looked up by that.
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
        // Relies on the ten IeeeToInst enumerators standing next to each other: i = 0 fills
        // IeeeToInst1 with "IEEE_TO_INST(1)", i = 9 the ninth one after it with
        // "IEEE_TO_INST(10)".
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

// The member of each TestField, found once by its stored name.
const std::array<common::repositories::Text common::repositories::TestInformation::*,
                 static_cast<size_t>(TestField::Count)>&
fieldMembers() {
    static const auto members = [] {
        std::array<common::repositories::Text common::repositories::TestInformation::*,
                   static_cast<size_t>(TestField::Count)>
            m{};
        // Both tables share the enum's order, so one index means the same field in names, members
        // and a record's fields.
        const auto& names = fieldNames();
        for (size_t f = 0; f < names.size(); ++f)
            m[f] =
                common::repositories::RecordLayout<common::repositories::TestInformation>::member(names[f]);
        return m;
    }();
    return members;
}

ProcedureHeader headerFrom(const common::repositories::ProcedureModel& procedure) {
    using common::repositories::text;
    // The caller must have checked that the instrument row is present, as fromModel() does.
    const common::repositories::InstrumentInformation& row = *procedure.INSTRUMENT_INFORMATION;
    ProcedureHeader h;
    h.Manufacturer = text(row.MANUFACTURER);
    h.InstrumentDescription = text(row.INSTRUMENT_DESCRIPTION);
    h.ModelNumber = text(row.MODEL_NUMBER);
    h.VersionNumber = text(row.VERSION_NUMBER);
    h.CustomUncert = text(row.CUSTOM_UNCERT);
    h.IeeeTrace = text(row.IEEE_TRACE);
    // Whether the column exists and whether its value is null are kept apart from the text, so a
    // reader of the header can tell these cases without relying on the text alone.
    h.hasUncertState = procedure.hasInstrumentInformationField(u"Uncert_State");
    h.uncertStateNull = !row.Uncert_State.has_value();
    h.UncertState = text(row.Uncert_State);
    return h;
}

} // namespace

QString testFieldName(TestField field) {
    return fieldNames()[static_cast<size_t>(field)];
}

ProcedureRecord ProcedureRecords::recordFrom(const common::repositories::TestInformation& test) {
    ProcedureRecord r;
    const auto& members = fieldMembers();
    // A field with no member in the row is skipped and keeps the record's initial value.
    for (size_t f = 0; f < members.size(); ++f)
        if (members[f])
            r.fields[f] = common::repositories::text(test.*members[f]);
    return r;
}

ProcedureRecords ProcedureRecords::fromModel(const common::repositories::ProcedureModel& procedure) {
    ProcedureRecords out;
    out.records_.reserve(procedure.TEST_INFORMATION.size());
    for (const auto& test : procedure.TEST_INFORMATION)
        out.records_.push_back(recordFrom(test));
    // Without an instrument row the header stays as constructed, while the tests are still loaded.
    if (procedure.INSTRUMENT_INFORMATION)
        out.header_ = headerFrom(procedure);
    return out;
}

ProcedureRecords ProcedureRecords::fromOpened(const OpenedProcedure& procedure) {
    return fromModel(procedure);
}

// Numbers count from 1, so record(1) is the first element. The pointer leads into this object's
// own list and must not outlive it or a change to that list.
const ProcedureRecord* ProcedureRecords::record(int number) const {
    if (number < 1 || number > count())
        return nullptr;
    return &records_[static_cast<size_t>(number - 1)];
}

void ProcedureRecords::moveTo(int number) {
    // One place before the first record and one after the last are allowed, and record() gives
    // null for both. With 5 records, 9 becomes 6 and -3 becomes 0.
    position_ = std::clamp(number, 0, count() + 1);
}

// Stored numbers 1, 2, 2, 5 give "test 2 repeated, test 5 where 3 was expected"; an empty result
// means the numbering runs on without a break.
QString ProcedureRecords::numberingProblems() const {
    QStringList problems;
    int expected = 1;
    int previous = 0;
    bool first = true;
    for (const auto& r : records_) {
        const std::optional<int> number =
            common::text::ReadStoredNumber(r[TestField::TestNumber], common::text::AfterNumber::Nothing)
                .wholeNumber<int>();
        // A row without a whole number leaves the expectation as it was, so 1, blank, 2 reports
        // the blank row alone.
        if (!number) {
            problems << QStringLiteral("a test without a number");
            continue;
        }
        const int n = *number;
        // The first flag keeps an opening test 0 from matching the initial previous value of 0; it
        // is reported as standing where 1 was expected.
        if (!first && n == previous)
            problems << QStringLiteral("test %1 repeated").arg(n);
        else if (n != expected)
            problems << QStringLiteral("test %1 where %2 was expected").arg(n).arg(expected);
        previous = n;
        // Counting resumes from the number found, so a gap is reported once: 1, 5, 6 names only
        // test 5.
        expected = n + 1;
        first = false;
    }
    return problems.join(QStringLiteral(", "));
}

} // namespace runval
