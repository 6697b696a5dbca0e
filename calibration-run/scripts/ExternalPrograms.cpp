// The exchange with the laboratory's external control and adjustment programs.

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/scripts/CommandScripts.h"
#include "calibration-run/scripts/ScriptText.h"
#include "common/files/FileLayer.h"
#include "common/helpers/SharedHelpers.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ProcessService.h"
#include "common/text/ControlChars.h"

#include <QDir>
#include <QFileInfo>

namespace runval {

namespace {

using common::CR;

// The program of a stored program field and its arguments: the text up to and including
// its first "exe" that ends a word is the program (it may hold blanks; an "exe" inside a
// name, as in ".../libexec/...", does not end it), the rest its arguments; a field without
// one is split as a command line. Arguments go to the program as a list, never through a
// shell.
struct ProgramCall {
    QString program; // the file found; empty when there is none
    QStringList arguments;
};

// Worked case: `"C:\Lab Tools\ctl.exe" /a 5` is cut behind "exe". The opening quote then leads the
// file part and the closing one leads the rest, and both are dropped, leaving the path with its
// blank and the arguments "/a" and "5".
ProgramCall programCall(const QString& field, const QString& programsFolder) {
    ProgramCall call;
    QString file;
    // An "exe" counts when the field ends there or a blank or quote follows. In "libexec/ctl.exe
    // -v" the first hit is followed by "c", so the search moves on to the second.
    qsizetype exe = field.indexOf(QLatin1String("exe"));
    while (exe >= 0 && exe + 3 < field.size() && field.at(exe + 3) != u' ' && field.at(exe + 3) != u'"')
        exe = field.indexOf(QLatin1String("exe"), exe + 1);
    if (exe >= 0) {
        file = scripts::trimBlanks(QStringView(field).left(exe + 3));
        QString rest = field.mid(exe + 3);
        if (file.startsWith(QLatin1Char('"'))) {
            file.remove(0, 1);
            if (rest.startsWith(QLatin1Char('"')))
                rest.remove(0, 1);
        }
        // SplitCommandLine takes the first word for a program; here that word is already an
        // argument, so it is put back at the head of the list.
        const auto split = common::helpers::SplitCommandLine(rest);
        if (!split.program.isEmpty())
            call.arguments << split.program;
        call.arguments << split.arguments;
    } else {
        const auto split = common::helpers::SplitCommandLine(field);
        file = split.program;
        call.arguments = split.arguments;
    }
    // The stored form is converted before the test for a relative path, and a relative name is
    // then looked up in the programs folder.
    file = common::files::fromStoredPath(file);
    if (QFileInfo(file).isRelative())
        file = common::files::join(programsFolder, file);
    // A missing file or a folder of that name leaves `program` empty, which exchange() reports as
    // not found.
    if (const auto found = common::files::resolvePath(file); found && QFileInfo(*found).isFile())
        call.program = *found;
    return call;
}

// The main window's serial port, closed while an external program runs (the program may
// use it) and opened again with its settings afterwards, whatever the exchange did.
class SerialPortPause {
public:
    // The port's state is read before the close, since wasOpen_ decides whether resume() has
    // anything to do.
    SerialPortPause(Ports& ports, common::DialogService& dialogs) : ports_(ports), dialogs_(dialogs) {
        SerialControl& control = ports_.serialControl();
        wasOpen_ = control.portOpen();
        port_ = control.commPort();
        settings_ = control.settings();
        if (wasOpen_)
            ports_.serial().CloseComPort();
    }
    // Covers the ways out of exchange() that do not call resume() themselves, an exception
    // included.
    ~SerialPortPause() { resume(); }
    // A copy would carry its own resumed_ and reopen the port a second time.
    SerialPortPause(const SerialPortPause&) = delete;
    SerialPortPause& operator=(const SerialPortPause&) = delete;

