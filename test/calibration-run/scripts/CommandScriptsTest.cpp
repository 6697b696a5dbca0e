// The command script interpreter over the simulated GPIB bus and pseudo-terminal peers:
// the bytes each line sends, in order, the pauses on the virtual clock, the registers, the
// windows it asks for and its answers to bad input.

#include "NumberLocales.h"
#include "ScriptFixture.h"

using namespace runval;
using scripttest::RealTimeScripts;
using scripttest::VirtualScripts;

namespace {

// Runs small command scripts through the interpreter and compares what comes out at its edges:
// bytes on the GPIB bus and serial peers, seconds on the clock, registers in run.Scripts, and
// windows and boxes. The tests are mostly tables whose loop puts back the shared state it
// compares, runs one script and checks the traces, because bus, ports, screens and registers live
// on from case to case within a test. An expected box or typed text has to be queued on dialogs
// before the script that raises it runs. The script lines are joined with CR LF, the separator the
// interpreter is given throughout.
QString lines(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* line : list)
        out << QString::fromLatin1(line);
    return out.join(QStringLiteral("\r\n"));
}

TEST_F(VirtualScripts, EachAddressFormSendsItsBytesWithItsPauses) {
    // The blanks around 22 are deliberate: the "@2" cases below expect their bytes at instrument
    // 22, so the address of a slot has to be trimmed before it is used.
    lab.setStandard(2, QStringLiteral("FLU 8846A"), QStringLiteral("S1"), QStringLiteral(" 22 "));
    // A slot may hold a serial port instead of a GPIB number. "@5 *RST" has to take the same way
    // as "COM3 *RST", with the same bytes and the same 0.6 seconds.
    lab.setStandard(5, QStringLiteral("HP 34401"), QStringLiteral("S2"), QStringLiteral("COM3"));
    // Index 9 holds the address that the word UUT stands for in a script: "uut *CLS" and "UUT
    // SET>DATE" are both expected at instrument 12.
    setup.RunStandardAddresses[9] = QStringLiteral("12");
    struct Case {
        const char* name;
        QString script;
        std::vector<QByteArray> at22;
        std::vector<QByteArray> at12;
        QByteArray com3;
        QByteArray com12;
        double seconds; // every pause, the reopening of COM3 at the end included
    };
    // The seconds add up from parts. A script that sends nothing, such as "FOO BAR", already takes
    // 0.2 for its end, and GPIB lines add nothing to that. A plain serial line adds 0.4, giving
    // 0.6, and one with its own COM[...] settings adds only 0.2, giving 0.4. A changed pause in
    // the interpreter therefore shows up in the rows that use it.
    const Case cases[] = {
        {"GPIB address", lines({"22 *IDN?"}), {"*IDN?"}, {}, {}, {}, 0.2},
        {"markers expanded", lines({"22 OUT>CR"}), {"OUT\r"}, {}, {}, {}, 0.2},
        {"line without a blank goes to the last address",
         lines({"22 A", "B", "12 C", "D"}),
         {"A", "B"},
         {"C", "D"},
         {},
         {},
         0.2},
        {"standard slot", lines({"@2 MEAS:VOLT?"}), {"MEAS:VOLT?"}, {}, {}, {}, 0.2},
        {"standard slot in two digits", lines({"@02 R1", "@2 R2"}), {"R1", "R2"}, {}, {}, {}, 0.2},
        {"slot the register lacks", lines({"@7 R1", "R2"}), {}, {}, {}, {}, 0.2},
        {"serial slot", lines({"@5 *RST"}), {}, {}, "*RST", {}, 0.6},
        {"unit under test", lines({"uut *CLS"}), {}, {"*CLS"}, {}, {}, 0.2},
        {"date marker", lines({"UUT SET>DATE"}), {}, {"SET05/01/26"}, {}, {}, 0.2},
        {"serial port", lines({"COM3 *RST"}), {}, {}, "*RST", {}, 0.6},
        {"serial markers, the first of each", lines({"COM3 OUT>CR>LF>CR"}), {}, {}, "OUT\r\n>CR", {}, 0.6},
        {"two-digit port", lines({"COM12 *RST"}), {}, {}, {}, "*RST", 0.6},
        {"settings (configuring has no pause of its own)",
         lines({"COM3 *RST COM[2400,n,8,1]"}),
         {},
         {},
         "*RST",
         {},
         0.4},
        {"A01050", lines({"COM3 A01050"}), {}, {}, "A01050[C01494000\r[B0149500001\r", {}, 1.5},
        {"GPIB outside 1 to 30", lines({"35 *IDN?", "0 *IDN?", "31 X"}), {}, {}, {}, {}, 0.2},
        {"comment and DOR lines", lines({"' 22 *RST", "22 DORMANT", "22 OK"}), {"OK"}, {}, {}, {}, 0.2},
        {"empty line ends the script", lines({"22 A", "", "22 B"}), {"A"}, {}, {}, {}, 0.2},
        {"unknown first words send nothing", lines({"FOO BAR", "BAZ"}), {}, {}, {}, {}, 0.2},
        {"a keyword inside a command runs instead",
         lines({"22 :TRIG:DELAY 0", "22 X"}),
         {"X"},
         {},
         {},
         {},
         0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The instruments are added again after the reset, so the writes compared below belong to
        // this case alone.
        bus.reset();
        bus.addInstrument(12);
        bus.addInstrument(22);
        // Each case starts with the port closed and set to COM3. A port left open or on COM12 by
        // the previous case would change which pauses the next one needs, and so its seconds.
        ports.serial().CloseComPort();
        ports.serialControl().setCommPort(scripttest::kPort);
        peer.clearReceived();
        widePeer.clearReceived();
        // The virtual clock keeps running over all cases, so only the difference from here counts
        // for this script.
        const double before = clock.waitedSeconds();
        scripts.RunCommandScript(c.script);
        EXPECT_NEAR(clock.waitedSeconds() - before, c.seconds, 0.01);
        EXPECT_EQ(bus.writes(22), c.at22);
        // The date marker sends "dd/mm/yy" in every locale.
        EXPECT_EQ(bus.writes(12), c.at12);
        EXPECT_EQ(serialReceived(peer, c.com3), c.com3);
        EXPECT_EQ(serialReceived(widePeer, c.com12), c.com12);
        // Whatever the script did to the port, it ends open on COM3 at the standard settings.
        EXPECT_EQ(run.Scripts.SavedComPort, 0);
        // Even the scripts that never name a serial port are held to this, so opening COM3 belongs
        // to the end of a script and not to its serial lines.
        EXPECT_TRUE(ports.serialControl().portOpen());
        EXPECT_EQ(ports.serialControl().commPort(), scripttest::kPort);
        EXPECT_EQ(ports.serialControl().settings(), QStringLiteral("9600,n,8,1"));
    }
}

// The settings of a line last only while the script runs, since its end puts the port back to the
// standard ones. The SHOWMSG line after the serial line is therefore the probe: its callback notes
// port and settings at a moment when the script has not ended yet.
TEST_F(VirtualScripts, SettingsInBracketsConfigureThePortForTheLine) {
    QStringList seen;
    screens.onMessage = [&] {
        seen << QString::number(ports.serialControl().commPort()) + QLatin1Char(' ') +
                    ports.serialControl().settings();
    };
    struct Case {
        const char* line;
        const char* settings;
    };
    // The expected texts show how the fields are tidied: "com[19200, n ,8,1]" on COM12 becomes "12
    // 19200,N,8,1", so the keyword is found in small letters, blanks around a field are dropped
    // and the parity letter is made a capital.
    const Case cases[] = {
        {"COM3 *RST COM[2400,n,8,1]", "3 2400,N,8,1"},
        {"COM12 *RST com[19200, n ,8,1]", "12 19200,N,8,1"}, // the whole port number, not its last digit
        {"COM3 *RST COM[1200,N,8,1", "3 1200,N,8,1"},        // without its bracket the last field stays whole
    };
    for (const Case& c : cases) {
        seen.clear();
        scripts.RunCommandScript(QString::fromLatin1(c.line) + QStringLiteral("\r\nSHOWMSG x"));
        // Comparing with a list of exactly one entry also proves that the message was shown once.
        EXPECT_EQ(seen, QStringList{QString::fromLatin1(c.settings)}) << c.line;
    }
    // Settings the port cannot take: the box lists them and the defaults are used.
    dialogs.expectMessage(QStringLiteral("COM Port Settings Invalid"));
    seen.clear();
    // This line has a bad baud rate, a bad parity and one field too few. One box covers them
    // together, and no part of the line survives: the port runs at 9600,N,8,1.
    scripts.RunCommandScript(QStringLiteral("COM3 *RST COM[1234,q,8]\r\nSHOWMSG x"));
    EXPECT_EQ(seen, QStringList{QStringLiteral("3 9600,N,8,1")});
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("'1234' is not a valid baud rate")));
}

