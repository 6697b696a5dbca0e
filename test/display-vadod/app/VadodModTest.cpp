/*
 * Checks the code that keeps settings as small files in one folder, without its window. Settings
 * are loaded into a plain structure, changed there and saved, and the tests compare the exact
 * bytes, because other programs read these files as well. Three rules recur: a save writes only
 * what differs from the disk, a failed write is reported and does not stop the others, and a value
 * must read back as it was saved. The later tests rotate the background picture through two
 * backups and let two users of a shared folder save in turn.
 */
#include "display-vadod/app/VadodMod.h"
#include "LabGroupUsers.h"
#include "NumberLocales.h"
#include "ScriptedDialogs.h"
#include "ZurivTestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QLocale>
#include <unistd.h>

using namespace zuriv;
using namespace zurivtest;
using common::MsgIcon;
using testsupport::ScriptedDialogs;

namespace {

// One name contains a comma on purpose, since an unquoted comma ends an item in the setting files.
const PrinterList Printers{
    {QStringLiteral("Office Laser"), QStringLiteral("Lab, 2nd floor"), QStringLiteral("PDF")},
    QStringLiteral("Office Laser")};

// dir is declared before mod because mod is built from its path. Every test gets an empty folder
// of its own.
class VadodModTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.file(name); }
    void put(const QString& name, const QByteArray& bytes) const { zurivtest::put(file(name), bytes); }
    // No value means that there is no such file. An empty array means that the file exists with no
    // bytes in it.
    std::optional<QByteArray> bytes(const QString& name) const { return bytesOf(file(name)); }

    testsupport::TempDir dir;
    VadodMod mod{dir.path()};
};

TEST_F(VadodModTest, ReadSettingFileReturnsTheFirstItemOfTheFirstLine) {
    struct Case {
        QByteArray content; // empty QByteArray(): no file
        bool exists;
        QString expected;
    };
    // The item ends at the first comma outside quotes: "  Acme Ltd, Leeds" gives "Acme Ltd", while
    // the quoted printer name stays whole and loses its quotes. Later lines are ignored, and a
    // missing line end does no harm.
    const Case cases[] = {
        {{}, false, {}},
        {"", true, ""},
        {"3\r\n", true, "3"},
        {"  Acme Ltd, Leeds\r\nsecond\r\n", true, "Acme Ltd"},
        {"\"Lab, 2nd floor\"\r\n", true, "Lab, 2nd floor"},
        {"2.5", true, "2.5"},
    };
    for (const Case& c : cases) {
        QFile::remove(file("AutoUnc.dat"));
        if (c.exists)
            put("AutoUnc.dat", c.content);
        const auto value = mod.ReadSettingFile("AutoUnc.dat");
        // An empty file gives an empty text and a missing file gives no value. The callers rely on
        // this difference, for instance to choose the default printer. The check is fatal because
        // the value is dereferenced next.
        ASSERT_EQ(value.has_value(), c.exists) << c.content.toStdString();
        if (c.exists) {
            EXPECT_EQ(*value, c.expected) << c.content.toStdString();
        }
    }
    // Names are found without regard to case.
    put("ws.DAT", "1\r\n");
    // The file on disk is ws.DAT, so an exact comparison of names would miss it.
    EXPECT_EQ(mod.ReadSettingFile("WS.dat"), QStringLiteral("1"));
}

TEST_F(VadodModTest, WriteTouchAndDeleteSettingFile) {
    ASSERT_TRUE(mod.WriteSettingFile("PDefault.dat", "Office Laser"));
    EXPECT_EQ(bytes("PDefault.dat"), QByteArray("Office Laser\r\n"));
    // An empty value is still written as a line, so the file keeps its two line-end bytes.
    ASSERT_TRUE(mod.WriteSettingFile("PDefault.dat", ""));
    EXPECT_EQ(bytes("PDefault.dat"), QByteArray("\r\n"));

    mod.TouchSettingFile("PDefault.dat"); // an existing file is left as it is
    EXPECT_EQ(bytes("PDefault.dat"), QByteArray("\r\n"));
    mod.TouchSettingFile("New.dat");
    // Touching creates a file of zero bytes, unlike writing an empty value, which leaves a line
    // end.
    EXPECT_EQ(bytes("New.dat"), QByteArray());

    EXPECT_TRUE(mod.DeleteSettingFile("pdefault.DAT"));
    EXPECT_FALSE(bytes("PDefault.dat"));
    EXPECT_TRUE(mod.DeleteSettingFile("PDefault.dat")); // already gone: nothing to do
}

