#pragma once
// The logic of the end-of-run screens, one class each, so that the forms only show it:
// the comments (SaveForm), the unit's status (EndRun), the certificate number (SetCert) and
// the pause of a run (MsgForm).

#include "calibration-run/context/RunEnding.h"
#include "calibration-run/end-of-run/save/StatusReports.h"

#include <array>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace common {
class DialogService;
class ProcessService;
class SoundService;
} // namespace common

namespace runval {

// ---- SaveForm: the five certificate comment lines ----
class CommentsLogic {
public:
    static constexpr int kLineLength = 80;
    CommentsLogic(EndingRun run, common::DialogService& dialogs);

    // Opening: each line shows its comment; its list offers the comment, a line of 100 "-"
    // and the items of "Comment Line n.txt" in the certificates folder (created empty when
    // missing). False (with the box shown) when a comment file could not be read or made.
    bool load();
    const std::array<QString, 5>& lines() const { return lines_; }
    const std::array<QStringList, 5>& items() const { return items_; }
    // A typed or picked line, cut to 80 characters (line 0..4).
    void setLine(int line, const QString& text);
    // Fills the five lines from a text file: one trimmed line each, the rest emptied. False
    // (with the box shown) when the file cannot be opened.
    bool importFile(const QString& path);
    // Stores the lines, without trailing blanks, in the run's comments.
    void store();
    // The comment file of line 0..4.
    QString commentFile(int line) const;
    // The program that edits the comment files (none: they cannot be edited here).
    void setProcesses(common::ProcessService* processes) { processes_ = processes; }
    // Opens the comment file of line 0..4 (made empty when missing) in the desktop's text
    // editor without waiting; the lists take the edited texts the next time the screen
    // opens. False (with the box shown, naming the editors tried when there is none) when
    // it could not be opened.
    bool editCommentFile(int line);

private:
    EndingRun run_;
    common::DialogService& dialogs_;
    common::ProcessService* processes_ = nullptr;
    std::array<QString, 5> lines_;
    std::array<QStringList, 5> items_;
};

// ---- EndRun: the status the unit takes ----

// A run that reaches the end without the review: its quality and counts judged from the
// results table, so that failed or incomplete tests are never taken for a complete
// calibration. A run the review judged (RunQualityCode set) is left as it is.
void judgeUnreviewedRun(EndingRun run);
// The quality code and counts of the As Found (section 1) or After Adjustment (3) pass.
void judgeRun(EndingRun run, int section);

class StatusLogic {
public:
    StatusLogic(EndingRun run, common::DialogService& dialogs);

    // The list of every status: "" then "A : With customer" .. "T : Awaiting Parts".
    static QStringList statusEntries();
    static const std::array<QString, 5>& optionCaptions();

    // Opening: judges an unreviewed run, preselects from the run's status, makes "Calibration Complete"
    // unavailable while tests failed or were not completed, and chooses the option those counts call for.
    void open();
    int option() const { return option_; }       // 0..4, -1 none
    int listEntry() const { return listEntry_; } // with option 4
    bool listShown() const { return option_ == 4; }
    bool completeAvailable() const { return completeAvailable_; }
    QString completeCaption() const;

    void chooseOption(int option);
    void pickEntry(int entry);
    // The hidden "!" key: an engineer or administrator who confirms makes "Calibration
    // Complete" available again; the override is written into the certificate's comments
    // when the run goes on with it. False when refused or declined.
    bool overrideComplete();
    // Next: true when a status is chosen (the override recorded); else the box is shown.
    bool next();
    // Escape or the window's close: the run's status letter as it was before the screen
    // opened, whatever was chosen on it.
    void cancel();

    // The report list (shown only when reports are offered) and the report run from its
    // entry `index` (nothing for a separator or an empty entry; the box without a job number).
    bool reportsOffered() const;
    QStringList reports() const;
    std::optional<ReportRun> chooseReport(const QStringList& entries, int index);

private:
    EndingRun run_;
    common::DialogService& dialogs_;
    int option_ = -1;
    int listEntry_ = 0;
    bool completeAvailable_ = true;
    bool overridden_ = false;
    std::optional<QString> openedCode_;
};

// ---- SetCert: the certificate number and the test summary ----
class CertificateNumberLogic {
public:
    CertificateNumberLogic(EndingRun run, common::DialogService& dialogs);

    // Results added to an existing certificate: its number is shown and cannot be changed.
    bool boxEnabled() const;
    // The number the box opens with: the certificate's own, or the next of its type's series
    // ("" for a type other than A to E), past every number the results database holds.
    QString proposal() const;
    // The summary lines: two headings, then one line per test.
    QStringList summaryLines() const;
    static QString printTypeText(const QString& code);
    // Sets the print type of the tests at the summary positions (headings are positions 0 and
    // 1) after asking for it; false when nothing was changed.
    bool modifyPrintTypes(const std::vector<int>& positions);

private:
    EndingRun run_;
    common::DialogService& dialogs_;
};

// ---- MsgForm: a paused run ----
struct PauseTick {
    QString sound; // "" when muted
    QString caption;
    bool flashYellow = false;
};
class PauseLogic {
public:
    // `startSeconds`: the clock reading when the pause began.
    explicit PauseLogic(double startSeconds) : start_(startSeconds) {}
    static QString openingSound();
    // The tick of the 2-second timer at `nowSeconds`.
    PauseTick tick(double nowSeconds, bool muted);
    // The running caption's words before the seconds (the laboratory's language).
    void setCaptionPrefix(const QString& prefix) { prefix_ = prefix; }

private:
    double start_;
    bool yellow_ = false;
    QString prefix_ = QStringLiteral("CALIBRATION PAUSED FOR");
};

// What the pause's buttons ask of the run around it.
class PauseHooks {
public:
    virtual ~PauseHooks() = default;
    // The source screen's automatic stepping starts again (a "Falwick" test).
    virtual void restartAutoStep() {}
    // The main window's review command: the test is left for the review list.
    virtual void reviewResults() {}
};
// "Restart Test": the running reading loop ends; a source test steps on by itself again.
void restartPausedTest(const EndingRun& run, PauseHooks& hooks);
// "Review Results": the test is left for the review, the script's measured value emptied.
void reviewFromPause(const EndingRun& run, PauseHooks& hooks);

} // namespace runval