// "COMX" begins like a serial address but has no number after it. Unlike an unknown first word it
// is reported, though only on the status line, so the run is not held up by a box.
TEST_F(VirtualScripts, AnAddressThatNamesNoPortIsPassedOverOnTheStatusLine) {
    scripts.RunCommandScript(QStringLiteral("COMX *RST"));
    EXPECT_TRUE(
        status.statusHistory.contains(QStringLiteral("Script line passed over: 'COMX' names no COM port")));
    EXPECT_EQ(peer.received(), QByteArray());
}

TEST_F(VirtualScripts, ConditionalCommandsAskFirst) {
    struct Case {
        const char* line;
        common::MsgAnswer answer;
        std::vector<QByteArray> at22;
        QByteArray com3;
    };
    const Case cases[] = {
        {"22 <Q>OUTP ON", common::MsgAnswer::Yes, {"OUTP ON"}, {}},
        {"22 <Q>OUTP ON", common::MsgAnswer::No, {}, {}},
        {"COM3 <Q>A01050", common::MsgAnswer::Yes, {}, "A01050"}, // sent, never followed by the A01050 rule
        {"COM3 <Q>OUTP ON", common::MsgAnswer::No, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        bus.reset();
        bus.addInstrument(22);
        peer.clearReceived();
        // The answer is queued together with the title of the box, so a script that asks under
        // another title does not get it.
        dialogs.expectMessage(QStringLiteral("Conditional Command"), c.answer);
        scripts.RunCommandScript(QString::fromLatin1(c.line));
        // Takes everything after the first <Q>, so "22 <Q>OUTP ON" gives "OUTP ON". The box has to
        // show the command without its address and without the marker.
        const QString command = QString::fromLatin1(c.line).section(QStringLiteral("<Q>"), 1);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Command =\r") + command +
                                           QStringLiteral("\r\rDo you want to run this command?"));
        EXPECT_EQ(dialogs.last().buttons, common::MsgButtons::YesNo);
        EXPECT_EQ(bus.writes(22), c.at22);
        EXPECT_EQ(serialReceived(peer, c.com3), c.com3);
    }
}