TEST_F(VadodModTest, EmptyFolderLoadsDefaultsAndOkWritesTheThreeValueFilesOnly) {
    // With no files at all, the settings are blank apart from the printer, which falls back to the
    // system default.
    const VadodSettings s = mod.LoadSettings(Printers);
    EXPECT_EQ(s.uncNoiseText, "");
    for (bool marker : s.markers)
        EXPECT_FALSE(marker);
    EXPECT_EQ(s.distributorName, "");
    EXPECT_FALSE(s.welcome);
    EXPECT_EQ(s.printerName, "Office Laser"); // the system's default printer

    ASSERT_TRUE(mod.SaveSettings(s).ok());
    EXPECT_EQ(bytes("DSet.dat"), QByteArray("\r\n"));
    // An unticked welcome box is stored as "0" and not by the absence of its file, which is how
    // the markers work.
    EXPECT_EQ(bytes("WS.dat"), QByteArray("0\r\n"));
    EXPECT_EQ(bytes("PDefault.dat"), QByteArray("Office Laser\r\n"));
    // DSet.dat, WS.dat and PDefault.dat make three. The noise default and the markers are off, and
    // off means no file for them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(VadodModTest, LoadShowsTheStateOfEveryFile) {
    put("AutoUnc.dat", "2.5\r\n");
    for (const MarkerOption& m : MarkerOptions())
        put(m.fileName, "\r\n");
    // The name is read as a whole line with its outer blanks removed. ReadSettingFile would stop
    // at the comma and give "Acme Calibration".
    put("DSet.dat", "  Acme Calibration, Leeds  \r\n");
    put("WS.dat", "1\r\n");
    put("PDefault.dat", "PDF\r\n");

    const VadodSettings s = mod.LoadSettings(Printers);
    EXPECT_EQ(s.uncNoiseText, "2.5");
    for (bool marker : s.markers)
        EXPECT_TRUE(marker);
    EXPECT_EQ(s.distributorName, "Acme Calibration, Leeds"); // the whole line, commas included
    EXPECT_TRUE(s.welcome);
    EXPECT_EQ(s.printerName, "PDF");
}

TEST_F(VadodModTest, PrinterSelectionFollowsPDefault) {
    // A missing file and a file with an empty line mean different things: the first selects the
    // default printer, the second selects none.
    struct Case {
        std::optional<QByteArray> content;
        QString selected;
    };
    const Case cases[] = {
        {std::nullopt, "Office Laser"},       // no file: the default printer
        {QByteArray("PDF\r\n"), "PDF"},       // a listed printer
        {QByteArray("Gone Printer\r\n"), ""}, // no longer installed: nothing selected
        {QByteArray("\r\n"), ""},             // an empty line: nothing selected
        {QByteArray("\"Lab, 2nd floor\""), "Lab, 2nd floor"},
    };
    for (const Case& c : cases) {
        // Removed each time, so that the case without a file does not see the file of the case
        // before it.
        QFile::remove(file("PDefault.dat"));
        if (c.content)
            put("PDefault.dat", *c.content);
        EXPECT_EQ(mod.LoadSettings(Printers).printerName, c.selected)
            << (c.content ? c.content->data() : "none");
    }
    // Nothing selected is stored as an empty line.
    put("PDefault.dat", "Gone Printer\r\n");
    // Saving after a load replaces the name of the printer that is gone with an empty line, so the
    // next load selects nothing either and does not fall back to the default.
    ASSERT_TRUE(mod.SaveSettings(mod.LoadSettings(Printers)).ok());
    EXPECT_EQ(bytes("PDefault.dat"), QByteArray("\r\n"));
}

