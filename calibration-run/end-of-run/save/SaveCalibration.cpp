/*
 * Takes a finished run from its certificate number to a stored certificate, then does the
 * follow-up work that only makes sense once the certificate exists. Everything to be stored is
 * built and measured against its fields before the one database write. Up to that write, a failure
 * puts the run's certificate number back and ends in a message box, so the same run can be saved
 * again. After it, problems with the side files are only reported and the outcome stays Saved. The
 * run's state is read until the print hand-over is made and forgotten after that, so the order of
 * the closing steps matters.
 */
#include "calibration-run/end-of-run/save/SaveCalibration.h"

#include "calibration-run/context/OpenedProcedure.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunEnding.h"
#include "calibration-run/core/menus/MenuStates.h"
#include "calibration-run/instruments/drivers/InstrumentState.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/uncertainty/standards/SetupRegister.h"
#include "common/files/FileLayer.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/repositories/ResultsRepository.h"
#include "common/repositories/SetupRepository.h"
#include "common/schema/Schema.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/settings/LastCalData.h"
#include "common/settings/NumberingFiles.h"
#include "common/text/EngValue.h"
#include "common/text/StoredText.h"

#include <QDir>
#include <QLocale>

namespace runval {

namespace {

// A width of 0 marks a value that failed as a whole number, so there is no length to report.
// Otherwise the two-argument arg() fills %1 and %2 together, and the chained calls fill %3 and %4
// in turn: 30 characters for a field of 25 ends as "30 characters, the field holds 25".
QString misfitLine(const common::repositories::FieldMisfit& m) {
    if (m.width == 0)
        return QStringLiteral("%1.%2: \"%3\" is not a whole number").arg(m.table, m.field, m.value);
    return QStringLiteral("%1.%2: %3 characters, the field holds %4")
        .arg(m.table, m.field)
        .arg(m.value.size())
        .arg(m.width);
}
} // namespace

PrintHandOver printPresets(const common::settings::ProgramOptions& options, const QString& instId,
                           const QString& certNo) {
    PrintHandOver out;
    out.instId = instId;
    out.certNo = certNo;
    // Each choice switches off the other kind of print: 1 leaves certificates only, 2 leaves
    // labels only, and any other value leaves both on.
    out.labels = options.OptPrintChoice != 1;
    out.certificates = options.OptPrintChoice != 2;
    // The option index is one below the count for 1 to 3 copies, and larger counts share index 3:
    // 2 copies give copyOption 1, 7 copies give copyOption 3 with copies 7. Zero or a negative
    // count matches neither branch and keeps the defaults, index 0 and one copy.
    if (options.OptCopies >= 1 && options.OptCopies <= 3) {
        out.copyOption = options.OptCopies - 1;
        out.copies = options.OptCopies;
    } else if (options.OptCopies > 3) {
        out.copyOption = 3;
        out.copies = options.OptCopies;
    }
    out.conformance = options.OptPrintCofC == 1;
    return out;
}

void forgetRun(const EndingRun& run) {
    run.Ending.forget();
}

QString patCertificateScript(const QString& modelNo, const QString& certNo) {
    // The empty script is the signal save() tests for to skip the script hook altogether.
    if (!UnitTakesCertificateNumber(modelNo))
        return {};
    const QString lineEnd = QStringLiteral("\r\n");
    // leftJustified pads but does not cut by default: "C1234" is sent with three blanks after it,
    // while a number of ten characters goes out with all ten. The last line carries no line end,
    // since CR LF only separates the lines.
    return QStringLiteral("SHOWMSG Setting PAT Certificate Number...") + lineEnd + QStringLiteral("UUT [") +
           lineEnd + QStringLiteral("DELAY 0.2") + lineEnd + QStringLiteral("UUT A01058") +
           certNo.leftJustified(8, QLatin1Char(' ')) + QStringLiteral(">CR");
}

void LookupReportName(EndingRun run) {
    // A new certificate takes the name from the open procedure; with no procedure open, or one
    // without instrument information, the name becomes empty instead of keeping an earlier run's.
    if (run.Setup.RunKind != 2) {
        run.Ending.CurReportName =
            run.Setup.ProcDb && run.Setup.ProcDb->INSTRUMENT_INFORMATION
                ? common::repositories::text(run.Setup.ProcDb->INSTRUMENT_INFORMATION->ReportName).trimmed()
                : QString();
        return;
    }
    common::repositories::ResultsRepository results(*run.Program.Databases, run.Program.Paths.ResultsPath);
    const auto name = results.certificateReportName(run.Setup.Unit.CurInstId, run.Setup.Unit.CurCertNo);
    if (!name) {
        // The report name only preselects the certificate's report when printing: the run
        // goes on, and printing offers the default report.
        common::reportError(QStringLiteral("LookupReportName"), name.error().message);
        return;
    }
    run.Ending.CurReportName = name->trimmed();
}

void returnCalibratorToLocal(const EndingRun& run, const InstrumentState* instruments, SaveHooks& hooks,
                             const QString& command) {
    // Holds no value for a calibrator model that needs no command after a save, and then nothing
    // is sent.
    const std::optional<float> from = ProfileOf(run.Program.Roles.CalibratorModel).localAfterSaveFromFirmware;
    // The small margin absorbs float rounding, so firmware read as a hair under the threshold
    // still counts: with a threshold of 11.3, a reading of 11.29995 passes and 11.2 does not.
    if (from && instruments && instruments->CalibratorFirmware >= *from - 1e-4f)
        hooks.calibratorCommand(command);
}

CalibrationSave::CalibrationSave(EndingRun run, common::DialogService& dialogs, SaveHooks& hooks,
                                 const InstrumentState* instruments)
    : run_(run), dialogs_(dialogs), hooks_(hooks), instruments_(instruments) {}

SaveSources CalibrationSave::loadSources() {
    SaveSources sources;
    common::repositories::SetupRepository setup(*run_.Program.Databases, run_.Program.Paths.DataPath);
    // A setup row that cannot be read does not stop the save: sources.setup then keeps its default
    // contents.
    if (auto row = setup.initialize())
        sources.setup = std::move(row).value();
    SetupRegister reg(*run_.Program.Databases, run_.Program.Paths.DataPath, run_.Program.Paths.ResultsPath);
    sources.standards = buildStandardsList(reg, procedureStandardSlots(run_));
    sources.jobComments = run_.Ending.JobComments;
    return sources;
}

bool CalibrationSave::numberRefused(const QString& title, const QString& text) {
    // Busy state and panel are cleared before the box opens, because the box waits for the
    // engineer and the screen must be usable again once it closes.
    hooks_.setBusy(false);
    hooks_.hidePanel();
    dialogs_.show(title, text, common::MsgIcon::Information);
    return true;
}

SaveOutcome CalibrationSave::notSaved(const common::repositories::Error& error) {
    hooks_.setBusy(false);
    hooks_.hidePanel();
    // The save is one transaction and the run stays where it is: another program that held the
    // file past the wait left nothing saved, and Finish saves again.
    QString description = error.message;
    // Only the busy case gets its own wording, as trying again can cure it; other errors show the
    // repository's message. If the database file's path cannot be resolved, the results folder is
    // named instead.
    if (error.dbKind == common::db::DbError::Kind::Busy)
        description =
            QStringLiteral("%1 is in use by another program: nothing was saved. Click Finish to try again.")
                .arg(QDir::toNativeSeparators(common::files::resolve(run_.Program.Paths.ResultsPath,
                                                                     common::schema::kResultsDatabaseFile)
                                                  .value_or(run_.Program.Paths.ResultsPath)));
    dialogs_.show(kSaveErrorTitle,
                  QStringLiteral("The following error was encountered while saving :") + kCR + description,
                  common::MsgIcon::Exclamation);
    return SaveOutcome::NotSaved;
}

SaveOutcome CalibrationSave::SaveCalibration(const QString& numberBox, bool boxEnabled) {
    const SaveOutcome outcome = save(numberBox, boxEnabled);
    // Placed here and not in save(), which has many early returns, so that the calibrator is
    // handed back whatever the outcome, a refused number included.
    returnCalibratorToLocal(run_, instruments_, hooks_, QStringLiteral("S1/O0/R1/l"));
    return outcome;
}

std::optional<SaveOutcome> CalibrationSave::checkTypedNumber(common::repositories::ResultsRepository& results,
                                                             const QString& number) {
    // The checks run from cheapest to the one that needs an answer: empty, already taken, then
    // shortened in the numbering file. They come before save() changes the run's number, so a
    // refusal here has nothing to restore.
    if (number.isEmpty()) {
        numberRefused(QStringLiteral("Certificate Number Not Entered"),
                      QStringLiteral("A certificate number must be entered."));
        return SaveOutcome::NumberRefused;
    }
    const auto exists = results.certNoExists(number);
    // A lookup that fails says nothing about the number, so it ends as NotSaved with the database
    // error and not as a refused number.
    if (!exists)
        return notSaved(exists.error());
    if (exists.value()) {
        numberRefused(
            QStringLiteral("Certificate Number Exists"),
            QStringLiteral("This certificate number already exists, please enter a different number."));
        return SaveOutcome::NumberRefused;
    }
    // The next number is counted on from what the numbering file keeps: a number it would
    // shorten is told while it can still be changed.
    if (const auto field = common::settings::certificateNumberField(run_.Setup.CertificateType);
        field && run_.Setup.RunKind != 2 && common::text::shortenedByUtf8(number, field->width)) {
        // The busy state is lifted while the question is up and set again only on Yes, when the
        // save goes on. No hides the panel and counts as a refused number, leaving the engineer to
        // type another.
        hooks_.setBusy(false);
        if (!dialogs_.askYesNo(
                QStringLiteral("Certificate Number Shortened"),
                QStringLiteral("The numbering file (%1), from which the next certificate number "
                               "is counted, would keep this number shortened:")
                        .arg(field->file) +
                    kCR + common::text::keptInField(number, field->width) + kCR + kCR +
                    QStringLiteral("Save with the number shortened there? Click No to change it."),
                common::MsgIcon::Exclamation, 1)) {
            hooks_.hidePanel();
            return SaveOutcome::NumberRefused;
        }
        hooks_.setBusy(true);
    }
    return std::nullopt;
}

SaveOutcome CalibrationSave::save(const QString& numberBox, bool boxEnabled) {
    using common::repositories::ResultsRepository;
    hooks_.setBusy(true);
    hooks_.showChecking();
    ResultsRepository results(*run_.Program.Databases, run_.Program.Paths.ResultsPath);
    // Both sources are trimmed and put in upper case, so the number looked up, sent to a tester
    // and stored has one form: " ab123 " becomes "AB123". With the box disabled the run's own
    // number is used and the checks below are skipped.
    const QString number =
        boxEnabled ? numberBox.trimmed().toUpper() : run_.Ending.certNo(run_.Setup).trimmed().toUpper();
    if (boxEnabled)
        if (const auto refused = checkTypedNumber(results, number))
            return *refused;
    hooks_.numberAccepted();
    // Kept as an optional so that a run which had no number yet goes back to having none. Every
    // exit without a saved certificate from here on must restore it, or the run would carry a
    // number that was not stored.
    const std::optional<QString> previousNumber = run_.Ending.CertNo;
    run_.Ending.CertNo = number;
    // A portable appliance tester keeps the certificate number itself.
    if (const QString script = patCertificateScript(run_.Setup.Unit.CurModelNo, number); !script.isEmpty())
        hooks_.runCommandScript(script);
    hooks_.showSaving();
    hooks_.setProgress(5);

    // Everything the save writes is built before the first write, so that a value that does
    // not fit is known before anything is stored.
    const SaveSources sources = loadSources();
    // Built after the run has taken the new number, since run_ is what the certificate is made
    // from. It is not const because the values may be cut to fit further down.
    auto certificate = buildCertificateSave(run_, sources);
    // Pairs the restored number with the error box, for the failures where the database reports an
    // error. The declined question and the number taken meanwhile restore it themselves, as they
    // end with a different message or none.
    const auto fail = [&](const common::repositories::Error& error) {
        run_.Ending.CertNo = previousNumber;
        return notSaved(error);
    };
    const auto misfits = results.misfits(certificate);
    if (!misfits)
        return fail(misfits.error());
    if (!misfits->empty()) {
        QStringList lines;
        for (const auto& m : *misfits)
            lines << misfitLine(m);
        hooks_.setBusy(false);
        const bool cut = dialogs_.askYesNo(
            QStringLiteral("Values Too Long For The Certificate"),
            QStringLiteral("These values do not fit their fields in the results database:") + kCR +
                lines.join(kCR) + kCR + kCR +
                QStringLiteral(
                    "Save the certificate with them cut to fit (a value that is not a whole number is "
                    "left empty)?"),
            common::MsgIcon::Exclamation, 1);
        // Declining shows no further box: the engineer has just seen the values and can correct
        // them before saving again.
        if (!cut) {
            run_.Ending.CertNo = previousNumber;
            hooks_.hidePanel();
            return SaveOutcome::NotSaved;
        }
        hooks_.setBusy(true);
        // The list shown in the question is the one applied, so what is cut is what the engineer
        // agreed to.
        certificate = ResultsRepository::fitted(std::move(certificate), *misfits);
    }
    hooks_.setProgress(30);
    const auto saved = results.saveCertificate(certificate);
    if (!saved) {
        // A refusal on Cert_No is singled out because another number cures it; any other failure
        // is treated as an unsaved certificate.
        if (saved.refused() && saved.error().field == QLatin1String("Cert_No")) {
            // Taken by another bench since the check above.
            run_.Ending.CertNo = previousNumber;
            numberRefused(QStringLiteral("Certificate Number Exists"), saved.error().message);
            return SaveOutcome::NumberRefused;
        }
        return fail(saved.error());
    }
    // The certificate is stored by now, so nothing in this step can turn the outcome into
    // NotSaved.
    finishAfterCommit();
    return SaveOutcome::Saved;
}

// The order is binding: the side files and the print presets both read the unit, ID and
// certificate number from the run, so they come before forgetRun(), and runEnded() closes the
// screens last. PrintHandOver holds its own copies of the ID and number, which outlast the
// forgetting.
void CalibrationSave::finishAfterCommit() {
    hooks_.setProgress(100);
    updateFilesAfterCommit();
    hooks_.setMenuState(MenuStates::ExitCal);
    hooks_.setBusy(false);
    hooks_.hidePanel();
    if (run_.Program.Options.OptPrintDialog == 1)
        hooks_.printCertificate(
            printPresets(run_.Program.Options, run_.Setup.Unit.CurInstId, run_.Ending.certNo(run_.Setup)));
    forgetRun(run_);
    hooks_.runEnded();
}

void CalibrationSave::updateFilesAfterCommit() {
    // Failures are collected, not returned at once, so one locked file does not keep the others
    // from being updated and the engineer gets a single box. The shared error text is read
    // straight after the call that filled it, before the next call can replace it.
    QStringList failures;
    QString error;
    // Results added to an existing certificate (RunKind 2) used up no new number, so the
    // certificate count stays where it is. A certificate type without a numbering field is passed
    // over as well.
    if (run_.Setup.RunKind != 2) {
        if (const auto field = common::settings::certificateNumberField(run_.Setup.CertificateType)) {
            if (!common::settings::advanceNumber(run_.Program.Paths.ResultsPath, *field,
                                                 run_.Ending.certNo(run_.Setup),
                                                 common::settings::OtherSeries::Start, &error))
                failures << QString(field->file) + QStringLiteral(": ") + error;
        }
    }
    // Another bench may have taken later IDs since this one was handed out: the file only
    // moves forward.
    if (run_.Setup.AutoIdUsed && !common::settings::advanceNumber(
                                     run_.Program.Paths.ResultsPath, common::settings::SystemIdField,
                                     run_.Setup.Unit.CurInstId, common::settings::OtherSeries::Keep, &error))
        failures << QString(common::settings::AutoNumFile) + QStringLiteral(": ") + error;

    namespace L = common::settings::LastCalLayout;
    // The customer fields are read from index 1 to 15. Manufacturer and model come from the unit
    // instead and sit between f[6] and f[7], so the index does not follow the position in the
    // list.
    const auto& f = run_.Setup.CustFields;
    const std::vector<std::pair<common::settings::LastCalField, QString>> lastCal{
        {L::CustomerName, f[1]},
        {L::Address[0], f[2]},
        {L::Address[1], f[3]},
        {L::Address[2], f[4]},
        {L::Address[3], f[5]},
        {L::Serial, f[6]},
        {L::Manufacturer, run_.Setup.Unit.CurManufacturer},
        {L::Model, run_.Setup.Unit.CurModelNo},
        {L::CustomerRef, f[7]},
        {L::Interval, f[8]},
        {L::RoomTemp, f[9]},
        {L::Humidity, f[10]},
        {L::MainsV, f[11]},
        {L::MainsF, f[12]},
        {L::ReceiptDate, f[13]},
        {L::CalDate, f[14]},
        {L::TestedBy, f[15]},
    };
    if (!common::settings::updateLastCalData(run_.Program.Paths.ResultsPath, lastCal, &error))
        failures << QString(common::settings::LastCalDataFile) + QStringLiteral(": ") + error;

    // A run without a procedure name has nothing to stamp. A procedure that is not found is passed
    // over silently, and other errors go to reportError, not into the box below. The date is the
    // one taken when this object was made, unless setToday() replaced it.
    if (!run_.Setup.ProcName.isEmpty()) {
        common::repositories::ProcedureRepository procedures(
            *run_.Program.Databases, run_.Program.Paths.ProcPath, common::db::Database::Mode::ReadWrite);
        // The stamp only records when the procedure was last used: a procedure that cannot
        // take it (read-only, moved) does not concern the certificate.
        if (const auto stamped = procedures.stampUse(run_.Setup.ProcName, common::text::StoredDate(today_));
            !stamped && !stamped.notFound())
            common::reportError(QStringLiteral("StampProcedureUse"), stamped.error().message);
    }
    if (!failures.isEmpty())
        dialogs_.show(
            kSaveErrorTitle,
            QStringLiteral("The certificate has been saved, but these files could not be updated :") + kCR +
                failures.join(kCR),
            common::MsgIcon::Exclamation);
}

} // namespace runval
