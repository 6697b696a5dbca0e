/*
 * Carries out what a test asks of its instruments: the command texts of the standards' slots, then
 * a script, line by line, over serial or GPIB. A script line is either a keyword, which works on
 * the registers, the screens or the flow of tests, or a command, which goes to an address.
 * Readings, input and results pass between lines in the registers of the run, and each of three
 * registers has a flag telling whether its number is in the locale's form. The registers and the
 * jump count outlive a script; the last address used does not. A script that opens other COM ports
 * ends by reopening the one it found.
 */
#include "calibration-run/scripts/CommandScripts.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/drivers/MakerDrivers.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/instruments/ports/ComPortMap.h"
#include "calibration-run/instruments/ports/Markers.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/maths/TestFormula.h"
#include "calibration-run/scripts/ScriptText.h"
#include "common/files/FileLayer.h"
#include "common/repositories/SetupRepository.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/services/SoundService.h"
#include "common/text/ControlChars.h"

#include <algorithm>
#include <cmath>

namespace runval {

namespace {

using common::CR;
using scripts::Keyword;

// Between the checks of a DELAY (its accuracy on the real clock).
constexpr double kDelaySliceSeconds = 0.02;

// The bounds are inclusive: "1" and "30" pass, "0" and "31" do not. Callers test for "COM" first,
// so a serial address does not get this far.
bool isGpibAddress(const QString& address) {
    const double value = scripts::numberValue(address);
    return value >= 1 && value <= 30;
}

// The maker's calibrator command with its model's attempts and waits.
void makerCommand(Ports& ports, const QString& command) {
    ports.serial().CalibratorCommand(command, makerExchange(command));
}

// One run of a script: the text still to run and what it remembers between its lines.
class ScriptRun {
public:
    // Nothing is copied here: the parts, the registers and the jump counter must outlive this
    // object. The counter is the caller's because a jump ends the run while the count has to go
    // on.
    ScriptRun(const ScriptParts& parts, int& consecutiveJumps)
        : p_(parts), regs_(parts.run.Scripts), jumps_(consecutiveJumps) {}

    void run(const QString& script) {
        regs_.CommandScript = script;
        // Just this register is emptied at the start. The others still hold what an earlier script
        // left in them, so a script can work on a former reading.
        regs_.ScriptMeas.clear();
        // Must be noted before the first line runs, since a command line may open another port. A
        // value below 1 means there is nothing to reopen.
        regs_.SavedComPort = p_.ports.serialControl().commPort();
        scripts::ScriptLines lines(script);
        while (const auto line = lines.next()) {
            // An empty line ends the script instead of being skipped, so lines below it are not
            // run. This and a stop request both leave by the normal end, which resets the jump
            // count.
            if (line->isEmpty() || p_.run.StopRequest)
                break;
            // After a jump the count must stay as it is, or a script that keeps repeating its test
            // would never reach the limit in jump().
            if (!runLine(*line)) {
                reopenSavedPort();
                return;
            }
        }
        // The normal end.
        jumps_ = 0;
        common::guard(u"RunCommandScript: close Infoform", [&] { p_.screens.closeMessage(); });
        reopenSavedPort();
    }

private:
    // False when the script ends at once (a jump, or a stop during a delay).
    bool runLine(const QString& line) {
        const Keyword keyword = scripts::findKeyword(line);
        if (keyword == Keyword::None) {
            common::guard(u"RunCommandScript: command line", [&] { commandLine(line); });
            return true;
        }
        // Starts as true so that a keyword line which fails inside the guard, before the
        // assignment, does not end the script; the next line is then run.
        bool goOn = true;
        common::guard(u"RunCommandScript: keyword", [&] { goOn = keywordLine(keyword, line); });
        return goOn;
    }

