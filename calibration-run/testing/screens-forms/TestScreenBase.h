#pragma once
// What the test screens share: the title and prompt lines, the section's test list with its
// live line, the Fault, Restart and Next buttons, the out-of-specification question and
// leaving the test once.

#include "calibration-run/testing/screens-forms/RunScreen.h"
#include "calibration-run/testing/screens-forms/ScreenHost.h"

#include <QStringList>

class QHBoxLayout;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class QVBoxLayout;

namespace runval {

class TestListHeadings;
class TestListModel;

class TestScreenBase : public RunScreen {
    Q_OBJECT
public:
    TestScreenBase(MulFormHost& host, const QString& objectName, QWidget* parent = nullptr);

    // `afterAdjustment`: the test belongs to the after-adjustment section (the list's headings
    // show both per-cent columns).
    void showTest(const QString& caption, const QString& title, const QStringList& listLines,
                  int currentIndex, bool afterAdjustment = false);
    // The same over the run's list model, shared by the run's screens (nothing is copied).
    void showTest(const QString& caption, const QString& title, TestListModel& runList, int currentIndex,
                  bool afterAdjustment = false);
    void setLiveLine(const QString& line);
    // The current test's line as the list makes it, without a live reading.
    void clearLiveLine();
    // The question of an out-of-specification reading: true when the test goes on to store it.
    bool confirmOutOfSpec(const QString& question);
    // Hides the screen and hands the action letter on, once.
    void leave(const QString& code);
    bool leaving() const { return leaving_; }
    // The unit's own control and adjustment programs, run from the main window's "Run UUT
    // Control Program" and "Run UUT Adjustment Program" items. A screen that runs them
    // overrides these; the others do nothing.
    virtual void RunExtProg() {}
    virtual void RunExtAdj() {}
    // The auto-step label ("ShowASLab") shown with `text`; a double click on it inverts the
    // run's auto-step through the host and shows the label again (`autoStepToggled`).
    void showAutoStep(const QString& text);
    void hideAutoStep();

protected:
    // The " &Cal Help" button ("CalBut") beside Fault and Restart: the main window's Help menu.
    void addCalHelpButton();
    // Called before the list pick is handed on (a running loop stops).
    virtual void listPickStarting() {}
    // The run's auto-step was inverted from the label.
    virtual void autoStepToggled() {}
    // Whether the live line is shown again after a refused pick in the list.
    virtual bool keepsLiveLine() const { return true; }
    // A pick in the test list (the operator's, or a test named by the external program).
    void listPicked(int row);
    // The line of the list's current row replaced (the live reading).
    void setCurrentLine(const QString& line);
    bool eventFilter(QObject* watched, QEvent* event) override;

    MulFormHost& host_;
    QLabel* titleBox_;
    QLabel* promptBox_;
    QListView* testList_;
    TestListHeadings* headings_;
    QPushButton* faultBut_;
    QPushButton* repBut_;
    QPushButton* entBut_;
    QLabel* autoStepLab_;
    QVBoxLayout* body_;    // the screen's own controls go here
    QHBoxLayout* buttons_; // Fault and Restart on the left, Next on the right

private:
    void useList(TestListModel& model);
    void setCurrentRow(int row);
    void listCurrentChanged(const QModelIndex& current);

    TestListModel* ownList_;        // lines given as text
    TestListModel* list_ = nullptr; // the model on show: the own one or the run's
    int currentIndex_ = 0;
    bool listBusy_ = false;
    bool leaving_ = false;
};

QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent);
// The style of the verdict indicator for a colour 0xBBGGRR.
QString VerdictSheet(int bgr);

} // namespace runval