TEST_F(VirtualScripts, RegistersMoveAndChangeAsTheKeywordsSay) {
    // No row expects 2 in the CF register, so a keyword that took its value from the formulas
    // instead of from the script's own register would be noticed.
    formulas.cf = QStringLiteral("2");
    struct Case {
        const char* script;
        const char* read;
        const char* ui;
        const char* cf;
        // After the script.
        const char* expectRead;
        const char* expectMeas;
        const char* expectNom;
        const char* expectCf;
        const char* expectUi;
    };
    // Some rows traced: TRIMREAD 1,1 cuts one character at each end of "+01.2345V", and the
    // remaining "01.2345" is stored as the number 1.2345. EXTRACTREAD 3,4 counts from 1, so it
    // takes "1234" out of "AB1234CD" and keeps it as text. FORMATREAD writes MEAS and not READ:
    // 2.25 becomes 2.3 in MEAS while READ stays 2.25.
    const Case cases[] = {
        {"NOM=READ\r\nMEAS=READ\r\nCF=READ", "1.5", "", "", "1.5", "1.5", "1.5", "1.5", ""},
        {"TRIMREAD 1,1", "+01.2345V", "", "", "1.2345", "", "", "", ""},
        {"TRIMCF 2,0", "", "", "AB3.25", "", "", "", "3.25", ""},
        {"EXTRACTREAD 3,4", "AB1234CD", "", "", "1234", "", "", "", ""},
        {"EXTRACTCF 1,2", "", "", "XYZ", "", "", "", "XY", ""},
        {"FORMATCF 0.00", "", "", "1.23456", "", "", "", "1.23", ""},
        {"MEAS=READ\r\nFORMATREAD 0.0", "2.25", "", "", "2.25", "2.3", "", "", ""},
        {"FORMATUI 000", "", "7", "", "", "", "", "", "007"},
        {"CALCREAD X*2+1", "1.5", "", "", "4", "", "", "", ""},
        {"CALCCF X*10", "", "", "0.5", "", "", "", "5", ""},
        {"CALCUI X-1", "", "3", "", "", "", "", "", "2"},
        {"CALCREAD X*2", "OVLD", "", "", "OVLD", "", "", "", ""}, // no number: unchanged
        {"FORMATCF 0.00", "", "", "OVLD", "", "", "", "OVLD", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A reference, so the checks after the run see what the interpreter wrote into the shared
        // registers.
        ScriptRegisters& r = run.Scripts;
        r = ScriptRegisters{};
        r.ScriptRead = QString::fromLatin1(c.read);
        r.ScriptUi = QString::fromLatin1(c.ui);
        r.ScriptCf = QString::fromLatin1(c.cf);
        // No row expects "stale" back. The rows that never write MEAS expect it empty, which shows
        // that a script begins by clearing it, while READ, UI and CF keep what they held.
        r.ScriptMeas = QStringLiteral("stale");
        r.ScriptNom = QString();
        scripts.RunCommandScript(QString::fromLatin1(c.script));
        // A register that TRIM or FORMAT writes holds its number in the locale's decimal sign;
        // one copied from another keeps the text it was given.
        const QString script = QString::fromLatin1(c.script);
        // Builds the expected text from the script itself: if it contains a keyword that writes
        // the register as a number, the text is turned into the locale's form, otherwise it is
        // compared as it stands. CALC is not among these keywords; the numbers its rows expect are
        // whole, so they have no decimal sign to differ.
        const auto expected = [&](const char* text, const char* writtenBy1, const char* writtenBy2) {
            const QString value = QString::fromLatin1(text);
            const bool written = script.contains(QLatin1String(writtenBy1)) ||
                                 (writtenBy2 && script.contains(QLatin1String(writtenBy2)));
            return written ? testsupport::Shown(value) : value;
        };
        EXPECT_EQ(r.ScriptRead, expected(c.expectRead, "TRIMREAD", nullptr));
        // MEAS is checked against FORMATREAD because that keyword writes here, despite its name.
        EXPECT_EQ(r.ScriptMeas, expected(c.expectMeas, "FORMATREAD", nullptr));
        EXPECT_EQ(r.ScriptNom, QString::fromLatin1(c.expectNom));
        EXPECT_EQ(r.ScriptCf, expected(c.expectCf, "TRIMCF", "FORMATCF"));
        EXPECT_EQ(r.ScriptUi, QString::fromLatin1(c.expectUi));
    }
}

// A register holds its number in the locale's form once a script wrote it or the operator typed
// it; ">CF" and ">UI" give it to the instrument with a decimal point and no grouping, the same
// bytes in every locale. A reply of an instrument goes back as it came.
TEST_F(VirtualScripts, ARegisterReachesTheInstrumentWithADecimalPoint) {
    // Traced: CF starts at 0.75 and CALCCF X*2 makes it 1.5, sent as "VOLT 1.5". X*1000 gives
    // 1500, which FORMATCF #,##0.000 stores with grouping, and it still goes out as "1500.000".
    // The last lines copy the reply "1,2" into CF and send it back untouched.
    const QString script =
        lines({"USERIP, Volts", "CALCCF X*2", "22 VOLT >CF", "22 CURR >UI", "CALCCF X*1000",
               "FORMATCF #,##0.000", "22 VOLT >CF", "22 READ?", "FETCHREAD", "CF=READ", "22 ECHO >CF"});
    const std::vector<QByteArray> sent{"VOLT 1.5", "CURR 12.5", "VOLT 1500.000", "READ?", "ECHO 1,2"};
    // A value that would stand out: if >CF fell back on the formulas instead of the register, the
    // instrument would be sent a zero.
    formulas.cf = QStringLiteral("0");
    testsupport::ForEachNumberLocale([&](const QLocale& locale) {
        bus.reset();
        bus.addInstrument(22);
        bus.setDefaultReply(22, "1,2");
        run.Scripts = ScriptRegisters{};
        run.Scripts.ScriptCf = QStringLiteral("0.75");
        // The operator types 12.5 in the form of the locale under test, yet the instrument has to
        // get "CURR 12.5" each time.
        dialogs.expectInput(QStringLiteral("Volts"), testsupport::TypedIn(locale, QStringLiteral("12.5")));
        scripts.RunCommandScript(script);
        EXPECT_EQ(bus.writes(22), sent);
        // The reply must also rest in the register unchanged. Read as a number, "1,2" would mean
        // different things in different locales.
        EXPECT_EQ(run.Scripts.ScriptCf, QStringLiteral("1,2"));
    });
}

// A text typed at USERIP that begins like a number but is none of the locale (a version
// "1.2.3", a reading grouped in another locale's way) is named in a question: sent whole as
// typed, or typed again; never cut to its first part.
TEST_F(VirtualScripts, UserInputThatIsNoNumberOfTheLocaleIsSentWholeOrTypedAgain) {
    const QString script = QStringLiteral("USERIP, Version\r\n22 FW >UI");
    struct Case {
        const char* typed;
        common::MsgAnswer answer;
        // Null where the operator accepts the text as typed, since then there is no second input
        // to queue.
        const char* retyped;
        QByteArray sent;
    };
    const Case cases[] = {
        {"1.2.3", common::MsgAnswer::Yes, nullptr, "FW 1.2.3"},
        {"1'000.5", common::MsgAnswer::Yes, nullptr, "FW 1'000.5"},
        {"1'000.5", common::MsgAnswer::No, "1000.5", "FW 1000.5"},
    };
    // The locale itself is not needed in the body, because the typed texts and the expected bytes
    // are the same in each of them.
    testsupport::ForEachNumberLocale([&](const QLocale&) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            bus.reset();
            bus.addInstrument(22);
            // The boxes are queued in the order the script raises them: the first input, the
            // question about it and, after a No, the input again. No second question is queued, so
            // the retyped "1000.5" has to be accepted in each locale, also where the decimal sign
            // is a comma.
            dialogs.expectInput(QStringLiteral("Version"), QString::fromLatin1(c.typed));
            dialogs.expectMessage(QStringLiteral("\"") + QString::fromLatin1(c.typed) +
                                      QStringLiteral("\" cannot be read as one number"),
                                  c.answer);
            if (c.retyped)
                dialogs.expectInput(QStringLiteral("Version"), QString::fromLatin1(c.retyped));
            scripts.RunCommandScript(script);
            // Checked inside the loop, so a queued box that was not used is reported for the case
            // it belongs to and does not leak into the next one.
            dialogs.verify();
            EXPECT_EQ(bus.writes(22), std::vector<QByteArray>{c.sent});
        }
    });
}