    bool keywordLine(Keyword keyword, const QString& line) {
        // The text after the keyword without its outer blanks. The skip is capped at the line's
        // length, so a bare keyword gives an empty argument.
        const auto rest = [&](int skip) {
            return scripts::trimBlanks(QStringView(line).mid(std::min<qsizetype>(skip, line.size())));
        };
        switch (keyword) {
        case Keyword::Marker:
        case Keyword::None:
            return true;
        case Keyword::ShowMsg:
            // Taken without trimming, unlike the arguments read through rest(), so blanks around
            // the message reach the screen.
            p_.screens.showMessage(line.mid(8));
            return true;
        case Keyword::HideMsg:
            p_.screens.closeMessage();
            return true;
        case Keyword::Delay:
            return delay(line);
        case Keyword::Sound:
            p_.sounds.play(
                common::files::join(p_.run.Program.Paths.DataPath, common::files::fromStoredPath(rest(5))));
            return true;
        case Keyword::NomRead:
            regs_.ScriptNom = regs_.ScriptRead;
            return true;
        case Keyword::MeasRead:
            regs_.ScriptMeas = regs_.ScriptRead;
            return true;
        // The flag has to travel with the text. A reading just fetched is in the instrument's
        // form, but after a calculation it is in the locale's, and the copy must later be read the
        // same way.
        case Keyword::CfRead:
            regs_.ScriptCf = regs_.ScriptRead;
            regs_.ScriptCfInLocale = regs_.ScriptReadInLocale;
            return true;
        case Keyword::UserIp: {
            // The first comma splits the line, so the prompt may hold commas itself: ",Load A,
            // then press OK" asks "Load A, then press OK".
            const qsizetype comma = line.indexOf(QLatin1Char(','));
            const QString prompt = comma >= 0 ? scripts::trimBlanks(QStringView(line).mid(comma + 1))
                                              : QStringLiteral("Please enter information");
            // A number is read whole and reaches the instrument in its one form. A text that
            // begins like a number but is none of this locale ("1'000.5" in German, "21.521.5", a
            // version "1.2.3") is named and the operator chooses: sent as typed, whole, or typed
            // again; never a part of it.
            for (;;) {
                // A cancelled dialog gives an empty text, the same as entering nothing; the script
                // goes on either way.
                regs_.ScriptUi =
                    p_.dialogs.input({QStringLiteral("User Input"), prompt, {}, false}).value_or(QString());
                // Yes keeps the text as typed and leaves the loop. No falls through to the stop
                // check and then asks again.
                if (!scripts::refusedNumber(regs_.ScriptUi) ||
                    p_.dialogs.askYesNo(QStringLiteral("User Input"),
                                        scripts::refusedInputText(regs_.ScriptUi),
                                        common::MsgIcon::Exclamation, 1))
                    break;
                // Without this check a stopped run would go on asking. The refused text is cleared
                // so that no later line can send it.
                if (p_.run.StopRequest) {
                    regs_.ScriptUi.clear();
                    break;
                }
            }
            regs_.ScriptUiInLocale = true; // typed as the operator types numbers
            return true;
        }
        case Keyword::CalcRead:
            calculate(regs_.ScriptRead, regs_.ScriptReadInLocale, line.mid(8));
            return true;
        case Keyword::CalcCf:
            calculate(regs_.ScriptCf, regs_.ScriptCfInLocale, line.mid(6));
            return true;
        case Keyword::CalcUi:
            calculate(regs_.ScriptUi, regs_.ScriptUiInLocale, line.mid(6));
            return true;
        case Keyword::TrimRead:
            trim(regs_.ScriptRead, regs_.ScriptReadInLocale, line, 9,
                 QStringLiteral("TRIM command requires format TRIM Leading,Trailing"));
            return true;
        case Keyword::TrimCf:
            trim(regs_.ScriptCf, regs_.ScriptCfInLocale, line, 7,
                 QStringLiteral("CFTRIM command requires format TRIM Leading,Trailing"));
            return true;
        case Keyword::ExtractRead:
            extract(regs_.ScriptRead, line, QStringLiteral("EXTRACTREAD"));
            return true;
        case Keyword::ExtractCf:
            extract(regs_.ScriptCf, line, QStringLiteral("EXTRACTCF"));
            return true;
        case Keyword::FormatCf:
            format(regs_.ScriptCf, regs_.ScriptCfInLocale, rest(8));
            return true;
        case Keyword::FormatRead:
            // Works on ScriptMeas and leaves ScriptRead alone. Because run() empties ScriptMeas, a
            // MeasRead line has to come earlier in the same script for there to be something to
            // format.
            regs_.ScriptMeas = scripts::formattedRegister(regs_.ScriptMeas, rest(10));
            return true;
        case Keyword::FormatUi:
            format(regs_.ScriptUi, regs_.ScriptUiInLocale, rest(8));
            return true;
        case Keyword::Jump:
            jump(line);
            // The script ends here even when jump() refuses the line or finds no usable test
            // number.
            return false;
        }
        return true;
    }

