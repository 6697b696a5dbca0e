/*
 * Holds the start-up command lists as data and plays one of them to an instrument. A caller finds
 * a list by its routine name and hands it to `RunStartupList`, which picks the serial or GPIB form
 * from the address, then works through the steps in order while the status window follows. A
 * step's text alone decides whether it is a pause, a device clear or a command, so a new
 * instrument needs only another entry in the table.
 */
#include "calibration-run/instruments/drivers/StartupLists.h"

#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/instruments/drivers/StartupStatusWindow.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "common/services/Clock.h"
#include "common/text/NumberReading.h"

#include <vector>

namespace runval {

namespace {

QStringList stepsOf(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts)
        out << QString::fromLatin1(t);
    return out;
}

StartupList gpibList(const char* routine, const char* caption, std::initializer_list<const char*> steps) {
    StartupList list;
    list.routine = QString::fromLatin1(routine);
    list.caption = QString::fromLatin1(caption);
    list.steps = stepsOf(steps);
    return list;
}

// Built on the first call and never changed afterwards, so the pointers `startupList` hands out
// stay valid while the program runs. The order of the entries is the order `startupRoutines`
// reports.
const std::vector<StartupList>& allStartupLists() {
    static const std::vector<StartupList> lists = [] {
        std::vector<StartupList> l;
        // Only a text in parentheses and "@clear" mean something to the player; entries such as
        // "EOS=13" or "A0>CR" go to the port as they are written.
        l.push_back(gpibList(
            "InitTime5075", " 5075 [Address ",
            {"(0.5)", "EOS=13", "TO=10", "A0>CR", "(0.5)", "M0>CR", "(0.5)", "R12>CR", "(0.5)", "X2>CR"}));
        l.push_back(
            gpibList("InitHp3458A", " HP 3458A [Address ",
                     {"(0.5)", "PRESET NORM", "(3)", "LFREQ LINE", "(0.5)", "DCV", "(0.5)", "RANGE 1000"}));
        l.push_back(gpibList("InitFluke8840A", " 8840A [Address ", {"(0.5)", "*", "(1)", "R5", "(0.5)"}));
        l.push_back(gpibList("InitWavetek1281", "  Wavetek 1271/1281 [Address ",
                             {"(0.5)", "*RST", "(1)", "DCV 100", "(0.5)"}));
        l.push_back(gpibList("Init3245", " 3245 [Address ", {"(0.5)", "SIN", "(0.5)", "C", "(0.5)"}));
        l.push_back(gpibList("InitWayneKerrB905", " B905 [Address ",
                             {"(0.5)", ".", "(0.5)", "CP", "(0.5)", "DQ", "(0.5)", "F2", "(0.5)", "B0",
                              "(0.5)", "DV", "(0.5)"}));
        l.push_back(gpibList("Init4503", " 4503 [Address ",
                             {"(0.5)", "W2", "T0", "(0.5)", "F1>CR", "(0.5)", "R1>CR"}));
        // Pauses in a row add up (three of 0.5 make 1.5 seconds), but each counts as a step of its
        // own, so the progress bar keeps moving during the wait.
        StartupList hp34401 = gpibList("InitHp34401A", "  HP/Agilent 34401A [Address ",
                                       {"*CLS", "*RST", "DISP:TEXT 'Runval'", "(0.5)", "(0.5)", "(0.5)",
                                        "CONF:VOLT:DC 1000", "(0.5)", "(0.5)", "DISP:TEXT:CLE"});
        // Addresses up to 6 are taken as COM ports and get the serial steps; from 7 on the GPIB
        // steps are sent.
        hp34401.serialBelow = 7;
        hp34401.serialCaption = QStringLiteral("  HP/Agilent 34401A [RS232 COM");
        hp34401.serialSteps =
            stepsOf({"*CLS\n", "*RST\n", "SYST:REM\n", "DISP:TEXT 'Runval'\n", "(0.5)", "(0.5)", "(0.5)",
                     "CONF:VOLT:DC 1000\n", "(0.5)", "(0.5)", "DISP:TEXT:CLE\n"});
        l.push_back(hp34401);
        l.push_back(gpibList("InitKeithley2000K", "  Keithley 2001/2700 [Address ",
                             {"@clear", "*CLS>LF", "*RST>LF", "(0.5)", "DISP:TEXT:DATA 'Runval'>LF",
                              "DISP:TEXT:STAT ON>LF", "(0.5)", "(0.5)", "CONF:VOLT:DC 1000>LF", "(0.5)",
                              "(0.5)", "DISP:TEXT:STAT OFF>LF"}));
        l.push_back(gpibList("InitDatron1061", " Datron 1061/1071 [Address ",
                             {"(0.5)", "EOS=10", "(0.5)", "O0", "Q0", "F3", "R7", "(0.5)"}));
        l.push_back(gpibList("InitRacal1992", "  Racal-Dana 1992 [Address ",
                             {"@clear", "FA>LF", "(0.5)", "(0.5)", "(0.5)", "(0.5)"}));
        l.push_back(
            gpibList("InitKeithley6517A", "  Keithley 6517A [Address ",
                     {"*CLS>LF", "*RST>LF", "(0.5)", "DISP:TEXT:DATA 'Runval'>LF", "DISP:TEXT:STAT ON>LF",
                      "(0.5)", "(0.5)", "FUNC 'CURR:DC'>LF", "CURR:RANG 0.02>LF", "SYST:ZCH OFF>LF",
                      "CALC:STAT OFF>LF", ":INIT:CONT ON", "(0.5)", "(0.5)", "DISP:TEXT:STAT OFF>LF"}));
        // A negative limit makes every address serial, so the GPIB caption and steps are left
        // empty and are never played.
        StartupList thurlby;
        thurlby.routine = QStringLiteral("InitThurlby1906");
        thurlby.serialBelow = -1;
        thurlby.serialCaption = QStringLiteral(" Thurlby Thandar 1906 [COM");
        thurlby.serialSteps = stepsOf({"*CLS\n", "(0.5)", "(0.5)", "(0.5)", "VDC\n", "RANGE 4\n"});
        l.push_back(thurlby);
        l.push_back(gpibList("InitWavetek4950", "  Wavetek 4950 [Address ",
                             {"(0.5)", "*RST", "(1)", "DCV 100", "(0.5)"}));
        l.push_back(gpibList("InitKeithley3700", "  Keithley 3700 Series [GPIB ",
                             {"@clear", "(0.5)", "dmm.func = 'dcvolts'", "dmm.range = 300", "(0.5)"}));
        l.push_back(gpibList("Init982x", "  9821/22/23 [Address ", {"(0.1)", "R2>CR", "(0.5)", "E2>CR"}));
        l.push_back(
            gpibList("InitDatron470x", " Datron 470x [Address ", {"(3.5)", "F0=", "(0.1)", "R1=", "M0="}));
        l.push_back(
            gpibList("InitFluke5100", " Fluke 5100/5130 [Address ", {"CC 0V, N>CR", "CC 0V, S>CR", "(2)"}));
        // Both captions carry "%1", which `startupCaption` replaces with the model code, so one
        // list can serve several models. Addresses below 5 are COM ports.
        StartupList fluke = gpibList("InitFluke5x00", " Fluke %1 [Address ",
                                     {"SDC>CR", "(1)", "GTR>CR", "(0.5)", "OUT 0V>CR", "STBY>CR", "(0.5)"});
        fluke.serialBelow = 5;
        fluke.serialCaption = QStringLiteral(" Fluke %1 [RS232 COM");
        fluke.serialSteps = stepsOf({"^C\n", "(1)", "REMOTE\n", "(0.5)", "OUT 0V\n", "STBY\n"});
        fluke.serialPortTrimmed = true;
        l.push_back(fluke);
        l.push_back(gpibList("InitWavetek9100", " WaveTek 9100 [Address ",
                             {"OUTP OFF", "FUNC DC", "VOLT 0", "(0.5)"}));
        l.push_back(
            gpibList("Init9803", " 9803 [Address ", {"(0.5)", "M0>CR", "(0.5)", "R3>CR", "(0.5)", "R2>CR"}));
        l.push_back(gpibList("InitWavetek4800A", " Wavetek 4800A [Address ",
                             {"SDC=", "(1)", "(3.5)", "F0=", "(0.1)", "R1=", "M0="}));
        return l;
    }();
    return lists;
}

// A command that both began and ended with a parenthesis would be taken for a pause and never
// sent.
bool isPause(const QString& step) {
    return step.startsWith(QLatin1Char('(')) && step.endsWith(QLatin1Char(')'));
}

// A number as a number text is written: a blank before a value that is not negative.
QString numberText(int n) {
    // 7 becomes " 7" and 0 becomes " 0", while -1 stays "-1".
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

// Zero fails both conditions, which keeps a list without a serial form on GPIB whatever the
// address.
bool serialFor(const StartupList& list, int address) {
    return list.serialBelow < 0 || (list.serialBelow > 0 && address < list.serialBelow);
}

} // namespace

// The name must match exactly, including case; the first match wins.
const StartupList* startupList(const QString& routine) {
    for (const StartupList& list : allStartupLists())
        if (list.routine == routine)
            return &list;
    return nullptr;
}

QStringList startupRoutines() {
    QStringList names;
    for (const StartupList& list : allStartupLists())
        names << list.routine;
    return names;
}

// For model 5500, the Fluke list gives "Initialising Fluke 5500 [RS232 COM2]" on port 2, its
// number trimmed. At GPIB address 7 it ends in "[Address  7]" with two blanks, one from the
// caption and one from the number.
QString startupCaption(const StartupList& list, const QString& initialising, int address, bool serial,
                       const QString& model) {
    QString caption = serial ? list.serialCaption : list.caption;
    // `arg` on a text without a place marker logs a Qt warning, hence the check first.
    if (caption.contains(QLatin1String("%1")))
        caption = caption.arg(model);
    const QString number = serial && list.serialPortTrimmed ? QString::number(address) : numberText(address);
    return initialising + caption + number + QLatin1Char(']');
}

void RunStartupList(const DriverParts& parts, const StartupList& list, int address, const QString& model) {
    // Decided once, so that the caption, the steps, the opening and closing of the port and each
    // send all agree on the transport.
    const bool serial = serialFor(list, address);
    const QStringList& steps = serial ? list.serialSteps : list.steps;
    // The base class does nothing when called, so it stands in for a missing window and spares the
    // calls below a null check. It is declared at function level because `window` may refer to it
    // until the end.
    StartupStatusWindow quiet;
    StartupStatusWindow& window = parts.statusWindow ? *parts.statusWindow : quiet;
    window.show(startupCaption(list, window.initialisingText(), address, serial, model));
    window.setProgress(0);
    // The port has to be open before the first step, and it stays open across the pauses until the
    // last one is done.
    if (serial)
        parts.ports.serial().OpenComPort(address);
    // The GPIB calls take the address as plain digits, without the blank that the caption puts
    // before it.
    const QString at = QString::number(address);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString& step = steps[i];
        if (isPause(step)) {
            // Drops the two parentheses: "(0.5)" is read as 0.5 seconds.
            parts.clock.pauseSeconds(common::text::ReadStoredNumber(step.mid(1, step.size() - 2)).value);
        } else if (step == QLatin1String("@clear")) {
            // Goes to GPIB without looking at `serial`, so "@clear" belongs only in GPIB steps; in
            // a serial list the COM port number would be used as a GPIB address.
            parts.ports.gpib().GpibClearDevice(at);
        } else {
            // The send gets a copy, because `step` refers into the table that every later run
            // shares. Endings such as ">CR" or a line feed are still on the text at this point.
            QString command = step;
            if (serial)
                parts.ports.serial().Rs232Send(command);
            else
                parts.ports.gpib().GpibSend(at, command);
        }
        // Multiplying before dividing keeps the integer result useful: with 8 steps the bar goes
        // 12, 25, 37 and so on, and the last step gives exactly 100. An empty list never gets
        // here, so there is no division by zero.
        window.setProgress(static_cast<int>((i + 1) * 100 / steps.size()));
    }
    if (serial)
        parts.ports.serial().CloseComPort();
    window.close();
}

} // namespace runval