TEST_F(VadodModTest, WelcomeBoxTakesTheRoundedNumericValue) {
    // The leading number is rounded and must come to 1: 1.4 and 0.6 both do, 2 does not. Text
    // after the number is ignored, so " 1abc" counts as 1, and text without a number counts as not
    // ticked.
    const std::pair<QString, bool> cases[] = {{"1", true},   {"0", false}, {"", false},    {"1.4", true},
                                              {"0.6", true}, {"2", false}, {"abc", false}, {" 1abc", true}};
    for (const auto& [value, ticked] : cases)
        EXPECT_EQ(WelcomeTicked(value), ticked) << value.toStdString();

    put("WS.dat", "1\r\n");
    VadodSettings s = mod.LoadSettings(Printers);
    ASSERT_TRUE(s.welcome);
    // Starting from a loaded "1", the box is switched off and on again, so both directions are
    // written over an existing file.
    s.welcome = false;
    ASSERT_TRUE(mod.SaveSettings(s).ok());
    EXPECT_EQ(bytes("WS.dat"), QByteArray("0\r\n"));
    s.welcome = true;
    ASSERT_TRUE(mod.SaveSettings(s).ok());
    EXPECT_EQ(bytes("WS.dat"), QByteArray("1\r\n"));
}

TEST_F(VadodModTest, NoiseDefaultIsWrittenAsTypedWhenAboveZeroAndDeletedOtherwise) {
    // Outer blanks go, but the digits stay as typed: " 4 " becomes "4" and "2.50" keeps its zero.
    // Zero, negative and infinite values and text that is no number remove the file. The
    // full-width digit three is stored as a plain "3".
    struct Case {
        QString typed;
        std::optional<QByteArray> stored; // nullopt: the file is deleted
    };
    const Case cases[] = {
        {"3", QByteArray("3\r\n")},   {"2.50", QByteArray("2.50\r\n")},
        {" 4 ", QByteArray("4\r\n")}, {"0", std::nullopt},
        {"0.0", std::nullopt},        {"-2", std::nullopt},
        {"abc", std::nullopt},        {"", std::nullopt},
        {"3abc", std::nullopt},       {"1,5", QByteArray("1.5\r\n")}, // "," alone, the other decimal sign
        {"inf", std::nullopt},        {"\uFF13", QByteArray("3\r\n")},
    };
    for (const Case& c : cases) {
        // An old value is written before each case, so that a missing file afterwards proves a
        // deletion.
        put("AutoUnc.dat", "7\r\n");
        VadodSettings s = mod.LoadSettings(Printers);
        s.uncNoiseText = c.typed;
        ASSERT_TRUE(mod.SaveSettings(s).ok()) << c.typed.toStdString();
        EXPECT_EQ(bytes("AutoUnc.dat"), c.stored) << c.typed.toStdString();
    }
}

TEST_F(VadodModTest, NoiseDefaultTypedWithADecimalCommaIsStoredWithAPoint) {
    // AutoUnc.dat is read as its first comma-separated item with "." as decimal sign:
    // "2,5" would be read back as 2.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Both spellings are tried under the German locale: the comma is its decimal sign, and a
    // single point is still understood as one.
    const auto stored = NoiseValueToStore("2,5");
    const auto pointTyped = NoiseValueToStore("2.5");
    // The locale is put back before the expectations, so it no longer matters to them or to later
    // tests.
    QLocale::setDefault(previous);
    EXPECT_EQ(stored, QStringLiteral("2.5"));
    EXPECT_EQ(pointTyped, QStringLiteral("2.5"));
}

// A number the user's locale cannot read whole is refused with a word that names it, never taken
// for a text that is no number, which deletes the default.
TEST_F(VadodModTest, NoiseDefaultThatIsNoNumberOfTheLocaleIsRefusedNamingIt) {
    // Puts the German locale in force for this test, where the comma is the decimal sign and the
    // point separates thousands.
    testsupport::InLocale german(QLocale(QStringLiteral("de_DE")));
    // "1,000.5" has the two signs the wrong way round for German, "3abc" is a number with a tail,
    // 1E400 is beyond the range of a double, and "2,5,0" has two decimal commas.
    for (const char* refused : {"1,000.5", "3abc", "1E400", "2,5,0"})
        EXPECT_TRUE(NoiseValueRefusal(QString::fromUtf8(refused)).contains(QString::fromUtf8(refused)))
            << refused;
    // Empty text, plain words and zero bring no refusal, since they are accepted ways to have no
    // default.
    for (const char* taken : {"", "abc", "0", "1.000,5", "2,5"})
        EXPECT_EQ(NoiseValueRefusal(QString::fromUtf8(taken)), QString()) << taken;
    // The thousands separator is dropped and the decimal comma becomes a point, so the stored text
    // can be read under every locale.
    EXPECT_EQ(NoiseValueToStore("1.000,5"), QStringLiteral("1000.5"));
}

