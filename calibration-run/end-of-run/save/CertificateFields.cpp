/*
 * Turns a run into the lists of fields that a certificate save stores, without touching the
 * database itself. buildCertificateSave() puts the lists together: the unit, the calibration's
 * entries, the laboratory, the standards, and one row for each results line. The standards come in
 * ready through SaveSources, as the kind of list buildStandardsList() makes from slot numbers such
 * as those of procedureStandardSlots(). Empty values are treated in two ways: orNull() still sends
 * the field, as Null, while addWhenNotEmpty() leaves it out. Results lines and slots count from 1,
 * the procedure's tests from 0.
 */
#include "calibration-run/end-of-run/save/CertificateFields.h"

#include "calibration-run/context/OpenedProcedure.h"
#include "calibration-run/context/RunEnding.h"
#include "calibration-run/uncertainty/standards/SetupRegister.h"
#include "calibration-run/uncertainty/standards/Standards.h"
#include "calibration-run/uncertainty/standards/TraceSlots.h"
#include "common/schema/StandardSlots.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

namespace runval {

using common::repositories::CertificateSave;
using common::repositories::FieldValue;
using common::repositories::FieldValues;
using common::repositories::TestInformation;
using common::repositories::text;

namespace {

// The width of the results' value columns (applied values and readings).
constexpr int kValueWidth = 14;

// The value, or Null when it is empty.
QVariant orNull(const QString& value) {
    return value.isEmpty() ? QVariant() : QVariant(value);
}

// Adds the field only when its value is not empty (an edited row keeps its old value).
void addWhenNotEmpty(FieldValues& out, const QString& field, const QString& value) {
    if (!value.isEmpty())
        out.push_back({field, value});
}

// "+/-" and the setup's uncertainty, or nothing when the setup field is Null. Its number is
// written as the entry it follows is, with "." whatever the locale that typed it.
QString suffix(const common::repositories::Text& uncertainty) {
    return uncertainty ? QStringLiteral("+/-") + common::text::StoredNumberText(uncertainty->trimmed())
                       : QString();
}

bool isFormatTest(const std::vector<TestInformation>& tests, int line) {
    const auto index = static_cast<size_t>(line - 1);
    return index < tests.size() && text(tests[index].TEST_TYPE).trimmed() == QLatin1String("6");
}

} // namespace

// The run's own slots win as soon as one of them is set. Only when slots 1 to 10 are all zero are
// they read from the procedure's IEEE_TRACE text. Element 0 is not looked at and is returned as it
// came.
std::array<int, 11> procedureStandardSlots(const EndingRun& run) {
    std::array<int, 11> slotNumbers = run.Setup.ProcTraceSlots;
    for (int s = 1; s <= 10; ++s) {
        if (slotNumbers[static_cast<size_t>(s)] != 0)
            return slotNumbers;
    }
    if (!run.Setup.ProcDb || !run.Setup.ProcDb->INSTRUMENT_INFORMATION)
        return slotNumbers;
    const auto groups = traceSlots(text(run.Setup.ProcDb->INSTRUMENT_INFORMATION->IEEE_TRACE));
    for (int s = 1; s <= 10; ++s) {
        // The groups count from 0, so slot 1 takes group 0. Slot 9 is not taken from the text and
        // stays 0, as the loop above found it. A group that does not read as a whole number gives
        // 0, which buildStandardsList() passes over.
        if (s != 9)
            slotNumbers[static_cast<size_t>(s)] =
                common::text::StoredWholeNumber(groups[static_cast<size_t>(s - 1)]).value_or(0);
    }
    return slotNumbers;
}

namespace {

// Builds one stored row from a results line and the procedure's test of the same number. Value
// columns are shortened by `value`, which keeps their meaning; the other texts are simply cut to
// the width given, and most of them become Null when empty.
FieldValues resultRow(const EndingRun& run, const RunResultsTable& results,
                      const std::vector<TestInformation>& tests, int line, const QString& printType) {
    const ResultRow& r = results.row(line);
    const auto cut = [](const QString& s, int n) { return orNull(s.left(n)); };
    // A value longer than its column is written shorter, never cut: fewer decimals, then the
    // scientific form, its unit kept, in the stored form ("." its decimal sign). One that is no
    // number is left whole for the check that names what does not fit.
    const auto value = [](const QString& s) {
        return orNull(common::text::FittedValueText(s, kValueWidth, QLocale::c()));
    };
    // With the flag "1" the applied and result pairs trade places, B with B and A with A, so the
    // line's Result_Value_B is stored in Applied_Value_B. With "0" each stays under its own name.
    // The limits, Per_Spec and Uncert columns do not move.
    const bool swapped = r[ResultRow::APV_Swap] != QLatin1String("0");
    const auto index = static_cast<size_t>(line - 1);
    // Null when the procedure has no test for this line; the type and sub-type are then stored as
    // "*" and the decimal places as "0".
    const TestInformation* test = index < tests.size() ? &tests[index] : nullptr;
    // An empty text counts as missing here, unlike for Test_Type below, where only a Null gives
    // "*".
    const auto firstOr = [](const common::repositories::Text& v, const QString& fallback) {
        return v && !v->isEmpty() ? v->left(1) : fallback;
    };
    FieldValues row{
        {QStringLiteral("Inst_ID"), run.Setup.Unit.CurInstId},
        {QStringLiteral("Cert_No"), run.Ending.certNo(run.Setup)},
        {QStringLiteral("Test_No"), line},
        {QStringLiteral("Test_Title"), r[ResultRow::Test_Title].left(20)},
        {QStringLiteral("Applied_Value_B"),
         value(r[swapped ? ResultRow::Result_Value_B : ResultRow::Applied_Value_B])},
        {QStringLiteral("Applied_Value_A"),
         value(r[swapped ? ResultRow::Result_Value_A : ResultRow::Applied_Value_A])},
        {QStringLiteral("Result_Value_B"),
         value(r[swapped ? ResultRow::Applied_Value_B : ResultRow::Result_Value_B])},
        {QStringLiteral("Result_Value_A"),
         value(r[swapped ? ResultRow::Applied_Value_A : ResultRow::Result_Value_A])},
        {QStringLiteral("Per_Spec_B"), cut(r[ResultRow::Per_Spec_B], 6)},
        {QStringLiteral("Per_Spec_A"), cut(r[ResultRow::Per_Spec_A], 6)},
        {QStringLiteral("HI_Lim"), cut(r[ResultRow::HI_Lim], 10)},
        {QStringLiteral("LO_Lim"), cut(r[ResultRow::LO_Lim], 10)},
        {QStringLiteral("Test_Type"),
         test && test->TEST_TYPE ? test->TEST_TYPE->left(1) : QStringLiteral("*")},
        {QStringLiteral("Test_Sub_Type"),
         test ? firstOr(test->TEST_FUNCTION, QStringLiteral("*")) : QStringLiteral("*")},
        {QStringLiteral("Uncert_B"), cut(r[ResultRow::Uncert_B], 10)},
        {QStringLiteral("Uncert_A"), cut(r[ResultRow::Uncert_A], 10)},
        {QStringLiteral("Test_Status"), cut(r[ResultRow::Test_Status], 1)},
        {QStringLiteral("PRN_Type"), cut(printType, 1)},
        {QStringLiteral("No_DP"),
         test ? firstOr(test->NUMBER_OF_DECIMAL_PLACES, QStringLiteral("0")) : QStringLiteral("0")},
        {QStringLiteral("Result_B"), cut(r[ResultRow::Result_B], 1)},
        {QStringLiteral("Result_A"), cut(r[ResultRow::Result_A], 1)},
        {QStringLiteral("APV_Swap"), r[ResultRow::APV_Swap] == QLatin1String("1")},
    };
    return row;
}

} // namespace

// Unlike trimmed(), this leaves leading blanks alone, so an indented text keeps its indent.
QString rightTrimmed(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1].isSpace())
        --n;
    return text.left(n);
}