    // May be called repeatedly. resumed_ is set before the attempt, so a reopening that fails is
    // not tried again by the destructor.
    void resume() {
        if (!wasOpen_ || resumed_)
            return;
        resumed_ = true;
        common::guard(u"External program: reopen COM port", [&] {
            if (settings_ == SerialControl::StandardSettings) {
                ports_.serial().OpenComPort(port_);
                return;
            }
            // Settings such as "9600,n,8,1" are handed over as four texts with the second in
            // capitals; value() gives an empty text for a part that is absent. Boxes returned by
            // the driver are shown here.
            const QStringList f = settings_.split(QLatin1Char(','));
            for (const DriverBox& box : ports_.serial().ConfigureComPort(
                     port_, f.value(0), f.value(1).toUpper(), f.value(2), f.value(3)))
                dialogs_.show(box.title, box.message, box.icon);
        });
    }

private:
    Ports& ports_;
    common::DialogService& dialogs_;
    // Keeps a port that was closed before the exchange closed after it.
    bool wasOpen_ = false;
    bool resumed_ = false;
    int port_ = 0;
    QString settings_;
};

} // namespace

ExternalProgramResult CommandScripts::RunExternalControlProgram(const QString& functionCode,
                                                                const QString& readingText, double perSpec,
                                                                const ExternalProgramResult& previous) {
    return exchange(ExternalProgramKind::Control, functionCode, readingText, perSpec, previous);
}

// Unlike a control run, a failed adjustment comes back with `repeat` set, and the program's
// reading is stored untrimmed.
ExternalProgramResult CommandScripts::RunExternalCalProgram(const QString& functionCode,
                                                            const QString& readingText, double perSpec,
                                                            const ExternalProgramResult& previous) {
    return exchange(ExternalProgramKind::Adjustment, functionCode, readingText, perSpec, previous);
}

namespace {
// What the run tells the unit's external program about the current test.
ExtControlRequest externalProgramRequest(const TestRun& run, const QString& functionCode,
                                         const QString& readingText, double perSpec) {
    // The value texts are passed on as the run holds them; extctrl::fill() brings them to their
    // stored form.
    ExtControlRequest request;
    request.functionCode = functionCode;
    request.nominalText = run.CurrentTest.NominalText;
    request.instRange = run.CurrentTest.InstRange;
    request.plusLimitText = run.CurrentTest.PlusLimitText;
    request.uncertaintyText = run.CurrentTest.UncertaintyText;
    request.readingText = readingText;
    request.perSpec = perSpec;
    request.asFound = run.TestSection == 1;
    request.testNumber = run.TestNumber;
    request.procName = run.Setup.ProcName;
    // An address of blanks becomes empty here, and fill() takes an empty one as "no address".
    request.uutAddress = run.Setup.RunStandardAddresses[9].trimmed();
    request.serialNumber = run.Setup.Unit.CurSerialNo;
    return request;
}
} // namespace

// The order matters: the request is on disk before the program starts, the serial port is released
// only around the run, and the file is read back once the program has finished. The run's
// ExternalReadingText changes only on full success, so after a failure it still holds its former
// value.
ExternalProgramResult CommandScripts::exchange(ExternalProgramKind kind, const QString& functionCode,
                                               const QString& readingText, double perSpec,
                                               const ExternalProgramResult& previous) {
    TestRun& run = parts_.run;
    const bool control = kind == ExternalProgramKind::Control;
    // A copy, so the messages still name the program that was started even if events handled
    // during the wait change the current test.
    const QString field = control ? run.CurrentTest.ExtConProg : run.CurrentTest.ExtCalProg;
    // A field of blanks counts as no program and returns without any message.
    if (scripts::trimBlanks(field).isEmpty())
        return previous;

    const QString what = control ? QStringLiteral("control") : QStringLiteral("calibration");
    const QString title = control ? QStringLiteral("External Control Program Launcher")
                                  : QStringLiteral("External Calibration Program Launcher");
    const QString dataPath = common::files::fromStoredPath(run.Program.Paths.DataPath);
    const ProgramCall call = programCall(field, dataPath);
    // Returns `previous` as it is, without the repeat that failed() sets for an adjustment: a
    // program that is not there would be just as absent the next time.
    if (call.program.isEmpty()) {
        parts_.dialogs.show(title,
                            QStringLiteral("The following external ") + what +
                                QStringLiteral(" program could not be found :") + CR + CR + field + CR + CR +
                                QStringLiteral("Click OK to continue."),
                            common::MsgIcon::Information);
        return previous;
    }

    // A failed exchange keeps the caller's outputs; a failed adjustment asks for a repeat.
    const auto failed = [&](const QString& error) {
        parts_.dialogs.show(
            title,
            QStringLiteral("The following error was encountered while launching the external ") + what +
                QStringLiteral(" program") + CR + CR + QStringLiteral("Program    :   ") + field + CR + CR +
                QStringLiteral("Error          :   ") + error + CR + CR +
                QStringLiteral("Click OK to continue."),
            common::MsgIcon::Exclamation);
        ExternalProgramResult result = previous;
        if (!control)
            result.repeat = true;
        return result;
    };

    const ExtControlRequest request = externalProgramRequest(run, functionCode, readingText, perSpec);
    // The last record is the base because fill() leaves some fields alone: offset 100 for control,
    // and the unit's address for an adjustment without one.
    const QByteArray record = extctrl::fill(run.Scripts.ExtControlRecord, request, kind);
    // Kept before the write, so after a failed exchange the next one builds on this request.
    run.Scripts.ExtControlRecord = record;
    const QString file = common::files::resolveForWrite(dataPath, extctrl::FileName);
    QString error;
    if (!extctrl::write(file, record, &error))
        return failed(error);

    // Created only after the write succeeded; a failed write leaves the port untouched.
    SerialPortPause portPause(parts_.ports, parts_.dialogs);
    parts_.screens.showProgramWait(field);
    const common::ProgramWait wait = parts_.processes.runUntilEnded(
        call.program, call.arguments,
        [&] {
            // Events are handled before the question is asked, so a click that ends the wait
            // already counts in the same round.
            parts_.clock.processEvents();
            return parts_.screens.programWaitEnded();
        },
        dataPath);
    parts_.screens.closeProgramWait();
    if (wait != common::ProgramWait::Finished) {
        // The port is reopened before failed() shows its box; otherwise it would stay closed until
        // the operator had answered.
        portPause.resume();
        return failed(
            wait == common::ProgramWait::NotStarted
                ? common::launchFailureText(common::Launch::Program, call.program)
                : QStringLiteral("The wait was ended before the program finished; its answer is not used."));
    }
    const auto back = extctrl::read(file, &error);
    // Comes before the check for the same reason: a failed read also reports with the port open
    // again.
    portPause.resume();
    if (!back)
        return failed(error);
    // The whole record is kept, including whatever else the program changed, as the base of the
    // next exchange.
    run.Scripts.ExtControlRecord = *back;
    const ExtControlAnswer answer = extctrl::answer(*back);
    run.Scripts.ExternalReadingText = control ? answer.reading.trimmed() : answer.reading;
    return {answer.answer, answer.repeat, answer.jumpTest};
}

} // namespace runval
