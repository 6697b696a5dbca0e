/*
 * Decides whether a calibration may start, judging by the register rows of the standards its
 * procedure uses. The run collects slots from the procedure header, then from the tests, then from
 * the roles implied by the test types, and sorts the rows found into incomplete, due and complete
 * lists. A slot with no register row ends the examination through an exception, which becomes an
 * error dialog and a stop. Otherwise the lists become a confirmation view for the presenter, and
 * the run goes on only if there is no problem and the operator agrees.
 */
#include "calibration-run/uncertainty/standards/StandardsCheck.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"

#include "calibration-run/context/OpenedProcedure.h"
#include "calibration-run/context/ProcedureModel.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/uncertainty/standards/SetupRegister.h"
#include "calibration-run/uncertainty/standards/Standards.h"
#include "calibration-run/uncertainty/standards/TraceSlots.h"
#include "common/db/Database.h"
#include "common/lang/LanguageTable.h"
#include "common/schema/StandardSlots.h"
#include "common/schema/TestCodes.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <array>
#include <cmath>
#include <QSet>

namespace runval {

// Starts again from the default texts, so a language that cannot be loaded leaves the defaults and
// not the texts of an earlier call.
void TraceUncTexts::InitLang(const QString& languageDatabasePath, const QString& languageName) {
    *this = TraceUncTexts();
    const auto lang =
        common::lang::LanguageTable::load(languageDatabasePath, languageName, QStringLiteral("RVScreen 34"));
    if (!lang.loaded())
        return;
    // The caption's field is spelt so in the language databases.
    lang.apply({{&caption, "Confirm Procedure Settigns"},
                {&ok, "OK"},
                {&cancel, "Cancel"},
                {&traceHeading, "Traceability Information"},
                {&uncHeading, "Uncertainty Statements"}});
}

namespace {

// A bounded list of display lines, in the order the standards were met. The descriptions are kept
// beside the lines because they alone decide what is a repeat: a second standard with the same
// description is not added, even under another label or serial number. Once capacity is reached,
// further entries are dropped silently.
struct StandardList {
    int capacity = 0;
    QStringList lines;
    QStringList descriptions;
    void add(const QString& label, const QString& description, const QString& serial) {
        if (descriptions.contains(description) || lines.size() >= capacity)
            return;
        descriptions.append(description);
        lines.append(label + QStringLiteral(" : ") + description + QStringLiteral(" : ") + serial);
    }
};

bool excludedDescription(const QString& d) {
    return d.isEmpty() || common::schema::HasNoUncertaintyFile(d);
}

// Thrown inside the check when a slot is missing from the register.
struct MissingSlot {
    QString slot;
};

// What the check found among the standards it examined.
struct StandardsFindings {
    // The first number is the capacity: at most 10 lines each for the two problem lists and 19 for
    // the full list.
    StandardList incomplete{10, {}, {}};
    StandardList due{10, {}, {}};
    StandardList all{19, {}, {}};