    // Waits the seconds of the line while the screen stays alive. A count of zero or less returns
    // at once, and a delay of one second shows no countdown. Returns false if the run was stopped
    // meanwhile, which makes run() leave the script.
    bool delay(const QString& line) {
        const scripts::DelaySpec spec = scripts::delaySpec(line);
        const int n = spec.seconds;
        if (n <= 0)
            return true;
        if (n > 1)
            p_.screens.showCountdown(n);
        common::Clock& clock = p_.clock;
        const qint64 start = clock.monotonicMs();
        QString shown;
        for (;;) {
            // Read from the start on each pass, not added up from the slices, so time spent on
            // events or drawing does not lengthen the delay.
            const double elapsed = static_cast<double>(clock.monotonicMs() - start) / 1000.0;
            if (n > 1) {
                // Rounded to the nearest second: with 5 seconds and 1.2 elapsed, 3.8 remain and
                // the text ends in "[4s]"; at 4.6 elapsed it ends in "[0s]".
                const QString text = spec.caption + QStringLiteral(" [") +
                                     QString::number(static_cast<qint64>(std::nearbyint(n - elapsed))) +
                                     QStringLiteral("s]");
                // With a pass about every 20 ms the rounded text is mostly unchanged, so it is set
                // just when it differs. The progress moves on each pass.
                if (text != shown) {
                    shown = text;
                    p_.screens.setCountdownText(text);
                }
                // The last pass is drawn after the time has run out: at 5.01 of 5 seconds the
                // remainder would be -0.01, so it is held at zero.
                p_.screens.setCountdownProgress(std::max(0.0, n - elapsed));
            }
            // Tested after drawing, and strictly greater, so an undisturbed delay lasts no less
            // than its full seconds.
            if (elapsed > n || p_.run.StopRequest)
                break;
            clock.waitWithEvents(kDelaySliceSeconds, [&] { return p_.run.StopRequest; });
        }
        // Reached by one-second delays too, so a message put up by an earlier ShowMsg line is gone
        // after a delay of any positive length.
        p_.screens.closeMessage();
        return !p_.run.StopRequest;
    }

    // `inLocale` follows the register: set once a number is written into it in the locale's form.
    void calculate(QString& reg, bool& inLocale, const QString& formula) {
        // The flag decides how the characters are read. "1.234" is a little over one from an
        // instrument, but one thousand two hundred and thirty-four when typed in German.
        auto value = scripts::registerNumber(reg, inLocale ? scripts::RegisterForm::InLocale
                                                           : scripts::RegisterForm::AsItCame);
        if (!value)
            return; // a register that is no number stays as it is
        int error = 0;
        // The value is changed in place. The register is written just when the error is 0, so a
        // formula that fails leaves both the old text and its flag.
        EvaluateTestFormula(*value, formula, error, p_.formulas, p_.dialogs);
        if (error == 0) {
            reg = scripts::trimBlanks(scripts::registerText(*value));
            inLocale = true;
        }
    }

    void format(QString& reg, bool& inLocale, const QString& pattern) {
        bool wroteNumber = false;
        reg = scripts::formattedRegister(
            reg, pattern, inLocale ? scripts::RegisterForm::InLocale : scripts::RegisterForm::AsItCame,
            QLocale(), &wroteNumber);
        // A flag that is set stays set. If the pattern wrote no number, the text still has the
        // form it had before; a new FETCHREAD is what puts the flag of the reading back.
        inLocale = inLocale || wroteNumber;
    }

    void trim(QString& reg, bool& inLocale, const QString& line, int skip, const QString& complaint) {
        const auto counts =
            scripts::numberPair(QStringView(line).mid(std::min<qsizetype>(skip, line.size())));
        // When the two counts cannot be read the operator is told and the register stays as it is;
        // the script then goes on with the next line.
        if (!counts) {
            p_.dialogs.show(QStringLiteral("Incorrect Use of TRIM Command"), complaint,
                            common::MsgIcon::Exclamation);
            return;
        }
        bool wroteNumber = false;
        reg = scripts::trimmedRegister(reg, counts->first, counts->second,
                                       inLocale ? scripts::RegisterForm::InLocale
                                                : scripts::RegisterForm::AsItCame,
                                       QLocale(), &wroteNumber);
        inLocale = inLocale || wroteNumber;
    }