TEST_F(VadodModTest, DistributorNameWithACommaSurvivesTheRoundTripWhole) {
    put("DSet.dat", "Acme Calibration, Leeds\r\n");
    {
        FailWrites noWrites; // an unchanged name must not be written at all
        VadodSettings s = mod.LoadSettings(Printers);
        // An empty printer and an unticked welcome box would be stored as the two files put next.
        // With the disk already equal to the settings, a save has no reason to write, and the name
        // with its comma is the interesting value left.
        s.printerName.clear();
        put("PDefault.dat", "\r\n");
        put("WS.dat", "0\r\n");
        EXPECT_TRUE(mod.SaveSettings(s).ok());
        // Both checks are needed: ok() says that no write failed, and the count says that none was
        // even tried.
        EXPECT_EQ(noWrites.writes(), 0);
    }
    EXPECT_EQ(bytes("DSet.dat"), QByteArray("Acme Calibration, Leeds\r\n"));

    // Written by the tool itself: unquoted, since every program reads the whole line.
    QFile::remove(file("DSet.dat"));
    VadodSettings s = mod.LoadSettings(Printers);
    // The comma goes to disk without quotes here, in contrast to a printer name, because this file
    // is read as a line and not as an item.
    s.distributorName = "Smith, Jones & Co";
    ASSERT_TRUE(mod.SaveSettings(s).ok());
    EXPECT_EQ(bytes("DSet.dat"), QByteArray("Smith, Jones & Co\r\n"));
    EXPECT_EQ(mod.LoadSettings(Printers).distributorName, "Smith, Jones & Co");
}

TEST_F(VadodModTest, PrinterNameWithACommaIsQuotedSoThatItReadsBackWhole) {
    VadodSettings s = mod.LoadSettings(Printers);
    s.printerName = "Lab, 2nd floor";
    ASSERT_TRUE(mod.SaveSettings(s).ok());
    // PDefault.dat is read by item. Without the quotes, the name would come back as "Lab" and
    // match no printer.
    EXPECT_EQ(bytes("PDefault.dat"), QByteArray("\"Lab, 2nd floor\"\r\n"));
    EXPECT_EQ(mod.ReadSettingFile("PDefault.dat"), QStringLiteral("Lab, 2nd floor"));
    EXPECT_EQ(mod.LoadSettings(Printers).printerName, "Lab, 2nd floor");
}

TEST_F(VadodModTest, MarkersAreWrittenAsOneEmptyLineAndDeletedWhenUnticked) {
    for (size_t i = 0; i < MarkerOptions().size(); ++i) {
        const QString name = MarkerOptions()[i].fileName;
        VadodSettings s = mod.LoadSettings(Printers);
        s.markers[i] = true;
        ASSERT_TRUE(mod.SaveSettings(s).ok()) << name.toStdString();
        EXPECT_EQ(bytes(name), QByteArray("\r\n")) << name.toStdString();
        // Checks all markers and not just the one set, so that two options sharing a file or a
        // swapped index would show.
        for (size_t j = 0; j < MarkerOptions().size(); ++j)
            EXPECT_EQ(mod.LoadSettings(Printers).markers[j], j == i) << name.toStdString();
        s.markers[i] = false;
        ASSERT_TRUE(mod.SaveSettings(s).ok());
        EXPECT_FALSE(bytes(name)) << name.toStdString();
    }
    // A marker in another spelling counts and is removed in every spelling.
    put("lockenv.DAT", "");
    VadodSettings s = mod.LoadSettings(Printers);
    // Entry 7 of the option table is the one stored in LockEnv.dat. Changing the order of that
    // table would break this index.
    EXPECT_TRUE(s.markers[7]);
    s.markers[7] = false;
    ASSERT_TRUE(mod.SaveSettings(s).ok());
    EXPECT_FALSE(bytes("lockenv.DAT"));
}

