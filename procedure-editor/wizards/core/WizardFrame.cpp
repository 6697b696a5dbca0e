#include "procedure-editor/wizards/core/WizardFrame.h"

#include "common/helpers/SharedHelpers.h"
#include "common/repositories/StandardUncertRepository.h"
#include "common/schema/UncertaintySelection.h"
#include "common/text/EngValue.h"
#include "common/text/FieldText.h"
#include "common/text/NumberReading.h"

#include <QDate>

namespace stenrow::wizards {

namespace {

constexpr QChar kLineEnd = u'\r';
// The file-error number a failed build is shown under: the file cannot be opened or written.
constexpr int kBuildFileError = 3051;

// The header entries' limits: the registry row holds no more.
constexpr int kManufacturerWidth = 20;
constexpr int kModelWidth = 10;
constexpr int kVersionWidth = 10;

// Records beyond two per counted test that a build is given room for: the page break, the
// closing record and a page's section titles.
constexpr size_t kReservedExtraRecords = 16;

QString appendingText(const WizardSlots& row, const WizardTexts& texts, const QString& targetFile) {
    const QString english = row.appendingLabel.english + targetFile + QStringLiteral("...");
    if (row.appendingLabel.key.isEmpty() || !texts.translated({row.appendingLabel.key.toUtf8().constData()}))
        return english;
    const QString key = texts.text(row.appendingLabel);
    switch (row.appendingForm) {
    case AppendingForm::English:
        return english;
    case AppendingForm::KeyAlone:
        return key;
    case AppendingForm::KeyWithFile:
        return key + targetFile + QStringLiteral("...");
    case AppendingForm::KeySpaceFile:
        return key + QLatin1Char(' ') + targetFile + QStringLiteral("...");
    }
    return english;
}

} // namespace

QStringList headerValidation(const WizardSlots& row, const WizardEntries& entries, const WizardTexts& texts) {
    QStringList lines;
    const QString values[] = {entries.manufacturer.trimmed(), entries.model.trimmed(),
                              entries.version.trimmed()};
    for (int i = 0; i < 3; ++i)
        if (values[i].isEmpty())
            lines << validationLine(texts.text(row.headerLines[static_cast<size_t>(i)]));
    // Longer entries would be refused by the registry row once the procedure exists.
    const QString marker =
        row.headerLines[0].english.startsWith(QLatin1String("> ")) ? QStringLiteral("> ") : QString();
    const struct {
        int width;
        const char* what;
    } limits[] = {{kManufacturerWidth, "manufacturer name"},
                  {kModelWidth, "model number"},
                  {kVersionWidth, "version number"}};
    for (int i = 0; i < 3; ++i)
        if (values[i].size() > limits[i].width)
            lines << validationLine(marker + QStringLiteral("The %1 must be %2 characters or fewer.")
                                                 .arg(QString::fromUtf8(limits[i].what))
                                                 .arg(limits[i].width));
    // The rule every writer of the procedure's names follows, before anything is written.
    const auto what = [&](int i) { return QString::fromUtf8(limits[i].what); };
    for (const QString& refusal :
         common::text::nameRefusals({{what(0), values[0]}, {what(1), values[1]}, {what(2), values[2]}},
                                    common::text::NameSource::Typed))
        lines << validationLine(marker + refusal);
    return lines;
}

QString uncertStateFor(StenrowContext& ctx, const QStringList& descriptions) {
    common::schema::StatementLines lines{};
    const QString folder = ctx.Paths.StandardUncertsFolder();
    common::repositories::StandardUncertRepository statements(*ctx.Databases, folder);
    for (int i = 0; i < descriptions.size() && i < common::schema::kStatementSlots; ++i) {
        const QString code = folder.isEmpty() ? QString() : statements.LookupUncertLine(descriptions[i]);
        const std::optional<int> lineNo = common::text::StoredWholeNumber<int>(code);
        lines[static_cast<size_t>(i)] = lineNo ? QString::number(*lineNo) : QString();
    }
    return common::schema::encodeUncertState(lines);
}

QString newProcedureText(const BuildResult& build) {
    return QStringLiteral("New procedure : '%1.mdb'.").arg(build.procName);
}

WizardBuildOutcome RunWizardBuild(StenrowContext& ctx, WizardPage& page, WizardView& view,
                                  const BuildOptions& options) {
    const WizardSlots& row = page.pageSlots();
    const WizardTexts texts = WizardTexts::load(ctx, row.languageTable);
    const WizardEntries& entries = page.entries;
    common::DialogService& dialogs = *ctx.dialogs;
    WizardBuildOutcome out;

    // 1. The page checked; nothing is written while a line shows.
    QStringList lines;
    if (!entries.append) {
        lines = headerValidation(row, entries, texts);
        if (!lines.isEmpty() && row.blankLineAfterHeaderLines)
            lines << QString(kLineEnd);
    }
    const QStringList own = page.unreadBoxes + page.validate(texts);
    lines += own;
    if (own.isEmpty() && row.counted && page.countTests() < 1)
        lines << validationLine(QStringLiteral("Please select at least one test."));
    if (!lines.isEmpty()) {
        out.validation = lines;
        dialogs.show(texts.text(row.validationTitle), lines.join(QString()), common::MsgIcon::Exclamation);
        return out;
    }

    // 2. The target.
    std::optional<QString> target;
    if (entries.append) {
        target = view.ChooseAppendTarget();
        view.Repaint();
        if (!target) {
            dialogs.show(texts.text(row.noSelectionTitle), texts.text(row.noSelectionText),
                         common::MsgIcon::Information);
            out.end = BuildEnd::Cancelled;
            return out;
        }
        view.SetStatusText(appendingText(row, texts, target->toUpper() + QStringLiteral(".MDB")));
    } else {
        view.SetStatusText(texts.text(row.searchLabel));
        ctx.CurrentMode = Mode::Build;
    }

    // 3. The records: a page break in front of appended tests, the progress accounting,
    // the page's sections and the closing record.
    WizardRecords records(row.generalTest, row.counted);
    const int counted = row.counted ? page.countTests() : 0;
    // Each counted test may bring a title or a blank line with it; the room is only
    // reserved, and a page that writes more grows the list as usual.
    if (counted > 0)
        records.Reserve(2 * static_cast<size_t>(counted) + kReservedExtraRecords);
    if (entries.append)
        records.PageBreak();
    if (row.counted)
        records.SetUpProgress(counted);
    page.writeSections(records, texts);
    if (row.closingRecord)
        records.CreateTitleTest(texts.text(*row.closingRecord));
    for (const QString& message : page.writerMessages())
        dialogs.show(QString(), message, common::MsgIcon::None);

    BuildOptions build = options;
    build.progress.step = [&](BuildStep step) {
        if (!entries.append && step == BuildStep::Create)
            view.SetStatusText(texts.text(row.createLabel));
        if (!entries.append && step == BuildStep::Write)
            view.SetStatusText(texts.text(row.buildLabel));
        if (options.progress.step)
            options.progress.step(step);
    };
    build.progress.testWritten = [&](int written, int total) {
        if (const auto mark = records.markOf(static_cast<size_t>(written - 1)))
            view.SetProgress(*mark);
        if (options.progress.testWritten)
            options.progress.testWritten(written, total);
    };

    // 4. Everything written in one go; Retry runs the whole write again. A new procedure
    // takes the records over once, so that the write does not copy them.
    NewProcedure procedure;
    if (!entries.append) {
        auto& h = procedure.header;
        h.INSTRUMENT_DESCRIPTION = page.headerDescription(texts);
        h.MANUFACTURER = entries.manufacturer.trimmed();
        h.MODEL_NUMBER = entries.model.trimmed();
        h.VERSION_NUMBER = entries.version.trimmed();
        const QDate today = ctx.clock ? ctx.clock->now().date() : QDate::currentDate();
        h.IDENT_STORES_NUMBER = common::text::StoredDate(today);
        h.RESULT_OPT = QStringLiteral("3");
        page.addHeaderFields(h, texts);
        if (entries.useUncertainties)
            h.Uncert_State = uncertStateFor(ctx, page.uncertaintyLines());
        procedure.registry.description = page.kindText();
        procedure.tests = records.TakeRecords();
    }
    for (;;) {
        out.build = entries.append ? AppendToProcedure(ctx, *target, records.records(), build)
                                   : BuildNewProcedure(ctx, procedure, build);
        if (out.build.ok) {
            if (!out.build.notice.isEmpty())
                dialogs.show(QString(), out.build.notice, common::MsgIcon::Exclamation);
            break;
        }
        if (out.build.claimRefused) {
            dialogs.show(texts.text(row.noSelectionTitle), out.build.reason, common::MsgIcon::Exclamation);
        } else if (common::helpers::ShowEditorFileError(dialogs, kBuildFileError, out.build.reason) ==
                   common::helpers::FileErrorRetry) {
            continue;
        }
        view.SetStatusText(QString());
        view.SetProgress(0);
        out.end = BuildEnd::Failed;
        return out;
    }

    // 5. The end and the question.
    view.SetProgress(100);
    if (ctx.sounds)
        ctx.sounds->beep();
    if (row.finishedText)
        view.SetStatusText(texts.text(*row.finishedText));
    view.SetStatusText(QString());
    view.SetProgress(0);
    view.Repaint();
    const QString title = row.finalQuestionTitle ? texts.text(*row.finalQuestionTitle) : QString();
    // The status line has been cleared by now: the question names the new procedure, which
    // the user looks for next in the search.
    QString question = texts.text(row.finalQuestion);
    if (!entries.append)
        question = newProcedureText(out.build) + QString(2, kLineEnd) + question;
    if (dialogs.askYesNo(title, question)) {
        out.end = BuildEnd::KeepPage;
    } else {
        out.end = BuildEnd::ClosePage;
        view.ClosePage();
    }
    return out;
}

} // namespace stenrow::wizards
