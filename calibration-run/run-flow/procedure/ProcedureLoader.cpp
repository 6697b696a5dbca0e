/*
 * Opens the chosen procedure and copies what it says about the instrument and its standards into
 * the run's setup. OpenProcedure turns Setup.ProcName into Setup.ProcDb, or explains in a box why
 * it could not. LoadProcedureInstrumentInfo then reads ProcDb, so it belongs after a successful
 * open; without one it leaves the placeholder values in the unit. It also looks up the address and
 * type of the standards in the setup register, and a standard that cannot be found is reported
 * without stopping the rest.
 */
#include "calibration-run/run-flow/procedure/ProcedureLoader.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"

#include "calibration-run/context/OpenedProcedure.h"
#include "calibration-run/uncertainty/standards/SetupRegister.h"
#include "calibration-run/uncertainty/standards/TraceSlots.h"
#include "calibration-run/uncertainty/standards/UncertaintyStatements.h"
#include "common/files/FileLayer.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/repositories/RegistryRepository.h"

#include <QDir>

namespace runval {

// `listing` affects the text only when the file is missing; for other errors the message of `why`
// is the explanation. `\r` breaks the lines of the box.
QString ProcedureLoader::procedureNotOpenedText(const QString& procName, const QString& procPath,
                                                const common::repositories::Error& why, Listing listing) {
    const QString ending = QStringLiteral("\r\rThe calibration cannot continue without its procedure.");
    // Tested first, because without a name there is no file to speak of and `why` would only
    // confuse the reader.
    if (procName.trimmed().isEmpty())
        return QStringLiteral("No procedure has been chosen for this calibration.\r\rStart the calibration "
                              "again and choose its procedure from the procedure list.") +
               ending;
    const QString opening =
        QStringLiteral("The procedure ") + procName.trimmed() + QStringLiteral(" could not be opened");
    if (!why.fileMissing())
        return opening + QStringLiteral(":\r\r") + why.message + ending;
    QString text = opening + QStringLiteral(": its file ") + procName.trimmed() +
                   QStringLiteral(".MDB was not found in the procedures folder\r\r") +
                   QDir::toNativeSeparators(common::files::fromStoredPath(procPath));
    switch (listing) {
    case Listing::Listed:
        // A copy or import that Stenrow did not finish leaves the registry's row waiting for
        // its file's name, which Stenrow gives it when it next starts.
        text += QStringLiteral("\r\rIf Stenrow was copying or importing the procedure when it stopped, "
                               "starting Stenrow finishes the copy; then choose the procedure again.");
        break;
    case Listing::NotListed:
        text += QStringLiteral("\r\rThe procedure is not in the laboratory's list of procedures either: it "
                               "has been deleted. Choose another procedure, or make one in Stenrow.");
        break;
    // The registry could not be read, so the text makes no claim about whether the procedure was
    // deleted.
    case Listing::Unknown:
        break;
    }
    return text + ending;
}

namespace {

// Whether the registry lists the procedure `procName` ("PROC" and its number).
ProcedureLoader::Listing procedureListing(common::repositories::Connections& connections,
                                          const QString& procPath, const QString& procName) {
    using Listing = ProcedureLoader::Listing;
    const QString name = procName.trimmed();
    // The registry is searched by number alone, so a name without the prefix cannot be looked up
    // and counts as not listed. "PROC0123" is searched as "0123".
    if (!name.startsWith(QLatin1String("PROC"), Qt::CaseInsensitive))
        return Listing::NotListed;
    const auto row =
        common::repositories::RegistryRepository(connections, procPath).procedureRow(name.mid(4));
    if (row)
        return Listing::Listed;
    // Only a definite "not found" counts as not listed. A failed read gives Unknown, so that a
    // registry problem is not reported as a deleted procedure.
    return row.notFound() ? Listing::NotListed : Listing::Unknown;
}

} // namespace

ProcedureLoader::ProcedureLoader(SetUpRun ctx, common::DialogService& dialogs, UutAddressAsker askAddress)
    : ctx_(ctx), dialogs_(dialogs), askAddress_(std::move(askAddress)) {}

bool ProcedureLoader::OpenProcedure() {
    // Dropped before the load, so that after a failure ProcDb is empty instead of still holding
    // the procedure opened before.
    ctx_.Setup.ProcDb.reset();
    auto model =
        common::repositories::ProcedureRepository(*ctx_.Program.Databases, ctx_.Program.Paths.ProcPath)
            .load(ctx_.Setup.ProcName);
    if (!model) {
        // The registry is asked only when the file is missing, the one case in which the answer
        // changes the text.
        const Listing listing =
            model.error().fileMissing()
                ? procedureListing(*ctx_.Program.Databases, ctx_.Program.Paths.ProcPath, ctx_.Setup.ProcName)
                : Listing::Unknown;
        dialogs_.show(
            QStringLiteral("Procedure Not Opened"),
            procedureNotOpenedText(ctx_.Setup.ProcName, ctx_.Program.Paths.ProcPath, model.error(), listing),
            common::MsgIcon::Exclamation);
        return false;
    }
    auto procedure = std::make_shared<OpenedProcedure>(std::move(model).value());
    // A procedure without tests is refused before ProcDb is set, so a ProcDb set here has at least
    // one test.
    if (procedure->TEST_INFORMATION.empty()) {
        dialogs_.show(
            QStringLiteral("Procedure Has No Tests"),
            QStringLiteral("The procedure ") + ctx_.Setup.ProcName +
                QStringLiteral(" holds no tests.\r\rThe calibration cannot continue with this procedure."),
            common::MsgIcon::Exclamation);
        return false;
    }
    ctx_.Setup.ProcDb = std::move(procedure);
    return true;
}

// `slot` is the register key of the standard that was not found, or empty when the register itself
// could not be opened.
void ProcedureLoader::showTraceabilityError(const QString& slot) {
    dialogs_.show(kTraceErrorTitle, traceabilityErrorText(slot), common::MsgIcon::Exclamation);
}

void ProcedureLoader::LoadProcedureInstrumentInfo() {
    UnitUnderTest& unit = ctx_.Setup.Unit;
    // Placeholders replace the values of the unit loaded before, so a field that is Null in this
    // procedure cannot keep an older unit's text.
    unit.CurManufacturer = QStringLiteral("*");
    unit.CurDescription = QStringLiteral("None");
    unit.CurModelNo = QStringLiteral("*");
    unit.CurStoresNo = QString();
    unit.CurProcVersion = QStringLiteral("*");
    unit.InstStatusCode = QStringLiteral("*");

    std::optional<common::repositories::InstrumentInformation> info;
    if (ctx_.Setup.ProcDb)
        info = ctx_.Setup.ProcDb->INSTRUMENT_INFORMATION;
    if (info) {
        // A Null field (or one an older file lacks) leaves the run's value as it is.
        const auto take = [](const common::repositories::Text& field, QString& target) {
            if (field)
                target = *field;
        };
        take(info->MANUFACTURER, unit.CurManufacturer);
        take(info->INSTRUMENT_DESCRIPTION, unit.CurDescription);
        take(info->MODEL_NUMBER, unit.CurModelNo);
        take(info->IDENT_STORES_NUMBER, unit.CurStoresNo);
        take(info->VERSION_NUMBER, unit.CurProcVersion);
        const common::repositories::Text* comments[] = {&info->COMM_1, &info->COMM_2, &info->COMM_3,
                                                        &info->COMM_4, &info->COMM_5};
        // CertComments counts from 1 and `comments` from 0. Unlike the fields read with `take`, a
        // comment is assigned even when it is Null, so the previous procedure's comment does not
        // remain.
        for (int i = 1; i <= 5; ++i)
            ctx_.Setup.CertComments[static_cast<size_t>(i)] = common::repositories::text(*comments[i - 1]);
        // Uut5051Term gets no placeholder above, so a Null here keeps the value from before this
        // call.
        take(info->_5051TERM, ctx_.Setup.Uut5051Term);
    }

    LoadUncertaintyStatements(ctx_, info);

    const QString trace = info ? common::repositories::text(info->IEEE_TRACE) : QString();
    const auto groups = traceSlots(trace);

    SetupRegister reg(*ctx_.Program.Databases, ctx_.Program.Paths.DataPath, QString());
    // A register that does not open is only noted here. The loop must still run, because slot 9
    // does not need the register.
    bool setupFailed = !reg.localOpen();
    for (int i = 1; i <= 10; ++i) {
        // Slots count from 1 in the setup's arrays and from 0 in `groups`: slot 9 is groups[8] but
        // RunStandardAddresses[9].
        const QString s = groups[static_cast<size_t>(i - 1)];
        // "000" marks a slot without a standard; its address and type in the setup are left alone.
        if (s == QLatin1String("000"))
            continue;
        const QString key = slotRegisterKey(s);
        const auto idx = static_cast<size_t>(i);
        // Slot 9 is for the unit under test and is handled before the register is consulted.
        // Anything but "UUT" in it, in upper or lower case, is ignored.
        if (i == 9) {
            if (s.compare(QLatin1String("UUT"), Qt::CaseInsensitive) != 0)
                continue;
            // Asked only while no address is known, so a repeated load does not ask again once one
            // was given. If no address is returned, the type is still set below.
            if (ctx_.Setup.RunStandardAddresses[idx].isEmpty() && askAddress_) {
                if (const auto address = askAddress_())
                    ctx_.Setup.RunStandardAddresses[idx] = *address;
            }
            ctx_.Setup.RunStandardTypes[idx] = QStringLiteral("UUT");
            continue;
        }
        if (setupFailed)
            continue;
        const auto row = reg.localRow(key);
        // One box for each standard not found; its slot keeps the address and type it had, and the
        // loop goes on with the next.
        if (!row) {
            showTraceabilityError(key);
            continue;
        }
        if (!SetupRegister::isNullField(*row, QStringLiteral("IEEE\\RS232")))
            ctx_.Setup.RunStandardAddresses[idx] = common::repositories::text(row->IEEE_RS232);
        // Only the first three characters serve as the type: "DMM bench" gives "DMM". A Null
        // description keeps the type already there.
        if (!SetupRegister::isNullField(*row, QStringLiteral("INST_DESCRIPTION")))
            ctx_.Setup.RunStandardTypes[idx] = common::repositories::text(row->INST_DESCRIPTION).left(3);
    }
    if (setupFailed) {
        // Only worth a box when the procedure names a standard of the register.
        bool needsRegister = false;
        // Slot 9 is left out because it is filled without the register. One box then stands for
        // the whole register instead of one for each slot.
        for (int i = 1; i <= 10; ++i)
            if (i != 9 && groups[static_cast<size_t>(i - 1)] != QLatin1String("000"))
                needsRegister = true;
        if (needsRegister)
            showTraceabilityError(QString());
    }
}

} // namespace runval