TEST_F(VadodModTest, UnchangedSettingsRewriteNothing) {
    put("AutoUnc.dat", "2.5\r\n");
    // A marker counts by being there. Its content is not the empty line that a save would write,
    // and it must be left alone all the same.
    put("BPUnc.dat", "left by an older version");
    put("DSet.dat", "Acme\r\n");
    put("WS.dat", "1\r\n");
    // The quotes are not needed, and a save would leave them out. The file stays as it is because
    // the value read from it is compared, not its bytes.
    put("PDefault.dat", "\"PDF\"\r\n");
    const VadodSettings s = mod.LoadSettings(Printers);
    // From here on a write would fail and be counted, so a needless one shows up in both checks
    // below.
    FailWrites noWrites;
    EXPECT_TRUE(mod.SaveSettings(s).ok());
    EXPECT_EQ(noWrites.writes(), 0);
    EXPECT_EQ(bytes("BPUnc.dat"), QByteArray("left by an older version"));
    EXPECT_EQ(bytes("PDefault.dat"), QByteArray("\"PDF\"\r\n"));
}

TEST_F(VadodModTest, AFailingWriteIsReportedAndTheOtherFilesAreStillWritten) {
    // This name is not changed and so takes no write, which is why WS.dat is the third write below
    // and not the fourth.
    put("DSet.dat", "Acme\r\n");
    VadodSettings s = mod.LoadSettings(Printers);
    s.uncNoiseText = "3";  // write 1
    s.markers[0] = true;   // write 2: fails
    s.welcome = true;      // write 3 (WS.dat)
    s.printerName = "PDF"; // write 4
    // Declared outside the block, so that the report is still there once the failing of writes has
    // ended.
    SaveReport report;
    {
        FailWrites second(2);
        report = mod.SaveSettings(s);
        // Four attempts mean that the save went on after the second one failed.
        EXPECT_EQ(second.writes(), 4);
    }
    ASSERT_EQ(report.failures.size(), 1);
    // The failure starts with the name of its file, so the user can tell which setting was not
    // stored.
    EXPECT_TRUE(report.failures[0].startsWith("BPUnc.dat: ")) << report.failures[0].toStdString();
    EXPECT_FALSE(bytes("BPUnc.dat"));
    EXPECT_EQ(bytes("AutoUnc.dat"), QByteArray("3\r\n"));
    EXPECT_EQ(bytes("DSet.dat"), QByteArray("Acme\r\n"));
    EXPECT_EQ(bytes("WS.dat"), QByteArray("1\r\n"));
    EXPECT_EQ(bytes("PDefault.dat"), QByteArray("PDF\r\n"));
}

// ---- background ----

class BackgroundTest : public VadodModTest {
protected:
    // Chooses the picture in the file dialog; expects the backup box when `backedUp`.
    BackgroundChange change(const QString& chosen, bool backedUp) {
        ScriptedDialogs dialogs;
        dialogs.expectFile("Select a JPEG background", chosen);
        if (backedUp)
            dialogs.expectMessage("Background Backed Up");
        const BackgroundChange result = mod.ChangeBackground(dialogs);
        // back() on an empty list is undefined, so the box is examined only when one was shown.
        if (backedUp && !dialogs.shown().empty()) {
            const auto& box = dialogs.shown().back();
            EXPECT_EQ(box.text, "Existing background has been backed up to\n\n" + file("Background2.jpg"));
            EXPECT_EQ(box.icon, MsgIcon::Information);
        }
        return result;
    }

    testsupport::TempDir elsewhere;
    // Four pictures with different bytes, so comparing a file with them tells which picture it
    // holds.
    const QByteArray red = jpeg(Qt::red), green = jpeg(Qt::green), blue = jpeg(Qt::blue),
                     grey = jpeg(Qt::gray);
};

TEST_F(BackgroundTest, EachChangeKeepsThePreviousTwoPictures) {
    zurivtest::put(elsewhere.file("red.jpg"), red);
    zurivtest::put(elsewhere.file("green.jpg"), green);
    zurivtest::put(elsewhere.file("blue.jpg"), blue);
    zurivtest::put(elsewhere.file("grey.jpg"), grey);

    // No background yet: copied without a message.
    EXPECT_EQ(change(elsewhere.file("red.jpg"), false).outcome, BackgroundChange::Outcome::Replaced);
    EXPECT_EQ(bytes("Background.jpg"), red);
    EXPECT_FALSE(bytes("Background2.jpg"));

    // b1, b2 and b3 are the current picture and its two backups after the step. Starting from red
    // alone, green pushes red to b2, blue pushes red on to b3, and grey pushes it out.
    struct Step {
        const char* chosen;
        QByteArray b1, b2;
        std::optional<QByteArray> b3;
    };
    const Step steps[] = {
        {"green.jpg", green, red, std::nullopt},
        {"blue.jpg", blue, green, red},
        {"grey.jpg", grey, blue, green}, // the oldest is dropped
    };
    for (const Step& s : steps) {
        const BackgroundChange result = change(elsewhere.file(s.chosen), true);
        EXPECT_EQ(result.outcome, BackgroundChange::Outcome::Replaced) << s.chosen;
        // The result carries the bytes of the new picture, so that the caller can show it without
        // reading the file again.
        EXPECT_EQ(result.picture, s.b1);
        EXPECT_EQ(bytes("Background.jpg"), s.b1) << s.chosen;
        EXPECT_EQ(bytes("Background2.jpg"), s.b2) << s.chosen;
        EXPECT_EQ(bytes("Background3.jpg"), s.b3) << s.chosen;
    }
    EXPECT_EQ(mod.BackgroundPicture(), grey);
}

