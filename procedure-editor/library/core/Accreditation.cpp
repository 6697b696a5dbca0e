/*
 * Works out and writes the change of one procedure between standard and accredited. Control runs
 * from clearing pending files, through taking the procedure's claim and loading its model, to a
 * single write that carries the version, the statement codes and the test uncertainties together.
 * The questions and calculations all come before that write, so a cancelled version or a failed
 * load returns without it. The small functions in front hold the version and statement-line rules
 * and touch no files. Boxes go through one message object, which also records their texts in the
 * outcome handed back to the caller.
 */
#include "procedure-editor/library/core/Accreditation.h"

#include "common/repositories/ProcedureRepository.h"
#include "common/repositories/RegistryRepository.h"
#include "common/schema/Schema.h"
#include "common/schema/UncertaintySelection.h"
#include "common/text/CheckedNumbers.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "procedure-editor/library/core/PendingFiles.h"
#include "procedure-editor/library/core/ProcedureFiles.h"
#include "procedure-editor/library/core/SystemUncert.h"

#include <algorithm>
#include <set>

namespace stenrow {

namespace repos = common::repositories;
using repos::Text;

namespace {

const QString kConversionTitle = QStringLiteral("Procedure Conversion");
// The limit counts the "/N" as well, which leaves eight characters for the version in front of it.
constexpr int kMaxVersion = 10;
constexpr int kErrorFileMissing = 3024;
constexpr int kErrorFileAccess = 3051;

// Two numbers cover every repository error: a missing file has its own, and whatever else went
// wrong is reported as an access error.
int errorNumberOf(const repos::Error& e) {
    return e.fileMissing() ? kErrorFileMissing : kErrorFileAccess;
}

QString conversionProblem(const QString& description, int number) {
    return QStringLiteral("A problem occurred while converting the procedure  :\n\n") + description +
           QStringLiteral("\n\nError Code = ") + QString::number(number);
}

// Boxes of one conversion: a text already shown is not shown again.
class ConversionMessages {
public:
    ConversionMessages(StenrowContext& ctx, ConversionOutcome& outcome) : ctx_(ctx), outcome_(outcome) {}
    // Only the text is compared, not the title, so the same text under another title is also held
    // back. The text is recorded before the box opens, and the outcome's list serves as the memory
    // of what was shown.
    void show(const QString& title, const QString& text) {
        if (outcome_.messages.contains(text))
            return;
        outcome_.messages << text;
        ctx_.dialogs->show(title, text, common::MsgIcon::Exclamation);
    }
    void problem(const repos::Error& e) {
        show(kConversionTitle, conversionProblem(e.message, errorNumberOf(e)));
    }

private:
    StenrowContext& ctx_;
    ConversionOutcome& outcome_;
};

// The manual version of a version too long for its "/N"; nullopt when cancelled.
std::optional<QString> askManualVersion(StenrowContext& ctx, const QString& proposed) {
    QString reason;
    QString typed = proposed;
    // Asks again until the text passes manualVersionProblem() or the dialog is cancelled. The
    // rejected text comes back as the default and the reason is put above the prompt, so the user
    // can correct the entry instead of typing it anew.
    for (;;) {
        common::InputRequest request;
        request.title = QStringLiteral("Please Manually Enter a Version Number");
        request.prompt =
            QStringLiteral("Please enter a manual version number (could not determine, as "
                           "version is >10 characters).\n\nPlease ensure version ends with '/N'");
        if (!reason.isEmpty())
            request.prompt = reason + QStringLiteral("\n\n") + request.prompt;
        request.defaultText = typed;
        const auto answer = ctx.dialogs->input(request);
        if (!answer)
            return std::nullopt;
        typed = answer->trimmed();
        reason = manualVersionProblem(typed);
        if (reason.isEmpty())
            return typed;
    }
}

// Null and blank both come out as an empty string, so the comparisons of type and function below
// need no separate Null case.
QString field(const Text& t) {
    return t.value_or(QString()).trimmed();
}

} // namespace

QString accreditedVersion(const Text& version) {
    if (!version)
        return QStringLiteral("1.00/N");
    if (version->contains(QLatin1String("/N")))
        return *version;
    // "1.00.123" has eight characters and becomes "1.00.123/N", exactly ten, which is kept.
    // "1.00.1234" would come to eleven, so the empty string tells the caller to ask the user.
    const QString proposed = *version + QStringLiteral("/N");
    return proposed.size() > kMaxVersion ? QString() : proposed;
}

Text standardVersion(const Text& version) {
    if (version && version->contains(QLatin1String("/N")))
        return version->chopped(std::min<qsizetype>(2, version->size()));
    // A Null version stays Null and one without "/N" passes unchanged, so converting an already
    // standard procedure does not alter its version.
    return version;
}

QString manualVersionProblem(const QString& version) {
    if (version.size() > kMaxVersion)
        return QStringLiteral("The version \"%1\" is longer than %2 characters.")
            .arg(version)
            .arg(kMaxVersion);
    if (!version.endsWith(QLatin1String("/N")))
        return QStringLiteral("The version \"%1\" does not end with '/N'.").arg(version);
    return {};
}

int statementLineOf(const QString& type, const QString& function) {
    // A function that does not read as a whole number marks no line, the same result as a number
    // outside the ranges below.
    const std::optional<int> code = common::text::StoredWholeNumber<int>(function);
    if (!code)
        return -1;
    const int f = *code;
    if (type == QLatin1String("1")) {
        if (f == 1)
            return 7;
        if (f == 2)
            return 8;
        return f >= 3 && f <= 5 ? 9 : -1;
    }
    if (type == QLatin1String("2") || type == QLatin1String("3")) {
        if (f >= 1 && f <= 7)
            return f - 1;
        return f == 8 ? 9 : -1;
    }
    return -1;
}

QString standardCustomUncert(const std::vector<int>& markedLines) {
    // The set removes duplicates and sorts: marks 9, 0, 9 are visited as 0, then 9. Lines without
    // a code are passed over, and no further code is added once the slots are full.
    const std::set<int> lines(markedLines.begin(), markedLines.end());
    QString code;
    for (const int line : lines)
        if (const auto c = common::schema::customUncertCode(line);
            c && code.size() < common::schema::kStatementSlots)
            code += *c;
    return code.leftJustified(common::schema::kStatementSlots, QLatin1Char('-'));
}

ConversionOutcome ConvertAccreditation(StenrowContext& ctx, const QString& procName,
                                       AccreditationDirection direction) {
    ConversionOutcome outcome;
    ConversionMessages messages(ctx, outcome);
    const bool toAccredited = direction == AccreditationDirection::ToAccredited;

    // What killed writers left (a conversion's journals among them) is taken back first.
    FinishPendingFiles(ctx.ProcPath());
    // The claim is a local of this function, so it spans the load, any question to the user and
    // the write. Taking it before the load keeps the model from being read while another holder
    // may still be changing the procedure.
    const auto claim = ProcedureClaim::tryTake(ctx.ProcPath(), procName);
    if (!claim) {
        // The name is "proc" followed by the number, so skipping four characters turns "proc12"
        // into "12" for the box.
        const QString number = procName.mid(4).trimmed();
        outcome.kind =
            claim.heldElsewhere() ? ConversionOutcome::Kind::InUse : ConversionOutcome::Kind::Unwritable;
        messages.show(kConversionTitle,
                      claimRefusalText(claim.refusal(),
                                       QStringLiteral("Procedure %1 is open in another window or program, so "
                                                      "it has not been converted.\n\nClose it there and "
                                                      "convert it again.")
                                           .arg(number),
                                       QStringLiteral("Procedure %1 has not been converted").arg(number),
                                       QStringLiteral("\n\n")));
        return outcome;
    }

    repos::ProcedureRepository procedures(*ctx.Databases, ctx.ProcPath(),
                                          common::db::Database::Mode::ReadWrite);
    auto model = procedures.load(procName);
    if (!model) {
        outcome.kind = ConversionOutcome::Kind::Failed;
        messages.problem(model.error());
        return outcome;
    }
    // The header row is optional and is dereferenced just below, so this test has to come first.
    // No box is shown here; only the outcome's kind tells the caller.
    if (!model->INSTRUMENT_INFORMATION) {
        outcome.kind = ConversionOutcome::Kind::NoHeader;
        return outcome;
    }
    const repos::InstrumentInformation& header = *model->INSTRUMENT_INFORMATION;

    Text version = header.VERSION_NUMBER;
    if (toAccredited) {
        QString accredited = accreditedVersion(version);
        if (accredited.isEmpty()) {
            // Dereferencing the version is sound here: accreditedVersion() gives "1.00/N" for a
            // Null one, so an empty result means there was a text and it was too long. That
            // overlong text with "/N" is what the user gets to shorten.
            const auto typed = askManualVersion(ctx, *version + QStringLiteral("/N"));
            if (!typed) {
                outcome.kind = ConversionOutcome::Kind::Cancelled;
                return outcome;
            }
            accredited = *typed;
        }
        version = accredited;
    } else {
        version = standardVersion(version);
    }

    std::vector<std::pair<int, Text>> uncertainties;
    std::vector<int> marked;
    std::set<int> calculationErrors; // one box per kind of failure, not one per test
    for (size_t i = 0; i < model->TEST_INFORMATION.size(); ++i) {
        const repos::TestInformation& test = model->TEST_INFORMATION[i];
        const QString type = field(test.TEST_TYPE);
        // Other test types have neither an uncertainty to convert nor a statement line, so they
        // are left out of both lists.
        if (type != QLatin1String("1") && type != QLatin1String("2") && type != QLatin1String("3"))
            continue;
        const QString function = field(test.TEST_FUNCTION);
        if (toAccredited) {
            QString value = test.TEST_VALUE.value_or(QString());
            // The tolerance comes from a different column by type: the percentage of reading for
            // type "1", the plus tolerance for types "2" and "3". Both texts are local copies, so
            // the loaded model stays as it was read.
            QString tolerance = (type == QLatin1String("1") ? test.PCT_READING : test.TOLERANCE_PLUS_VALUE)
                                    .value_or(QString());
            const SystemUncert u = CalcSystemUncert(value, tolerance, function, type, ctx.SysUncertTable, 0);
            if (!u.error.isEmpty() && calculationErrors.insert(u.errorNumber).second)
                messages.show(kSystemUncertErrorTitle, systemUncertErrorText(u));
            // An uncertainty not worked out is stored empty, not Null.
            // Stored with "." whatever the locale it was worked out in.
            uncertainties.emplace_back(static_cast<int>(i), u.text.isNull()
                                                                ? QStringLiteral("")
                                                                : common::text::StoredNumberText(u.text));
        } else if (test.UNCERTAINTIES) {
            // Going to standard clears the value to Null. Tests that are already Null are not
            // listed, as there is nothing to change in them. The index is the test's place in the
            // loaded model, so the model's order must not change before the write.
            uncertainties.emplace_back(static_cast<int>(i), std::nullopt);
        }
        if (const int line = statementLineOf(type, function); line >= 0)
            marked.push_back(line);
    }
    // An accredited procedure gets a dash in every slot; the marks gathered above count only on
    // the way to standard.
    const QString customUncert = toAccredited ? QString(common::schema::kStatementSlots, QLatin1Char('-'))
                                              : standardCustomUncert(marked);

    // The registry's row follows the header in the same commit, so that the search's choice of
    // standard or accredited procedures never disagrees with the procedure's own version; a
    // procedure without a row has nothing to follow.
    repos::RegistryFollow registryRow;
    // Going through a number gives plain digits: "proc12" becomes "12". A name whose rest does not
    // read as a number gives "0".
    registryRow.procedure =
        QString::number(common::text::StoredWholeNumber<qint64>(procName.mid(4)).value_or(0));
    const repos::Status written =
        procedures.writeAccreditation(procName, version, customUncert, uncertainties, &registryRow);
    if (!written) {
        outcome.kind = ConversionOutcome::Kind::Failed;
        messages.problem(written.error());
        return outcome;
    }
    outcome.version = version.value_or(QString());
    // A missing registry file is reported but does not undo the result: the procedure itself has
    // been written by now, so the outcome stays Converted.
    if (registryRow.registryMissing)
        messages.problem(repos::Error::from(
            common::db::DbError(common::db::DbError::Kind::Missing,
                                QStringLiteral("File not found: %1").arg(common::schema::kRegistryFile))));
    return outcome;
}

} // namespace stenrow
