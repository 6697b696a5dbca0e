/*
 * Finds and loads the prompt shown before a test and works out what the 5051's lamps flash
 * meanwhile. LoadPromptFile takes the kind from the name, settles the path, and then reads the
 * text or starts the video, reporting failures of these two through the dialog service. FlashByte
 * gives the byte that a PromptFlasher writes on its lit ticks. The cold-junction functions read
 * and change the run's settings, and the calibrator's profile decides whether a typed temperature
 * is accepted in the box at all.
 */
#include "calibration-run/testing/screens/PromptLogic.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/dio/DioCard.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "common/files/FileLayer.h"
#include "common/files/PromptNames.h"
#include "common/helpers/SharedHelpers.h"
#include "common/services/DialogService.h"
#include "common/services/ProcessService.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "common/text/StoredText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace runval {

using common::schema::TestKind;
namespace files = common::files;

// Only the last letters are compared, without the dot. "setup.jpeg" matches none of the endings
// and is Other.
PromptFileKind PromptKindOf(const QString& name) {
    const QString n = name.trimmed().toUpper();
    if (n.endsWith(QLatin1String("TXT")))
        return PromptFileKind::Text;
    if (n.endsWith(QLatin1String("BMP")) || n.endsWith(QLatin1String("JPG")))
        return PromptFileKind::Picture;
    for (const char* e : {"AVI", "MPEG", "MPG", "WMV", "DAT"})
        if (n.endsWith(QLatin1String(e)))
            return PromptFileKind::Video;
    return PromptFileKind::Other;
}

QString PromptFolder(const QString& procPath, const QString& curModelNo, const QString& procName) {
    // The trailing separator must go before the parent is taken below: QFileInfo gives "/data" as
    // the path of "/data/Procs", but "/data/Procs" as that of "/data/Procs/", and Help would then
    // land inside the procedures folder.
    const QString procs = files::withoutTrailingSeparator(files::fromStoredPath(procPath));
    // Model "M12" and procedure " Full " look for "M12 [Full]". SafeFileName changes the name in
    // place, so the lookup uses the cleaned form.
    QString model = curModelNo + QStringLiteral(" [") + procName.trimmed() + QStringLiteral("]");
    common::helpers::SafeFileName(model);
    if (const auto folder = files::resolve(procs, model); folder && QFileInfo(*folder).isDir())
        return files::resolveForWrite(*folder, QStringLiteral("Prompt Files"));
    const QString parent = QFileInfo(procs).path();
    return files::resolveForWrite(parent, QStringLiteral("Help"));
}

PromptContent LoadPromptFile(const TestRun& run, const QString& name, common::DialogService& dialogs,
                             common::ProcessService* processes) {
    PromptContent c;
    c.kind = PromptKindOf(name);
    c.promptText = run.CurrentTest.BeforeTestPrompt;
    const QString folder =
        PromptFolder(run.Program.Paths.ProcPath, run.Setup.Unit.CurModelNo, run.Setup.ProcName);
    QString safe = name.trimmed();
    // Only a picture is taken as a full path this way; a text or video name with the same words
    // goes through the prompt folder. If the path is not found, the name as given is kept, so that
    // the caller can still show it.
    if (c.kind == PromptFileKind::Picture &&
        safe.contains(QLatin1String("connection prompts"), Qt::CaseInsensitive)) {
        const QString full = files::fromStoredPath(safe);
        c.path = files::resolvePath(full).value_or(full);
    } else if (const auto stored = files::promptFilePath(folder, safe, files::PromptKind::Calibration)) {
        // A name the editor stores: in the prompt folder, or one subfolder of it ("video\start.avi").
        c.path = *stored;
    } else {
        // Any other name is kept inside the prompt folder as one file name.
        common::helpers::SafeFileName(safe);
        c.path = files::resolve(folder, safe).value_or(files::join(folder, safe));
    }
    const bool exists = QFileInfo(c.path).isFile();
    // For a picture this flag is the only sign of a missing file; no dialog is shown.
    c.missing = !exists;
    switch (c.kind) {
    case PromptFileKind::Text:
        if (!exists) {
            dialogs.show(QStringLiteral("Error Opening Text Help File"),
                         QStringLiteral("Runval could not open the text file '") + c.path +
                             QStringLiteral("'."),
                         common::MsgIcon::Information);
            break;
        }
        // A file can exist and still refuse to open, so this case sets missing too and shows the
        // same box.
        if (QFile f(c.path); f.open(QIODevice::ReadOnly)) {
            const QString all = common::text::readText(f.readAll());
            QStringList lines = all.split(QLatin1Char('\n'));
            // A final line break leaves one empty piece after the split: "a\nb\n" gives "a", "b"
            // and "", and the last is dropped. Only one is removed, so blank lines before it stay,
            // and an empty file gives no lines.
            if (!lines.isEmpty() && lines.back().isEmpty())
                lines.removeLast();
            for (QString& l : lines)
                c.lines << l.trimmed();
        } else {
            c.missing = true;
            dialogs.show(QStringLiteral("Error Opening Text Help File"),
                         QStringLiteral("Runval could not open the text file '") + c.path +
                             QStringLiteral("'."),
                         common::MsgIcon::Information);
        }
        break;
    case PromptFileKind::Video:
        // The hint is set before the file is checked, so it stands even when the video is missing.
        if (c.promptText.isEmpty())
            c.promptText = QStringLiteral("Please see video (video can be paused or restarted)...");
        if (!exists) {
            dialogs.show(QStringLiteral("Error Opening Video File"),
                         QStringLiteral("Runval could not open the video file '") + c.path +
                             QStringLiteral("'."),
                         common::MsgIcon::Information);
        } else if (processes) {
            // The desktop's default player, with the file as one argument; not waited for.
            c.videoStarted = processes->startDetached(QStringLiteral("xdg-open"), {c.path});
            if (!c.videoStarted)
                dialogs.show(
                    QStringLiteral("Error Opening Video File"),
                    common::launchFailureText(common::Launch::Document, c.path,
                                              QStringLiteral("Runval could not open the video file '") +
                                                  c.path + QStringLiteral("'.")),
                    common::MsgIcon::Information);
        }
        break;
    default:
        break;
    }
    return c;
}

