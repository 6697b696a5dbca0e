#pragma once
// EDITMAIN, the test editor: one test of a procedure at a time, with the type and function
// lists, five tab panels (test data, prompts, instruments, advanced, print), the command
// buttons and the 500 ms timer BLOBFLASH. The window only wires its named controls to the
// editor's session and tables (editor/core): what a test shows is showTest, what each type
// and function lays out is typeLayout and functionLayout.

#include "procedure-editor/editor/core/EditorSession.h"
#include "procedure-editor/editor/core/TestDisplay.h"
#include "procedure-editor/library/core/LibraryServices.h"

#include <array>
#include <functional>
#include <memory>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace stenrow {

class EditorNavigation;
class TestListPanel;
class EditorFieldWiring;

// How the editor closed.
enum class EditorExit {
    Back,       // Back: the test committed, the header editor takes over again
    LoadFailed, // loading failed or the procedure was corrupt: the box was shown
};

// What the editor's buttons call that the next parts of the editor build (navigation,
// validation, copy and paste, insert and delete). Each empty function is "not available":
// its button does nothing, and an empty validation lets every test pass.
struct EditorCommands {
    std::function<bool()> ValidateTest; // false: the test has errors (the box was shown)
    std::function<void()> Previous, Next, ShowAll, Undo, Delete, Insert, Paste, Copy;
    // The current test's row of the five-line list changed (its print code or texts).
    std::function<void()> TestLineChanged;
    // Each tick of BLOBFLASH on a loaded procedure, after the marker blinked (the move to a
    // test chosen since the last tick).
    std::function<void()> TimerTick;
};

class EditMainForm : public QWidget {
    Q_OBJECT
public:
    EditMainForm(StenrowContext& ctx, CreateView& view, TestEditorHandOver handOver,
                 QWidget* parent = nullptr);
    ~EditMainForm() override;

    // Loads ctx.CurrentProc: test 1 shown and the timer running, or the failure reported
    // (boxes through the dialog service) and the editor closed.
    LoadOutcome LoadProcedure();
    // One tick of BLOBFLASH: reports a failed load and closes, or blinks the marker.
    void Tick();
    // Back: validation, commit, SPARE(1), then the header editor again. False when the
    // editor stays open (validation or the commit failed).
    bool Back();
    // Shows the bound test on the controls (ShowTest).
    void ShowTest();
    // Commits the test on screen; a value too long for its field or a failed write is
    // reported through the editor's file-error box (Retry writes again). False when the
    // test is not written: the user stays on it with the edits on screen.
    bool CommitTest();
    // The bound controls show the bound record again (after a check blanked fields).
    void RefreshBoundControls();

    // The handlers of the lists and options, as the user's choice would run them.
    void TypeChosen(int position);
    void FunctionChosen(int position);
    void PrintTypeChosen(int position);
    void InputOptionClicked(InputOption option);
    void PassAnswerClicked(PassAnswer answer);
    void AutostepClicked(bool on);
    void AutostepLimitChanged(const QString& text);
    void HelpScreenClicked(bool yes);
    void StabilityClicked(int index);
    void StabilityNumberChanged(const QString& text);
    void SelectorChanged();
    void PrintOptionClicked(int index);
    // The tab buttons: 0 Test, 1 Prompts, 2 Instruments, 3 Advanced, 4 Print.
    void TabClicked(int tab);
    int ActiveTab() const { return activeTab_; }
    // The key with character code 182 toggles the raw-edit mode (the key still goes on).
    void ToggleRawEdit();
    bool RawEditMode() const { return rawEdit_; }
    // The mouse-over outline of the command buttons.
    void ClearButOutLines();
    bool Outlined(const QPushButton* button) const;
    // The captions of a blank line and a page break in the editor's language.
    QString BlankLineCaption() const;
    QString PageBreakCaption() const;

    // The field handlers, the Prompts and Instruments tabs, Insert and Delete.
    EditorFieldWiring& Fields() { return *fields_; }

    EditorSession& Session() { return session_; }
    EditorCommands& Commands() { return commands_; }
    // The moves, checks, copy buffer and test list window, which fill Commands().
    EditorNavigation& Navigation() { return *navigation_; }
    QTimer* Timer() const { return blobFlash_; }
    bool ShowingRecord() const { return showingRecord_; }

    // Called once when the editor closes, with how.
    std::function<void(EditorExit)> onClosed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void build();
    QWidget* buildTestData();
    QWidget* buildPrompts();
    QWidget* buildInstruments();
    QWidget* buildAdvanced();
    QWidget* buildPrint();
    // Captioned text boxes bound to their fields, one a row of `grid` from `row`.
    struct BoxSpec {
        const char* name;
        const char* caption;
        int length;
        BoundTest::Member field;
    };
    void addBoxes(QWidget* parent, QGridLayout* grid, int row, std::initializer_list<BoxSpec> boxes);
    void bindText(QLineEdit* box, BoundTest::Member field);
    void bindCombo(QComboBox* box, BoundTest::Member field);
    void bindPlain(QPlainTextEdit* box, BoundTest::Member field);
    void fillBoundControls();
    void setField(BoundTest::Member field, const QString& value);
    QString field(BoundTest::Member field) const;
    void applyTypeLayout(int position, bool choice);
    void applyFunctionLayout(int position, bool choice);
    void applySelection(QRadioButton* option);
    void showInputMethods(const InputOffer& offer);
    void selectInput(InputOption option);
    void setTabs(bool usable, bool print);
    void markTab(int tab);
    void fillList(QComboBox* box, const QStringList& entries);
    void showDisplayError(const QString& description);
    void reportLoadFailure();
    void finish(EditorExit exit);
    QPushButton* commandButton(const QString& name, const QString& caption,
                               std::function<void()> EditorCommands::*command);