// Keeps what stands before the first colon, less the one character next to it: "Meter : 5 digit"
// has its colon at position 6 and gives the five characters "Meter". A colon at position 0 or 1
// leaves nothing; position 0 needs the test, because left(-1) would return the whole text.
QString certificateDescription(const QString& description) {
    const qsizetype colon = description.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return description;
    return colon < 2 ? QString() : description.left(colon - 1);
}

// Packs the standards found into the front of the list, in slot order, until the list is full. A
// slot that is 0 or has no entry in the register takes no place: slots 4, 0, 7, with both
// standards registered, fill places 0 and 1.
StandardsList buildStandardsList(SetupRegister& reg, const std::array<int, 11>& slotNumbers) {
    StandardsList list;
    size_t p = 0;
    for (int s = 1; s <= 10 && p < list.size(); ++s) {
        const int slot = slotNumbers[static_cast<size_t>(s)];
        if (slot == 0)
            continue;
        const auto entry = reg.find(StandardsRegister::slotKey(slot));
        if (!entry)
            continue;
        // The place is taken before the row is checked, so the two skips below leave a blank entry
        // here and the next standard does not move up into it.
        StandardEntry& out = list[p++];
        if (!entry->source)
            continue; // its row on the shared database cannot be read: an empty entry
        const auto& row = *entry->source;
        const QString description = text(row.INST_DESCRIPTION);
        if (description.trimmed().isEmpty() || description == common::schema::kNoStandard)
            continue;
        out = {certificateDescription(description), text(row.SERIAL_NO), text(row.CERT_NO),
               text(row.CAL_DATE), text(row.CAL_PERIOD)};
    }
    return list;
}