TEST_F(VirtualScripts, UserInputFillsTheUiRegister) {
    dialogs.expectInput(QStringLiteral("Enter the reading"), QStringLiteral("12.5"));
    scripts.RunCommandScript(QStringLiteral("USERIP, Enter the reading"));
    EXPECT_EQ(run.Scripts.ScriptUi, QStringLiteral("12.5"));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("User Input"));

    // A cancelled box empties the register instead of leaving the 12.5 from the run above. The
    // start of a script does not clear UI, so the empty text comes from the cancel. Without a
    // comma and a text, USERIP asks with its standard prompt.
    dialogs.expectInput(QStringLiteral("Please enter information"), std::nullopt);
    scripts.RunCommandScript(QStringLiteral("USERIP"));
    EXPECT_EQ(run.Scripts.ScriptUi, QString());
}

TEST_F(VirtualScripts, TrimAndExtractWithoutTheirCommaWarnAndChangeNothing) {
    struct Case {
        const char* line;
        const char* title;
        const char* text;
    };
    // The texts are pinned word for word. TRIMCF warns under the title of TRIM but calls itself
    // CFTRIM in the text, while the two EXTRACT keywords each have a title of their own.
    const Case cases[] = {
        {"TRIMREAD 1", "Incorrect Use of TRIM Command", "TRIM command requires format TRIM Leading,Trailing"},
        {"TRIMCF 1", "Incorrect Use of TRIM Command", "CFTRIM command requires format TRIM Leading,Trailing"},
        {"EXTRACTREAD 3", "Incorrect Use of EXTRACTREAD Command",
         "EXTRACTREAD command requires format EXTRACTREAD Start, Length"},
        {"EXTRACTCF 3", "Incorrect Use of EXTRACTCF Command",
         "EXTRACTCF command requires format EXTRACTCF Start, Length"},
    };
    for (const Case& c : cases) {
        // Both registers are filled in each case, so a command that changed the wrong one would
        // also be caught.
        run.Scripts.ScriptRead = QStringLiteral("+01.2345V");
        run.Scripts.ScriptCf = QStringLiteral("+01.2345V");
        dialogs.expectMessage(QString::fromLatin1(c.title));
        scripts.RunCommandScript(QString::fromLatin1(c.line));
        EXPECT_EQ(dialogs.last().text, QString::fromLatin1(c.text));
        EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Exclamation);
        EXPECT_EQ(run.Scripts.ScriptRead, QStringLiteral("+01.2345V"));
        EXPECT_EQ(run.Scripts.ScriptCf, QStringLiteral("+01.2345V"));
    }
}

