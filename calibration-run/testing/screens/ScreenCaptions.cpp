/*
 * Builds the captions and run-time texts of the screens from a language row, falling back to
 * English key by key. ScreenWords holds a row handed to it for a screen's logic, while
 * ScreenCaptions pairs a row with the run and puts together whole captions from the test number,
 * title, section and procedure. Both only read the run, so a caption shows its state at the moment
 * of the call.
 */
#include "calibration-run/testing/screens/ScreenCaptions.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/ScreenBasics.h"

namespace runval {

QString ScreenWords::caption(const char* key, const QString& english) const {
    return captions_.text(QString::fromLatin1(key), english);
}

QString ScreenWords::outOfSpecQuestion(double perSpec, const char* firstKey, const char* secondKey,
                                       const QString& between) const {
    const QString english = OutOfSpecQuestion(perSpec);
    const auto first = captions_.value(QString::fromLatin1(firstKey));
    const auto second = captions_.value(QString::fromLatin1(secondKey));
    // Both halves must be in the row; with only one, the whole English sentence is used, so the
    // question never mixes two languages. An empty English text means the per cent is within
    // specification, and stays empty.
    if (english.isEmpty() || !first || !second)
        return english;
    // A blank is put before the number but none after it: `between` or the second text has to
    // bring its own.
    return *first + QLatin1Char(' ') + PerCentOfSpecText(perSpec) + between + *second;
}

QString ScreenWords::autoStepText(bool on) const {
    return on ? caption("AUTO STEP ON", QStringLiteral("AUTO STEP ON"))
              : caption("AUTO STEP OFF", QStringLiteral("AUTO STEP OFF"));
}

bool NonPrintingTest(const TestRun& run) {
    // The row is looked up only once it is known to exist; a test without a result row counts as
    // printing.
    return run.RunResults.hasRow(run.TestNumber) &&
           run.RunResults.row(run.TestNumber)[ResultRow::Prn_Type] == QLatin1String("3");
}

// Always English. With all its parts it reads "Test Number 3 : Output [Nominal Value 10V] 4-Wire
// Mode : 50 turn coil in use [Non-Printing]"; a coil of one turn is not mentioned.
QString TextPromptCaption(const TestRun& run) {
    const auto& t = run.CurrentTest;
    QString c = QStringLiteral("Test Number ") + QString::number(run.TestNumber) + QStringLiteral(" : ") +
                t.Title + QStringLiteral(" [Nominal Value ") + t.NominalText + QStringLiteral("]");
    if (t.FourWire)
        c += QStringLiteral(" 4-Wire Mode");
    if (t.CoilTurns > 1)
        c += QStringLiteral(" : ") + QString::number(t.CoilTurns) + QStringLiteral(" turn coil in use");
    if (NonPrintingTest(run))
        c += kNonPrintingMark;
    return c;
}

// The row is read here, once; a language changed in the run's paths later has no effect on this
// object. The run is kept by reference and must outlive it.
ScreenCaptions::ScreenCaptions(const TestRun& run, const QString& table)
    : run_(run), table_(common::lang::LanguageTable::load(run.Program.Paths.LanguageDatabasePath,
                                                          run.Program.Paths.LanguageName, table)) {}

ScreenCaptions::ScreenCaptions(const TestRun& run, common::lang::LanguageTable table)
    : run_(run), table_(std::move(table)) {}

QString ScreenCaptions::text(const char* key, const QString& english) const {
    return table_.text(QString::fromLatin1(key), english);
}

QString ScreenCaptions::caption(const char* nameKey, const QString& englishName) const {
    // Stays empty outside sections 1 and 3, while the dashes on both sides of it are still
    // written.
    QString section;
    if (run_.TestSection == 1)
        section = text("As Found", QStringLiteral("As Found"));
    else if (run_.TestSection == 3)
        section = text("After Adjustment", QStringLiteral("After Adjustment"));
    QString c = text(nameKey, englishName) + QStringLiteral(" - ") + section + QStringLiteral(" - ") +
                text("Procedure", QStringLiteral("Procedure")) + QLatin1Char(' ') +
                run_.Setup.ProcName.trimmed();
    if (NonPrintingTest(run_))
        c += kNonPrintingMark;
    return c;
}

QString ScreenCaptions::title() const {
    QString t = text("test", QStringLiteral("Test")) + QLatin1Char(' ') + QString::number(run_.TestNumber) +
                QStringLiteral(" : ") + run_.CurrentTest.Title;
    if (run_.CurrentTest.FourWire)
        t += QStringLiteral(" : ") + text("4-Wire Mode", QStringLiteral("4-Wire Mode"));
    return t;
}

QString ScreenCaptions::textPromptCaption() const {
    const auto& t = run_.CurrentTest;
    const QString number = QString::number(run_.TestNumber);
    // Without a row the English layout is used as a whole, not the one below with English words in
    // it.
    if (!table_.loaded())
        return TextPromptCaption(run_);
    // The blank after the bracket is part of this text, so the 4-wire words follow without one of
    // their own. A key absent from a loaded row still gives its English word in this layout.
    QString c = text("Test Number", QStringLiteral("Test Number")) + QLatin1Char(' ') + number +
                QStringLiteral(" : ") + t.Title + QStringLiteral(" [") +
                text("Nominal Value", QStringLiteral("Nominal Value")) + QLatin1Char(' ') + t.NominalText +
                QStringLiteral("] ");
    if (t.FourWire)
        c += text("4-Wire Mode", QStringLiteral("4-Wire Mode"));
    if (t.CoilTurns > 1)
        c += QStringLiteral(" : ") + QString::number(t.CoilTurns) + QLatin1Char(' ') +
             text("turn coil in use", QStringLiteral("turn coil in use"));
    return c;
}

QString ScreenCaptions::picturePromptCaption() const {
    // The key and the English text differ here: the row is searched for the first, and the second
    // is shown when it gives nothing.
    QString c = text("Before Test Picture Screen", QStringLiteral("Before Test Prompt Screen"));
    if (NonPrintingTest(run_))
        c += kNonPrintingMark;
    return c;
}

} // namespace runval