// Works out the print type to store from the line's own type and those after it. Types 4, 5 and 7
// are kept when the line is the last, when a format line follows at once, or when a "1" turns up
// before the next format line or the end; otherwise they become "3". With no format lines, types
// 4, 2, 1 keep the 4, while 4, 2, 2 store the first as "3".
QString storedPrintType(const RunResultsTable& results, const std::vector<TestInformation>& tests, int line,
                        int lineCount) {
    const QString own = results.row(line)[ResultRow::Prn_Type];
    const auto typeOf = [&](int i) { return results.row(i)[ResultRow::Prn_Type].trimmed(); };
    const int t = common::text::StoredWholeNumber(own).value_or(0);
    if (t == 4 || t == 5 || t == 7) {
        if (line >= lineCount || isFormatTest(tests, line + 1))
            return own;
        for (int i = line + 1; i <= lineCount; ++i) {
            // Tested before the end of the group, so a "1" on the closing line itself still
            // counts.
            if (typeOf(i) == QLatin1String("1"))
                return own;
            if (i == lineCount || isFormatTest(tests, i))
                break;
        }
        return QStringLiteral("3");
    }
    if (t == 6 && line + 2 <= lineCount && typeOf(line + 1) == QLatin1String("5")) {
        const QString after = typeOf(line + 2);
        if (after == QLatin1String("3") || after == QLatin1String("8") || after == QLatin1String("9"))
            return QStringLiteral("3");
    }
    return own;
}

// Cuts a format line's text into the columns of an ordinary row. The pieces are 20 + 14 + 14 + 14
// + 10 + 8 = 80 characters, so text past the 80th is not stored. The widths match what resultRow()
// allows those columns; Applied_Value_A gets no piece.
void spreadFormatLine(ResultRow& row) {
    QString line = row[ResultRow::Test_Title];
    // The ending is four characters with its blank. It goes before the padding, since afterwards
    // it would no longer stand at the end of a short line.
    if (line.endsWith(QLatin1String(" <Q>")))
        line.chop(4);
    line = line.leftJustified(80, QLatin1Char(' '));
    row[ResultRow::Test_Title] = line.mid(0, 20);
    row[ResultRow::Applied_Value_B] = line.mid(20, 14);
    row[ResultRow::Result_Value_B] = line.mid(34, 14);
    row[ResultRow::Result_Value_A] = line.mid(48, 14);
    row[ResultRow::HI_Lim] = line.mid(62, 10);
    row[ResultRow::LO_Lim] = line.mid(72, 8);
}

