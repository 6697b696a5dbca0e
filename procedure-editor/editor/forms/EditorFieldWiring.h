#pragma once
// The test editor's field handlers and the buttons that change a procedure's tests: Insert
// and Delete, the total accuracy and power current worked out per keystroke, the tidying of
// typed texts, the 4-Wire and comment-marker boxes, the help line of the focused field, the
// Prompts tab's prompt-file buttons, the Instruments tab's standards, uncertainty lines and
// command boxes, and the editor in the user's language. EditMainForm owns one; it adds its
// own controls to the window's panels and connects to the window's named controls.

#include "common/lang/LanguageTable.h"
#include "procedure-editor/editor/core/EditorLanguage.h"
#include "procedure-editor/editor/core/EditorSession.h"
#include "procedure-editor/editor/core/PromptFiles.h"
#include "procedure-editor/editor/core/TestValidation.h"
#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <functional>
#include <optional>
#include <QObject>
#include <QPoint>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace stenrow {

class EditMainForm;
class TestRowEdits;

// What the field handlers call that other parts of the program provide. Each empty function
// is "not available": the step is left out.
struct EditorFieldHooks {
    // After an insert or delete: the procedure has `testCount` tests and `current` is on
    // screen (the navigation and the five-line list follow).
    std::function<void(int testCount, int current)> TestsChanged;
    // The test on screen is the state Undo returns to.
    std::function<void()> SaveUndoCopy;
    // Pops up the main window's symbol menu at a screen position; its choice comes back
    // through SymbolChosen.
    std::function<void(const QPoint& at)> ShowSymbolMenu;
};

class EditorFieldWiring : public QObject {
    Q_OBJECT
public:
    EditorFieldWiring(EditMainForm& form, StenrowContext& ctx, CreateView& view);

    EditorFieldHooks hooks;

    // The window's object name of a control as the caption table names it ("DPTEXTLAB(0)"
    // is DPTEXTLAB_0; some labels have a name of their own).
    static QString ControlNameOf(const QString& captionName);

    // As the window opens, before loading: the names and captions of the user's language
    // (English when no language database is in use). Also run by the constructor, with
    // LoadUncList.
    void InitLang();
    // After the window showed a test: the standards, the uncertainty lines, the power current.
    void TestShown();

    // Insert and Delete below the window.
    void Insert();
    void Delete();

    // The total accuracy (+) from the test's accuracy terms, written to TOLERANCE(+VALUE).
    void RecalcTotalAccuracy();
    // The current a power test needs, on its panel.
    void RecalcPowerCurrent();
    // The power current's lines for the validation's error list (empty within its band).
    const QString& PowerErrorLines() const { return powerErrors_; }
    // The power calculation the validation runs for a power test: the current worked out
    // from the window's boxes, its panel set, its lines returned.
    PowerCalculation& Power() { return power_; }
    // Keeps a four-wire resistance's "R4" in step with the 4-Wire box.
    void Check4Wire();
    // The symbol menu's choice: appended to the test value, range or zero box last focused.
    void SymbolChosen(const QString& symbol);

    // The Prompts tab.
    void EditPrompt(PromptKind kind);
    void BrowsePrompt(PromptKind kind);
    void ViewPromptFolder();
    // The help pictures: the formula key and the instrument command help file.
    void ShowFormulaHelp();
    void OpenCommandHelp();

    // The Instruments tab.
    void DefaultStandardClicked();
    void CustomStandardClicked();
    void GetUncertLines();
    void LoadUncList();
    void ToggleCommandBoxes();
    bool CommandBoxesShown() const { return commandBoxes_.shown(); }

    const TypeNames& Names() const { return typeNames_; }
    // The editor window's texts ([SRScreen 4]); not loaded in English.
    const common::lang::LanguageTable& ScreenTexts() const { return screen_; }
    bool LanguageInUse() const { return languageInUse_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class W> W* find(const char* name) const;
    void buildPrompts();
    void buildInstruments();
    void buildSymbols();
    void connectHandlers();
    void applyCaptions();
    void trimOnEdit(QLineEdit* box);
    bool showing() const;
    // The current line of the test list shows the test's texts again.
    void lineChanged();
    QString field(BoundTest::Member member) const;
    void setField(BoundTest::Member member, const QString& value);
    QString testLabel() const;
    bool commitPending();
    // Runs an insert or delete; afterwards the editor shows the test it names, or on a
    // failure the tests as stored.
    void rowEdit(const std::function<std::optional<int>(TestRowEdits&)>& operation);
    void afterRowEdit(std::optional<int> shown);
    QString promptFolder() const;
    QLineEdit* promptBox(PromptKind kind) const;
    void promptTyped(PromptKind kind);
    void customCaption();

    class WindowPower : public PowerCalculation {
    public:
        explicit WindowPower(EditorFieldWiring& fields) : fields_(fields) {}
        QString CalcPowerI(TestScreen& screen) override;

    private:
        EditorFieldWiring& fields_;
    };

    EditMainForm& form_;
    WindowPower power_{*this};
    StenrowContext& ctx_;
    CreateView& view_;
    TypeNames typeNames_;
    common::lang::LanguageTable screen_;
    bool languageInUse_ = false;
    CommandBoxes commandBoxes_;
    common::lang::LanguageTable powerTexts_;
    QString powerErrors_;
    // The prompt boxes' last names that keep to the rule, shown again after a refusal.
    QString storedPrompt_[2];
    bool writing_ = false;
    QWidget* symbolTarget_ = nullptr;

    // Controls of the window.
    QComboBox* value_ = nullptr;
    QComboBox* dmmRange_ = nullptr;
    QComboBox* instRange_ = nullptr;
    QComboBox* voltage_ = nullptr;
    QComboBox* phase_ = nullptr;
    QLineEdit* totAcc_ = nullptr;
    QLineEdit* zero_ = nullptr;
    QLineEdit* comTit_ = nullptr;
    QCheckBox* fourWire_ = nullptr;
    QCheckBox* editCom_ = nullptr;
    QLabel* powerCurrent_ = nullptr;
    QLabel* help_ = nullptr;
    QLabel* printLine_ = nullptr;
    QLabel* typeName_ = nullptr;
    QLabel* commandHelp_ = nullptr;
    QRadioButton* ieeeDef_ = nullptr;
    QRadioButton* ieeeCust_ = nullptr;
    QComboBox* ieeeCustList_ = nullptr;
    QPlainTextEdit* preCom_ = nullptr;
    QPlainTextEdit* postCom_ = nullptr;
    // Controls added here.
    QComboBox* labProc_ = nullptr;
    QLabel* labProcPanel_ = nullptr;
    QComboBox* uncertLine_ = nullptr;
    QLabel* uncertLinePanel_ = nullptr;
    QPushButton* commandWindows_ = nullptr;
};

} // namespace stenrow
