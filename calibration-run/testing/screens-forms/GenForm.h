#pragma once
// The unit-sourced screen: the reading of the test's measuring instrument, the samples, the
// stabilisation, the deviation and the verdict, refreshed by the reading loop. The logic is
// GenFormLogic. Actions that close the screen wait for the loop to return (the exit timer).

#include "calibration-run/testing/screens-forms/TestScreenBase.h"
#include "calibration-run/testing/screens/GenFormLogic.h"

#include <QTimer>

class QListWidget;

namespace common {
class DialogService;
}

namespace runval {

class DeviationScale;
class ScreenCaptions;
class UncertaintyRow;

class GenForm : public TestScreenBase {
    Q_OBJECT
public:
    GenForm(GenFormLogic& logic, MulFormHost& host, common::DialogService& dialogs,
            QWidget* parent = nullptr);

    void showValues(const QString& prompt, const QString& plusLimit, const QString& uncertainty);
    // The captions in the laboratory's language (table `screen_tables::kGenForm`).
    void InitLang(const ScreenCaptions& words);
    // One pass of the loop shown.
    void showPass();
    // Enter: the safety warning of an insulation tester test, the question when out of
    // specification, then the result is stored once the loop has returned.
    void ProcessTest();
    // The loop has returned: a pending action (auto-step, Enter, Fault, Restart) runs now,
    // or the list jumps to the test an external program named.
    void startExit();
    // The automatic stepping's timer started again (after a pause): a pending action runs.
    void restartAutoStep() { exitTime_.start(); }
    // The main window's "Run UUT Control Program" (and the screen's activation) and "Run UUT
    // Adjustment Program": what they ask for runs once the reading loop has returned.
    void RunExtProg() override;
    void RunExtAdj() override;
    RunScreenKind kind() const override { return RunScreenKind::MeterRead; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void autoStepToggled() override;

private:
    void actionButton(const QString& code);
    void showAverages();
    void exitNow();

    GenFormLogic& logic_;
    common::DialogService& dialogs_;
    QLabel* nomBox_;
    QLabel* loBox_;
    QLabel* hiBox_;
    QLabel* readPanel_;
    QLabel* readInc_;
    QListWidget* averageList_;
    QLabel* sampPanel_;
    QLabel* stabInfo_;
    QLabel* perSpecPanel_;
    QLabel* stateLab_;
    UncertaintyRow* uncertainty_;
    DeviationScale* scale_;
    QTimer exitTime_;
};

} // namespace runval