namespace {

// The run's entries: certificate, customer reference, interval, environment (with the
// set-up's uncertainties), dates, engineer and job.
void addCertificateEntryFields(FieldValues& c, const EndingRun& run,
                               const common::repositories::InitializeRecord& setup) {
    const auto& f = run.Setup.CustFields;
    const auto trimmedOrNull = [&](const char* field, int n) {
        c.push_back({QLatin1String(field), orNull(f[static_cast<size_t>(n)].trimmed())});
    };
    // The room's conditions as numbers are stored ("." whatever the locale; a text that is no
    // number as typed), with the set-up's uncertainty.
    const auto environment = [&](const char* field, int n, const common::repositories::Text& uncertainty) {
        // A reading of 23 with an uncertainty of 2 is stored as "23+/-2"; with a Null uncertainty
        // it is just "23".
        c.push_back({QLatin1String(field),
                     orNull(common::text::StoredNumberText(f[static_cast<size_t>(n)].trimmed()) +
                            suffix(uncertainty))});
    };
    c.push_back({QStringLiteral("Cert_No"), orNull(run.Ending.certNo(run.Setup))});
    trimmedOrNull("Cust_Ref", 7);
    trimmedOrNull("Cal_Int", 8);
    environment("Temp", 9, setup.TEMP_UNCERT);
    environment("Humidity", 10, setup.HUM_UNCERT);
    environment("MVolt", 11, setup.MAINS_V_UNCERT);
    environment("MFreq", 12, setup.MAINS_F_UNCERT);
    trimmedOrNull("Rec_Date", 13);
    trimmedOrNull("Cal_Date", 14);
    trimmedOrNull("Cal_By", 15);
    trimmedOrNull("Job_no", 16);
}

// The laboratory's own fields from the set-up: title, number, address, signatories, system.
void addCertificateLabFields(FieldValues& c, const common::repositories::InitializeRecord& setup) {
    addWhenNotEmpty(c, QStringLiteral("Cert_Title"), text(setup.CERT_TITLE));
    addWhenNotEmpty(c, QStringLiteral("Lab_Number"), text(setup.LAB_NO));
    // The lists let the loops below reach separately named members by number: field n takes
    // element n - 1.
    const std::array<const common::repositories::Text*, 5> lab{&setup.LAB_ADDRESS1, &setup.LAB_ADDRESS2,
                                                               &setup.LAB_ADDRESS3, &setup.LAB_ADDRESS4,
                                                               &setup.LAB_ADDRESS5};
    const std::array<const common::repositories::Text*, 5> sig{&setup.SIG1, &setup.SIG2, &setup.SIG3,
                                                               &setup.SIG4, &setup.SIG5};
    for (int n = 1; n <= 5; ++n)
        addWhenNotEmpty(c, QStringLiteral("Lab_Add_%1").arg(n), text(*lab[static_cast<size_t>(n - 1)]));
    for (int n = 1; n <= 5; ++n)
        addWhenNotEmpty(c, QStringLiteral("Signatory_%1").arg(n), text(*sig[static_cast<size_t>(n - 1)]));
    addWhenNotEmpty(c, QStringLiteral("Sys_No"), text(setup.SYSTEM_NO));
}

void addCertificateStandards(FieldValues& c, const StandardsList& standards) {
    // Standards calibrated under one certificate are listed once; the next standard takes
    // the next number.
    int duplicates = 0;
    for (size_t v = 0; v < standards.size(); ++v) {
        const StandardEntry& s = standards[v];
        bool duplicate = false;
        // Only the certificate number is compared, so of two instruments under one certificate
        // just the first one's description and serial number are stored.
        for (size_t e = 0; e < v; ++e)
            duplicate = duplicate || standards[e].certNo == s.certNo;
        if (duplicate) {
            ++duplicates;
            continue;
        }
        // Taking off the duplicates met so far closes the gaps they leave: certificates C1, C1, C2
        // give numbers 1 and 2, the last from 2 + 1 - 1.
        const QString k = QString::number(static_cast<int>(v) + 1 - duplicates);
        addWhenNotEmpty(c, QStringLiteral("Inst_Desc_") + k, s.description);
        addWhenNotEmpty(c, QStringLiteral("Serial_") + k, s.serial);
        addWhenNotEmpty(c, QStringLiteral("Cert_No_") + k, s.certNo);
        addWhenNotEmpty(c, QStringLiteral("Cal_Date_") + k, s.calDate);
        addWhenNotEmpty(c, QStringLiteral("Cal_Period_") + k, s.calPeriod);
    }
}

// The results table's lines as stored, format lines spread over their value columns first.
// The spreading is the stored form's: the run's own table keeps its lines, so that a save
// tried again after a failure stores them as the first try would have.
void addCertificateResults(CertificateSave& save, const EndingRun& run) {
    // Used when the run has no procedure; each line then gets the fallbacks in resultRow().
    static const std::vector<TestInformation> noTests;
    const auto& tests = run.Setup.ProcDb ? run.Setup.ProcDb->TEST_INFORMATION : noTests;
    RunResultsTable results = run.Tests.RunResults;
    // The smaller count wins, so that row(i) stays inside the table when TestCount is ahead of it.
    const int lines = std::min(run.Tests.TestCount, results.rowCount());
    for (int i = 1; i <= lines; ++i) {
        if (results.row(i)[ResultRow::Test_Status] == TestStatus::FormatLine)
            spreadFormatLine(results.row(i));
    }
    save.results.reserve(static_cast<size_t>(std::max(lines, 0)));
    // storedPrintType() reads the neighbours' types from `results`, and the type it returns goes
    // only into the stored row. Writing it back to the table would change what later calls see.
    for (int i = 1; i <= lines; ++i)
        save.results.push_back(resultRow(run, results, tests, i, storedPrintType(results, tests, i, lines)));
}

// The unit's row as the run leaves it.
FieldValues certificateUnitFields(const EndingRun& run) {
    const auto& f = run.Setup.CustFields;
    // Empty address lines are sent as empty texts, while an empty name or serial number becomes
    // Null. The procedure is stored without the first four characters of its name: "ABCD1234"
    // gives "1234", and a name of four characters or fewer gives Null.
    return {
        {QStringLiteral("Serial_no"), orNull(run.Setup.Unit.CurSerialNo)},
        {QStringLiteral("Cust_Name"), orNull(f[1])},
        {QStringLiteral("Cust_Add1"), f[2]},
        {QStringLiteral("Cust_Add2"), f[3]},
        {QStringLiteral("Cust_Add3"), f[4]},
        {QStringLiteral("Cust_Add4"), f[5]},
        {QStringLiteral("Status"), orNull(run.Ending.statusCode(run.Setup))},
        {QStringLiteral("Procedure"), orNull(run.Setup.ProcName.mid(4))},
    };
}

} // namespace

