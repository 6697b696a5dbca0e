/*
 * Builds the messages for a recall that cannot go on, and decides which sections of a recalled
 * certificate can be reopened. load() must run before the buttons are offered, since it fetches
 * the reading counts that enable them. Each section button first records its section in the run
 * and then shows the entry screen through the hooks. The texts are handed over at construction,
 * and their english flag also decides how the caption is put together.
 */
#include "calibration-run/run-flow/options/RecallOptions.h"

#include "calibration-run/context/RunSetup.h"
#include "common/lang/LanguageTable.h"
#include "common/services/DialogService.h"
#include "common/text/ControlChars.h"

namespace runval {

using common::CR;

QString recallRefusedTitle() {
    return QStringLiteral("Recall Calibration Results");
}

QString recallRefusedText(const QString& certNo) {
    const QString indent(16, QLatin1Char(' '));
    // The underline grows with the certificate number: C100 has four characters and gives 44
    // signs. The 16 blanks of the indent place wrapped lines under the text that follows the
    // labels, and the empty entries become blank lines.
    const QStringList lines{
        QStringLiteral("Unable To Recall Calibration Results For Certificate ") + certNo,
        QString(40 + certNo.size(), QLatin1Char('=')),
        QString(),
        QStringLiteral("Reason : The number of tests in the procedure is different to the"),
        indent + QStringLiteral("number of calibration results."),
        QString(),
        QStringLiteral("Cause   :  The procedure has been modified - tests have been"),
        indent + QStringLiteral("added or removed since this previous calibration."),
        QString(),
        QStringLiteral("Solution : Start a new certificate to use the modified procedure,"),
        indent + QStringLiteral("it is not possible to recall results from a previous"),
        indent + QStringLiteral("calibration of this instrument."),
        QString(),
        QString(),
        QString(25, QLatin1Char(' ')) + QStringLiteral("Click OK to continue.")};
    return lines.join(CR);
}

QString cannotRecallTitle() {
    return QStringLiteral("Recall Previous Certificate");
}

namespace {
// Shared by the two messages below. It ends with a carriage return, so they can append their text
// directly.
QString cannotRecallHead() {
    return QStringLiteral("Cannot Recall Results") + CR + QStringLiteral("~~~~~~~~~~~~~~~") + CR;
}
} // namespace

QString procedureGoneText(const QString& procName) {
    return cannotRecallHead() + QStringLiteral("Procedure '") + procName +
           QStringLiteral("' no longer exists or is corrupted.");
}

QString cannotRecallText(const QString& error) {
    return cannotRecallHead() +
           QStringLiteral("Due to the following error, the results could not be recalled :") + CR + CR +
           error;
}

// Starts from the English defaults, so repeated calls do not mix languages. The english flag is
// cleared only after the table has loaded, because caption() relies on it to choose between its
// fixed sentences and the table's words.
void RecallTexts::InitLang(const QString& languageDatabasePath, const QString& languageName) {
    *this = RecallTexts();
    const auto lang =
        common::lang::LanguageTable::load(languageDatabasePath, languageName, QStringLiteral("RVScreen 21"));
    if (!lang.loaded())
        return;
    english = false;
    lang.apply({{&asFound, "As Found Results"},
                {&after, "After Adjustment Results"},
                {&exit, "Exit"},
                {&resume, "Resume Calibration"},
                {&recall, "Recall Options For Instrument"},
                {&noReadings, "NoReadingsMsg"},
                {&noReadingsTitle, "NoReadingsMsgTitle"}});
}

RecallOptions::RecallOptions(SetUpRun run, common::DialogService& dialogs, Hooks& hooks, RecallTexts texts)
    : run_(run), dialogs_(dialogs), hooks_(hooks), texts_(std::move(texts)) {}

// A section is enabled when it has at least one reading. With counts of 0 and 0 the user is asked:
// Yes enables As Found so that the readings can be completed, and No leaves both sections
// disabled.
void RecallOptions::load() {
    counts_ = hooks_.recallResults();
    afterEnabled_ = counts_.afterAdjustment != 0;
    asFoundEnabled_ = counts_.asFound != 0;
    if (!asFoundEnabled_ && !afterEnabled_)
        asFoundEnabled_ = dialogs_.askYesNo(texts_.noReadingsTitle, texts_.noReadings);
}

QString RecallOptions::caption() const {
    const QString& id = run_.Setup.Unit.CurInstId;
    // Only the exact word "Recall" selects the recall caption; any other entry mode is shown as a
    // resumed calibration.
    const bool recall = run_.Setup.EntryMode == QLatin1String("Recall");
    if (texts_.english)
        return (recall ? QStringLiteral("Recall Options For Instrument ")
                       : QStringLiteral("Resume Calibration of Instrument ")) +
               id;
    return recall ? texts_.recall + QLatin1Char(' ') + id : texts_.resume + id;
}

// Uses the results that load() has already recalled, so no second recall is made. The true passed
// to the entry screen fixes its certificate type.
void RecallOptions::asFound() {
    hooks_.setTestSection(1);
    run_.Setup.CalSection = 1;
    hooks_.showEntryForm(true);
}

// The two numberings differ here: the test section is 3, but CalSection is 2, the code for After
// Adjustment alone. For As Found both are 1.
void RecallOptions::afterAdjustment() {
    hooks_.setTestSection(3);
    run_.Setup.CalSection = 2;
    // Recalled again after the section has been set, so the recall runs with the new section in
    // place and the entry screen opens on its result. It also replaces the counts that the debug
    // box shows.
    counts_ = hooks_.recallResults();
    hooks_.showEntryForm(false);
}

void RecallOptions::exit() {
    hooks_.showStartScreen();
}

// Shows the counts of the latest recall, made by load() or by afterAdjustment(); it does not fetch
// them again.
void RecallOptions::showDebugInformation() {
    const QString text = QStringLiteral("Before Tests : ") + QString::number(counts_.asFound) + CR +
                         QStringLiteral("After Tests  : ") + QString::number(counts_.afterAdjustment) + CR +
                         QStringLiteral("Cal Tests    : ") + QString::number(counts_.adjustment) + CR +
                         QStringLiteral("Mains Tests  : ") + CR;
    dialogs_.show(QStringLiteral("Debug Information"), text, common::MsgIcon::Information);
}

} // namespace runval
