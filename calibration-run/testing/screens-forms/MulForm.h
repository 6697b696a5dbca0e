#pragma once
// The calibrator-sourced test screen: the test's nominal and limits, the entry box of the
// unit's reading, the adjust bar, the deviation scale, the verdict and the section's test
// list. The logic is MulFormLogic; the window only wires its controls to it.

#include "calibration-run/testing/screens-forms/MulFormParts.h"
#include "calibration-run/testing/screens-forms/TestScreenBase.h"
#include "calibration-run/testing/screens/MulFormLogic.h"

#include <QStringList>

#include <memory>

class QTimer;

namespace runval {

class UncertaintyFlash;

class MulForm : public TestScreenBase {
    Q_OBJECT
public:
    MulForm(MulFormLogic& logic, MulFormHost& host, QWidget* parent = nullptr);

    // The captions in the laboratory's language (the logic's language row); a key without a
    // text leaves the designed English caption.
    void InitLang();

    // Fills the controls from the loaded test: caption, texts, list (current entry selected),
    // the list's headings as the logic's section asks.
    void showTest(const QString& caption, const QString& title, const QStringList& listLines,
                  int currentIndex);
    // The same over the run's list model.
    void showTest(const QString& caption, const QString& title, TestListModel& runList, int currentIndex);
    // The before commands read the unit: the entry box and its labels are hidden.
    void hideEntry();
    // Shows a pass of the readback loop: the entry, the stabilisation text, the verdict.
    void showReadback();
    void setLimitTexts(const QString& plus, const QString& uncertainty);
    // Enter: checks the entry and the test's limits, then the external adjustment program
    // when due, then stores and moves on (or repeats, or goes to the test it names).
    void ProcessTest();
    // The unit's external control program once (the main window's F1 and activation).
    void RunExtProg() override;
    // The external adjustment program and what follows it (the main window's F2).
    void RunExtAdj() override;
    // Its kind by the test's input method: the reading typed, made by the meter or a program,
    // deviated or stepped.
    RunScreenKind kind() const override;
    // The entry box while the unit's reading is typed in it: not for a reading the meter, the
    // before commands or the unit's program makes, nor an output deviated or a value stepped.
    QLineEdit* typedReadingBox() const override;
    MulFormLogic& logic() { return logic_; }
    // The owner's hold on the logic: a routine that lets window events run keeps it alive
    // while it runs, even when the screen is closed meanwhile.
    void keepLogic(std::shared_ptr<MulFormLogic> logic) { keep_ = std::move(logic); }
    // What the loops show, through a view that does nothing once this window is gone.
    std::unique_ptr<MulFormView> loopView();
    // The entry labels of a reading made by the external program.
    void showAutoInput();

    // What the loops show (MulFormView's routines).
    void showReadingProgress(const QString& panelText);
    void showExternalReading(const ExternalRead& read);
    void showActionText(const QString& text);
    void showDelay(const QString& nominalText, bool done);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The live line comes back after a refused pick only when the screen holds a reading.
    bool keepsLiveLine() const override { return logic_.hasReading(); }

private:
    // The controls of the loaded test, after the list is shown.
    void showControls();
    // Tab goes from the entry through the values and the list to the buttons.
    void orderTabs();
    void connectControls();
    void follow(const NextStep& next);
    // While the output is not set, a reading offered for storing asks whether to set the
    // output again (Retry repeats the test); true when it asked, and nothing is stored.
    bool offeredOutputAgain();
    void setNominal(const QString& text);
    void flashNominal();
    void entryChanged(const QString& text);
    // The entry holds no reading (empty, or no number): the reading judged before is gone,
    // with its verdict, its per cent and its pointer.
    void showNoReading();
    void adjustMoved(int value);
    void refresh();

    MulFormLogic& logic_;
    std::shared_ptr<MulFormLogic> keep_;
    MulFormParts parts_;
    bool scrollGuard_ = false;
    bool nominalInverted_ = false;
    QTimer* idFlash_;             // the flashing value of "IncDec"
    UncertaintyFlash* barsFlash_; // the flashing uncertainty bars of a probable result
    MulForm5051Watches watches_;
};

} // namespace runval
