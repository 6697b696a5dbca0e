#pragma once
// The calibrator-sourced test screen: the test's nominal and limits, the entry box of the
// unit's reading, the adjust bar, the deviation scale, the verdict and the section's test
// list. The logic is MulFormLogic; the window only wires its controls to it.

#include "calibration-run/testing/screens/MulFormLogic.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QTimer;

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace runval {

// What the screen asks of the run: an action letter, a pick in the test list, the
// out-of-specification question.
class MulFormHost {
public:
    virtual ~MulFormHost() = default;
    virtual void TestAction(const QString& /*code*/) {}
    // A pick in the test list. Returns false when the run stays on this test (a refused
    // pick, a comment edited): the screen then selects its own entry again and shows
    // `lines` when they are given.
    virtual bool SelectListIndex(int /*index*/, QStringList& /*lines*/) { return false; }
    // 3 Abort, 4 Retry, 5 Ignore.
    virtual int OutOfSpecPrompt(const QString& /*text*/) { return 5; }
    virtual int failMessageMode() const { return 0; }
    // The pause and abort dialog (the run's end of a run owns it).
    virtual void ShowAbortDialog() {}
};

class MulForm : public QWidget {
    Q_OBJECT
public:
    MulForm(MulFormLogic& logic, MulFormHost& host, QWidget* parent = nullptr);

    // Fills the controls from the loaded test: caption, texts, list (current entry selected).
    void showTest(const QString& caption, const QString& title, const QStringList& listLines,
                  int currentIndex);
    // The before commands read the unit: the entry box and its labels are hidden.
    void hideEntry();
    // Shows a pass of the readback loop: the entry, the stabilisation text, the verdict.
    void showReadback();
    void setLimitTexts(const QString& plus, const QString& uncertainty);
    // Enter: checks the entry and the specification, then stores and moves on.
    void ProcessTest();
    MulFormLogic& logic() { return logic_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void start5051Watches();
    void entryChanged(const QString& text);
    void adjustMoved(int value);
    void refresh();
    void leave(const QString& code);
    void listPicked(int row);

    MulFormLogic& logic_;
    MulFormHost& host_;
    QLabel* titleBox_;
    QLabel* promptBox_;
    QLabel* nomBox_;
    QLabel* loBox_;
    QLabel* hiBox_;
    QLabel* perSpecPanel_;
    QLabel* stateLab_;
    QLabel* pointer_;
    QLabel* stabInfo_;
    QLabel* manInputLab_;
    QLabel* manInputLab2_;
    QLineEdit* manEnt_;
    QLineEdit* apvBox_;
    QLineEdit* uncertBox_;
    QComboBox* noiseCombo_ = nullptr;
    QPushButton* uncertBut_ = nullptr;
    QListWidget* testList_;
    QScrollBar* adjust_;
    QRadioButton* fine_;
    QRadioButton* coarse_;
    QPushButton* entBut_;
    QPushButton* faultBut_;
    QPushButton* repBut_;
    bool listBusy_ = false;
    int currentIndex_ = 0;
    bool scrollGuard_ = false;
    bool leaving_ = false;
    QTimer* opError_ = nullptr;  // the 5051's operate-error watch
    QTimer* tenTimer_ = nullptr; // the 5051's one-minute zero
};

} // namespace runval