TEST_F(BackgroundTest, CancelledDialogChangesNothing) {
    put("Background.jpg", red);
    ScriptedDialogs dialogs;
    // No value in the script stands for a dialog that was cancelled. No message is queued, since
    // cancelling must not raise one.
    dialogs.expectFile("Select a JPEG background", std::nullopt);
    EXPECT_EQ(mod.ChangeBackground(dialogs).outcome, BackgroundChange::Outcome::Cancelled);
    EXPECT_EQ(bytes("Background.jpg"), red);
    EXPECT_FALSE(bytes("Background2.jpg"));
}

TEST_F(BackgroundTest, APictureThatCannotBeReadIsRefusedAndEveryFileKept) {
    put("Background.jpg", red);
    put("Background2.jpg", green);
    zurivtest::put(elsewhere.file("notes.jpg"), "this is not a picture");
    // The first 10 bytes of a real JPEG: the file begins like a picture but cannot be decoded.
    zurivtest::put(elsewhere.file("cut.jpg"), red.left(10));
    // The third file, gone.jpg, is never created, so a path that leads nowhere is refused in the
    // same way as bad content.
    for (const QString& chosen :
         {elsewhere.file("notes.jpg"), elsewhere.file("cut.jpg"), elsewhere.file("gone.jpg")}) {
        ScriptedDialogs dialogs;
        dialogs.expectFile("Select a JPEG background", chosen).expectMessage("Background Not Changed");
        EXPECT_EQ(mod.ChangeBackground(dialogs).outcome, BackgroundChange::Outcome::Refused);
        EXPECT_TRUE(dialogs.last().text.contains(chosen)) << dialogs.last().text.toStdString();
        EXPECT_EQ(dialogs.last().icon, MsgIcon::Exclamation);
        EXPECT_EQ(bytes("Background.jpg"), red);
        EXPECT_EQ(bytes("Background2.jpg"), green);
        // No third picture means that the backups had not begun to move when the choice was
        // refused.
        EXPECT_FALSE(bytes("Background3.jpg"));
    }
}

TEST_F(BackgroundTest, ChoosingTheCurrentBackgroundItselfNeverLosesIt) {
    put("Background.jpg", red);
    put("Background2.jpg", green);
    // The picture is both source and target. Green moves to the third place, red to the second,
    // and red is written back as the current one.
    EXPECT_EQ(change(file("Background.jpg"), true).outcome, BackgroundChange::Outcome::Replaced);
    EXPECT_EQ(bytes("Background.jpg"), red);
    EXPECT_EQ(bytes("Background2.jpg"), red);
    EXPECT_EQ(bytes("Background3.jpg"), green);

    // Choosing the first backup brings it back; it is read before it moves.
    put("Background2.jpg", blue);
    // Before this step the files hold red, blue and green. Red is about to overwrite the chosen
    // file, so reading it late would bring back red. The result is blue, red and blue, with green
    // dropped.
    EXPECT_EQ(change(file("Background2.jpg"), true).outcome, BackgroundChange::Outcome::Replaced);
    EXPECT_EQ(bytes("Background.jpg"), blue);
    EXPECT_EQ(bytes("Background2.jpg"), red);
    EXPECT_EQ(bytes("Background3.jpg"), blue);
}

