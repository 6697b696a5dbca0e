#include "calibration-run/uncertainty/standards/StandardsCheck.h"

#include "calibration-run/context/OpenedProcedure.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/uncertainty/standards/SetupRegister.h"
#include "calibration-run/uncertainty/standards/Standards.h"
#include "calibration-run/uncertainty/standards/TraceSlots.h"
#include "common/db/Database.h"
#include "common/lang/LanguageTable.h"
#include "common/schema/TestCodes.h"
#include "common/text/EngValue.h"

#include <array>
#include <cmath>
#include <QSet>

namespace runval {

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
    return d.isEmpty() || d == QLatin1String("DEMO MODE") || d == QLatin1String("** NONE **");
}

// Thrown inside the check when a slot is missing from the register.
struct MissingSlot {
    QString slot;
};

} // namespace

ProcedureStandardsCheck::ProcedureStandardsCheck(RunContext& ctx, common::DialogService& dialogs,
                                                 TraceUncPresenter& presenter, QDate today,
                                                 QLocale dateLocale)
    : ctx_(ctx), dialogs_(dialogs), presenter_(presenter), today_(today), locale_(std::move(dateLocale)) {}

bool ProcedureStandardsCheck::CheckProcedureStandards() {
    return run().stopRun;
}

StandardsCheckResult ProcedureStandardsCheck::run() {
    StandardsCheckResult result;
    StandardList incomplete{10, {}, {}};
    StandardList due{10, {}, {}};
    StandardList all{19, {}, {}};

    SetupRegister reg(*ctx_.Databases, ctx_.Paths.DataPath, ctx_.Paths.ResultsPath);

    const auto examine = [&](const QString& label, const common::repositories::TraceabilityRecord& source) {
        const QString description =
            SetupRegister::field(source, QStringLiteral("INST_DESCRIPTION")).trimmed();
        const QString serial = SetupRegister::field(source, QStringLiteral("SERIAL_NO")).trimmed();
        const QString certNo = SetupRegister::field(source, QStringLiteral("CERT_NO")).trimmed();
        const QString period = SetupRegister::field(source, QStringLiteral("CAL_PERIOD")).trimmed();
        QString dateText = SetupRegister::field(source, QStringLiteral("CAL_DATE")).trimmed();
        dateText.replace(QLatin1Char('.'), QLatin1Char('/'));
        const QDate calDate = common::text::ParseShortDate(dateText, locale_);
        const QString shortDate = calDate.isValid() ? common::text::ShortDate(calDate, locale_) : QString();
        if (!excludedDescription(description)) {
            if (serial.isEmpty() || certNo.isEmpty() || shortDate.isEmpty() || period.isEmpty())
                incomplete.add(label, description, serial);
            all.add(label, description, serial);
        }
        if (calDate.isValid()) {
            const double weeks = common::db::val(period);
            const double days = std::isfinite(weeks) ? std::clamp(weeks * 7.0, -1e6, 1e6) : 0.0;
            if (today_ >= calDate.addDays(static_cast<qint64>(std::trunc(days))))
                due.add(label, description, serial);
        }
    };
    const auto labelOf = [](const SetupRegister::Entry& entry) {
        return SetupRegister::field(entry.local, QStringLiteral("INST_NO")).trimmed() +
               (entry.onServer ? QStringLiteral(" : [SERVER]") : QStringLiteral(" : [LOCAL]"));
    };
    QSet<QString> examined; // a slot examined once adds nothing the second time
    const auto lookUp = [&](const QString& key) {
        if (examined.contains(key))
            return;
        examined.insert(key);
        const auto entry = reg.find(key);
        if (!entry)
            throw MissingSlot{key};
        examine(labelOf(*entry), entry->source.value_or(common::repositories::TraceabilityRecord()));
    };

    using common::repositories::text;
    const common::repositories::InstrumentInformation* info = nullptr;
    const std::vector<common::repositories::TestInformation>* tests = nullptr;
    if (ctx_.ProcDb) {
        if (ctx_.ProcDb->INSTRUMENT_INFORMATION)
            info = &*ctx_.ProcDb->INSTRUMENT_INFORMATION;
        tests = &ctx_.ProcDb->TEST_INFORMATION;
    }

    try {
        if (!reg.localOpen())
            throw MissingSlot{QString()};
        // Standards named in the header (group 9 is the unit under test).
        const auto groups = traceSlots(info ? text(info->IEEE_TRACE) : QString());
        for (int i = 1; i <= 10; ++i) {
            const QString& g = groups[static_cast<size_t>(i - 1)];
            if (i == 9 || g == QLatin1String("000"))
                continue;
            lookUp(slotRegisterKey(g));
        }
        // Standards named by tests, and the roles their test types use.
        std::array<bool, 5> marked{}; // 1..4
        std::optional<QString> slot3Description;
        if (tests) {
            for (const common::repositories::TestInformation& test : *tests) {
                const QString tol = text(test.TOLERANCE_MINUS_VALUE).trimmed();
                if (!tol.isEmpty()) {
                    const double n = common::db::val(tol);
                    if (n > 0 && n < 100000)
                        lookUp(StandardsRegister::slotKey(static_cast<int>(std::lround(n))));
                }
                using common::schema::TestType;
                const auto type = common::schema::testTypeFromCode(text(test.TEST_TYPE));
                if (type == TestType::Meter) {
                    marked[1] = true;
                } else if (type == TestType::Measurement) {
                    marked[2] = true;
                } else if (type == TestType::ContinuityInsulationTester || type == TestType::Pat ||
                           type == TestType::RcdTester || type == TestType::LoopTester) {
                    marked[4] = true;
                } else if (type == TestType::Oscilloscope) {
                    if (!slot3Description) {
                        const auto row = reg.localRow(QStringLiteral("03"));
                        slot3Description =
                            row ? SetupRegister::field(*row, QStringLiteral("INST_DESCRIPTION")) : QString();
                    }
                    const QString& d = *slot3Description;
                    if (d.isEmpty())
                        continue;
                    if (ScopeDescriptionInCalibratorSlot(d))
                        marked[1] = true;
                    else
                        marked[3] = true;
                }
            }
        }
        for (int role = 1; role <= 4; ++role) {
            if (!marked[static_cast<size_t>(role)])
                continue;
            const QString key = StandardsRegister::slotKey(role);
            const auto row = reg.localRow(key);
            if (!row)
                throw MissingSlot{key};
            const bool server = SetupRegister::field(*row, QStringLiteral("Location"))
                                    .trimmed()
                                    .compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
            examine(SetupRegister::field(*row, QStringLiteral("INST_NO")).trimmed() +
                        (server ? QStringLiteral(" : [SERVER]") : QStringLiteral(" : [LOCAL]")),
                    *row);
        }
    } catch (const MissingSlot& missing) {
        dialogs_.show(kTraceErrorTitle, traceabilityErrorText(missing.slot), common::MsgIcon::Exclamation);
        result.stopRun = true;
        return result;
    }

    TraceUncView& view = result.view;
    view.texts.InitLang(ctx_.Paths.LanguageDatabasePath, ctx_.Paths.LanguageName);
    view.caption = view.texts.caption + QStringLiteral(" - ") +
                   (info ? text(info->MANUFACTURER) : QString()) + QStringLiteral(" ") +
                   (info ? text(info->MODEL_NUMBER) : QString()) + QStringLiteral(" procedure [") +
                   ctx_.ProcName + QStringLiteral("]");
    if (!incomplete.lines.isEmpty()) {
        view.traceLines
            << dashes()
            << QStringLiteral("This procedure uses traceable instruments which have incomplete information :")
            << dashes() << incomplete.lines;
    }
    if (!due.lines.isEmpty()) {
        if (!incomplete.lines.isEmpty())
            view.traceLines << QString();
        view.traceLines << dashes()
                        << QStringLiteral(
                               "This procedure uses traceable instruments which require recalibration :")
                        << dashes() << due.lines;
    }
    view.uncertainties = LoadUncertaintyStatements(ctx_);
    view.problem = !incomplete.lines.isEmpty() || !due.lines.isEmpty();
    if (view.problem) {
        view.footer =
            QStringLiteral("The traceability problems listed above MUST be corrected before the procedure "
                           "can be used.\nClick OK to abort the calibration.");
    } else {
        view.traceLines << QString() << dashes()
                        << QStringLiteral("This procedure uses the following traceable instruments :")
                        << dashes();
        if (all.lines.isEmpty())
            view.traceLines << QString() << QString(30, QLatin1Char(' ')) + QStringLiteral(" None Selected");
        else
            view.traceLines << all.lines;
        view.footer = QStringLiteral("Is the information listed above correct ?");
    }
    result.incomplete = incomplete.lines;
    result.due = due.lines;
    result.all = all.lines;

    const std::optional<bool> answer = presenter_.confirm(view);
    if (view.problem)
        result.stopRun = true;
    else
        result.stopRun = !answer.has_value() || !*answer;
    return result;
}

} // namespace runval