    // Cuts a piece out of the register. The in-locale flag is not passed in and so stays as it
    // was, since no number is rewritten here. The keyword's own length is the skip: 11 characters
    // for EXTRACTREAD, 9 for EXTRACTCF.
    void extract(QString& reg, const QString& line, const QString& word) {
        const auto numbers =
            scripts::numberPair(QStringView(line).mid(std::min<qsizetype>(word.size(), line.size())));
        if (!numbers) {
            p_.dialogs.show(QStringLiteral("Incorrect Use of ") + word + QStringLiteral(" Command"),
                            word + QStringLiteral(" command requires format ") + word +
                                QStringLiteral(" Start, Length"),
                            common::MsgIcon::Exclamation);
            return;
        }
        reg = scripts::extractedRegister(reg, numbers->first, numbers->second);
    }

    void jump(const QString& line) {
        // Counted before the comparison, so exactly MaxConsecutiveJumps jumps are carried out and
        // the next one is refused. This breaks the endless loop of a script that repeats its own
        // test. A script that ends normally in between sets the count back to zero.
        if (++jumps_ > CommandScripts::MaxConsecutiveJumps) {
            // Starts a new count, so that after the message the operator can run the test again
            // without being refused at the first jump.
            jumps_ = 0;
            p_.dialogs.show(QStringLiteral("Command Script"),
                            QStringLiteral("The command scripts have asked for ") +
                                QString::number(CommandScripts::MaxConsecutiveJumps) +
                                QStringLiteral(" repeats or jumps in a row without ending normally.") + CR +
                                CR + QStringLiteral("The line '") + line + QStringLiteral("' is not run.") +
                                CR + CR + QStringLiteral("Click OK to continue."),
                            common::MsgIcon::Exclamation);
            return;
        }
        p_.screens.closeTestScreen();
        // Looked for anywhere in the line and in either case. It wins over a test number: a line
        // with both repeats the test.
        if (line.toUpper().contains(QLatin1String("RESTART"))) {
            p_.screens.repeatTest();
            return;
        }
        if (line.size() >= 5) {
            // The number starts at the sixth character. Anything below 1 names no test and is
            // passed over.
            const int n = scripts::wholeNumber(QStringView(line).mid(5));
            if (n >= 1)
                p_.screens.jumpToTest(n);
        }
    }

    // ---- command lines ----

    QString slotAddress(const QString& firstWord) {
        // Turns the first word into the two-digit key of the slot: "@5" gives "05", "@12" gives
        // "12".
        QString slot = firstWord.mid(1);
        if (slot.size() == 1)
            slot.prepend(QLatin1Char('0'));
        // The last slot's address is kept, so several lines to one slot query the database once.
        // The separate flag is needed because a bare "@" gives an empty slot, which would equal
        // the initial lastSlot_ and look as if already found.
        if (!slotLooked_ || slot != lastSlot_) {
            slotLooked_ = true;
            lastSlot_ = slot;
            // Emptied before the lookup so that a slot without a row gives no address, and not
            // that of the slot before it. commandLine() then sends nothing.
            slotAddress_.clear();
            common::repositories::SetupRepository setup(*p_.run.Program.Databases,
                                                        p_.run.Program.Paths.DataPath);
            if (const auto row = setup.traceability(slot))
                slotAddress_ = common::repositories::text(row->IEEE_RS232).trimmed();
        }
        return slotAddress_;
    }

    // Splits a line into address and command, fills in the registers and hands it to the bus the
    // address belongs to. The first word may be a slot ("@5"), a word beginning with UUT, which
    // stands for the address in slot 9, or the address itself: "22 *IDN?" sends "*IDN?" to 22.
    void commandLine(const QString& line) {
        // The match on DOR is case-sensitive and holds for the whole line, so a command containing
        // these letters anywhere is not sent.
        if (line.startsWith(QLatin1Char('\'')) || line.contains(QLatin1String("DOR")))
            return;
        // A line without a blank is sent whole to the address of the line before. In a line with
        // one, the first word is taken as the address, so a command that has a blank of its own
        // must be written with its address.
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        QString command = line;
        if (blank >= 0) {
            const QString first = line.left(blank);
            if (first.startsWith(QLatin1Char('@')))
                lastAddress_ = slotAddress(first);
            else if (first.left(3).toUpper() == QLatin1String("UUT"))
                lastAddress_ = p_.run.Setup.RunStandardAddresses[9].trimmed();
            else
                lastAddress_ = first;
            command = scripts::trimBlanks(QStringView(line).mid(blank + 1));
        }
        const QString address = lastAddress_;
        // Empty when no earlier line has named an address or when the slot has none.
        if (address.isEmpty())
            return;
        // A number in the locale's form is turned into the instrument's before it is put into the
        // command; a reading that came from an instrument goes back unchanged.
        const auto sent = [](const QString& reg, bool inLocale) {
            return inLocale ? scripts::instrumentRegister(reg) : reg;
        };
        command = scripts::substituteMarker(command, sent(regs_.ScriptCf, regs_.ScriptCfInLocale),
                                            sent(regs_.ScriptUi, regs_.ScriptUiInLocale), p_.clock.now());
        if (address.contains(QLatin1String("COM")))
            serialCommand(address, command);
        else if (isGpibAddress(address))
            gpibCommand(address, command);
    }