TEST_F(VirtualScripts, AGpibReadFillsTheReadRegisterAndAFailedOneEmptiesIt) {
    lab.setStandard(2, QStringLiteral("FLU 8846A"), QStringLiteral("S1"), QStringLiteral("22"));
    bus.reply(22, "MEAS:VOLT?", "1.2345");
    // FETCHREAD has no address of its own here and reads from the last one used, which is slot 2
    // and so instrument 22. It sends nothing, which is why the bus shows only the query.
    scripts.RunCommandScript(lines({"@2 MEAS:VOLT?", "FETCHREAD", "MEAS=READ"}));
    EXPECT_EQ(bus.writes(22), (std::vector<QByteArray>{"MEAS:VOLT?"}));
    EXPECT_EQ(run.Scripts.ScriptRead, QStringLiteral("1.2345"));
    EXPECT_EQ(run.Scripts.ScriptMeas, QStringLiteral("1.2345"));

    // A silent instrument gives no reading: the register keeps none from before.
    bus.setFault(22, testsupport::SimGpibBus::Silent);
    // READ still holds 1.2345 from the script above, so the empty register afterwards must come
    // from the failed read.
    scripts.RunCommandScript(lines({"22 FETCHREAD"}));
    EXPECT_EQ(run.Scripts.ScriptRead, QString());
}