    StenrowContext& ctx_;
    CreateView& view_;
    TestEditorHandOver handOver_;
    EditorSession session_;
    EditorCommands commands_;
    EditorFieldWiring* fields_ = nullptr; // a child of the window
    bool showingRecord_ = false;
    bool rawEdit_ = false;
    bool loadFailed_ = false;
    bool closed_ = false;
    int activeTab_ = 0;
    bool blink_ = false;
    std::vector<std::pair<QWidget*, BoundTest::Member>> bound_;
    std::vector<QPushButton*> commandButtons_;
    QPushButton* outlined_ = nullptr;

    std::unique_ptr<EditorNavigation> navigation_;
    TestListPanel* testList_ = nullptr;
    QTimer* blobFlash_ = nullptr;
    QLabel* blob_ = nullptr;
    std::array<QPushButton*, 5> tabs_{};
    QWidget* testPanel_ = nullptr;
    QComboBox* typeList_ = nullptr;
    QLabel* funcLab_ = nullptr;
    QComboBox* funcList_ = nullptr;
    QWidget* mulPanel_ = nullptr;
    QWidget* promPanel_ = nullptr;
    QWidget* intPanel_ = nullptr;
    QWidget* advPanel_ = nullptr;
    QWidget* prnPanel_ = nullptr;
    QLabel* testNumber_ = nullptr;
    QLabel* typeName_ = nullptr;
    QLabel* help_ = nullptr;
    QCheckBox* autoUnit_ = nullptr;
    QCheckBox* autoCheck_ = nullptr;

    // Test data.
    QLineEdit* title_ = nullptr;
    QComboBox* value_ = nullptr;
    std::array<QComboBox*, 2> dp_{};
    std::array<QWidget*, 2> dpLab_{};
    QLabel* dmmLab_ = nullptr;
    QComboBox* dmmRange_ = nullptr;
    QLabel* freqLab_ = nullptr;
    QLineEdit* freq_ = nullptr;
    QWidget* passPic_ = nullptr;
    QRadioButton* passYes_ = nullptr;
    QRadioButton* passNo_ = nullptr;
    QRadioButton* passPass_ = nullptr;
    QLineEdit* question_ = nullptr;
    QWidget* scoPic_ = nullptr;
    QComboBox* waveList_ = nullptr;
    QComboBox* ampFreq_ = nullptr;
    QComboBox* gratList_ = nullptr;
    QLabel* countLab_ = nullptr;
    QLineEdit* counts_ = nullptr;
    QLabel* uncerLab_ = nullptr;
    QLineEdit* uncer_ = nullptr;
    QCheckBox* dual_ = nullptr;
    QCheckBox* fourWire_ = nullptr;
    QCheckBox* peak_ = nullptr;
    QLineEdit* totAcc_ = nullptr;
    QLabel* totAccLab_ = nullptr;
    QWidget* accPanel_ = nullptr;
    QComboBox* instRange_ = nullptr;
    QWidget* perReading_ = nullptr;
    QLineEdit* perVal_ = nullptr;
    QLabel* thermoLab_ = nullptr;
    QComboBox* thermo_ = nullptr;
    QComboBox* voltage_ = nullptr;
    QLabel* powerCurrent_ = nullptr;
    QComboBox* readInst_ = nullptr;
    std::array<QRadioButton*, 4> inputs_{}; // KEYENTOPT, INCDECOPT, DEVOPT, IEEEREADOPT
    // Prompts.
    QRadioButton* befYes_ = nullptr;
    QRadioButton* befNo_ = nullptr;
    // Instruments.
    QRadioButton* ieeeDef_ = nullptr;
    QRadioButton* ieeeCust_ = nullptr;
    QComboBox* ieeeCustList_ = nullptr;
    std::array<QLineEdit*, 10> ieee_{};
    std::array<QLabel*, 9> gpibLab_{};
    std::array<QLineEdit*, 2> rs232_{};
    std::array<QLabel*, 2> rs232Lab_{};
    // Advanced.
    QRadioButton* popYes_ = nullptr;
    QRadioButton* popNo_ = nullptr;
    QComboBox* popLimit_ = nullptr;
    QLabel* popSec_ = nullptr;
    QWidget* preTestFrame_ = nullptr;
    std::array<QRadioButton*, 5> preTest_{};
    QLineEdit* preTestText_ = nullptr;
    QLineEdit* measDel_ = nullptr;
    // Print.
    QComboBox* printList_ = nullptr;
    QLabel* comComLab_ = nullptr;
    QLineEdit* comTit_ = nullptr;
    std::array<QLabel*, 2> comTitTips_{};
    QCheckBox* editCom_ = nullptr;
    std::array<QRadioButton*, 7> printOptions_{};
    QLabel* printLine_ = nullptr;    // PLINE(2): the marker over the current list row
    QLabel* blankLineLab_ = nullptr; // BLLab, hidden
    QLabel* pageBreakLab_ = nullptr; // PBLab, hidden
};

} // namespace stenrow