// Besides returning the byte, this writes test.NominalUnit, but only past the first two returns;
// for those two kinds the unit stays as it was.
int FlashByte(CurrentTestData& test, const QString& uut5051Term, bool textScreen) {
    const TestKind kind = test.kind();
    if (kind == TestKind::Falwick)
        return 128;
    if (kind == TestKind::Harnlode && textScreen)
        return 0;
    const common::text::NumberReading nominal = common::text::ReadStoredNumber(test.NominalText);
    // A nominal that does not read whole as number and unit still gets its unit from the text.
    const QString unit = nominal.whole() ? nominal.unit() : common::text::UnitOf(test.NominalText);
    const double v = nominal.scaled();
    test.NominalUnit = unit;
    // Strictly above 2: a nominal of 3 A gives 16, while exactly 2 A goes on to the position
    // lookup.
    if (v > 2 && unit == QLatin1String("A"))
        return 16;
    if (unit.isEmpty())
        return 64;
    const double f = common::text::ReadStoredNumber(test.FrequencyText).value;
    const bool ac = f != 0;
    int position = 0;
    // The last letter decides, so a prefix in front does not matter, and "Hz" is found by its "z".
    // A frequency other than 0 moves volts from position 1 to 3 and amperes from 2 to 4.
    switch (unit.back().unicode()) {
    case 'V':
        position = ac ? 3 : 1;
        break;
    case 'A':
        position = ac ? 4 : 2;
        break;
    case 'R':
    case 'z':
        position = 5;
        break;
    case 'F':
        position = 6;
        break;
    case 'H':
        position = 7;
        break;
    default:
        return 64;
    }
    // Positions count from 1 in the term string. With "ABA", ac volts (3) finds an A and gives 32,
    // dc current (2) finds B and gives 64, and ac current (4) lies past the end and gives 64 as
    // well.
    return position <= uut5051Term.size() && uut5051Term[position - 1] == u'A' ? 32 : 64;
}

// The phase flips first, so the first tick is a lit one. The data is on port A before the strobe
// sequence goes to port B, and the dark ticks strobe too. The scope pattern uses its own value and
// ignores byte_.
void PromptFlasher::tick() {
    lit_ = !lit_;
    if (scope_) {
        card_.writeA(lit_ ? 8 : 0);
        for (int b : {26, 10, 26})
            card_.writeB(b);
        return;
    }
    card_.writeA(lit_ ? byte_ : 0);
    for (int b : {26, 10, 26, 16})
        card_.writeB(b);
}

ColdJunctionView ColdJunctionFor(const TestRun& run) {
    ColdJunctionView v;
    const auto& t = run.CurrentTest;
    // A function code that cannot be read becomes 0, which is outside 13 to 20 and hides the
    // choice.
    const int function = common::schema::functionNumber(t.Function).value_or(0);
    v.shown = t.kind() == TestKind::Dorvanex && function > 12 && function < 21;
    // A calibrator with its own cold junction shows 0.0 and locks the box, whatever temperature
    // the run holds.
    const bool own = ProfileOf(run.Roles.CalibratorModel.trimmed()).ownColdJunction;
    v.temperature = common::text::ShownNumberText(own ? QStringLiteral("0.0") : run.coldJunctionTemp());
    v.automatic = run.ColdJunctionAuto;
    v.boxEnabled = !own && !v.automatic;
    return v;
}

// The choice is stored even when the calibrator has its own cold junction. The returned rule is
// the same as boxEnabled in ColdJunctionFor, and the two must stay in step.
bool ChooseColdJunction(TestRun& run, bool automatic) {
    run.ColdJunctionAuto = automatic;
    return !automatic && !ProfileOf(run.Roles.CalibratorModel.trimmed()).ownColdJunction;
}

bool SetColdJunctionTemp(TestRun& run, const QString& typed, const QLocale& locale) {
    const common::text::NumberReading read =
        common::text::ReadTypedNumber(typed, common::text::AfterNumber::Nothing, locale);
    if (!read.onlyNumber())
        return false;
    // Reached only when the whole text is a number, so a refused entry leaves the earlier
    // temperature in force.
    run.ColdJunctionTyped = read.number;
    return true;
}

QString ColdJunctionRefusalTitle() {
    return QStringLiteral("Cold Junction Compensation");
}

QString ColdJunctionRefusalText(const QString& typed) {
    return QStringLiteral("\"") + typed.trimmed() +
           QStringLiteral(
               "\" is not a temperature: enter the cold junction temperature in \u00B0C as a number.");
}

} // namespace runval