TEST_F(VirtualScripts, MessagesAndCountdownsGoToTheInformationWindow) {
    const double before = clock.waitedSeconds();
    scripts.RunCommandScript(lines({"SHOWMSG Check the leads", "DELAY 5,Settling"}));
    // The countdown shows its text at both ends, so 5 seconds give six texts, from [5s] to [0s].
    // Of the two closes, the first belongs to the delay and the second to the end of the script.
    EXPECT_EQ(screens.events, (QStringList{"message:Check the leads", "countdown:5", "text:Settling [5s]",
                                           "text:Settling [4s]", "text:Settling [3s]", "text:Settling [2s]",
                                           "text:Settling [1s]", "text:Settling [0s]", "close", "close"}));
    EXPECT_EQ(screens.lastProgress, 0.0);
    const double waited = clock.waitedSeconds() - before;
    // The delay may overrun its 5 seconds by less than 0.1; the 0.2 is the pause at the end of the
    // script.
    EXPECT_GT(waited, 5.0 + 0.2);
    EXPECT_LT(waited, 5.1 + 0.2);

    struct Case {
        const char* script;
        QStringList events;
        double seconds;
    };
    // The end of a script gives one close by itself, as the DELAY 0.4 row shows, which also waits
    // for nothing. A second close therefore comes from HIDEMSG or from a delay that really ran.
    const Case cases[] = {
        {"SHOWMSG Hi\r\nDELAY 1", {"message:Hi", "close", "close"}, 1.0}, // no window of its own
        {"DELAY 0.4", {"close"}, 0.0},
        {"SHOWMSG Hi\r\nHIDEMSG", {"message:Hi", "close", "close"}, 0.0},
        {"' HIDEMSG", {"close", "close"}, 0.0}, // a comment is tested only on lines without a keyword
    };
    for (const Case& c : cases) {
        screens.events.clear();
        const double start = clock.waitedSeconds();
        scripts.RunCommandScript(QString::fromLatin1(c.script));
        EXPECT_EQ(screens.events, c.events) << c.script;
        EXPECT_NEAR(clock.waitedSeconds() - start, c.seconds + 0.2, 0.05) << c.script;
    }
}