    // A standard's register row: listed unless excluded, as incomplete without a serial
    // number, certificate, date or period, and as due from its calibration date plus period.
    void examine(const QString& label, const common::repositories::TraceabilityRecord& source, QDate today,
                 const QLocale& locale) {
        const QString description =
            SetupRegister::field(source, QStringLiteral("INST_DESCRIPTION")).trimmed();
        const QString serial = SetupRegister::field(source, QStringLiteral("SERIAL_NO")).trimmed();
        const QString certNo = SetupRegister::field(source, QStringLiteral("CERT_NO")).trimmed();
        const QString period = SetupRegister::field(source, QStringLiteral("CAL_PERIOD")).trimmed();
        const QDate calDate =
            common::text::ReadStoredDate(SetupRegister::field(source, QStringLiteral("CAL_DATE")));
        // An unreadable or absent date leaves this empty, which is what marks the standard as
        // incomplete below.
        const QString shortDate = calDate.isValid() ? common::text::ShortDate(calDate, locale) : QString();
        if (!excludedDescription(description)) {
            // An incomplete standard goes into both lists; the full list is shown only when
            // neither problem list has an entry.
            if (serial.isEmpty() || certNo.isEmpty() || shortDate.isEmpty() || period.isEmpty())
                incomplete.add(label, description, serial);
            all.add(label, description, serial);
        }
        if (calDate.isValid()) {
            // The period is in weeks and the day it ends already counts as due: 52 weeks give 364
            // days, so a calibration of 1 January 2023 is due from 31 December 2023. Part days are
            // cut off, so 1.5 weeks give 10 days.
            const double weeks = common::text::ReadStoredNumber(period).value;
            // Bounding the days keeps an absurd stored period from overflowing the conversion to a
            // whole number.
            const double days = std::clamp(weeks * 7.0, -1e6, 1e6);
            if (today >= calDate.addDays(static_cast<qint64>(std::trunc(days))))
                due.add(label, description, serial);
        }
    }
};

QString registerLabel(const QString& instrumentNumber, bool onServer) {
    return instrumentNumber.trimmed() +
           (onServer ? QStringLiteral(" : [SERVER]") : QStringLiteral(" : [LOCAL]"));
}

// The register slot (1 to 4) whose standard a test type uses, 0 for none; the oscilloscope's
// depends on what slot 3 holds and is found by the caller.
int standardRoleOf(std::optional<common::schema::TestType> type) {
    using common::schema::TestType;
    // By the slots' roles, a meter under test needs the calibrator of slot 1 and a measurement the
    // reference meter of slot 2. The four electrical tester types share slot 4.
    if (type == TestType::Meter)
        return 1;
    if (type == TestType::Measurement)
        return 2;
    if (type == TestType::ContinuityInsulationTester || type == TestType::Pat ||
        type == TestType::RcdTester || type == TestType::LoopTester)
        return 4;
    return 0;
}

// One examination of a procedure's standards in the register. Each slot is examined once;
// a slot missing from the register throws MissingSlot.
class StandardsExamination {
public:
    // The register, the findings and the locale are held by reference, so they must outlive this
    // object. The findings are filled as the examination proceeds and are therefore only partial
    // if MissingSlot is thrown.
    StandardsExamination(SetupRegister& reg, StandardsFindings& found, QDate today, const QLocale& locale)
        : reg_(reg), found_(found), today_(today), locale_(locale) {}

    // Standards named in the header (group 9 is the unit under test).
    void headerSlots(const QString& ieeeTrace) {
        const auto groups = traceSlots(ieeeTrace);
        // Groups are counted from 1 here but stored from 0, so the skipped group 9 is groups[8].
        // "000" marks a group that names no standard.
        for (int i = 1; i <= 10; ++i) {
            const QString& g = groups[static_cast<size_t>(i - 1)];
            if (i == 9 || g == QLatin1String("000"))
                continue;
            lookUp(slotRegisterKey(g));
        }
    }

    // Standards named by tests; returns the roles (1 to 4) their test types use.
    std::array<bool, 5> testSlots(const std::vector<common::repositories::TestInformation>& tests) {
        using common::repositories::text;
        // Indexed directly by role, so element 0 stays unused.
        std::array<bool, 5> marked{};
        // Filled at the first oscilloscope test and reused for the others. An empty text is
        // remembered too, so a missing slot 3 is not looked up again for each test.
        std::optional<QString> slot3Description;
        for (const common::repositories::TestInformation& test : tests) {
            // The tolerance field is read here as a register slot number: "12" looks up key "12"
            // and "5" looks up "05". Text that gives no number above 0 and below 100000 names no
            // slot, and the test's type is still considered.
            const QString tol = text(test.TOLERANCE_MINUS_VALUE).trimmed();
            if (!tol.isEmpty()) {
                const double n = common::text::ReadStoredNumber(tol).value;
                if (n > 0 && n < 100000)
                    lookUp(StandardsRegister::slotKey(static_cast<int>(std::lround(n))));
            }
            const auto type = common::schema::testTypeFromCode(text(test.TEST_TYPE));
            if (type != common::schema::TestType::Oscilloscope) {
                if (const int role = standardRoleOf(type); role > 0)
                    marked[static_cast<size_t>(role)] = true;
                continue;
            }
            if (!slot3Description) {
                const auto row = reg_.localRow(QStringLiteral("03"));
                slot3Description =
                    row ? SetupRegister::field(*row, QStringLiteral("INST_DESCRIPTION")) : QString();
            }
            // The description of slot 3 decides whether the oscilloscope role is 1 or 3. With no
            // description neither is marked, so a missing slot 3 does not stop the run at this
            // point.
            if (!slot3Description->isEmpty())
                marked[ScopeDescriptionInCalibratorSlot(*slot3Description) ? 1 : 3] = true;
        }
        return marked;
    }