CertificateSave buildCertificateSave(EndingRun run, const SaveSources& sources) {
    CertificateSave save;
    // Kinds 0 and 1 are matched by number; any other RunKind counts as adding to a stored
    // certificate.
    save.kind = run.Setup.RunKind == 0   ? CertificateSave::Kind::NewUnit
                : run.Setup.RunKind == 1 ? CertificateSave::Kind::KnownUnit
                                         : CertificateSave::Kind::AddToCertificate;
    save.instId = run.Setup.Unit.CurInstId;
    save.certNo = run.Ending.certNo(run.Setup);

    if (save.kind == CertificateSave::Kind::NewUnit) {
        const auto add = [&](const char* field, const QString& value) {
            addWhenNotEmpty(save.newUnit, QLatin1String(field), value.trimmed());
        };
        add("Manufacturer", run.Setup.Unit.CurManufacturer);
        add("Model_no", run.Setup.Unit.CurModelNo);
        add("Description", run.Setup.Unit.CurDescription);
        add("Stores_Code", run.Setup.Unit.CurStoresNo);
    }
    save.unitFields = certificateUnitFields(run);

    const common::repositories::InstrumentInformation* info =
        run.Setup.ProcDb && run.Setup.ProcDb->INSTRUMENT_INFORMATION
            ? &*run.Setup.ProcDb->INSTRUMENT_INFORMATION
            : nullptr;
    // A title that is Null, or a run without procedure information, gets the fallback; a title
    // that is present but empty is kept empty. The member pointer lets one lambda serve the four
    // fields that need this.
    const auto procField =
        [&](common::repositories::Text common::repositories::InstrumentInformation::*member,
            const char* fallback) {
            return info && (info->*member) ? *(info->*member) : QString::fromLatin1(fallback);
        };
    const auto& setup = sources.setup;

    // One NotRun line among those counted makes the certificate incomplete. Lines past TestCount
    // are not looked at, and a run with no lines counts as complete.
    bool complete = true;
    for (int i = 1; i <= run.Tests.RunResults.rowCount() && i <= run.Tests.TestCount; ++i) {
        if (run.Tests.RunResults.row(i)[ResultRow::Test_Status] == TestStatus::NotRun)
            complete = false;
    }

    FieldValues& c = save.calibration;
    addCertificateEntryFields(c, run, setup);
    c.push_back({QStringLiteral("Proc_no"), orNull(rightTrimmed(run.Setup.ProcName))});
    // The mark needs both a version and notes that contain the word, in upper or lower case: "1.2"
    // then becomes "1.2 [V]". An empty version gets no mark and is sent as Null.
    QString version = rightTrimmed(run.Setup.Unit.CurProcVersion);
    if (!version.isEmpty() && info &&
        text(info->Notes).contains(QLatin1String("verified"), Qt::CaseInsensitive))
        version += QStringLiteral(" [V]");
    c.push_back({QStringLiteral("Version"), orNull(version)});
    c.push_back({QStringLiteral("Cert_Complete"), complete});
    c.push_back({QStringLiteral("Quality"), run.Ending.RunQualityCode});
    // A run that adds to a stored certificate whose comments it could not read, and whose
    // engineer saw none, leaves the stored ones as they are.
    if (run.Setup.RunKind != 2 || run.Ending.Comments || run.Setup.RecalledComments)
        for (int n = 1; n <= 5; ++n)
            c.push_back({QStringLiteral("Comment_%1").arg(n),
                         orNull(rightTrimmed(run.Ending.comments(run.Setup)[static_cast<size_t>(n)]))});
    // All ten fields are sent, those past the end of the list as Null. The statements are read
    // from element 1, so a list of four elements fills Uncert1 to Uncert3.
    for (int n = 1; n <= 10; ++n)
        c.push_back(
            {QStringLiteral("Uncert%1").arg(n),
             orNull(n < run.Setup.UncertStatements.size() ? rightTrimmed(run.Setup.UncertStatements[n])
                                                          : QString())});
    c.push_back({QStringLiteral("NAMAS"), run.Setup.CertificateType.trimmed() == QLatin1String("B")
                                              ? QStringLiteral("Y")
                                              : QStringLiteral("N")});
    using II = common::repositories::InstrumentInformation;
    c.push_back({QStringLiteral("Tol_Title"), procField(&II::TOL_TITLE, "Tolerance")});
    c.push_back({QStringLiteral("Test_Val_Title"), procField(&II::TEST_VAL_TITLE, "Applied Value")});
    c.push_back({QStringLiteral("Reading_Title"), procField(&II::READING_TITLE, "Reading")});
    c.push_back({QStringLiteral("Result_Opt"), procField(&II::RESULT_OPT, "3")});
    addCertificateLabFields(c, setup);
    c.push_back({QStringLiteral("Marg_Pass"), run.Tests.MarginalPass});
    addWhenNotEmpty(c, QStringLiteral("Calibration_Required"), run.Setup.CertificateType.trimmed());
    addCertificateStandards(c, sources.standards);
    addWhenNotEmpty(c, QStringLiteral("Test_Time"), run.Ending.RunTestTime);

    // The job comments count from 0 in the sources and from 1 in the field names. They go into a
    // list of their own, apart from the calibration fields.
    for (int n = 0; n < 2; ++n)
        save.addedRowOnly.push_back({QStringLiteral("Job_Comment_%1").arg(n + 1),
                                     orNull(rightTrimmed(sources.jobComments[static_cast<size_t>(n)]))});
    save.reportName = run.Ending.CurReportName;

    addCertificateResults(save, run);
    return save;
}

} // namespace runval