// Screens whose countdown calls back on every pass of a delay.
struct TickingScreens : scripttest::RecordingScreens {
    // Called without a check, and an empty std::function throws when called, so it has to be set
    // before a delay with a countdown runs.
    std::function<void()> tick;
    void setCountdownProgress(double left) override {
        // The base class records the progress first, so the usual traces stay complete when tick
        // changes the state of the run.
        RecordingScreens::setCountdownProgress(left);
        tick();
    }
};

TEST_F(VirtualScripts, AStopDuringADelayEndsTheScriptAtOnce) {
    TickingScreens stopping;
    int passes = 0;
    // The operator's stop arrives while the delay runs.
    stopping.tick = [&] {
        if (++passes == 30)
            run.StopRequest = true;
    };
    // A second interpreter that shares the fixture's parts except for the screens, so the stop
    // raised in tick reaches it through the same run object.
    CommandScripts own{ScriptParts{run, ports, dialogs, clock, sounds, processes, formulas, stopping}};
    const double before = clock.waitedSeconds();
    own.RunCommandScript(lines({"DELAY 60,Long", "22 AFTER"}));
    // Cleared by the test itself, so the flag does not stay set on the shared run.
    run.StopRequest = false;
    // Far below the 60 seconds of the delay: the flag is looked at during the wait and not only
    // between lines. The line after the delay must not be sent either.
    EXPECT_LT(clock.waitedSeconds() - before, 2.0);
    EXPECT_EQ(bus.writes(22), std::vector<QByteArray>{});
    EXPECT_EQ(stopping.events.last(), QStringLiteral("close"));
}

TEST_F(VirtualScripts, SoundsPlayFromTheProgramsFolderWithoutWaiting) {
    scripts.RunCommandScript(QStringLiteral("SOUND Ready.wav"));
    // An assertion that ends the test, because the lines below read the first call and need it to
    // exist.
    ASSERT_EQ(sounds.calls().size(), 1u);
    EXPECT_EQ(sounds.calls()[0].soundFile, lab.programs() + QStringLiteral("/Ready.wav"));
    EXPECT_FALSE(sounds.calls()[0].wait);
}

TEST_F(VirtualScripts, RestartAndGotoCloseTheScreenJumpAndEndTheScript) {
    struct Case {
        const char* script;
        QStringList events;
    };
    // A GOTO without a usable number still closes the test screen but jumps nowhere. None of these
    // rows has the "close" that a normal end gives, so RESTART and GOTO leave the script by a way
    // of their own.
    const Case cases[] = {
        {"RESTART\r\n22 AFTER", {"closeTest", "repeat"}},
        {"GOTO 3\r\n22 AFTER", {"closeTest", "jump:3"}},
        {"GOTO 0", {"closeTest"}},
        {"GOTO", {"closeTest"}},
        {"GOTO x", {"closeTest"}},
        {"SHOWMSG a\r\nGOTO 2",
         {"message:a", "closeTest", "jump:2"}}, // the message stays: the script ends at once
    };
    for (const Case& c : cases) {
        screens.events.clear();
        bus.reset();
        bus.addInstrument(22);
        scripts.RunCommandScript(QString::fromLatin1(c.script));
        EXPECT_EQ(screens.events, c.events) << c.script;
        EXPECT_EQ(bus.writes(22), std::vector<QByteArray>{}) << c.script;
    }
}

