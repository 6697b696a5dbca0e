/*
 * Walks a calibration procedure record by record and turns the current record into the test that
 * the screens run. PrepareProcedure comes first: it counts the records, sets the section ends the
 * walk compares against and fills the results table. PositionRunStart then picks the starting
 * record, and LoadCurrentTest copies a record into the run's CurrentTest and opens a screen or a
 * prompt. An operator's action passes through BeginAction and FinishAction, which moves on and
 * loads again. The record cursor and the run's TestNumber describe the same place, so code that
 * moves one has to move the other.
 */
#include "calibration-run/testing/sequencer/TestSequencer.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"

#include "calibration-run/instruments/drivers/DriverRegistry.h"

#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/maths/DisplayPatterns.h"
#include "common/db/Database.h"
#include "common/files/FileLayer.h"
#include "common/repositories/SetupRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/MarginalPass.h"
#include "common/schema/Schema.h"
#include "common/schema/TestCodes.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/ControlChars.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <QFileInfo>

namespace runval {

namespace {

using common::schema::isPressureKind;
using common::schema::kindWord;
using common::schema::TestKind;
using common::schema::testKindFor;
using common::schema::TestType;
using common::schema::testTypeFromCode;
using common::text::ReadStoredNumber;

using common::CR;

// The model name is trimmed before the profile lookup, so padding in the stored name does not
// matter. TestKindFor needs this answer because the kind of a test can depend on the scope
// calibrator in use.
bool scopeCalibratorIsSimple(const QString& model) {
    return ProfileOf(model.trimmed()).simpleScopeCalibrator;
}

// The default slot of a record's type for the traceability check of the preparation.
int preparationDefaultSlot(const ProcedureRecord& record, const QString& scopeCalModel) {
    // An unknown type code gives slot 0, which addUsed drops, so such a record adds no standard to
    // the traceability count.
    const auto type = testTypeFromCode(record.code(TestField::TestType));
    if (!type)
        return 0;
    switch (*type) {
    case TestType::Meter:
        return 1;
    case TestType::Measurement:
        return 2;
    case TestType::Oscilloscope:
        // The slot of a scope test depends on the calibrator's profile: slot 1 when the scope
        // functions sit in the calibrator slot, otherwise the separate slot 3.
        return ProfileOf(scopeCalModel.trimmed()).scopeInCalibratorSlot ? 1 : 3;
    case TestType::ContinuityInsulationTester:
    case TestType::Pat:
    case TestType::RcdTester:
    case TestType::LoopTester:
        return 4;
    case TestType::Pressure: {
        // Pressure tests split by function code: 2 and 3 use slot 6, 1 and 4 use slot 7. Another
        // code gives 0 and so counts as no standard.
        const QString f = record.code(TestField::TestFunction);
        if (f == QLatin1String("2") || f == QLatin1String("3"))
            return 6;
        if (f == QLatin1String("1") || f == QLatin1String("4"))
            return 7;
        return 0;
    }
    case TestType::General:
    case TestType::PassFail:
    case TestType::CertificateFormat:
        return 0;
    }
    return 0;
}

// Adds a standard number to the first free entry unless already present (an unfilled entry
// holds 0, so 0 never gets in).
void addUsed(std::array<double, 10>& used, double value) {
    // This search also disposes of a value of 0: while an entry is free, the 0 in it counts as
    // already present. With ten distinct numbers stored there is no free entry, and a further
    // number is dropped silently.
    if (std::find(used.begin(), used.end(), value) != used.end())
        return;
    auto free = std::find(used.begin(), used.end(), 0.0);
    if (free != used.end())
        *free = value;
}

// Entries holding 0 are free, so the count of non-zero entries is the number of distinct standards
// gathered so far.
int usedCount(const std::array<double, 10>& used) {
    return static_cast<int>(std::count_if(used.begin(), used.end(), [](double v) { return v != 0; }));
}

} // namespace

// Joins the record's type and function codes with the calibrator's profile. loadOnce uses it for
// the test being loaded, so a change of calibrator model can give the same record another kind at
// its next load.
TestKind TestKindFor(const QString& testType, const QString& testFunction, const QString& scopeCalModel) {
    return testKindFor(testType, testFunction, scopeCalibratorIsSimple(scopeCalModel));
}

// Gives the size of a per cent of specification as short text. The sign is dropped, and a normal
// result starts with a blank, so -45.2 becomes " 45".
QString PerSpecText(double perSpec) {
    // Infinity and NaN have to leave here, because converting them to an integer further down
    // would be undefined.
    if (!std::isfinite(perSpec))
        return QStringLiteral(">999");
    const double rounded = std::nearbyint(std::fabs(perSpec)); // halves to even
    // Both conditions are needed at the edge: 998.7 rounds to 999 but is still printed as " 999",
    // while 999.0 and above become ">999". It also keeps huge values away from the integer
    // conversion.
    if (rounded >= 999.0 && std::fabs(perSpec) >= 999.0)
        return QStringLiteral(">999");
    return QStringLiteral(" ") + QString::number(static_cast<long long>(rounded));
}

// A missing window or screens object is replaced by a default member, so the methods can call both
// without a null check. The dialogs and the clock get no such default and are used directly, so
// the caller has to supply them. The drivers may be null and are tested before use.
TestSequencer::TestSequencer(TestRun& run, SequencerServices services) : run_(run), s_(services) {
    if (!s_.window)
        s_.window = &defaultWindow_;
    if (!s_.screens)
        s_.screens = &defaultScreens_;
}

bool TestSequencer::checked(RunMenuItem item) const {
    return s_.window->checked(item);
}

// ---------------------------------------------------------------- preparation

QString TestSequencer::PrepareProcedure() {
    // Resets the run's bounds and the list of used standards, then rebuilds both from the
    // procedure. The returned warning text is the same whether or not the box was shown; it is
    // empty when there is nothing to warn about.
    auto& run = run_;
    run.AutoStep = true;
    records_.moveFirst();
    // -1 means that a bound is not set. The tests further down rely on it, so the reset has to
    // come before them.
    run.TestCount = run.AsFoundEnd = run.MainsStart = run.MainsEnd = run.AdjustmentStart = run.AdjustmentEnd =
        -1;
    // The list is gathered in two passes, first from the header and then from the records in
    // fillResultsTable. configurationWarning counts it, so it must run after both.
    usedStandards_.fill(0);
    addHeaderStandards();

    // Count the records.
    bool ownUncertainty = false;
    run.TestCount = records_.count();
    // One record with a non-blank uncertainty is enough to make the procedure one with its own
    // uncertainties, so the search stops at the first.
    for (int i = 1; i <= records_.count(); ++i)
        if (!(*records_.record(i))[TestField::Uncertainties].trimmed().isEmpty()) {
            ownUncertainty = true;
            break;
        }

    // Section bounds.
    if (run.AsFoundEnd == -1)
        run.AsFoundEnd = run.TestCount;
    if (run.MainsStart != -1 && run.MainsEnd == -1)
        run.MainsEnd = run.TestCount;
    if (run.AdjustmentStart != -1)
        run.AdjustmentEnd = run.TestCount;
    if (run.MainsStart == 2 || run.AdjustmentStart == 2)
        run.AsFoundEnd = -1;

    // Needs TestCount to be set already: the table gets that many rows, and the same number bounds
    // the record lookups.
    fillResultsTable();
    readMarginalPass();
    const QString warning = configurationWarning(ownUncertainty);
    // The box depends on the option and stays away when a stored run is recalled (entry mode
    // "Recall" in either case). The caller still receives the text.
    if (!warning.isEmpty() && run.Program.Options.OptShowWarnings == 1 &&
        run.Setup.EntryMode.compare(QLatin1String("Recall"), Qt::CaseInsensitive) != 0)
        s_.dialogs->show(QStringLiteral("Procedure Configuration Warning(s)"), warning,
                         common::MsgIcon::Information);

    // Guarded, so a failing lookup of the report name is reported and the preparation still
    // returns its warning.
    if (run.Program.Options.OptCrystalReports == 1)
        common::guard(u"LookupReportName", [&] { s_.screens->LookupReportName(); });
    return warning;
}

// The standards named by the procedure header.
void TestSequencer::addHeaderStandards() {
    const auto& header = records_.header();
    if (header) {
        const QString trace = header->IeeeTrace;
        // The header packs its standards as groups of three characters. The positions count from 1
        // and go 1, 4, 7 up to 28, so at most ten groups are read; mid() takes a start from 0,
        // hence pos - 1. In "001UUT012" the groups are "001", "UUT" and "012", and the middle one
        // is passed over. A last group may be shorter than three characters.
        for (int pos = 1; pos < 30 && usedCount(usedStandards_) < 10 && pos <= trace.size(); pos += 3) {
            const QString piece = trace.mid(pos - 1, 3);
            if (piece == QLatin1String("UUT") || piece == QLatin1String("000"))
                continue;
            addUsed(usedStandards_, ReadStoredNumber(piece).value);
        }
    }
}

// The results table: a row per record, format lines marked; the records' standard slots.
void TestSequencer::fillResultsTable() {
    auto& run = run_;
    // Rows and records are both numbered from 1 and match one to one, so row i describes record i.
    // The walk later uses TestNumber as the row number, which is why no record may be left without
    // a row.
    run.RunResults.reset(run.TestCount);
    for (int i = 1; i <= run.TestCount; ++i) {
        const ProcedureRecord& rec = *records_.record(i);
        ResultRow& row = run.RunResults.row(i);
        row[ResultRow::Test_Title] = rec[TestField::TestTitle].left(20);
        const QString print = rec[TestField::PrintResults].trimmed();
        // A blank print code is stored as "*". showStepItems later reads the code from this row,
        // not from the record, to set the non-printing mark.
        row[ResultRow::Prn_Type] = print.isEmpty() ? QStringLiteral("*") : print;
        row[ResultRow::Test_Status] = TestStatus::NotRun;
        row[ResultRow::APV_Swap] = QStringLiteral("0");
        // A certificate-format record is a line of the certificate, not a test. Its title is
        // replaced according to the print code: 4 and 5 take the prompt text in full, without the
        // cut to 20 characters, 6 is a blank line and 7 a page break. Another code keeps the
        // record's title.
        if (testTypeFromCode(rec.code(TestField::TestType)) == TestType::CertificateFormat) {
            const QString prompt = rec[TestField::BeforeTestPrompt];
            if (print == QLatin1String("4") || print == QLatin1String("5"))
                row[ResultRow::Test_Title] = prompt.isEmpty() ? QStringLiteral("*") : prompt;
            else if (print == QLatin1String("6"))
                row[ResultRow::Test_Title] = QStringLiteral("Blank Line");
            else if (print == QLatin1String("7"))
                row[ResultRow::Test_Title] = QStringLiteral("Page Break");
            // The value columns are emptied because nothing is measured on a format line.
            for (int c : {ResultRow::Applied_Value_B, ResultRow::Result_Value_B, ResultRow::Result_Value_A,
                          ResultRow::Per_Spec_A, ResultRow::Result_B})
                row[c].clear();
            // startTest looks for this status and passes the line over, so it has to be set before
            // the walk starts.
            row[ResultRow::Test_Status] = TestStatus::FormatLine;
        }
        // A slot named in the record comes first and the default of its type is used only when the
        // field reads as 0. Once ten distinct numbers are held, the remaining records are no
        // longer examined for standards.
        if (usedCount(usedStandards_) < 10) {
            double slot = ReadStoredNumber(rec[TestField::ToleranceMinus]).value;
            if (slot == 0)
                slot = preparationDefaultSlot(rec, run.Roles.OscCalModel);
            addUsed(usedStandards_, slot);
        }
    }
}

void TestSequencer::readMarginalPass() {
    // The no-band value is assigned before the guarded read, so a read that finds no row or fails
    // leaves the run without a marginal band and not with the limit of an earlier procedure.
    auto& run = run_;
    // The laboratory's marginal-pass limit; a laboratory that set none (its setup database
    // made anew leaves the field empty, or it has none) has no marginal band.
    // The sequencer's steps run guarded: a failing step is reported and skipped; the next
    // one runs.
    run.MarginalPass = common::schema::kNoMarginalBand;
    common::guard(u"MarginalPass", [&] {
        const auto row =
            common::repositories::SetupRepository(*run.Program.Databases, run.Program.Paths.DataPath)
                .initialize();
        // A missing row is an ordinary state and ends the read quietly. Other errors are thrown on
        // the next lines so that the guard reports them.
        if (row.notFound())
            return; // no setup database, or no INITIALIZE row: no limit set
        if (!row)
            throw row.error().toDbError();
        run.MarginalPass = common::schema::marginalPassInForce(row->MARGINAL_PASS);
    });
}

// The warnings of the procedure's uncertainty set-up and of a procedure without traceable
// standards; empty when there are none.
QString TestSequencer::configurationWarning(bool ownUncertainty) const {
    // Builds up to two blocks of text: one for the uncertainty set-up and one for missing
    // standards, which is placed in front. Both can apply at once.
    const auto& header = records_.header();
    const QString version = header ? header->VersionNumber.trimmed() : QString();
    // The version number's ending decides the kind of procedure: "12/N" or "12/n" is accredited,
    // plain "12" is standard.
    const bool accredited = version.toUpper().endsWith(QLatin1String("/N"));
    QString selection;
    if (header) {
        // The header's own uncertainty state wins; the custom selection is read only when that
        // field is absent or empty.
        if (!header->hasUncertState || header->UncertState.isEmpty())
            selection = header->CustomUncert;
        else
            selection = header->UncertState;
    }
    QString uncertainty;
    // Three combinations warn: accredited with neither its own uncertainties nor a selection,
    // standard with its own uncertainties, and standard with neither. An accredited procedure
    // whose records carry uncertainties gives no text here.
    if (accredited && !ownUncertainty && (selection.isEmpty() || selection == QLatin1String("----------")))
        uncertainty =
            QStringLiteral("This ACCREDITED procedure is set up to print uncertainties statements") + CR +
            QStringLiteral("but does not have any uncertainty statements selected.");
    else if (!accredited && ownUncertainty)
        uncertainty = QStringLiteral("This standard procedure is set up to print individual uncertainties.");
    else if (!accredited && !ownUncertainty && selection.isEmpty())
        uncertainty = QStringLiteral("This procedure is set up to print uncertainty statements") + CR +
                      QStringLiteral("but does not have any uncertainty statements selected.");
    // The heading is added only to an existing message, so an empty string keeps meaning that
    // there is no warning.
    if (!uncertainty.isEmpty())
        uncertainty = QStringLiteral("Procedure Uncertainties Configuration") + CR +
                      QStringLiteral("==============================") + CR + uncertainty;

    QString warning = uncertainty;
    // A non-empty version can only come from an existing header, which is what makes the header
    // accesses in this block valid. Keep that condition if the test is changed.
    if (!version.isEmpty() && !accredited && usedCount(usedStandards_) == 0) {
        const QStringList lines = {
            QStringLiteral("No Traceable Instrument(s) Set"),
            QStringLiteral("========================="),
            QStringLiteral("Problem : The instrument does not use a default calibrator"),
            QStringLiteral("                and no external instruments / standards"),
            QStringLiteral("                have been used in any of the procedure tests."),
            QString(),
            QStringLiteral("Solution : Edit the following procedure to add the required "),
            QStringLiteral("                traceable instruments :"),
            QString(),
            QStringLiteral("                Manufacturer :    ") + header->Manufacturer.trimmed(),
            QStringLiteral("                Description :        ") + header->InstrumentDescription.trimmed(),
            QStringLiteral("                Model No :          ") + header->ModelNumber.trimmed(),
            QStringLiteral("                Procedure No :   ") + version,
        };
        warning = lines.join(CR) + CR + CR + warning;
    }
    return warning;
}

// ---------------------------------------------------------------- the walk

void TestSequencer::PositionRunStart() {
    // Sets the first test and section for the chosen CalSection but loads nothing; the caller does
    // that afterwards. In TestSection, 1 and 3 are the passes up to AsFoundEnd, 2 is the
    // adjustment and 4 the mains tests. Values from 10 up start with the mains tests; 0 and 7 to 9
    // leave the position unchanged.
    auto& run = run_;
    switch (run.Setup.CalSection) {
    case 1:
    case 4:
    case 6:
        records_.moveFirst();
        run.TestNumber = 1;
        run.TestSection = 1;
        break;
    case 2:
        records_.moveFirst();
        run.TestNumber = 1;
        run.TestSection = 3;
        break;
    case 3:
    case 5:
        // Here the number comes from a stored bound, so the cursor has to be moved to match it.
        // The cases that start at test 1 use moveFirst instead.
        run.TestNumber = run.AdjustmentStart;
        run.TestSection = 2;
        SeekCurrentTest();
        break;
    default:
        if (run.Setup.CalSection >= 10) {
            run.TestNumber = run.MainsStart;
            run.TestSection = 4;
            SeekCurrentTest();
        }
        break;
    }
}

void TestSequencer::SeekCurrentTest() {
    // Brings the cursor to TestNumber. Records count from 1, so an unset bound of -1 or a 0 goes
    // to the first record; TestNumber itself is not changed.
    records_.moveTo(std::max(run_.TestNumber, 1));
}

// Moves one record on and loads it. The flags choose the order of the two checks: with skipFirst,
// calibration tests are passed before the section question, with promptFirst after it, and with
// neither flag both are left out. Either check may move the cursor further, so the load comes last
// and takes whatever record is then current.
void TestSequencer::step(bool skipFirst, bool promptFirst) {
    records_.moveNext();
    ++run_.TestNumber;
    if (skipFirst) {
        // The two checks have separate guards, so a failure in one neither stops the other nor
        // prevents the load.
        common::guard(u"SkipCalibrationTests", [&] { SkipCalibrationTests(); });
        common::guard(u"PromptForSection", [&] { PromptForSection(); });
    } else if (promptFirst) {
        common::guard(u"PromptForSection", [&] { PromptForSection(); });
        common::guard(u"SkipCalibrationTests", [&] { SkipCalibrationTests(); });
    }
    LoadCurrentTest();
}

void TestSequencer::AdvanceToNextTest() {
    // Chooses the next test from CalSection, the plan of the run, and TestSection, the part now
    // running. A section goes on while TestNumber is below its end; at the end the plan moves to
    // another section, shows the review or ends the run. Plan 14, for example, runs sections 4, 1,
    // 2 and 3 and then ends, while plan 4 does the same without the mains tests.
    auto& run = run_;
    const int cs = run.Setup.CalSection;
    const int ts = run.TestSection;
    // Begins a pass at the first record. The section is set before the load, so code run by that
    // load already sees the new one.
    auto restart = [&](int section) {
        run.TestNumber = 1;
        records_.moveFirst();
        run.TestSection = section;
        LoadCurrentTest();
    };
    // The adjustment tests sit inside the procedure, so this jumps to their first record instead
    // of going back to record 1.
    auto toAdjustment = [&] {
        run.TestNumber = run.AdjustmentStart;
        run.TestSection = 2;
        SeekCurrentTest();
        LoadCurrentTest();
    };
    auto review = [&] { common::guard(u"ShowReview", [&] { s_.screens->ShowReview(); }); };
    auto endRun = [&] { common::guard(u"EndRun", [&] { s_.screens->EndRun(); }); };

    // These plans make a single pass and stop at the review, not at EndRun. They are also the only
    // ones that offer to skip calibration tests and optional sections; 11 and 12 run the mains
    // tests first and then continue in section 1 or 3.
    if (cs == 1 || cs == 2 || cs == 11 || cs == 12) {
        if (ts == 1 || ts == 3) {
            if (run.TestNumber < run.AsFoundEnd)
                step(true, false);
            else
                review();
        } else if (ts == 4) {
            if (run.TestNumber < run.MainsEnd)
                step(false, true);
            else
                restart(cs == 11 ? 1 : 3);
        }
    } else if (cs == 3 || cs == 13) {
        if (ts == 4)
            run.TestNumber < run.MainsEnd ? step(false, false) : toAdjustment();
        else if (ts == 2)
            run.TestNumber < run.AdjustmentEnd ? step(false, false) : restart(3);
        else if (ts == 3)
            run.TestNumber < run.AsFoundEnd ? step(false, false) : endRun();
    } else if (cs == 4 || cs == 14) {
        if (ts == 4)
            run.TestNumber < run.MainsEnd ? step(false, false) : restart(1);
        else if (ts == 1)
            run.TestNumber < run.AsFoundEnd ? step(false, false) : toAdjustment();
        else if (ts == 2)
            run.TestNumber < run.AdjustmentEnd ? step(false, false) : restart(3);
        else if (ts == 3)
            run.TestNumber < run.AsFoundEnd ? step(false, false) : endRun();
    } else if (cs == 5 || cs == 15) {
        // Plans 5 and 6 finish with the adjustment, so they run to the last record of the
        // procedure and end there without a further pass.
        if (ts == 4)
            run.TestNumber < run.MainsEnd ? step(false, false) : toAdjustment();
        else if (ts == 2)
            run.TestNumber < run.TestCount ? step(false, false) : endRun();
    } else if (cs == 6 || cs == 16) {
        if (ts == 4)
            run.TestNumber < run.MainsEnd ? step(false, false) : restart(1);
        else if (ts == 1)
            run.TestNumber < run.AsFoundEnd ? step(false, false) : toAdjustment();
        else if (ts == 2)
            run.TestNumber < run.TestCount ? step(false, false) : endRun();
    } else if (cs == 10) {
        run.TestNumber < run.MainsEnd ? step(false, false) : endRun();
    }
}

// A record counts as a calibration test when it names an external calibration program or when
// either command field contains the marker ">CALIBRATION". The marker is matched in upper case
// only, anywhere in the field.
bool TestSequencer::isCalibrationTest(const ProcedureRecord& record) const {
    return !record[TestField::ExtCalProg].trimmed().isEmpty() ||
           record[TestField::PreCom].contains(QLatin1String(">CALIBRATION")) ||
           record[TestField::PostCom].contains(QLatin1String(">CALIBRATION"));
}

void TestSequencer::finishThroughTestList() {
    common::guard(u"ShowTestList", [&] { s_.screens->ShowTestList(); });
}

void TestSequencer::SkipCalibrationTests() {
    // Does nothing when the menu allows calibration tests. Otherwise it passes the whole run of
    // adjacent calibration records, so two in a row move TestNumber by two.
    const ProcedureRecord* rec = records_.current();
    if (!rec || !isCalibrationTest(*rec) || checked(RunMenuItem::RunCalibrationTests))
        return;
    s_.window->setActionText(QStringLiteral("Skipping Cal Tests..."));
    s_.clock->pauseSeconds(0.5);
    // current() gives null past the last record, which ends the loop. The cursor and TestNumber
    // move together here so that the results row still belongs to the record.
    while ((rec = records_.current()) && isCalibrationTest(*rec)) {
        records_.moveNext();
        ++run_.TestNumber;
    }
    s_.window->setActionText(QString());
    // When the skipped tests were the last ones there is nothing left to load, so the test list is
    // shown. The load that follows in step finds no record and opens no screen.
    if (records_.pastEnd())
        finishThroughTestList();
}

void TestSequencer::PromptForSection() {
    // Asks only on entering an optional section: the current record must carry an optional-section
    // print code and the one before it the code "5". Inside the section the previous record no
    // longer has that code, so the question is not repeated for its other tests.
    const ProcedureRecord* rec = records_.current();
    if (!rec || !common::schema::isOptionalSectionCode(rec->code(TestField::PrintResults)))
        return;
    // The first record has no predecessor, and the lookup below goes one position back.
    if (records_.atFirst())
        return;
    const ProcedureRecord* previous = records_.record(records_.position() - 1);
    if (!previous || previous->code(TestField::PrintResults) != QLatin1String("5"))
        return;
    // The heading record's prompt text is the section's title, used in both the caption and the
    // question.
    const QString title = (*previous)[TestField::BeforeTestPrompt];
    const QStringList lines = {
        QStringLiteral("The following test(s) are set to Print/Do Not Print If Completed :"),
        QString(),
        title,
        QString(),
        QStringLiteral("Do you want to run this section?"),
        QString(),
        QStringLiteral("Click YES to run this section or NO to skip this section."),
    };
    if (s_.dialogs->askYesNo(QStringLiteral("Proceed To ") + title, lines.join(CR)))
        return;
    // On NO the records are passed up to the next one with print code "6". That record is not
    // passed itself but becomes the current one; without such a record the walk runs past the end
    // and shows the test list.
    while ((rec = records_.current()) && rec->code(TestField::PrintResults) != QLatin1String("6")) {
        records_.moveNext();
        ++run_.TestNumber;
    }
    if (records_.pastEnd())
        finishThroughTestList();
}

// ---------------------------------------------------------------- the current test

void TestSequencer::LoadCurrentTest() {
    // A record passed over (and a screen that acts at once) asks for the next load while
    // this one runs: it is carried out here, one after the other, instead of nesting.
    if (loadDepth_ > 0) {
        // The request is only noted, so on return from a nested call the new test is not loaded
        // yet. Several requests during one load lead to a single further load, which reads the
        // cursor as it stands by then.
        reloadPending_ = true;
        return;
    }
    ++loadDepth_;
    do {
        reloadPending_ = false;
        // Cleared before and tested after each pass, the flag catches a request made at any point
        // of the load. The guard keeps a failing load from leaving the depth raised, which would
        // turn later calls into mere requests.
        common::guard(u"loadOnce", [&] { loadOnce(); });
    } while (reloadPending_);
    --loadDepth_;
}

// The order of the steps matters: later ones read what earlier ones wrote into CurrentTest, and
// the start comes last because it hands the finished test to a screen or asks for the next record.
void TestSequencer::loadOnce() {
    // 1. Reset.
    resetCurrentTest();
    const ProcedureRecord* stored = records_.current();
    if (!stored)
        return; // past the end: no screen opens
    // Made anew for each load, so its list of fields already reported starts empty for the test.
    TestRecordFields fields(run_, *s_.window, s_.instruments, *s_.dialogs);
    RecordCodes codes;
    // The type is put in upper case before it is looked up, so "m" and "M" mean the same to the
    // steps that read these codes.
    codes.type = stored->code(TestField::TestType).toUpper();
    codes.testType = testTypeFromCode(codes.type);
    codes.function = stored->code(TestField::TestFunction);
    codes.kind = TestKindFor(codes.type, codes.function, run_.Roles.OscCalModel);
    // The stored numbers the test is judged by, in their one form.
    const ProcedureRecord read = fields.withStoredNumbersRead(*stored, codes);
    // The steps from here on work on the copy with normalised numbers, not on the stored record.
    // The copy is a local of this function, so a pointer to it must not be kept beyond the load.
    const ProcedureRecord* rec = &read;
    // 2. and 3. Title, function and kind; an editable comment line is edited now.
    loadTitleAndKind(*rec, codes);
    // 4. Standard slot and model code.
    StandardChoiceResult choice;
    // If the choice fails, the default result made above is what the nominal step receives, and
    // the load goes on.
    common::guard(u"ChooseStandardSlot", [&] { choice = ChooseStandardSlot(run_, *rec, s_.standards); });
    // 5. Meter function of a measurement test.
    fields.loadMeterFunction(codes);
    // 6. to 10. The nominal, passive standards, decimals and display patterns.
    fields.loadNominal(*rec, codes, choice);
    // 11. The test's settings.
    fields.loadSettings(*rec, codes);
    // 12. Per-test commands of the standard slots.
    for (int i = 1; i <= 10; ++i)
        run_.RunStandards[static_cast<size_t>(i)] =
            (*rec)[static_cast<TestField>(static_cast<int>(TestField::IeeeToInst1) + i - 1)];
    fields.rebuildPatterns();
    // 13. Limits, read as numbers once for the screens.
    fields.loadLimits(*rec, codes);
    // The limit texts have to be in place first; the numeric limits are derived from them here
    // once, so code that changes a text later must derive them again.
    run_.CurrentTest.Limits = TestLimitsOf(run_.CurrentTest.PlusLimitText, run_.CurrentTest.MinusLimitText);
    fields.tellUnreadableNumbers();
    // 14. Prompts, pictures, samples, external programs, noise.
    fields.loadPrompts(*rec);
    // 15. Main-window items of the test.
    common::guard(u"showStepItems", [&] { showStepItems(*rec); });
    // 16. to 18. The nominal as number and unit; the safety and connection prompts.
    const NominalValue nominal = fields.loadNominalValue();
    // Both prompts follow loadPrompts so that they can see the record's own text. The safety
    // prompt must come before the connection prompt: it writes its warning only into an empty
    // text, while the other appends. In the reverse order the diagram's line would fill the text
    // and the warning would be lost.
    addSafetyPrompt(codes.kind, nominal);
    addConnectionPrompt(nominal.value);
    // 19. Start.
    startTest(codes.kind);
}

// Clears what belonged to the previous test, including the stop requests that BeginAction raised;
// without that the new test would start as already stopped.
void TestSequencer::resetCurrentTest() {
    auto& run = run_;
    auto& t = run.CurrentTest;
    common::guard(u"resetProcedureViewItem", [&] { s_.window->resetProcedureViewItem(); });
    run.TestTemplateName.clear();
    {
        // A fresh object resets the fields to their defaults, and the ones copied below survive on
        // purpose. If a loading step leaves one of those unwritten, the test keeps the value of
        // the test before it, so a new field is reset unless it is added to this list.
        CurrentTestData fresh;
        fresh.MeterFunction = t.MeterFunction;
        fresh.OriginalNominalText = t.OriginalNominalText;
        fresh.NominalNumber = t.NominalNumber;
        fresh.NominalUnit = t.NominalUnit;
        fresh.DecimalPlaces = t.DecimalPlaces;
        fresh.FourWire = t.FourWire;
        fresh.MeterDigits = t.MeterDigits;
        t = fresh;
    }
    run.StopRequest = false;
    run.StopReadings = false;
    // The script registers are renewed as a whole, with the saved port carried across because it
    // outlives a single test.
    const int savedPort = run.Scripts.SavedComPort;
    run.Scripts = ScriptRegisters{};
    run.Scripts.SavedComPort = savedPort;
    run.TestDataInvalid = false;
    if (s_.drivers)
        s_.drivers->testLoaded();
    common::guard(u"ClearTestWorkingValues", [&] { s_.screens->ClearTestWorkingValues(); });
}

void TestSequencer::loadTitleAndKind(const ProcedureRecord& rec, const RecordCodes& codes) {
    auto& t = run_.CurrentTest;
    // A blank title or function leaves the default from the reset, not the previous test's text.
    // The title is cut to 20 characters, as in the results table.
    if (!rec[TestField::TestTitle].isEmpty())
        t.Title = rec[TestField::TestTitle].left(20);
    if (!codes.function.isEmpty())
        t.Function = codes.function;
    t.TestKind = kindWord(codes.kind);
    // The comment is edited during the load because a format line opens no screen: startTest
    // passes it over at once.
    if (codes.testType == TestType::CertificateFormat &&
        rec[TestField::BeforeTestPrompt].contains(QLatin1String("<Q>"), Qt::CaseInsensitive))
        common::guard(u"EnterTestComment", [&] { EnterTestComment(); });
}

void TestSequencer::showStepItems(const ProcedureRecord& rec) {
    auto& run = run_;
    auto& t = run.CurrentTest;
    RunWindow& window = *s_.window;
    window.showStepItems();
    const QString proceed = rec[TestField::ProceedOnPass].trimmed();
    if (!proceed.isEmpty()) {
        t.ProceedOnPass = proceed;
        // The mark in the caption is replaced, not added to: "Auto Step [1]" with a new value of 2
        // becomes "Auto Step [2]". Everything from the first bracket on is dropped, so captions do
        // not grow from test to test.
        QString caption = window.autoStepCaption();
        const int bracket = static_cast<int>(caption.indexOf(QLatin1Char('[')));
        if (bracket >= 0)
            caption = caption.left(bracket) + QLatin1Char('[') + proceed + QLatin1Char(']');
        else
            caption += QStringLiteral(" [") + proceed + QLatin1Char(']');
        window.setAutoStepCaption(caption);
    }
    // Only sets the mark; when AutoStep is off, the window's mark is left as it is.
    if (run.AutoStep)
        window.setChecked(RunMenuItem::AutoStep, true);
    // The mark counts only while its menu item is visible, so a mark left on a hidden item has no
    // effect. The items are shown first because that can change the visibility.
    t.IgnoreFail = window.checked(RunMenuItem::IgnoreFail) && window.visible(RunMenuItem::IgnoreFail);
    const bool nonPrinting = run.RunResults.hasRow(run.TestNumber) &&
                             run.RunResults.row(run.TestNumber)[ResultRow::Prn_Type] == QLatin1String("3");
    window.setChecked(RunMenuItem::NonPrinting, nonPrinting);
}

// A safety prompt for high outputs. The unit is compared without its prefix, so that 50kV or
// 2000mA warn as 50000V and 2A do.
void TestSequencer::addSafetyPrompt(TestKind kind, const NominalValue& nominal) {
    auto& t = run_.CurrentTest;
    // Applies to three kinds of test and only while the menu item is ticked.
    if (!(kind == TestKind::Dorvanex || kind == TestKind::Falwick || kind == TestKind::Value) ||
        !checked(RunMenuItem::AutoSafetyPrompts))
        return;
    const double v = nominal.value;
    const QString& u = nominal.unit;
    // A unit of one letter has no prefix to remove and is taken as it is.
    const QString base = u.size() > 1 ? common::text::StripPrefix(u) : u;
    // Both limits are exclusive and ignore the sign: 39 V gives no warning, -40 V does, and so
    // does 1.5 A but not 1 A.
    const bool volts = base == QLatin1String("V") && std::fabs(v) > 39;
    const bool amps = base == QLatin1String("A") && std::fabs(v) > 1;
    if (!volts && !amps)
        return;
    // The prompt is switched on even when the record brings its own text. That text is then kept
    // and shown in place of the standard warning.
    t.PromptBeforeTest = QStringLiteral("1");
    if (t.BeforeTestPrompt.isEmpty())
        t.BeforeTestPrompt = (volts ? QStringLiteral("WARNING! - HIGH VOLTAGE (")
                                    : QStringLiteral("WARNING! - HIGH CURRENT (")) +
                             QString::number(v, 'g', 15) + base + QStringLiteral(") output test.");
}

void TestSequencer::addConnectionPrompt(double nominal) {
    auto& t = run_.CurrentTest;
    if (!checked(RunMenuItem::AutoConnectionPrompts))
        return;
    const QString picture = ConnectionDiagramFile(nominal);
    // No picture is the normal outcome for a test without a diagram, and the record's prompts then
    // stay untouched.
    if (picture.isEmpty())
        return;
    const auto path = common::files::resolve(run_.Program.Paths.ConnectionPromptsFolder, picture);
    // The diagram takes the place of a picture named by the record. If the path cannot be
    // resolved, the bare file name is used.
    t.BeforeTestPicture = path.value_or(picture);
    t.PromptBeforeTest = QStringLiteral("1");
    QString name = picture;
    if (name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
        name.chop(4);
    // Appended on a new line, so a safety warning or the record's own prompt stays in front of the
    // diagram's name.
    t.BeforeTestPrompt = (t.BeforeTestPrompt.isEmpty() ? QString() : t.BeforeTestPrompt + CR) +
                         QStringLiteral("Connection Diagram For ") + name;
}

void TestSequencer::startTest(TestKind kind) {
    auto& run = run_;
    const auto& t = run.CurrentTest;
    // Tested before the kind, so a certificate line is passed over silently and never raises the
    // "Test Not Run" box. The row's status, set at preparation, decides this.
    if (run.RunResults.hasRow(run.TestNumber) &&
        run.RunResults.row(run.TestNumber)[ResultRow::Test_Status] == TestStatus::FormatLine) {
        TestAction(QStringLiteral("P"));
        return;
    }
    if (kind == TestKind::None || kind == TestKind::Print) {
        // No screen runs this record (an unknown type or function code, a normally-open
        // pressure switch): say so and leave it as not run instead of stopping the walk.
        s_.dialogs->show(QStringLiteral("Test Not Run"),
                         QStringLiteral("Test ") + QString::number(run.TestNumber) + QStringLiteral(" (") +
                             t.Title.trimmed() +
                             QStringLiteral(") has a test type or function that cannot be run.") + CR + CR +
                             QStringLiteral("It is left as not run and the next test follows."),
                         common::MsgIcon::Information);
        // "P" is a letter on which the walk advances. The request for the next load arrives while
        // this one is still running, so LoadCurrentTest carries it out afterwards; a long run of
        // such records therefore does not deepen the call stack.
        TestAction(QStringLiteral("P"));
        return;
    }
    // A picture goes before a text. A prompt that is switched on but has neither falls through to
    // the test screen, so the operator is not left without a window.
    if (t.PromptBeforeTest != QLatin1String("1"))
        s_.screens->ShowTestScreen(kind);
    else if (!t.BeforeTestPicture.isEmpty())
        s_.screens->ShowPicturePrompt(t.BeforeTestPicture);
    else if (!t.BeforeTestPrompt.isEmpty())
        s_.screens->ShowTextPrompt(t.BeforeTestPrompt);
    else
        s_.screens->ShowTestScreen(kind);
}

QString TestSequencer::ConnectionDiagramFile(double value) const {
    // Chooses a picture name from the kind of test and returns it only if the file exists in the
    // prompts folder; otherwise the result is empty and no connection prompt is made.
    const auto& t = run_.CurrentTest;
    const TestKind k = t.kind();
    QString name;
    if (k == TestKind::Dorvanex || k == TestKind::Falwick) {
        // A function text that is not a known number becomes 0 and ends without a name, as does
        // function 8, which has no picture.
        const int f = common::schema::functionNumber(t.Function.trimmed()).value_or(0);
        switch (f) {
        case 1:
            name = QStringLiteral("DC Voltage");
            break;
        case 2:
            // The change of terminals is at 2, with 2 itself still low: a nominal of 2 gives the
            // low-current picture and 2.5 the high one. AC current follows the same rule.
            name = value > 2 ? QStringLiteral("High DC Current") : QStringLiteral("Low DC Current");
            break;
        case 3:
            name = QStringLiteral("AC Voltage");
            break;
        case 4:
            name = value > 2 ? QStringLiteral("High AC Current") : QStringLiteral("Low AC Current");
            break;
        case 5:
            name = t.FourWire ? QStringLiteral("4 Wire Resistance") : QStringLiteral("2 Wire Resistance");
            break;
        case 6:
            name = QStringLiteral("Capacitance");
            break;
        case 7:
            name = QStringLiteral("Inductance");
            break;
        case 9:
            name = QStringLiteral("Frequency");
            break;
        default:
            break;
        }
    } else {
        static const std::pair<TestKind, const char*> names[] = {
            {TestKind::Cont, "Continuity Resistance"},
            {TestKind::Ins, "Insulation Resistance"},
            {TestKind::TestVolt, "Insulation Test Voltage"},
            {TestKind::VoltMeasure, "ACV Measurement"},
            {TestKind::ContCurr, "Continuity Current"},
            {TestKind::BondRes, "Earth Bond Resistance"},
            {TestKind::BondCurrent, "Earth Bond Current"},
            {TestKind::PATIns, "PAT Insulation"},
            {TestKind::PATLoad, "PAT Load"},
            {TestKind::PATLeak, "PAT Leakage"},
            {TestKind::PATC1V, "PAT Class 1 Voltage"},
            {TestKind::PATC1VL, "PAT Class 1 Voltage"},
            {TestKind::PATC1C, "PAT Class 1 Current"},
            {TestKind::PATC2V, "PAT Class 2 Voltage"},
            {TestKind::PATC2VL, "PAT Class 2 Voltage"},
            {TestKind::PATC2C, "PAT Class 2 Current"},
            {TestKind::TripCurrent, "RCD Trip Current"},
            {TestKind::TripTime, "RCD Trip Time"},
            {TestKind::RCDMains, "RCD Mains Voltage"},
            {TestKind::LoopMains, "Loop Mains Voltage"},
            {TestKind::LoopBond, "Loop Resistance"},
            {TestKind::PresSource, "Pressure Source"},
            {TestKind::PresGauge, "Pressure Gauge"},
            {TestKind::PresTrans, "Pressure Transmitter"},
            {TestKind::PresSwitch, "Pressure Switch"},
        };
        // Kinds missing from the table get no diagram. Two kinds may share a picture, as both
        // voltage kinds of PAT class 1 do.
        for (const auto& [kind, picture] : names)
            if (k == kind) {
                name = QString::fromLatin1(picture);
                break;
            }
    }
    if (name.isEmpty() || run_.Program.Paths.ConnectionPromptsFolder.isEmpty())
        return {};
    const QString file = name + QStringLiteral(".jpg");
    const auto found = common::files::resolve(run_.Program.Paths.ConnectionPromptsFolder, file);
    // The name is taken from the path that was found, so it is spelled as the file layer resolved
    // it.
    return found ? QFileInfo(*found).fileName() : QString();
}

// ---------------------------------------------------------------- actions

TestStep TestSequencer::BeginAction(const QString& code) {
    // First half of an action: it makes the standards safe, stops the running test and says what
    // must be stored. It does not move the walk, so the caller can still store under the old test
    // number before FinishAction.
    auto& run = run_;
    const TestKind kind = run.CurrentTest.kind();
    TestStep step;
    step.letter = code.trimmed().toUpper();
    const QString& letter = step.letter;
    // 1. Safe state of the standards.
    bool safe = true;
    // The standards are made safe unless the kind says otherwise. A Falwick test never does it
    // here; a pressure test does so for L and A, or for E on the last test. With 8 tests, E on
    // test 3 leaves the standards alone and E on test 8 makes them safe.
    if (kind == TestKind::Falwick)
        safe = false;
    else if (isPressureKind(kind))
        safe = letter == QLatin1String("L") || letter == QLatin1String("A") ||
               (letter == QLatin1String("E") && run.TestNumber == run.TestCount);
    if (safe)
        common::guard(u"SetStandardsSafe", [&] { s_.screens->SetStandardsSafe(); });
    // 2. and 3.
    run.StopRequest = true;
    // The number and the row are taken now, because FinishAction changes TestNumber and the result
    // would otherwise land in the next test's row.
    run.PreviousTestNumber = run.TestNumber;
    // 4. What the phase stores before the walk goes on.
    step.row = run.TestNumber;
    // Only E and F ask for something to be stored; the other letters keep the default of the step.
    if (letter == QLatin1String("E"))
        step.store = TestStep::Store::Result;
    else if (letter == QLatin1String("F"))
        step.store = TestStep::Store::Fault;
    return step;
}

// Second half of an action, to be called once the result or fault is stored, since loading the
// next test clears CurrentTest.
void TestSequencer::FinishAction(const TestStep& step) {
    // 5. The letter's own action.
    const QString& letter = step.letter;
    common::guard(u"letter action", [&] {
        // E, P and F move on in the same way and differ only in what was stored before.
        if (letter == QLatin1String("E") || letter == QLatin1String("P") || letter == QLatin1String("F")) {
            AdvanceToNextTest();
        } else if (letter == QLatin1String("L")) {
            s_.screens->ShowReview();
        } else if (letter == QLatin1String("X")) {
            // X loads the record under the cursor again, while R first returns the cursor to
            // TestNumber. Letters not listed here do nothing.
            LoadCurrentTest();
        } else if (letter == QLatin1String("R")) {
            SeekCurrentTest();
            LoadCurrentTest();
        } else if (letter == QLatin1String("A")) {
            s_.screens->CloseProcedure();
        }
    });
}

void TestSequencer::EnterTestComment() {
    // Edits the comment in the results row; the procedure record stays as it is.
    auto& results = run_.RunResults;
    if (!results.hasRow(run_.TestNumber))
        return;
    QString& cell = results.row(run_.TestNumber)[ResultRow::Test_Title];
    const int q = static_cast<int>(cell.indexOf(QLatin1String("<Q>"), 0, Qt::CaseInsensitive));
    // The operator sees only the text before the marker: "Room 20 <Q>" is offered as "Room 20".
    const QString current = (q >= 0 ? cell.left(q) : cell).trimmed();
    const auto answer = s_.dialogs->input(common::InputRequest{
        QStringLiteral("Dynamic Comment Input"), QStringLiteral("Enter / Edit Comment :"), current});
    // The marker is put back behind the new text, so the line can be cut at the same place when it
    // is edited again. A cancelled or blank answer leaves the cell unchanged.
    if (answer && !answer->trimmed().isEmpty())
        cell = answer->trimmed() + QStringLiteral(" <Q>");
}

} // namespace runval
