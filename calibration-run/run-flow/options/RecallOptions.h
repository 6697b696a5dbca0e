#pragma once
// The recall of a stored certificate: the refusal when the procedure no longer fits it, and
// the logic of RecForm ("Recall Options For Instrument"), which reopens the As Found or the
// After Adjustment section of the recalled certificate on the entry screen.

#include "calibration-run/context/RunSetup.h"
#include "calibration-run/results/recall/RecallResults.h"

#include <QString>

namespace common {
class DialogService;
}

namespace runval {

// The box when a certificate's stored lines do not match its procedure's tests.
QString recallRefusedTitle();
QString recallRefusedText(const QString& certNo);
// The boxes of a recall that could not open the procedure or read the results.
QString cannotRecallTitle();
QString procedureGoneText(const QString& procName);
QString cannotRecallText(const QString& error);

// The texts of RecForm, in the run's language (English when there is none).
struct RecallTexts {
    bool english = true;
    QString asFound = QStringLiteral("As &Found Results");
    QString after = QStringLiteral("&After Adjustment Results");
    QString exit = QStringLiteral("&Exit");
    QString resume = QStringLiteral("Resume Calibration");
    QString recall = QStringLiteral("Recall Options For Instrument");
    QString noReadingsTitle = QStringLiteral("No Readings Found");
    QString noReadings =
        QStringLiteral("This certificate does not contain any 'As Found' or 'After Adjustment' results.\r\r"
                       "Do you want to access the 'As Found' section of the certificate in order to\r"
                       "complete these readings ?");
    void InitLang(const QString& languageDatabasePath, const QString& languageName);
};

class RecallOptions {
public:
    // The routines of other screens that RecForm's buttons call.
    class Hooks {
    public:
        virtual ~Hooks() = default;
        // Reloads the certificate's results into the run (no progress window).
        virtual RecallOutcome recallResults() { return {}; }
        // The entry screen with its Back hidden and "&OK" on Next; `typeFixed` disables its
        // certificate type.
        virtual void showEntryForm(bool /*typeFixed*/) {}
        virtual void showStartScreen() {}
        // The section the recalled tests go on in (1 As Found, 3 After Adjustment).
        virtual void setTestSection(int /*section*/) {}
    };

    RecallOptions(SetUpRun run, common::DialogService& dialogs, Hooks& hooks, RecallTexts texts);

    // Loading: the counts of the certificate, the buttons they enable, and the question when
    // the certificate holds no results at all.
    void load();
    bool asFoundEnabled() const { return asFoundEnabled_; }
    bool afterEnabled() const { return afterEnabled_; }
    const RecallOutcome& counts() const { return counts_; }
    const RecallTexts& texts() const { return texts_; }
    QString caption() const;

    // The buttons; the caller closes the screen after each.
    void asFound();
    void afterAdjustment();
    void exit();
    // The "?" key: the counts.
    void showDebugInformation();

private:
    SetUpRun run_;
    common::DialogService& dialogs_;
    Hooks& hooks_;
    RecallTexts texts_;
    RecallOutcome counts_;
    bool asFoundEnabled_ = false;
    bool afterEnabled_ = false;
};

} // namespace runval