    // The standards of the roles, from the local register's rows.
    void roleSlots(const std::array<bool, 5>& marked) {
        // These rows do not pass through lookUp, so a slot already named in the header or by a
        // test can be examined again here. The lists still show it once, because they refuse a
        // repeated description, and the line added first remains.
        for (int role = 1; role <= 4; ++role) {
            if (!marked[static_cast<size_t>(role)])
                continue;
            const QString key = StandardsRegister::slotKey(role);
            const auto row = reg_.localRow(key);
            if (!row)
                throw MissingSlot{key};
            const bool server = SetupRegister::field(*row, QStringLiteral("Location"))
                                    .trimmed()
                                    .compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
            found_.examine(registerLabel(SetupRegister::field(*row, QStringLiteral("INST_NO")), server), *row,
                           today_, locale_);
        }
    }

private:
    // The key is remembered before the search, so many tests naming one slot cost a single
    // register lookup.
    void lookUp(const QString& key) {
        if (examined_.contains(key))
            return;
        examined_.insert(key);
        const auto entry = reg_.find(key);
        if (!entry)
            throw MissingSlot{key};
        found_.examine(
            registerLabel(SetupRegister::field(entry->local, QStringLiteral("INST_NO")), entry->onServer),
            entry->source.value_or(common::repositories::TraceabilityRecord()), today_, locale_);
    }