TEST_F(BackgroundTest, AFailedWriteLeavesTheOldBackgroundInPlace) {
    put("Background.jpg", red);
    put("Background2.jpg", green);
    zurivtest::put(elsewhere.file("blue.jpg"), blue);
    struct Case {
        // The oldest copy is written first, so each picture has reached its new place before its
        // old one is overwritten. A failure at one of these steps then leaves the current
        // background untouched.
        int failingWrite; // 1: Background3, 2: Background2, 3: Background.jpg
        BackgroundChange::Outcome outcome;
        bool backedUp;
    };
    // A failure in the first two writes stops the change before the backup is announced. In the
    // third, both backups are complete, so the backup box comes first and the refusal after it.
    const Case cases[] = {{1, BackgroundChange::Outcome::BackupFailed, false},
                          {2, BackgroundChange::Outcome::BackupFailed, false},
                          {3, BackgroundChange::Outcome::WriteFailed, true}};
    for (const Case& c : cases) {
        // Each case starts again from red and green with no third picture, because the case before
        // may have moved them.
        put("Background.jpg", red);
        put("Background2.jpg", green);
        QFile::remove(file("Background3.jpg"));
        ScriptedDialogs dialogs;
        dialogs.expectFile("Select a JPEG background", elsewhere.file("blue.jpg"));
        if (c.backedUp)
            dialogs.expectMessage("Background Backed Up");
        dialogs.expectMessage("Background Not Changed");
        // Set up after the files are in place, so that the count begins with the first write of
        // the change itself.
        FailWrites fail(c.failingWrite);
        EXPECT_EQ(mod.ChangeBackground(dialogs).outcome, c.outcome) << c.failingWrite;
        EXPECT_EQ(bytes("Background.jpg"), red) << c.failingWrite;
        // Nothing older than the current picture is lost.
        EXPECT_EQ(bytes("Background2.jpg"), c.failingWrite == 3 ? red : green) << c.failingWrite;
        // When the first write fails, there is no third picture to compare. In the other two cases
        // green has already been copied there.
        if (c.failingWrite != 1) {
            EXPECT_EQ(bytes("Background3.jpg"), green) << c.failingWrite;
        }
    }
}

} // namespace

namespace {

// The programs folder of a laboratory its group shares, its settings saved by one user with the
// common umask 022 and then by one with 002, in turn: every file and folder the saves make or
// replace stays the other's to write.
TEST(VadodModLabGroup, TheUsersOfALabGroupWithEitherUmaskSaveInTurnAndKeepEachOthersFilesWritable) {
    // The test needs accounts that the machine may not have, and it is skipped without them.
    SKIP_UNLESS_LAB_GROUP_USERS();
    testsupport::TempDir dir;
    const QString programs = dir.file(QStringLiteral("Programs"));
    ASSERT_TRUE(QDir().mkpath(programs));
    // An empty text means that the folder was handed to the group. A reason would appear in the
    // failure message otherwise.
    ASSERT_EQ(testsupport::shareWithLabGroup(dir.path()), QString());
    const char* const distributors[] = {"Acme", "Acme Calibration", "Acme Calibration, Leeds"};
    for (size_t i = 0; i < 3; ++i) {
        const auto& turn = testsupport::labTurns()[i];
        SCOPED_TRACE(turn.user.name);
        {
            // The process acts as this user until the block ends, so the files saved inside it get
            // that user's ownership and umask.
            testsupport::AsLabUser tool(turn.user, {programs});
            SKIP_UNLESS_ORDINARY_USER(tool);
            VadodMod mod{programs};
            // The load reads what the user of the turn before has saved, so the save works on
            // files that belong to someone else.
            VadodSettings s = mod.LoadSettings(Printers);
            s.distributorName = QLatin1String(distributors[i]);
            s.uncNoiseText = QStringLiteral("2.5");
            // True, false, true over the three turns: the markers made in the first turn are
            // deleted in the second, which needs write access to the folder and not just to the
            // files.
            s.markers.fill(i != 1); // made, removed, made again
            s.welcome = i != 1;
            const SaveReport saved = mod.SaveSettings(s);
            EXPECT_TRUE(saved.ok()) << saved.failures.join(", ").toStdString();
        }
        // Read back after the block, when the process no longer acts as the user who saved.
        EXPECT_EQ(VadodMod(programs).LoadSettings(Printers).distributorName, distributors[i]);
        EXPECT_ALL_WRITABLE_BY_THE_OTHER(turn, dir.path());
    }
}

} // namespace
