/*
 * Builds the uncertainty budget of one test and gives it as texts ready to show. The test leads to
 * a standard, the standard to one line of its uncertainty file, and that line, a template and the
 * test's resolution and noise become rows with a standard uncertainty each. The rows are combined
 * as a root sum of squares and doubled for the expanded figure. Standards, uncertainty files and
 * templates are cached between tests until clear(). Input that cannot be used is shown in a box,
 * noted in the budget's error text and replaced by 0, so one bad field need not stop the
 * calculation.
 */
#include "calibration-run/uncertainty/budget/Budget.h"

#include "calibration-run/uncertainty/budget/AutoLines.h"
#include "calibration-run/uncertainty/budget/LineLookup.h"
#include "calibration-run/uncertainty/standards/SetupRegister.h"
#include "common/files/FileLayer.h"
#include "common/helpers/SharedHelpers.h"
#include "common/repositories/UncertaintyRepository.h"
#include "common/schema/StandardSlots.h"
#include "common/schema/TestCodes.h"
#include "common/text/CheckedNumbers.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>
#include <limits>

namespace runval::uncertainty {

using common::MsgIcon;
using common::repositories::TestInformation;
using common::repositories::text;
using common::repositories::UncertaintyLine;
using common::repositories::UncertaintySource;
// The error number and text of a figure that cannot enter a budget.
using common::text::nonFiniteError;

namespace {

const QChar CR = QLatin1Char('\r');
// Shown in place of a limit or an uncertainty when the row has no figure to give.
const QString kDash = QStringLiteral("---");
const QString kRoot3 = QStringLiteral("\u00d63");
const QString kRoot2 = QStringLiteral("\u00d62");

// A figure of a table or template; one past any double is the largest of its sign, which the
// budget refuses as an overflow.
double number(const QString& t) {
    return common::text::ReadStoredNumber(t).largestOrValue();
}

// Types 5, 6 and B are absent from the list: for them CalcTestUncertainty still looks up the
// standard and its line, but with a reading of 0, and then stops without a budget.
bool budgetType(const QString& type) {
    static const QStringList types{"1", "2", "3", "4", "7", "8", "9", "A"};
    return types.contains(type);
}

// The standard unit: the last character of RANGE_LOW, else of DESCRIPTION.
QString standardUnit(const UncertaintyLine& line) {
    // With a RANGE_LOW of "10 mV" the character handed to mapUnit is V, so a prefix in the stored
    // text plays no part in the unit.
    const QString low = text(line.RANGE_LOW).trimmed();
    const QString from = low.isEmpty() ? text(line.DESCRIPTION) : low;
    return from.isEmpty() ? QString() : mapUnit(from.back());
}

// A blank sensitivity counts as 1.0, which passes the row's limit on unscaled. The text is
// returned, not the number, because it is also shown in the row and quoted in error boxes.
QString ciOf(const UncertaintySource& row) {
    const QString ci = text(row.Ci).trimmed();
    return ci.isEmpty() ? QStringLiteral("1.0") : ci;
}

// Divisor, its shown text and distribution.
struct Divisor {
    double value;
    QString shown, distribution;
};
// The two root codes are matched as text, in either spelling, so that the exact root is used and
// not the rounded 1.73 or 1.41. Other text is read as a plain number with a Normal distribution: a
// limit of 0.3 gives 0.3 / 1.73205 = 0.1732 under the first code, and 0.15 under "2".
Divisor divisorOf(const QString& code) {
    const QString t = code.trimmed();
    if (t == kRoot3 || t == QLatin1String("1.73"))
        return {std::sqrt(3.0), kRoot3, QStringLiteral("Rectangular")};
    if (t == kRoot2 || t == QLatin1String("1.41"))
        return {std::sqrt(2.0), kRoot2, QStringLiteral("U-Shaped")};
    return {number(t), t, QStringLiteral("Normal")};
}

// The places a test's resolution is read with (NUMBER_OF_DECIMAL_PLACES, Read_DP).
constexpr common::text::WholeRange<int> kDecimalPlaces{0, common::schema::kMostDecimalPlaces};

// The caller has already formatted the value by the time this chooses, so a prefix picked while
// formatting stays picked even when the dashes are shown.
QString orDash(double value, const QString& shown) {
    return value != 0 ? shown : kDash;
}

// Whether a figure survives the single-precision arithmetic of the budget (an infinite or
// not-a-number figure, or one beyond the range of single precision, does not).
bool fitsSingle(double value) {
    // The limit is about 3.4e38, so 1e39 fails here although a double holds it without trouble.
    return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Where a test's field comes from, for the same box.
QString budgetTestField(const TestInformation& test, const QString& field, const QString& value) {
    return common::text::fieldPlace(QStringLiteral("test ") + text(test.TEST_NUMBER).trimmed(), field, value);
}

// Where a template figure comes from, for the box of a figure that cannot enter the budget.
QString budgetTemplateField(const QString& templateName, int row, const QString& source, const char* field,
                            const QString& value) {
    return QStringLiteral("template '%1', row %2 (%3), field %4 = \"%5\"")
        .arg(templateName)
        .arg(row)
        .arg(source, QLatin1String(field), value);
}

} // namespace

// Nothing is looked up here; the caches fill when a test first asks for a standard, file or
// template.
UncertaintyCalculator::UncertaintyCalculator(common::repositories::Connections& databases,
                                             BudgetFolders folders, common::DialogService& dialogs)
    : databases_(databases), folders_(std::move(folders)), dialogs_(dialogs) {}

// Failed lookups are cached like successful ones, so a standard, file or template that was missing
// stays missing, and changed data stays unseen, until this is called. Pointers handed out by
// LoadStandardUncertainties and templateRows lead into these caches and must not be kept across
// the call.
void UncertaintyCalculator::clear() {
    standards_.clear();
    files_.clear();
    templates_.clear();
}

void UncertaintyCalculator::warn(const QString& title, const QString& text, MsgIcon icon) {
    dialogs_.show(title, text, icon);
}

void UncertaintyCalculator::refuse(Budget& b, int errorNumber, const QString& description) {
    refuse(b.errors, errorNumber, description);
}

// Reports a figure that cannot be used, both in a box and in the error text, which combine later
// turns into the "Errors Encountered" caption. It changes no figure itself: the caller has to put
// the 0 in place that the message promises.
void UncertaintyCalculator::refuse(QString& errors, int errorNumber, const QString& description) {
    warn(QStringLiteral("Uncertainty Calculation Error"),
         QStringLiteral("The following error occurred while calculating the uncertainty value : ") + CR + CR +
             QStringLiteral("Error ") + QString::number(errorNumber) + QStringLiteral(" : ") + description +
             CR + CR + QStringLiteral("Click OK to Continue."));
    errors += QString(CR) + CR + QStringLiteral("> ") + description + QStringLiteral(" : counted as 0");
}

// Meant for text that has already failed its whole-number check. The text is read again with the
// same range to recover the error number and wording, so the range passed here must be the one the
// check used, or the message describes a different failure.
void UncertaintyCalculator::refuseWhole(QString& errors, const QString& where, const QString& text,
                                        std::optional<common::text::WholeRange<int>> range) {
    const common::text::NumberError e =
        common::text::wholeNumberError(common::text::ReadStoredNumber(text).valueForCheck(), where, range);
    refuse(errors, e.number, e.description);
}

// Three results must be told apart: no value when the register has no entry for the slot, a
// Standard with an empty description when the entry has no source record, and a filled one
// otherwise. Callers test the description as well as the optional for that reason.
std::optional<UncertaintyCalculator::Standard> UncertaintyCalculator::LookupTraceableInstrument(int slot) {
    if (auto known = standards_.constFind(slot); known != standards_.constEnd())
        return *known;
    SetupRegister reg(databases_, folders_.dataPath, folders_.resultsPath);
    const auto entry = reg.find(common::schema::TraceabilitySlotKey(slot));
    std::optional<Standard> found;
    if (entry) {
        Standard s;
        if (entry->source) {
            QString description = text(entry->source->INST_DESCRIPTION);
            // The description later serves as the name under which the uncertainty file is looked
            // up, so it is put in file name form here, once, and that same form is the key of
            // files_.
            s.description = common::helpers::SafeFileName(description);
            s.templateName = entry->source->LabProc;
            s.value = text(entry->source->VALUE);
        }
        found = s;
    }
    // An empty result is stored as well, which saves searching the register again for a slot that
    // has no entry.
    standards_.insert(slot, found);
    return found;
}

// Returns nullptr when the standard has no uncertainty file, and an empty list when the file is
// there but cannot be read. The lookup is cached but the box is not: it appears on each call for a
// standard without a file. The pointer leads into files_, so use it at once or copy the line, as
// standardLineFor does.
const std::vector<UncertaintyLine>*
UncertaintyCalculator::LoadStandardUncertainties(const QString& description) {
    auto cached = files_.find(description);
    if (cached == files_.end()) {
        common::repositories::UncertaintyRepository repo(databases_, folders_.uncertaintiesFolder,
                                                         folders_.templatesFolder);
        std::optional<std::vector<UncertaintyLine>> lines;
        if (repo.hasUncertaintyFile(description)) {
            auto read = repo.lines(description);
            // A failed read is kept as a file with no lines. LocateUncertaintyLine then reports
            // that there are no uncertainty lines, and no missing file is announced.
            lines = read.ok() ? std::move(read).value() : std::vector<UncertaintyLine>{};
        }
        cached = files_.insert(description, lines);
    }
    if (!*cached) {
        warn(unitModel_ + QStringLiteral(" Uncertainty File"),
             QStringLiteral("An uncertainty file cannot be found for instrument ") + description + CR + CR +
                 QStringLiteral("The uncertainties cannot be loaded."));
        return nullptr;
    }
    return &**cached;
}

// Gives nullptr for a template that does not exist and leaves the message to chooseTemplate. A
// template that exists but cannot be read comes back as an empty list, so it counts as found and
// simply supplies no sensitivities and no further rows.
const std::vector<UncertaintySource>* UncertaintyCalculator::templateRows(const QString& name) {
    auto cached = templates_.find(name);
    if (cached == templates_.end()) {
        common::repositories::UncertaintyRepository repo(databases_, folders_.uncertaintiesFolder,
                                                         folders_.templatesFolder);
        std::optional<std::vector<UncertaintySource>> rows;
        if (repo.hasTemplate(name)) {
            auto read = repo.templateRows(name);
            rows = read.ok() ? std::move(read).value() : std::vector<UncertaintySource>{};
        }
        cached = templates_.insert(name, rows);
    }
    return *cached ? &**cached : nullptr;
}

// Finds the line for a test as a number counted from 1, or 0 when there is none. A name stored
// with the test is searched for among the descriptions; without one, the model's automatic table
// decides from type, function, value and frequency. A file with a single line needs neither when a
// name is set or the name field is absent.
int UncertaintyCalculator::LocateUncertaintyLine(const TestInformation& test, float value, long frequency,
                                                 const QString& description, QString& errors) {
    const std::vector<UncertaintyLine> none;
    // Reads the cache without filling it, so LoadStandardUncertainties has to have run for this
    // description; otherwise the file counts as having no lines.
    const auto* loaded = files_.value(description) ? &*files_[description] : &none;
    const auto& lines = *loaded;
    const qsizetype blank = description.indexOf(QLatin1Char(' '));
    // A description of "8450 Meter" gives the model word "8450". One without a blank gives an
    // empty word.
    const QString modelWord = blank < 0 ? QString() : description.left(blank).trimmed();
    QString name;
    if (test.TraceUncertLine)
        name = test.TraceUncertLine->trimmed();
    else if (lines.size() <= 1)
        name = QStringLiteral("AUTO");

    int line = 0;
    if (!name.isEmpty()) {
        // With one line there is nothing to choose, so it is returned even if the test's name
        // differs from its description.
        if (lines.size() == 1)
            return 1;
        if (lines.empty()) {
            warn(QStringLiteral("Locate Uncertainty"),
                 QStringLiteral("Could not locate uncertainty line for instrument ") + description + CR + CR +
                     QStringLiteral("There are no uncertainty lines created in the '") + description +
                     QStringLiteral("' uncertainty database."));
            return 0;
        }
        // The comparison is exact, including case and surrounding blanks, and the first match wins
        // when descriptions repeat. Position r becomes line r + 1 because 0 is kept for "not
        // found".
        const QString wanted = text(test.TraceUncertLine);
        for (size_t r = 0; r < lines.size() && line == 0; ++r)
            if (text(lines[r].DESCRIPTION) == wanted)
                line = static_cast<int>(r) + 1;
    } else if (const AutoLineTable table = autoLineTableFor(modelWord)) {
        // The tables read a range's number as a whole number, counting one none can hold as 0.
        const QString meterRange = text(test.METER_RANGE);
        // The table is still consulted after this refusal; the check is there so that the user
        // learns that the range's number counted as 0.
        if (!common::text::checkedInteger<long>(common::text::ReadStoredNumber(meterRange).valueForCheck()))
            refuseWhole(errors, budgetTestField(test, QStringLiteral("METER_RANGE"), meterRange), meterRange);
        line = table(AutoLineInput{text(test.TEST_TYPE).trimmed(), text(test.TEST_FUNCTION), value, frequency,
                                   text(test.TEST_VALUE), meterRange});
    }
    if (line > 0)
        return line;

    const QString manually =
        QStringLiteral("Please select an uncertainty line manually for this test using Stenrow.");
    const QString named = text(test.TraceUncertLine);
    if (!named.isEmpty()) {
        warn(QStringLiteral("Locate Uncertainty"),
             QStringLiteral("Could not locate uncertainty line") + CR + CR + QStringLiteral("'") + named +
                 QStringLiteral("'") + CR + CR + QStringLiteral("for instrument ") + description + CR + CR +
                 manually);
        errors += QString(CR) + CR + QStringLiteral("> Could not locate uncertainty line") + CR +
                  QStringLiteral("'") + named + QStringLiteral("'") + CR + QStringLiteral("for instrument ") +
                  description + CR + CR + manually;
    } else {
        warn(QStringLiteral("Locate Uncertainty"), QStringLiteral("Could not locate uncertainty line") + CR +
                                                       CR + QStringLiteral("for instrument ") + description +
                                                       CR + CR + manually);
        errors += QString(CR) + CR + QStringLiteral("> Could not locate uncertainty line") + CR +
                  QStringLiteral("for instrument ") + description + CR + manually;
    }
    return 0;
}

// Works out the uncertainty of another standard for a template row that refers to it. Mode 1 gives
// the calibration part from the LAB fields, other modes the stability part from the REF fields. No
// value means that the file or the line was not found, which is different from 0.0, a line that
// was found but holds no uncertainty.
std::optional<double> UncertaintyCalculator::StandardLineUncertainty(const QString& description,
                                                                     const QString& ci, int mode,
                                                                     const QString& rangeLine,
                                                                     double nominal) {
    const auto* lines = LoadStandardUncertainties(description);
    if (!lines)
        return std::nullopt;
    const UncertaintyLine* line = nullptr;
    // Line numbers up to 1 take the first line of the file whatever its INDEX says. Higher ones
    // are compared with INDEX as text, so "3" does not match an INDEX of "03".
    if (number(rangeLine) > 1) {
        for (const UncertaintyLine& l : *lines)
            if (text(l.INDEX) == rangeLine) {
                line = &l;
                break;
            }
    } else if (!lines->empty()) {
        line = &lines->front();
    }
    if (!line) {
        warn(QStringLiteral("Reference Not Found"),
             QStringLiteral("No uncertainties found for reference ") + description + CR +
                 QStringLiteral("on uncertainty range line ") + rangeLine,
             MsgIcon::Information);
        return std::nullopt;
    }
    // The percentage applies to the quantity at the other standard, which is the nominal divided
    // by the sensitivity: a nominal of 10 with a Ci of 2 is read at 5. templateLine multiplies by
    // the same Ci afterwards. A Ci of 0 skips the division.
    double x = std::fabs(nominal);
    if (const double c = number(ci); c != 0)
        x /= c;
    if (mode == 1) {
        const double pct = number(text(line->LAB_PCT)), zero = number(text(line->LAB_ZERO));
        if (pct == 0 && zero == 0)
            return 0.0;
        // The percentage and zero parts of a calibration are joined as a root sum of squares. At x
        // = 10, a LAB_PCT of 0.003 gives 0.0003, and with a zero part of 0.0004 the result is
        // 0.0005.
        const float a = static_cast<float>(x != 0 && pct != 0 ? std::fabs(x / 100 * pct) : 0);
        const float b = static_cast<float>(zero != 0 ? std::fabs(engValue(text(line->LAB_ZERO))) : 0);
        return static_cast<double>(std::sqrt(a * a + b * b));
    }
    // Stability parts are added directly, not as squares: the 0.0003 and 0.0004 that make 0.0005
    // for a calibration make 0.0007 here. addStability treats the main standard the same way.
    const double pct = number(text(line->REF_PCT));
    const double c = x != 0 && pct != 0 ? std::fabs(x / 100 * pct) : 0;
    const double d = text(line->REF_ZERO).trimmed().isEmpty() ? 0 : engValue(text(line->REF_ZERO));
    return c == 0 && d == 0 ? 0.0 : std::fabs(c) + d;
}

// Runs the steps in a fixed order. The line has to be known before a template can be chosen, the
// template's first rows supply the sensitivities of the fixed rows, and combine comes last because
// it needs the finished rows and the collected errors. An early return leaves a budget that
// combine has not marked with hasResult.
Budget UncertaintyCalculator::CalcTestUncertainty(const TestInformation& test, double nominal,
                                                  const QString& noise) {
    Budget b;
    const QString type = text(test.TEST_TYPE).trimmed();
    b.unit = testUnit(text(test.TEST_VALUE));
    // The line lookup and the standard's percentages work on the magnitude, in single precision.
    // Template rows get the nominal itself, with its sign.
    const float reading = budgetType(type) ? static_cast<float>(std::fabs(nominal)) : 0.0f;
    // This runs before the type is tested, so a test that gets no budget still has the standard's
    // description and line text filled in. Function 8 ends here as well, whatever its type.
    const std::optional<StandardLine> line = standardLineFor(test, reading, b);
    if (!line || !budgetType(type) || text(test.TEST_FUNCTION).trimmed() == QLatin1String("8"))
        return b;

    const std::vector<UncertaintySource>* templ = chooseTemplate(test, line->templateName, b);
    const FixedSensitivities sensitivities = fixedSensitivities(templ, b);
    // One prefix rule for the whole budget: a figure too small for any prefix keeps the one
    // chosen last.
    PrefixRule rule;
    addImported(b, *line, reading, sensitivities, rule);
    addStability(b, *line, reading, sensitivities, rule);
    // The resolution is kept because addNoise offers multiples of it as noise values.
    const double resolution = addResolution(b, test, sensitivities, rule);
    const double templateSum = templ ? addTemplateLines(b, *templ, nominal, rule) : 0;
    addNoise(b, noise, resolution, sensitivities, rule);
    combine(b, templateSum, rule);
    return b;
}

// Resolves the test to one line of its standard's uncertainty file and fills the description and
// line text of the budget on the way. No value ends the budget; the reason has been shown in a box
// by then.
std::optional<UncertaintyCalculator::StandardLine>
UncertaintyCalculator::standardLineFor(const TestInformation& test, float reading, Budget& b) {
    UnusableField unusable;
    const int slot = TestStandardNumber(test, &unusable);
    // An unusable field is reported but does not end the budget by itself. That depends on the
    // slot number that came back, with 0 meaning no standard.
    if (!unusable.field.isEmpty())
        refuseWhole(b.errors, budgetTestField(test, unusable.field, unusable.text), unusable.text,
                    unusable.range);
    if (slot == 0) {
        warn(QStringLiteral("Traceable Instrument Could Not Be Determined"),
             QStringLiteral("Could not determine index of traceable instrument -") + CR +
                 QStringLiteral("Please check 'Instrument' settings using Stenrow."),
             MsgIcon::Information);
        return std::nullopt;
    }
    StandardLine found;
    const auto standard = LookupTraceableInstrument(slot);
    if (standard) {
        b.standardDescription = standard->description;
        found.templateName = standard->templateName;
    }
    // Called for its effect on the cache: LocateUncertaintyLine and the line access further down
    // read files_ directly. It also shows the box for a missing file.
    if (!b.standardDescription.isEmpty())
        LoadStandardUncertainties(b.standardDescription);

    // The same record serves the frequency next. Left as it was, a field already reported for the
    // standard number would be reported a second time.
    unusable = {};
    const long frequency = TestFrequency(test, &unusable);
    if (!unusable.field.isEmpty())
        refuseWhole(b.errors, budgetTestField(test, unusable.field, unusable.text), unusable.text,
                    unusable.range);
    const int line = LocateUncertaintyLine(test, reading, frequency, b.standardDescription, b.errors);
    if (line < 1)
        return std::nullopt;
    const auto& lines = *files_[b.standardDescription];
    // A number past the end of the file leaves the fields blank, and the INDEX comparison below
    // then stops the budget.
    if (static_cast<size_t>(line) <= lines.size())
        found.fields = lines[line - 1];
    const QString index = text(found.fields.INDEX);
    found.name = b.standardDescription + QStringLiteral(" : Line ") + index + QStringLiteral(" [") +
                 text(found.fields.DESCRIPTION) + QStringLiteral("]");
    if (number(index) != line) {
        warn(QStringLiteral("Uncertainties Table Error"),
             QStringLiteral("A problem has been detected with the following uncertainty table :") + CR + CR +
                 found.name + CR + CR + QStringLiteral("The auto-calculate index number (") +
                 QString::number(line) + QStringLiteral(") and uncertainties database line index number (") +
                 index + QStringLiteral(") do not match -") + CR +
                 QStringLiteral("the uncertainties table may have missing / deleted lines.") + CR + CR +
                 QStringLiteral(
                     "Auto uncertainties calculation will not be performed - please check uncertainties "
                     "table."));
        return std::nullopt;
    }
    found.unit = standardUnit(found.fields);
    const QString labPct = text(found.fields.LAB_PCT), labZero = text(found.fields.LAB_ZERO);
    const QString refPct = text(found.fields.REF_PCT), refZero = text(found.fields.REF_ZERO);
    b.lineText = found.name + CR + QStringLiteral("Calibration = ") + labPct + QStringLiteral("%") +
                 (labZero.isEmpty() ? QString() : QStringLiteral(" \u00b1 ") + labZero) + CR +
                 QStringLiteral("Stability = ") + refPct + QStringLiteral("%") +
                 (refZero.isEmpty() ? QString() : QStringLiteral(" \u00b1 ") + refZero);
    return found;
}

// The standard's own template comes first, unless it is blank or AUTO, then the one named by the
// test, then the one TemplateNameForTest derives. A template that cannot be found is noted as an
// error but does not stop the budget: the result is nullptr, and the four fixed rows are
// calculated without template rows.
const std::vector<UncertaintySource>*
UncertaintyCalculator::chooseTemplate(const TestInformation& test,
                                      const std::optional<QString>& standardTemplate, Budget& b) {
    if (standardTemplate && !standardTemplate->trimmed().isEmpty() &&
        *standardTemplate != QLatin1String("AUTO"))
        b.templateName = *standardTemplate;
    else if (!text(test.LabProcUncert).trimmed().isEmpty())
        b.templateName = text(test.LabProcUncert).trimmed();
    else
        b.templateName = TemplateNameForTest(test);
    const std::vector<UncertaintySource>* templ = nullptr;
    if (!b.templateName.isEmpty()) {
        templ = templateRows(b.templateName);
        if (templ) {
            b.caption = QStringLiteral("M3003 Uncertainties Calculation Using '") + b.templateName +
                        QStringLiteral("' Uncertainty Template");
        } else {
            const QString missing = QStringLiteral("Could not find Uncertainty Template '") + b.templateName +
                                    QStringLiteral("'");
            warn(QStringLiteral("Uncertainty Template Not Found"), missing, MsgIcon::Information);
            b.errors += QString(CR) + CR + QStringLiteral("> ") + missing;
        }
    }
    if (b.caption.isEmpty())
        b.caption = QStringLiteral("M3003 Uncertainty Calculation");
    return templ;
}

// The first four template rows belong to the fixed rows by position, whatever their descriptions
// say: imported, stability, resolution, noise. Their Ci is all that is taken from them. Reordering
// these rows in a template therefore changes the budget, and addTemplateLines has to start at the
// fifth.
UncertaintyCalculator::FixedSensitivities
UncertaintyCalculator::fixedSensitivities(const std::vector<UncertaintySource>* templ, Budget& b) {
    b.fixed[0].source = QStringLiteral("Imported Uncertainty");
    b.fixed[1].source = QStringLiteral("Stability of Reference");
    b.fixed[2].source = QStringLiteral("Resolution");
    b.fixed[3].source = QStringLiteral("Noise / Flicker");
    FixedSensitivities s;
    for (int i = 0; i < 4; ++i) {
        b.fixed[i].ci = QStringLiteral("1.0");
        if (!templ || static_cast<size_t>(i) >= templ->size())
            continue;
        b.fixed[i].ci = ciOf((*templ)[i]);
        s.ci[i] = number(b.fixed[i].ci);
        const QString where =
            budgetTemplateField(b.templateName, i + 1, b.fixed[i].source, "Ci", b.fixed[i].ci);
        if (!std::isfinite(s.ci[i])) {
            const auto [n, what] = nonFiniteError(s.ci[i]);
            refuse(b, n, what + QStringLiteral(" in ") + where);
            // A zero is refused for the first two rows alone. Resolution and noise are multiplied
            // by their sensitivity and not divided by it, so there a zero just removes the
            // contribution.
            s.refused[i] = true;
        } else if (s.ci[i] == 0 && i < 2) {
            // The percentage terms are read at the reading divided by the sensitivity.
            refuse(b, 11, QStringLiteral("Division by zero in ") + where);
            s.refused[i] = true;
        }
    }
    return s;
}

// Takes a fixed row out of the budget when its uncertainty does not fit single precision, and
// names the likely source. The first listed table field that does not fit is blamed, and if they
// all fit, the row's Ci. Setting u to 0 matters most: left in place, the figure would make the
// whole combined sum infinite or not a number.
void UncertaintyCalculator::dropUnfitFixedRow(Budget& b, int i, const QString& lineName,
                                              std::initializer_list<std::pair<const char*, QString>> fields) {
    BudgetRow& row = b.fixed[i];
    if (fitsSingle(row.u))
        return;
    QString where;
    // Both readings of the text are tried because engValue takes the unit text into account: a
    // number that fits by itself may no longer fit once scaled.
    for (const auto& [field, value] : fields)
        if (!fitsSingle(engValue(value)) || !fitsSingle(number(value))) {
            where = QStringLiteral("uncertainty table %1, field %2 = \"%3\"")
                        .arg(lineName, QLatin1String(field), value);
            break;
        }
    if (where.isEmpty())
        where = budgetTemplateField(b.templateName, i + 1, row.source, "Ci", row.ci);
    const auto [n, what] = nonFiniteError(row.u);
    refuse(b, n, what + QStringLiteral(" in ") + where);
    row.u = 0;
    row.limit = row.ui = kDash;
    b.tips[i].clear();
}

// Turns the calibration figures of the standard's line into the first row, with a divisor of 2. At
// a reading of 10 with Ci 1, a LAB_% of 0.003 gives 0.0003, a zero part of 0.0004 raises the limit
// to 0.0005, and u is 0.00025. The limit is shown in the standard's unit and the uncertainty in
// the test's.
void UncertaintyCalculator::addImported(Budget& b, const StandardLine& line, float reading,
                                        const FixedSensitivities& s, PrefixRule& rule) {
    BudgetRow& row = b.fixed[0];
    row.divisor = QStringLiteral("2.0");
    row.distribution = QStringLiteral("Normal");
    const QString labPct = text(line.fields.LAB_PCT), labZero = text(line.fields.LAB_ZERO);
    const double pct = number(labPct), zero = number(labZero);
    // Dividing by the sensitivity here and multiplying by it for u cancels out for the percentage
    // part, so Ci effectively scales the zero part alone. A refused Ci can make this figure
    // infinite, which is why the refused flag is tested before it is used.
    const double calPct = reading != 0 && pct != 0 ? std::fabs(reading / s.ci[0] / 100 * pct) : 0;
    const double calZero = zero != 0 ? std::fabs(engValue(labZero)) : 0;
    QString tip;
    if (calPct != 0)
        tip = QStringLiteral("Calibration % Reading = ") + displayForm(calPct, calPct, line.unit, rule);
    if (calZero != 0)
        tip += QStringLiteral(" : Calibration Zero = ") + displayForm(calZero, calZero, line.unit, rule);
    b.tips[0] = tip;
    row.limit = row.ui = kDash;
    if (!s.refused[0] && (pct != 0 || zero != 0)) {
        // The squares are taken in single precision, where 1e20 squared is already infinite.
        // dropUnfitFixedRow at the end catches such a result.
        const float a = static_cast<float>(calPct), z = static_cast<float>(calZero);
        const double limit = std::sqrt(static_cast<double>(a * a + z * z));
        row.limit = orDash(limit, displayForm(limit, limit, line.unit, rule));
        row.u = limit * s.ci[0] / 2;
        row.ui = orDash(row.u, displayForm(row.u, row.u, b.unit, rule));
    }
    if (s.refused[0])
        b.tips[0].clear();
    dropUnfitFixedRow(b, 0, line.name, {{"LAB_%", labPct}, {"LAB_ZERO", labZero}});
}

// Turns the stability figures into the second row. The two parts are added, unlike those of the
// calibration, and divided by root 3: 0.0003 + 0.0004 = 0.0007 gives a u of about 0.000404.
void UncertaintyCalculator::addStability(Budget& b, const StandardLine& line, float reading,
                                         const FixedSensitivities& s, PrefixRule& rule) {
    BudgetRow& row = b.fixed[1];
    row.divisor = kRoot3;
    row.distribution = QStringLiteral("Rectangular");
    const QString refPct = text(line.fields.REF_PCT), refZero = text(line.fields.REF_ZERO);
    const double pct = number(refPct);
    const double stabPct = reading != 0 && pct != 0 ? std::fabs(reading / s.ci[1] / 100 * pct) : 0;
    const double stabZero = refZero.trimmed().isEmpty() ? 0 : engValue(refZero);
    row.limit = row.ui = kDash;
    if (!s.refused[1] && (stabPct != 0 || stabZero != 0)) {
        const double limit = std::fabs(stabPct) + stabZero;
        if (limit != 0) {
            // One prefix is chosen from the total and used for the limit and both parts in the
            // tip, so that the parts can be compared and added by eye.
            const Prefix p = rule.choose(limit);
            row.limit = displayForm(limit, p, line.unit);
            b.tips[1] =
                QStringLiteral("Stability % Reading = ") + displayForm(stabPct, p, line.unit) +
                (stabZero != 0 ? QStringLiteral(" : Stability Zero = ") + displayForm(stabZero, p, line.unit)
                               : QString());
        }
        row.u = limit * s.ci[1] / std::sqrt(3.0);
        if (row.u != 0)
            row.ui = displayForm(row.u, row.u, b.unit, rule);
    }
    dropUnfitFixedRow(b, 1, line.name, {{"REF_%", refPct}, {"REF_ZERO", refZero}});
}

// Takes one step of the last decimal place as the resolution. With 3 places and a unit part of mV
// that is 0.001 mV, or 1e-6 V, and u is 1e-6 / 1.73205, about 5.77e-7. The returned figure
// includes the sensitivity and feeds the noise list.
double UncertaintyCalculator::addResolution(Budget& b, const TestInformation& test,
                                            const FixedSensitivities& s, PrefixRule& rule) {
    BudgetRow& row = b.fixed[2];
    row.divisor = kRoot3;
    row.distribution = QStringLiteral("Rectangular");
    const QString part = unitPart(text(test.TEST_VALUE));
    // Read_DP replaces NUMBER_OF_DECIMAL_PLACES when it is above 0. The field name and text are
    // picked by the same test, so an error names the field that was really used.
    const double readDp = test.Read_DP ? number(*test.Read_DP) : 0;
    const QString dpField =
        readDp > 0 ? QStringLiteral("Read_DP") : QStringLiteral("NUMBER_OF_DECIMAL_PLACES");
    const QString dpText = readDp > 0 ? *test.Read_DP : text(test.NUMBER_OF_DECIMAL_PLACES);
    const auto places = common::text::checkedInteger<int>(
        readDp > 0 ? readDp : common::text::ReadStoredNumber(dpText).valueForCheck(), kDecimalPlaces);
    if (!places)
        refuseWhole(b.errors, budgetTestField(test, dpField, dpText), dpText, kDecimalPlaces);
    // Places outside the allowed range count as 0, which makes the resolution one whole unit of
    // the test value. The refusal above has told the user so.
    const int dp = places.value_or(0);
    const float r = std::pow(10.0f, static_cast<float>(-dp));
    double res = static_cast<double>(r) * engValue(QStringLiteral("1") + part);
    // Seven digits hide the tail of single precision: 0.001 held as a float would otherwise show
    // as 0.00100000004749745.
    b.tips[2] = QStringLiteral("Resolution = ") + QString::number(static_cast<double>(r), 'g', 7);
    const QString resUnit = part.isEmpty() ? QString() : mapUnit(part.back());
    // The limit is shown before the sensitivity is applied. After the next step res is the scaled
    // figure, which decides the prefix of the shown uncertainty and is returned.
    row.limit = orDash(res, displayForm(res, res, resUnit, rule));
    res *= s.refused[2] ? 0 : s.ci[2];
    row.u = res / std::sqrt(3.0);
    row.ui = orDash(res, displayForm(row.u, res, b.unit, rule));
    // The row's name and sensitivity say where a figure that cannot be used comes from.
    dropUnfitFixedRow(b, 2, QString(), {});
    // The noise list is built from this figure, so one that is infinite or not a number is passed
    // on as 0.
    return std::isfinite(res) ? res : 0;
}

// Calculates the template rows after the four fixed ones and returns the sum of their squared
// uncertainties, which combine uses as its starting value.
double UncertaintyCalculator::addTemplateLines(Budget& b, const std::vector<UncertaintySource>& templ,
                                               double nominal, PrefixRule& rule) {
    double sum = 0;
    int k = 0;
    for (size_t i = 4; i < templ.size(); ++i) {
        const UncertaintySource& src = templ[i];
        // Rows without a description are skipped before counting, so gaps in a template do not use
        // up the fifteen places.
        if (text(src.Description).isEmpty())
            continue;
        // From the sixteenth described row on, a row brings up a box and stays out of both the
        // list and the sum.
        if (++k > 15) {
            warn(QStringLiteral("Uncertainty Calculation Error"),
                 QStringLiteral("The following error occurred while calculating the uncertainty value : ") +
                     CR + CR + QStringLiteral("Error 9 : Subscript out of range") + CR + CR +
                     QStringLiteral("Click OK to Continue."));
            continue;
        }
        // The row number is the position in the template counted from 1, blank rows included, so
        // that an error message points at the row as the template holds it.
        BudgetRow row = templateLine(b, src, static_cast<int>(i) + 1, nominal, rule);
        const float u = static_cast<float>(row.u);
        sum += static_cast<double>(u * u);
        b.rows.push_back(std::move(row));
    }
    return sum;
}

// Calculates one template row as limit times sensitivity over divisor: a limit of 0.002 with a Ci
// of 0.5 and a divisor of 2 gives 0.0005. A figure that does not fit single precision turns the
// whole row into dashes with a u of 0, so the sum stays usable.
BudgetRow UncertaintyCalculator::templateLine(Budget& b, const UncertaintySource& src, int rowNumber,
                                              double nominal, PrefixRule& rule) {
    BudgetRow row;
    row.source = text(src.Description);
    const QString value = text(src.Value);
    row.ci = ciOf(src);
    // Source and sensitivity must be set before this call, because a row that refers to another
    // standard reads them from the row. The call fills in the shown limit.
    double limit = templateLineLimit(b, row, value, nominal, rule);
    const Divisor d = divisorOf(text(src.Divisor));
    row.divisor = d.shown;
    row.distribution = d.distribution;
    const double sensitivity = number(row.ci);
    const double figures[] = {limit, sensitivity, d.value};
    const char* fields[] = {"Value", "Ci", "Divisor"};
    const QString texts[] = {value, row.ci, d.shown};
    bool usable = true;
    // The three arrays run in parallel, and the loop ends at the first figure that does not fit,
    // so a bad row brings up one box here, not three.
    for (int f = 0; f < 3 && usable; ++f) {
        if (fitsSingle(figures[f]))
            continue;
        const auto [n, what] = nonFiniteError(figures[f]);
        refuse(b, n,
               what + QStringLiteral(" in ") +
                   budgetTemplateField(b.templateName, rowNumber, row.source, fields[f], texts[f]));
        usable = false;
    }
    limit = usable ? limit * sensitivity : 0;
    // A divisor of 0 gives an uncertainty of 0 without an error, which also avoids the division.
    row.u = usable && d.value != 0 ? limit / d.value : 0;
    // Figures that fit one by one can still give a result that does not: 1e30 times a Ci of 1e10
    // over 1 is 1e40.
    if (usable && !fitsSingle(row.u)) {
        const auto [n, what] = nonFiniteError(row.u);
        refuse(b, n,
               what + QStringLiteral(" in ") +
                   budgetTemplateField(b.templateName, rowNumber, row.source, "Value", value));
        limit = row.u = 0;
        usable = false;
    }
    if (!usable)
        row.limit = kDash;
    row.ui = usable ? displayForm(row.u, limit, b.unit, rule) : kDash;
    return row;
}

// Reads the Value text of a template row in one of three forms: a share of the nominal marked
// *NOM, a reference to another standard marked EI or ES, or a plain figure. The order of the tests
// matters, since a text containing *NOM is taken as the first form whatever else it holds.
double UncertaintyCalculator::templateLineLimit(Budget& b, BudgetRow& row, const QString& value,
                                                double nominal, PrefixRule& rule) {
    if (value.contains(QLatin1String("*NOM"))) {
        double limit = 0;
        // At a nominal of 10, "5ppm*NOM" gives 5 * 10 / 1e6 = 0.00005, and "0.01%*NOM" gives 0.01
        // * 10 / 100 = 0.001.
        if (value.contains(QLatin1String("ppm")))
            limit = number(value.left(value.indexOf(QLatin1String("ppm")))) * nominal / 1e6;
        else if (value.contains(QLatin1Char('%')))
            limit = number(value.left(value.indexOf(QLatin1Char('%')))) * nominal / 100;
        else
            limit = number(value.left(value.indexOf(QLatin1String("*NOM"))));
        row.limit = displayForm(limit, limit, b.unit, rule);
        return limit;
    }
    if (value.contains(QLatin1String("EI")) || value.contains(QLatin1String("ES")))
        return referenceLimit(b, row, value, nominal, rule);
    // A plain figure is shown as it was typed, while engValue gives the number to calculate with.
    row.limit = value.trimmed();
    return engValue(value);
}

double UncertaintyCalculator::referenceLimit(Budget& b, BudgetRow& row, const QString& value, double nominal,
                                             PrefixRule& rule) {
    const int mode = value.contains(QLatin1String("EI")) ? 1 : 2;
    const QString ref = value.mid(2);
    const qsizetype dash = ref.indexOf(QLatin1Char('-'));
    const QString slotText = dash < 0 ? ref : ref.left(dash);
    const auto slotNumber = common::text::checkedInteger<int>(
        common::text::ReadStoredNumber(slotText).valueForCheck(), kStandardSlots);
    if (!slotNumber)
        refuseWhole(
            b.errors,
            QStringLiteral("template '%1' (%2), field Value = \"%3\"").arg(b.templateName, row.source, value),
            slotText, kStandardSlots);
    const int refSlot = slotNumber.value_or(0);
    const QString rangeLine = dash < 0 ? QStringLiteral("1") : ref.mid(dash + 1);
    const auto other = LookupTraceableInstrument(refSlot);
    std::optional<double> found;
    if (other && !other->description.isEmpty())
        found = StandardLineUncertainty(other->description, row.ci, mode, rangeLine, nominal);
    else
        warn(QStringLiteral("Reference Not Found"),
             QStringLiteral("No uncertainties found for reference ") + value + CR +
                 QStringLiteral("on uncertainty range line ") + rangeLine,
             MsgIcon::Information);
    // A reference that was not found counts as 0, and the missing mark keeps that visible:
    // breakdownText lists such a row although it adds nothing. The box has been shown by now, so
    // just the error text is extended.
    if (!found) {
        row.missing = true;
        b.errors += QString(CR) + CR + QStringLiteral("> No uncertainties found for reference ") + value +
                    QStringLiteral(" (") + row.source + QStringLiteral(") : counted as 0");
    }
    const double limit = found.value_or(0);
    const QString otherValue = other ? other->value.trimmed() : QString();
    // The limit belongs to the other standard, so its unit comes from the last character of that
    // standard's own value. The test's unit serves when the value is blank.
    const QString refUnit = otherValue.isEmpty() ? b.unit : mapUnit(otherValue.back());
    row.limit = displayForm(limit, limit, refUnit, rule);
    return limit;
}

// Fills the list of noise values to choose from and turns the given noise into the fourth row. The
// list holds one to five times the resolution, written with a single prefix.
void UncertaintyCalculator::addNoise(Budget& b, const QString& noise, double resolution,
                                     const FixedSensitivities& s, PrefixRule& rule) {
    BudgetRow& row = b.fixed[3];
    row.divisor = kRoot3;
    row.distribution = QStringLiteral("Rectangular");
    const QString& unit = b.unit;
    const Prefix p = rule.choose(resolution);
    for (int m = 1; m <= 5; ++m)
        b.noiseEntries << displayForm(m * resolution, p, unit);
    row.limit = noise;
    const QString n = noise.trimmed();
    // Noise counts only if its last character is that of the test's unit: for a test in V, "5uV"
    // is used while "5" or "5uA" leaves the row without an uncertainty. The text stays visible as
    // the limit in both cases.
    if (n.isEmpty() || unit.isEmpty() || n.back() != unit.back()) {
        row.ui.clear();
        return;
    }
    const double before = engValue(n);
    const double scaled = before * (s.refused[3] ? 0 : s.ci[3]);
    row.u = scaled / std::sqrt(3.0);
    // The prefix follows the noise as entered, so the uncertainty appears in the same scale: 5 uV
    // gives about 2.89 uV.
    row.ui = displayForm(row.u, before, unit, rule);
    if (!fitsSingle(row.u)) {
        const auto [code, what] = nonFiniteError(row.u);
        refuse(b, code, what + QStringLiteral(" in the noise / flicker value \"") + n + QStringLiteral("\""));
        row.u = 0;
        row.ui = kDash;
    }
}

// Adds the squares of the four fixed rows to the template's sum, takes the root and doubles it for
// the expanded uncertainty. Rows of 0.0003 and 0.0004 give 0.0005 combined and 0.001 expanded.
// hasResult is set at the very end, so a budget refused here is not marked as having one.
void UncertaintyCalculator::combine(Budget& b, double templateSum, PrefixRule& rule) {
    double sum = templateSum;
    for (const BudgetRow& row : b.fixed) {
        const float u = static_cast<float>(row.u);
        sum += static_cast<double>(u * u);
    }
    // The sum is narrowed to single precision before the root. One beyond that range becomes
    // infinite and is caught by the check below.
    const float s = static_cast<float>(sum);
    b.combined = static_cast<double>(std::sqrt(s));
    b.expanded = 2 * b.combined;
    if (!std::isfinite(b.expanded)) {
        // Contributions each finite whose squares overflow: no uncertainty is better than a
        // wrong one on a certificate.
        const auto [n, what] = nonFiniteError(b.expanded);
        refuse(b, n,
               what + QStringLiteral(" in the combined uncertainty of template '") + b.templateName +
                   QStringLiteral("': no uncertainty is given for this test"));
        b.combined = b.expanded = 0;
        b.caption += QStringLiteral(" - Errors Encountered");
        return;
    }
    b.combinedText = displayForm(b.combined, b.combined, b.unit, rule);
    b.expandedText = FormatUncertainty(displayForm(b.expanded, b.expanded, b.unit, rule));
    b.resultText = b.expandedText;
    b.hasResult = true;
    // The caption is extended last because formatting and the earlier steps are done by then, and
    // b.errors holds whatever was refused on the way.
    if (!b.errors.isEmpty())
        b.caption += QStringLiteral(" - Errors Encountered");
}

// Prepares the noise choices for a test without calculating a budget. It works out the resolution
// in the same way as addResolution, but from NUMBER_OF_DECIMAL_PLACES alone and without a
// sensitivity, and it shows no boxes.
UncertaintyCalculator::NoiseList UncertaintyCalculator::FillNoiseCombo(const TestInformation& test) const {
    NoiseList out;
    const QString testValue = text(test.TEST_VALUE);
    // What is wanted is the unit text to put behind a "1". A trailing 4 is the four-wire mark and
    // not part of the unit, so "k4" becomes "k".
    QString part = testValue;
    if (!part.isEmpty() && !part.back().isDigit())
        part = unitPart(testValue);
    else if (part.endsWith(QLatin1Char('4')))
        part.chop(1);
    // A number of places outside its range counts as 0 (the budget of the test says so).
    const int dp =
        common::text::checkedInteger<int>(number(text(test.NUMBER_OF_DECIMAL_PLACES)), kDecimalPlaces)
            .value_or(0);
    const float r = std::pow(10.0f, static_cast<float>(-dp));
    const double res = static_cast<double>(r) * engValue(QStringLiteral("1") + part);
    PrefixRule rule;
    // The prefix is chosen once, from the resolution, and shared by the entries and the
    // preselected value, so that the list reads in one scale.
    Prefix p = rule.choose(res);
    // Below 1e-18 the chosen prefix is dropped for a default one.
    if (static_cast<float>(res) < 1e-18f)
        p = Prefix{};
    const QString unit = testUnit(testValue);
    out.entries << QStringLiteral("0.0") + p.letter + unit;
    for (int m = 1; m <= 5; ++m)
        out.entries << displayForm(m * res, p, unit);
    // The file is optional, and without it nothing is preselected. Its first comma-separated field
    // is a multiple of the resolution: a 2 at a resolution of 1e-6 preselects 2e-6. Zero or less
    // preselects nothing.
    const auto autoUnc =
        common::files::readAll(common::files::join(folders_.dataPath, QStringLiteral("AutoUnc.dat")));
    if (autoUnc) {
        const double times = number(QString::fromLatin1(autoUnc->trimmed()).section(QLatin1Char(','), 0, 0));
        if (times > 0) {
            QString t = displayForm(times * res, p, unit);
            // This applies when no prefix or unit follows the number, so "2.0" becomes "2" while
            // "2.0 mV" is left as it is.
            if (t.size() > 2 && t.endsWith(QLatin1String(".0")))
                t.chop(2);
            out.selected = t;
        }
    }
    return out;
}

// Writes the budget out as text, row by row with the squares, then their sum and its root. The sum
// is formed again in double precision from the rows listed, whereas combine works in single
// precision, so the last digits may differ from the combined figure.
QString breakdownText(const Budget& budget) {
    const QString unit = budget.unit;
    QString out;
    double sumsq = 0;
    const auto add = [&](const QString& label, const BudgetRow& row) {
        const double sq = row.u * row.u;
        sumsq += sq;
        out += label + row.ui + QStringLiteral(" [") + QString::number(sq, 'g', 6) + QStringLiteral(" ") +
               unit + QStringLiteral("\u00b2]");
        if (row.missing)
            out += QStringLiteral(" - not found, counted as 0");
        out += CR;
    };
    // The labels go with the fixed rows by position and must keep the order set in
    // fixedSensitivities.
    const char* labels[] = {"Imported      : ", "Stability     : ", "Resolution    : ", "Noise/Flicker : "};
    for (int i = 0; i < 4; ++i)
        add(QString::fromLatin1(labels[i]), budget.fixed[i]);
    out += CR;
    // Template rows with an uncertainty of 0 are left out to keep the text short, except those
    // whose reference was not found, which the reader has to know about.
    for (const BudgetRow& row : budget.rows)
        if (row.u > 0 || row.missing)
            add(row.source + QStringLiteral(" : "), row);
    out += CR + QStringLiteral("SUMSQ = ") + QString::number(sumsq, 'g', 6) + QStringLiteral(" ") + unit +
           QStringLiteral("\u00b2") + CR + CR + QStringLiteral("SQRT = ") +
           QString::number(std::sqrt(sumsq), 'g', 6) + QStringLiteral(" ") + unit;
    return out;
}

} // namespace runval::uncertainty