    // "<Q>" commands ask first; true when the command is to be sent (the marker removed).
    bool confirmed(QString& command) {
        // The caller has already found the three characters "<Q>" at the start. They go before the
        // question is asked, so the operator sees exactly what would be sent.
        command.remove(0, 3);
        return p_.dialogs.askYesNo(QStringLiteral("Conditional Command"),
                                   QStringLiteral("Command =") + CR + command + CR + CR +
                                       QStringLiteral("Do you want to run this command?"));
    }

    void serialCommand(const QString& address, QString command) {
        // The whole number after "COM", so that COM10 to COM12 reach their ports.
        const auto port = comPortNumber(address);
        if (!port) {
            p_.ports.status().setStatusText(QStringLiteral("Script line passed over: '") + address +
                                            QStringLiteral("' names no COM port"));
            return;
        }
        SerialTransport& serial = p_.ports.serial();
        // Port settings may follow the command: "*IDN? COM[9600,n,8,1]" sets the port to 9600, N,
        // 8, 1 and leaves "*IDN?" to send. The closing bracket must be the last character to be
        // cut off. Fields left out are passed on as empty texts.
        const qsizetype settingsAt = command.indexOf(QLatin1String("COM["), 0, Qt::CaseInsensitive);
        if (settingsAt >= 0) {
            QString settings = command.mid(settingsAt + 4);
            if (settings.endsWith(QLatin1Char(']')))
                settings.chop(1);
            const QStringList fields = settings.split(QLatin1Char(','));
            command = scripts::trimBlanks(QStringView(command).left(settingsAt));
            for (const DriverBox& box : serial.ConfigureComPort(
                     *port, fields.value(0).trimmed(), fields.value(1).trimmed().toUpper(),
                     fields.value(2).trimmed(), fields.value(3).trimmed()))
                p_.dialogs.show(box.title, box.message, box.icon);
        } else {
            serial.OpenComPort(*port);
        }
        // Stands between opening the port and the first exchange, whichever way the port was
        // opened.
        p_.clock.pauseSeconds(0.2);

        if (command.startsWith(QLatin1String("<Q>"))) {
            if (confirmed(command))
                serial.Rs232Send(command);
            return;
        }
        if (command.contains(QLatin1String("FETCHREAD"), Qt::CaseInsensitive)) {
            // FETCHREAD has nine letters; what follows is the terminator, with >CR and >LF
            // standing for the control characters. "FETCHREAD >CR>LF" reads up to "\r\n", and the
            // bare word passes an empty terminator. The word must therefore stand first in the
            // command.
            QString terminator =
                command.size() > 9 ? scripts::trimBlanks(QStringView(command).mid(9)) : QString();
            terminator.replace(QLatin1String(">CR"), QStringLiteral("\r"))
                .replace(QLatin1String(">LF"), QStringLiteral("\n"));
            const Rs232Reply reply =
                serial.Rs232Read({}, terminator, CancelToken::watching(p_.run.StopRequest));
            // A failed read leaves no reading behind to be taken for this one.
            regs_.ScriptRead = reply.failed ? QString() : reply.text;
            regs_.ScriptReadInLocale = false;
            return;
        }
        const bool a01050 = command.contains(QLatin1String("A01050"));
        serial.Rs232Send(command);
        // The command itself has gone out by now. The two parts made from the operator's input
        // follow it, each led by a "[" sent on its own.
        if (a01050) {
            const auto [high, low] = scripts::a01050Commands(regs_.ScriptUi);
            for (QString part : {QStringLiteral("["), high, QStringLiteral("["), low}) {
                serial.Rs232Send(part);
                if (part != low)
                    p_.clock.pauseSeconds(0.3);
            }
        }
    }