    SetupRegister& reg_;
    StandardsFindings& found_;
    QDate today_;
    const QLocale& locale_;
    QSet<QString> examined_; // a slot examined once adds nothing the second time
};

} // namespace

// The day and the locale come from the caller, so due dates are judged against that day and not
// against the system clock.
ProcedureStandardsCheck::ProcedureStandardsCheck(SetUpRun ctx, common::DialogService& dialogs,
                                                 TraceUncPresenter& presenter, QDate today,
                                                 QLocale dateLocale)
    : ctx_(ctx), dialogs_(dialogs), presenter_(presenter), today_(today), locale_(std::move(dateLocale)) {}

// True means the run must not go on; it covers a missing slot, a listed problem and a refusal by
// the operator alike.
bool ProcedureStandardsCheck::CheckProcedureStandards() {
    return run().stopRun;
}

// Without an opened procedure both pointers stay null, so no slots are examined and the view
// reports that none are selected.
StandardsCheckResult ProcedureStandardsCheck::run() {
    StandardsCheckResult result;
    const common::repositories::InstrumentInformation* info = nullptr;
    const std::vector<common::repositories::TestInformation>* tests = nullptr;
    if (ctx_.Setup.ProcDb) {
        if (ctx_.Setup.ProcDb->INSTRUMENT_INFORMATION)
            info = &*ctx_.Setup.ProcDb->INSTRUMENT_INFORMATION;
        tests = &ctx_.Setup.ProcDb->TEST_INFORMATION;
    }

    StandardsFindings found;
    SetupRegister reg(*ctx_.Program.Databases, ctx_.Program.Paths.DataPath, ctx_.Program.Paths.ResultsPath);
    try {
        // Checked first, because with a closed register each lookup would look like a missing
        // slot.
        if (!reg.localOpen())
            throw MissingSlot{QString()};
        StandardsExamination examination(reg, found, today_, locale_);
        examination.headerSlots(info ? common::repositories::text(info->IEEE_TRACE) : QString());
        // The tests are read in full before the first role is examined, so a slot missing there is
        // reported ahead of a missing role slot.
        examination.roleSlots(tests ? examination.testSlots(*tests) : std::array<bool, 5>{});
    } catch (const MissingSlot& missing) {
        // The presenter is not called on this path, and the result carries no view and no lists,
        // only the stop.
        dialogs_.show(kTraceErrorTitle, traceabilityErrorText(missing.slot), common::MsgIcon::Exclamation);
        result.stopRun = true;
        return result;
    }

    result.view = confirmationView(info, found.incomplete.lines, found.due.lines, found.all.lines);
    result.incomplete = found.incomplete.lines;
    result.due = found.due.lines;
    result.all = found.all.lines;

    const std::optional<bool> answer = presenter_.confirm(result.view);
    // With a problem the answer does not matter, since OK then means abort. Without one, closing
    // the window unanswered counts as a refusal, the same as answering no.
    if (result.view.problem)
        result.stopRun = true;
    else
        result.stopRun = !answer.has_value() || !*answer;
    return result;
}

// Builds the text in a fixed order: a note about another model, incomplete standards, due
// standards, and the full list only when there is no problem. The note alone does not count as a
// problem.
TraceUncView
ProcedureStandardsCheck::confirmationView(const common::repositories::InstrumentInformation* info,
                                          const QStringList& incomplete, const QStringList& due,
                                          const QStringList& all) {
    using common::repositories::text;
    TraceUncView view;
    view.texts.InitLang(ctx_.Program.Paths.LanguageDatabasePath, ctx_.Program.Paths.LanguageName);
    view.caption = view.texts.caption + QStringLiteral(" - ") +
                   (info ? text(info->MANUFACTURER) : QString()) + QStringLiteral(" ") +
                   (info ? text(info->MODEL_NUMBER) : QString()) + QStringLiteral(" procedure [") +
                   ctx_.Setup.ProcName + QStringLiteral("]");
    // A procedure made for another model than the unit's, which the engineer chose to go on
    // with, says so first.
    if (const auto other = procedureForAnotherModel(ctx_.Setup))
        view.traceLines << anotherModelLines(*other);
    if (!incomplete.isEmpty()) {
        // The blank line only separates sections, so the first section starts at the top.
        if (!view.traceLines.isEmpty())
            view.traceLines << QString();
        view.traceLines
            << dashes()
            << QStringLiteral("This procedure uses traceable instruments which have incomplete information :")
            << dashes() << incomplete;
    }
    if (!due.isEmpty()) {
        if (!view.traceLines.isEmpty())
            view.traceLines << QString();
        view.traceLines << dashes()
                        << QStringLiteral(
                               "This procedure uses traceable instruments which require recalibration :")
                        << dashes() << due;
    }
    view.uncertainties = LoadUncertaintyStatements(ctx_);
    // Must be set before the footer is chosen, and run() reads it again to force the stop.
    view.problem = !incomplete.isEmpty() || !due.isEmpty();
    if (view.problem) {
        view.footer =
            QStringLiteral("The traceability problems listed above MUST be corrected before the procedure "
                           "can be used.\nClick OK to abort the calibration.");
    } else {
        view.traceLines << QString() << dashes()
                        << QStringLiteral("This procedure uses the following traceable instruments :")
                        << dashes();
        if (all.isEmpty())
            view.traceLines << QString() << QString(30, QLatin1Char(' ')) + QStringLiteral(" None Selected");
        else
            view.traceLines << all;
        view.footer = QStringLiteral("Is the information listed above correct ?");
    }
    return view;
}

} // namespace runval
