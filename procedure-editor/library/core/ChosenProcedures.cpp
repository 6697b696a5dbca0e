/*
 * Carries out a click on Accept or Accept All in the procedure search: it confirms the choice,
 * then works through the chosen lines one by one. AcceptRun::run() reads the mode from the context
 * and passes the lines to one of three paths: edit, registry procedures or legacy data sets. Copy
 * and delete are called directly, while the other work goes through the operations interface
 * inside a retry loop. The result list is disabled at the start, and each path that keeps the
 * search open enables it again. The context's CurrentProc must name the procedure before its
 * operation is called.
 */
#include "procedure-editor/library/core/ChosenProcedures.h"

#include "common/helpers/SharedHelpers.h"
#include "common/services/ErrorPolicy.h"
#include "procedure-editor/library/core/LibraryOperations.h"
#include "procedure-editor/library/core/ProcedureSearch.h"
#include "procedure-editor/library/core/ProcedureUse.h"

#include <cmath>

namespace stenrow {

using common::MsgIcon;
using common::helpers::FileErrorRetry;
using common::helpers::FileErrorSkip;

namespace {

// Keeps the confirmation box to a readable height. The same limit is passed on for the list of
// units that use the procedures to be deleted.
constexpr int kListedLines = 17;
const QString kIndent(11, QLatin1Char(' '));

bool isLegacy(Mode mode) {
    return mode == Mode::FalConv || mode == Mode::DorConv || mode == Mode::HarnConv;
}

bool isExport(Mode mode) {
    return mode == Mode::Save || mode == Mode::GenWeb;
}

// The word the question and its caption use for a mode.
QString questionWord(Mode mode) {
    switch (mode) {
    case Mode::Save:
    case Mode::GenWeb:
        return QStringLiteral("EXPORT");
    case Mode::UConv:
        return QStringLiteral("Convert Standard to UKAS");
    case Mode::SConv:
        return QStringLiteral("Convert UKAS to Standard");
    default:
        return modeWord(mode);
    }
}

// The default branch answers for FalConv, so this must be asked only for a mode that isLegacy()
// accepts; another mode would be called "FALWICK" too.
QString legacyKind(Mode mode) {
    switch (mode) {
    case Mode::DorConv:
        return QStringLiteral("DORVANEX");
    case Mode::HarnConv:
        return QStringLiteral("OSCILLOSCOPE CAL");
    default:
        return QStringLiteral("FALWICK");
    }
}

// The manufacturer and model a line of the list shows: from its registry row, or from the
// columns of a legacy data-set line.
std::pair<QString, QString> makerAndModel(Mode mode, const ChosenLine& line) {
    if (line.row)
        return {line.row->MANUFACTURER.value_or(QString()).trimmed(),
                line.row->MODEL.value_or(QString()).trimmed()};
    // The flag for the FalConv column layout must match the one legacy() passes for the same line,
    // or the question would show other values than the conversion uses.
    const LegacyLine legacy = readLegacyLine(line.text, mode == Mode::FalConv);
    return {legacy.manufacturer, legacy.model};
}

QString statusText(Mode mode, const LanguageTable& lang) {
    switch (mode) {
    case Mode::Print:
        return lang.text(QStringLiteral("Printing Procs"), QStringLiteral("Printing Procedure(s)"));
    case Mode::Copy:
        return lang.text(QStringLiteral("Copying Procs"), QStringLiteral("Copying Procedure"));
    case Mode::Delete:
        return lang.text(QStringLiteral("Deleting Procs"), QStringLiteral("Deleting Procedure(s)"));
    case Mode::Save:
    case Mode::GenWeb:
        return lang.text(QStringLiteral("Exporting Procs"), QStringLiteral("Exporting Procedure(s)"));
    // Only the two accreditation modes arrive here, since the legacy path shows its own conversion
    // text instead of calling this.
    default:
        return QStringLiteral("Converting Procedure(s)");
    }
}

// The language's word for a mode in the question and its caption ("Print", "COPY", "Delete",
// "Export"); nullopt for the modes whose texts are English in every language.
std::optional<QString> spokenModeWord(Mode mode, const LanguageTable& lang) {
    switch (mode) {
    case Mode::Print:
        return lang.value(QStringLiteral("Print"));
    case Mode::Copy:
        return lang.value(QStringLiteral("COPY"));
    case Mode::Delete:
        return lang.value(QStringLiteral("Delete"));
    case Mode::Save:
    case Mode::GenWeb:
        return lang.value(QStringLiteral("Export"));
    default:
        return std::nullopt;
    }
}

// "<first> <mode word> <Selected Procedures | All Procedures>" in the language, when the row
// has every word.
std::optional<QString> spokenQuestion(Mode mode, bool all, const LanguageTable& lang, const QString& firstKey,
                                      const QString& joint) {
    const auto first = lang.value(firstKey);
    const auto word = spokenModeWord(mode, lang);
    const auto which =
        lang.value(all ? QStringLiteral("All Procedures") : QStringLiteral("Selected Procedures"));
    // One missing word drops the whole sentence, so the caller falls back to a complete English
    // text and never mixes two languages. The conversion modes have no mode word and therefore
    // always take the English text.
    if (!first || !word || !which)
        return std::nullopt;
    return *first + joint + *word + QLatin1Char(' ') + *which;
}

} // namespace

QString confirmationText(Mode mode, bool all, const std::vector<ChosenLine>& lines,
                         const LanguageTable& lang) {
    QString text;
    if (isLegacy(mode)) {
        if (all)
            text = QStringLiteral("Are you sure - CONVERT all listed %1 files?")
                       .arg(mode == Mode::HarnConv ? QStringLiteral("OSCILLOCOPE CAL") : legacyKind(mode));
        else
            text = mode == Mode::FalConv ? QStringLiteral("Are you sure - CONVERT all highlighted files?")
                                         : QStringLiteral("Are you sure - CONVERT all highlighted %1 files?")
                                               .arg(legacyKind(mode));
    } else if (const auto spoken =
                   spokenQuestion(mode, all, lang, QStringLiteral("Are You Sure"), QStringLiteral(" - "))) {
        text = *spoken;
    } else {
        text = QStringLiteral("Are you sure - ") + questionWord(mode) +
               (mode == Mode::UConv || mode == Mode::SConv
                    ? (all ? QStringLiteral(" all procedures?") : QStringLiteral(" procedure?"))
                    : (all ? QStringLiteral(" all procedures?") : QStringLiteral(" selected procedures?")));
    }
    text += QStringLiteral("\n\n");
    int count = 0;
    for (const ChosenLine& line : lines) {
        ++count;
        // Lines past the limit are left out of the text but still counted, because the closing
        // line needs the full number. With 20 selected lines the first 17 are listed and the
        // closing line says 20.
        if (count > (all ? kListedLines + 1 : kListedLines))
            continue;
        const auto [maker, model] = makerAndModel(mode, line);
        QString number = line.text.left(all ? 4 : 5);
        // The number is right-aligned in the list line, so its leading blanks go: "  12" becomes
        // "12" and every entry starts directly after the indent.
        while (number.startsWith(QLatin1Char(' ')))
            number.remove(0, 1);
        text += kIndent + number + QLatin1Char(' ') + fixedWidth(maker, 20) + QLatin1Char(' ') +
                fixedWidth(model, 10) + QLatin1Char('\n');
    }
    if (count > kListedLines) {
        const auto total = lang.value(QStringLiteral("Procedures in total"));
        text += QLatin1Char('\n') + kIndent + QStringLiteral(">>   ... ") + QString::number(count) +
                (total ? QLatin1Char(' ') + *total : QStringLiteral(" procedures in total."));
    }
    return text;
}

QString confirmationCaption(Mode mode, bool all, const LanguageTable& lang) {
    if (const auto spoken = spokenQuestion(mode, all, lang, QStringLiteral("Confirm"), QStringLiteral(" ")))
        return *spoken;
    // For highlighted FalConv lines the kind is left out, giving "Confirm CONVERT all highlighted
    // files"; DorConv gives "Confirm CONVERT all highlighted DORVANEX files". This matches the
    // wording of the question itself.
    if (isLegacy(mode))
        return QStringLiteral("Confirm CONVERT all ") +
               (all ? QStringLiteral("listed ") : QStringLiteral("highlighted ")) +
               (mode == Mode::FalConv && !all ? QString() : legacyKind(mode) + QLatin1Char(' ')) +
               QStringLiteral("files");
    if (mode == Mode::UConv || mode == Mode::SConv)
        return QStringLiteral("Confirm ") + questionWord(mode) +
               (all ? QStringLiteral(" all procedures") : QStringLiteral(" procedure"));
    return QStringLiteral("Confirm ") + questionWord(mode) +
           (all ? QStringLiteral(" all Procedures") : QStringLiteral(" Selected Procedures"));
}

// Splits the bar's 100 points over the lines. The lower bound of one avoids a division by zero
// when Accept All is used on an empty list. The step is a whole number of at least 1, while the
// exact share is kept apart for the running total.
ProgressSteps::ProgressSteps(int count) {
    const int n = std::max(count, 1);
    share_ = 100.0 / n;
    // Halves round to the even neighbour.
    increment_ = std::max(1, static_cast<int>(std::nearbyint(share_)));
    value_ = increment_;
    total_ = share_;
}

// Called once per line; gives a value only when the bar should move. Four lines have a share and
// step of 25: the calls give 25, 50, 75 and then nothing. With 200 lines the share is 0.5, so only
// every second call moves the bar, by 1.
std::optional<int> ProgressSteps::next() {
    total_ += share_;
    // The small tolerance absorbs rounding in the repeated sum: with 60 lines the fifth call
    // should reach exactly 10, and a total a hair below it must still count. Values from 99 up are
    // not given out, as the caller sets 100 itself at the end.
    if (total_ + 1e-9 >= value_ && value_ < 99) {
        const int shown = value_;
        value_ += increment_;
        return shown;
    }
    return std::nullopt;
}

AcceptRun::AcceptRun(StenrowContext& ctx, CreateView& main, ResultListView& list,
                     ChosenProcedureOperations& operations)
    : ctx_(ctx), main_(main), list_(list), operations_(operations) {
    // This reads the context's current mode, so the mode has to be set before the object is built,
    // or ResetExportFolder() called again after a change.
    ResetExportFolder();
}

void AcceptRun::ResetExportFolder() {
    ExportFolderPending = isExport(ctx_.CurrentMode);
}

AcceptEnd AcceptRun::run(const std::vector<ChosenLine>& lines, bool all) {
    // The mode is copied once and handed down, so the whole run keeps to it even if the context's
    // mode changes while a dialog or an operation is open.
    const Mode mode = ctx_.CurrentMode;
    list_.DisableResultList();
    operations_.AcceptStarts(ctx_, mode, all);
    // Asked only while the folder is still pending. Once it is known, an export takes the switch
    // below with the remembered folder, and there the result of procedures() decides whether the
    // search closes.
    if (isExport(mode) && ExportFolderPending) {
        ExportFolderChoice choice;
        common::guard(u"SELPROC LSFORM", [&] { choice = operations_.ChooseExportFolder(ctx_, mode); });
        if (!choice.outcome.ok()) {
            list_.EnableResultList();
            return AcceptEnd::KeepOpen;
        }
        ExportFolder = choice.folder;
        ExportFolderPending = false;
        // The export runs now, in this click; the window closes when it ends, whatever it did.
        procedures(mode, lines, all);
        return AcceptEnd::CloseSearch;
    }
    if (mode == Mode::Edit)
        return edit(lines);
    if (isLegacy(mode))
        return legacy(mode, lines, all);
    switch (mode) {
    case Mode::Print:
    case Mode::Copy:
    case Mode::Delete:
    case Mode::Save:
    case Mode::GenWeb:
    case Mode::UConv:
    case Mode::SConv:
        return procedures(mode, lines, all);
    // A mode without work for Accept must still enable the list that was disabled above, or the
    // window would stay open but unusable.
    default:
        list_.EnableResultList();
        return AcceptEnd::KeepOpen;
    }
}

// Two cases end in the box: the line has no registry row, or its row gives no valid number. The
// caller gets nullopt after the user has been told, so it needs no message of its own.
std::optional<int> chosenProcedureNumber(common::DialogService& dialogs, const ChosenLine& line) {
    if (line.row)
        if (const auto number = procedureNumber(*line.row))
            return number;
    dialogs.show(QStringLiteral("Reference file error"),
                 QStringLiteral("The line\n") + line.text.trimmed() +
                     QStringLiteral("\nnames no procedure number: its registry entry has an empty or "
                                    "invalid number."),
                 MsgIcon::Exclamation);
    return std::nullopt;
}

// False promises that the line has a row and that the row has a number. The callers rely on this
// when they dereference both without another test, so this check must stay in front of them.
bool AcceptRun::refuseWithoutNumber(const ChosenLine& line) {
    return !chosenProcedureNumber(*ctx_.dialogs, line);
}

AcceptEnd AcceptRun::edit(const std::vector<ChosenLine>& lines) {
    if (lines.empty()) {
        ctx_.dialogs->show(
            Language.text(QStringLiteral("SelectError"), QStringLiteral("Error - No Items Selected")),
            Language.text(QStringLiteral("Please Select"), QStringLiteral("Please select a procedure")),
            MsgIcon::Exclamation);
        list_.EnableResultList();
        return AcceptEnd::KeepOpen;
    }
    // Only the first chosen line is opened; further selected lines are ignored in this mode.
    const ChosenLine& line = lines.front();
    if (refuseWithoutNumber(line)) {
        list_.EnableResultList();
        return AcceptEnd::KeepOpen;
    }
    ctx_.CurrentProc = QStringLiteral("proc%1").arg(*procedureNumber(*line.row));
    main_.SetBusy(true);
    // The return of runOperation() is not enough here: it is also true when the user cancelled or
    // chose to skip a failure. This flag records whether the editor really opened, and a retry
    // sets it afresh.
    bool shown = false;
    const bool opened = runOperation(QStringLiteral("SELPROC SERRESACCBUT"), [&] {
        OperationOutcome outcome = operations_.EditHeader(ctx_, *line.row);
        shown = outcome.ok();
        return outcome;
    });
    main_.SetBusy(false);
    if (!opened || !shown) {
        list_.EnableResultList();
        return AcceptEnd::KeepOpen;
    }
    // The list stays disabled on purpose here, since the search remains behind the header editor.
    return AcceptEnd::BehindHeaderEditor;
}

// Runs one operation until it is settled. Done and Cancelled return true, as does a failure the
// user skips, so a batch moves on to its next line. Retry repeats the whole operation, which must
// therefore bear being started again. Any other answer returns false and ends the run.
bool AcceptRun::runOperation(const QString& step, const std::function<OperationOutcome()>& operation) {
    for (;;) {
        OperationOutcome outcome;
        common::guard(
            step, [&] { outcome = operation(); },
            [&](const common::CaughtError& error) { outcome = OperationOutcome::failed(error.text()); });
        switch (outcome.kind) {
        case OperationOutcome::Kind::Done:
        case OperationOutcome::Kind::Cancelled:
            return true;
        case OperationOutcome::Kind::Failed:
            break;
        }
        const int choice =
            common::helpers::ShowEditorFileError(*ctx_.dialogs, outcome.errorNumber, outcome.message);
        if (choice == FileErrorRetry)
            continue;
        return choice == FileErrorSkip;
    }
}

// Common exit for a run stopped halfway: clears the status line and bar, frees the list and ends
// the busy state, so that the user can choose again.
AcceptEnd AcceptRun::giveUp() {
    main_.SetStatusText(QString());
    main_.SetProgress(0);
    list_.EnableResultList();
    main_.SetBusy(false);
    return AcceptEnd::KeepOpen;
}

AcceptEnd AcceptRun::procedures(Mode mode, const std::vector<ChosenLine>& lines, bool all) {
    // Only Accept needs a selection. Accept All with an empty list passes on to the question and,
    // if confirmed, runs the loop zero times.
    if (!all && lines.empty()) {
        ctx_.dialogs->show(
            Language.text(QStringLiteral("SelectError"), QStringLiteral("Error - No Procedures Selected")),
            Language.text(QStringLiteral("NoneSelectMsg"),
                          QStringLiteral("Please select procedure(s), or click accept all")),
            MsgIcon::Exclamation);
        list_.EnableResultList();
        return AcceptEnd::KeepOpen;
    }
    QString question = confirmationText(mode, all, lines, Language);
    if (mode == Mode::Delete) {
        // The units that keep the number of a procedure to be deleted are told before it goes.
        std::vector<int> numbers;
        // Lines without a valid number are left out, because the loop below refuses them and does
        // not delete them.
        for (const ChosenLine& line : lines)
            if (line.row)
                if (const auto number = procedureNumber(*line.row))
                    numbers.push_back(*number);
        question +=
            QStringLiteral("\n\n") + procedureUseText(unitsUsingProcedures(ctx_), numbers, kListedLines);
    }
    if (!ctx_.dialogs->askYesNo(confirmationCaption(mode, all, Language), question)) {
        // Declining an export makes the folder pending again, so the next Accept asks for it anew;
        // for the other modes the flag is simply false.
        ExportFolderPending = isExport(mode);
        list_.EnableResultList();
        return AcceptEnd::KeepOpen;
    }
    main_.SetBusy(true);
    ProgressSteps progress(static_cast<int>(lines.size()));
    main_.SetStatusText(statusText(mode, Language));
    const QString step =
        all ? QStringLiteral("SELPROC SERRESACCALLBUT") : QStringLiteral("SELPROC SERRESACCBUT");
    QStringList written; // the packages an export wrote, as their outcomes name them
    for (size_t i = 0; i < lines.size(); ++i) {
        const ChosenLine& line = lines[i];
        // A refused line has already shown its box and is skipped without ending the batch. The
        // progress step below lies outside this block, so the bar counts such a line too.
        if (!refuseWithoutNumber(line)) {
            const auto& row = *line.row;
            ctx_.CurrentProc = QStringLiteral("proc%1").arg(*procedureNumber(row));
            bool goOn = true;
            switch (mode) {
            case Mode::Copy:
            case Mode::Delete: {
                // Starts as Done so that an error caught by the guard counts as this line's end
                // only and the remaining lines still get their turn.
                OperationEnd end = OperationEnd::Done;
                common::guard(step, [&] {
                    end = mode == Mode::Copy ? CopyProcedure(ctx_, main_, row)
                                             : DeleteProcedure(ctx_, main_, row);
                });
                if (end == OperationEnd::StopAll) {
                    // The index counts from zero: stopping at the third of five lines has i = 2
                    // and leaves 5 - 2 - 1 = 2.
                    const size_t left = lines.size() - i - 1;
                    ctx_.dialogs->show(QStringLiteral("Copy Procedure"),
                                       left == 0
                                           ? QStringLiteral("Copying stopped.")
                                           : QStringLiteral("Copying stopped: the %1 procedure(s) after this "
                                                            "one were not copied.")
                                                 .arg(left),
                                       MsgIcon::Information);
                    goOn = false;
                }
                break;
            }
            case Mode::Print:
                goOn = runOperation(step, [&] {
                    return all ? operations_.PrintSummary(ctx_, row) : operations_.ChooseReport(ctx_, row);
                });
                break;
            case Mode::Save:
            case Mode::GenWeb: {
                const QString model = row.MODEL.value_or(QString()).trimmed();
                // Manufacturer "A", description "B", model "C" and version "1.00" give "A B C
                // [1.00]" for Accept and "A B C" for Accept All. An empty field still leaves its
                // separating blank.
                QString name = row.MANUFACTURER.value_or(QString()).trimmed() + QLatin1Char(' ') +
                               row.DESCRIPTION.value_or(QString()).trimmed() + QLatin1Char(' ') + model;
                if (!all)
                    name +=
                        QStringLiteral(" [") + row.VERSION.value_or(QString()).trimmed() + QLatin1Char(']');
                goOn = runOperation(step, [&] {
                    OperationOutcome saved =
                        mode == Mode::Save
                            ? operations_.SavePackage(ctx_, row, name, model, ExportFolder)
                            : operations_.SaveWebPackage(ctx_, row, name, model, line.index, ExportFolder);
                    // On success the message carries what was written, on failure the reason.
                    // Adding it only after success keeps failed attempts before a retry out of the
                    // closing list.
                    if (saved.ok() && !saved.message.isEmpty())
                        written << saved.message;
                    return saved;
                });
                break;
            }
            case Mode::UConv:
            case Mode::SConv:
                goOn = runOperation(
                    step, [&] { return operations_.ConvertAccreditation(ctx_, row, mode == Mode::UConv); });
                break;
            default:
                break;
            }
            // Stops the batch at this line and keeps the search open. Lines already dealt with
            // stay as they are; nothing here takes them back.
            if (!goOn)
                return giveUp();
        }
        if (const auto value = progress.next())
            main_.SetProgress(*value);
    }
    // The steps stop short of the end, so the full bar is set here. It goes back to zero only
    // after the closing boxes.
    main_.SetProgress(100);
    // The work is done: the status line no longer names the procedure last worked on while the
    // box that ends the click is up.
    main_.SetStatusText(QString());
    // An export that reported no package names, for instance because each line was skipped or
    // cancelled, shows no box.
    if (isExport(mode) && !written.isEmpty())
        ctx_.dialogs->show(QStringLiteral("Export Procedure(s)"),
                           QStringLiteral("The export has written :\r") + written.join(QLatin1Char('\r')),
                           MsgIcon::Information);
    if (mode == Mode::UConv || mode == Mode::SConv)
        ctx_.dialogs->show(QStringLiteral("Procedure Conversion"),
                           QStringLiteral("Procedure conversion completed."), MsgIcon::Information);
    main_.SetProgress(0);
    main_.SetBusy(false);
    return AcceptEnd::CloseSearch;
}

// Converts data sets of the older files, which are known by their list line alone. Unlike
// procedures(), it therefore needs no registry row, leaves CurrentProc untouched and reads what it
// needs from the columns of the text.
AcceptEnd AcceptRun::legacy(Mode mode, const std::vector<ChosenLine>& lines, bool all) {
    if (!all && lines.empty()) {
        ctx_.dialogs->show(QStringLiteral("Error - No Items Selected"),
                           QStringLiteral("Please select procedure(s), or click accept all"),
                           MsgIcon::Exclamation);
        list_.EnableResultList();
        return AcceptEnd::KeepOpen;
    }
    if (!ctx_.dialogs->askYesNo(confirmationCaption(mode, all, Language),
                                confirmationText(mode, all, lines, Language))) {
        list_.EnableResultList();
        return AcceptEnd::KeepOpen;
    }
    main_.SetBusy(true);
    // Dereferenced untested because run() sends only the modes accepted by isLegacy() here. A mode
    // added there must also have a layout.
    const LegacyLayout layout = *legacyLayout(mode);
    const QString step =
        all ? QStringLiteral("SELPROC SERRESACCALLBUT") : QStringLiteral("SELPROC SERRESACCBUT");
    for (const ChosenLine& line : lines) {
        LegacyDataSet set;
        set.text = line.text;
        set.line = readLegacyLine(line.text, mode == Mode::FalConv);
        // A number outside the layout's range has no position in the older files. The user is told
        // the valid range and the loop goes on with the next line.
        const auto position = legacyPosition(layout, set.line.number);
        if (!position) {
            ctx_.dialogs->show(
                QStringLiteral("Procedure Conversion"),
                QStringLiteral("Data set %1 is not converted: the older files hold data sets 1 to %2 "
                               "only.\n\n%3")
                    .arg(line.text.left(5).trimmed())
                    .arg(layout.highest())
                    .arg(line.text.trimmed()),
                MsgIcon::Exclamation);
            continue;
        }
        set.position = *position;
        // The text must keep the list's fixed columns: the first five characters give the number,
        // and the eight from offset 53 are shown next to the kind. On a shorter line the second
        // part is simply empty.
        list_.ShowConversionText(QStringLiteral(" Now converting procedure ") + line.text.left(5).trimmed() +
                                 QStringLiteral(" :\n") + line.text.mid(53, 8).trimmed() + QLatin1Char(' ') +
                                 set.line.kind);
        // A cancelled or skipped data set lets the loop continue; only a failure that is neither
        // retried nor skipped ends the run.
        if (!runOperation(step, [&] { return operations_.ConvertLegacy(ctx_, mode, set); }))
            return giveUp();
    }
    // Clears the same displays as giveUp() but leaves the list disabled, because the search closes
    // now.
    main_.SetStatusText(QString());
    main_.SetProgress(0);
    main_.SetBusy(false);
    return AcceptEnd::CloseSearch;
}

} // namespace stenrow