    // The counterpart of serialCommand(). There is no port to open, as the address goes with each
    // call.
    void gpibCommand(const QString& address, QString command) {
        GpibTransport& gpib = p_.ports.gpib();
        if (command.startsWith(QLatin1String("<Q>"))) {
            if (confirmed(command))
                gpib.GpibSend(address, command);
            return;
        }
        if (command.contains(QLatin1String("FETCHREAD"), Qt::CaseInsensitive)) {
            const GpibResult result = gpib.GpibRead(address);
            // As on the serial side, a failed read empties the register, so an old reading cannot
            // pass for the new one.
            regs_.ScriptRead = result.ok ? result.reply : QString();
            regs_.ScriptReadInLocale = false;
            return;
        }
        gpib.GpibSend(address, command);
    }

    void reopenSavedPort() {
        if (regs_.SavedComPort >= 1) {
            const int port = regs_.SavedComPort;
            common::guard(u"RunCommandScript: reopen COM port", [&] { p_.ports.serial().OpenComPort(port); });
            // Zeroed once used, whether or not the port could be opened, so a further call does
            // nothing.
            regs_.SavedComPort = 0;
        }
    }

    const ScriptParts& p_;
    ScriptRegisters& regs_;
    int& jumps_;
    // Serves the lines that name no address. It starts empty with each script, so the first
    // command must name one.
    QString lastAddress_;
    bool slotLooked_ = false;
    QString lastSlot_;
    QString slotAddress_;
};

} // namespace

CommandScripts::CommandScripts(const ScriptParts& parts) : parts_(parts) {}

void CommandScripts::RunCommandScript(const QString& script) {
    // A new object for each script drops the last address and the slot lookup, while the jump
    // count is handed on from script to script.
    ScriptRun(parts_, consecutiveJumps_).run(script);
}

// Called with `before` true ahead of the measurement and false after it. The order is fixed: slots
// 1 to 9, then the script, which can thus build on what the slots have set, then the preparation
// of a yes/no check.
void CommandScripts::RunTestCommands(bool before, const QString& testScript) {
    TestRun& run = parts_.run;
    Ports& ports = parts_.ports;
    for (size_t slot = 1; slot <= 9; ++slot) {
        const QString address = run.Setup.RunStandardAddresses[slot].trimmed();
        const QString text = run.RunStandards[slot];
        const bool serial = address.contains(QLatin1String("COM"));
        if ((!serial && scripts::numberValue(address) == 0) || scripts::trimBlanks(text).isEmpty())
            continue;
        const qsizetype hash = text.indexOf(QLatin1Char('#'));
        // A text without "#" belongs wholly to the call before the test, so the later call has
        // nothing to send for that slot.
        if (!before && hash < 0)
            continue;
        // For "OUT 5#OUT 0" the call before the test sends "OUT 5" and the one after it "OUT 0".
        // The first "#" splits; further ones stay in the second part.
        const QString part = before ? (hash < 0 ? text : text.left(hash)) : text.mid(hash + 1);
        common::guard(u"RunTestCommands: slot command", [&] {
            const auto port = comPortNumber(address);
            // Asked first because these calibrators are on COM ports as well, but need the
            // exchange of makerCommand() instead of a plain line. A return in this block leaves
            // just the current slot, and the loop goes on.
            if (MakerCalibratorType(run.Setup.RunStandardTypes[slot])) {
                if (!port)
                    return; // the maker's calibrators are reached only on a COM port
                ports.serial().OpenComPort(*port);
                makerCommand(ports, part);
            } else if (serial) {
                if (!port)
                    return;
                ports.serial().OpenComPort(*port);
                parts_.clock.pauseSeconds(0.2);
                // Opening may have failed, so the text is written just to a port that is open. It
                // ends in a real carriage return, whereas the GPIB branch below passes the ending
                // as the text ">CR".
                if (ports.serialControl().portOpen())
                    ports.serialControl().output(toWire(part + CR));
            } else if (isGpibAddress(address)) {
                QString command = part + QStringLiteral(">CR");
                ports.gpib().GpibSend(address, command);
            }
        });
    }

    const QString script = scripts::trimBlanks(testScript);
    if (!script.isEmpty())
        RunCommandScript(script);

    const YesNoCheck check = run.CurrentTest.yesNoCheck();
    // Without a driver registry there is nobody to prepare the check, and the call ends after the
    // script.
    if (check == YesNoCheck::None || !parts_.drivers)
        return;
    common::guard(u"RunTestCommands: yes/no calibrator",
                  [&] { (void)parts_.drivers->prepareYesNoCheck(check, before); });
}

void CommandScripts::HideUutProgramMenus() {
    parts_.screens.hideUutProgramMenus();
}

} // namespace runval