TEST_F(VirtualScripts, JumpsInARowAreBoundedAndANormalEndStartsTheCountAgain) {
    // Uses up the allowed number of jumps exactly; all of them still have to be carried out.
    for (int i = 0; i < CommandScripts::MaxConsecutiveJumps; ++i)
        scripts.RunCommandScript(QStringLiteral("RESTART"));
    EXPECT_EQ(screens.events.count(QStringLiteral("repeat")), CommandScripts::MaxConsecutiveJumps);
    dialogs.expectMessage(QStringLiteral("Command Script"));
    screens.events.clear();
    scripts.RunCommandScript(QStringLiteral("RESTART"));
    // The refused jump does nothing to the screens, so not even the test screen is closed.
    EXPECT_EQ(screens.events, QStringList{});
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("'RESTART' is not run")));

    // The count starts again after the refusal and after any script that ends normally.
    for (int i = 0; i < CommandScripts::MaxConsecutiveJumps - 1; ++i)
        scripts.RunCommandScript(QStringLiteral("GOTO 2"));
    // One short of the limit, a script without a jump sets the count back. If it did not, the loop
    // below would be refused after its first jump and the number of jumps would fall short.
    scripts.RunCommandScript(QStringLiteral("NOM=READ"));
    screens.events.clear();
    for (int i = 0; i < CommandScripts::MaxConsecutiveJumps; ++i)
        scripts.RunCommandScript(QStringLiteral("GOTO 2"));
    EXPECT_EQ(screens.events.count(QStringLiteral("jump:2")), CommandScripts::MaxConsecutiveJumps);
}

TEST_F(VirtualScripts, LongAndUnknownScriptsRunToTheirEnd) {
    QStringList many;
    for (int i = 0; i < 10000; ++i)
        many << (i % 2 ? QStringLiteral("UNKNOWN KEYWORD %1").arg(i) : QStringLiteral("NOM=READ"));
    // Placed last, so its bytes on the bus prove that the interpreter got through all 10000 lines
    // before it, half of them unknown keywords.
    many << QStringLiteral("22 END");
    run.Scripts.ScriptRead = QStringLiteral("9");
    scripts.RunCommandScript(many.join(QStringLiteral("\r\n")));
    EXPECT_EQ(bus.writes(22), (std::vector<QByteArray>{"END"}));
    EXPECT_EQ(run.Scripts.ScriptNom, QStringLiteral("9"));
}

TEST_F(VirtualScripts, AStopRequestRunsNoLine) {
    // Set before the script starts, so the flag has to be tested before the first line and not
    // only after one.
    run.StopRequest = true;
    scripts.RunCommandScript(QStringLiteral("22 A"));
    run.StopRequest = false;
    EXPECT_EQ(bus.writes(22), std::vector<QByteArray>{});
}

TEST_F(RealTimeScripts, ASerialReadTakesTheReplyUpToItsTerminator) {
    openPort();
    peer.on("MEAS?", "+01.2345V\r");
    // The reading keeps its terminator: the text fetched is "+01.2345V" followed by CR, so
    // TRIMREAD has to cut one character in front and two behind to leave 01.2345.
    scripts.RunCommandScript(lines({"COM3 MEAS?", "COM3 FETCHREAD >CR", "TRIMREAD 1,2"}));
    // No terminator is added to a command that has no marker for one, and FETCHREAD with >CR sends
    // nothing; the marker only says where the reply ends.
    EXPECT_EQ(peer.received(), QByteArray("MEAS?"));
    EXPECT_EQ(run.Scripts.ScriptRead, testsupport::Shown(QStringLiteral("1.2345")));
}

} // namespace
