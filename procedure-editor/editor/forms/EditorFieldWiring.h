#pragma once
// The parts of the test editor that reach beyond the window: Insert and Delete below it (the
// procedure's tests changed in one transaction), the Instruments tab's uncertainty lines and
// templates (the register of standards and the uncertainty files), the Prompts tab's files
// and the help pictures (EditorPromptFiles), the symbol menu of the main window, and the
// editor in the user's language. What the fields show and store is the editor's rules'.

#include "common/lang/LanguageTable.h"
#include "procedure-editor/editor/core/EditorLanguage.h"
#include "procedure-editor/editor/core/PromptFiles.h"
#include "procedure-editor/editor/core/TestValidation.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <functional>
#include <memory>
#include <optional>
#include <QObject>
#include <QPoint>
#include <QString>

class QWidget;

namespace stenrow {

class EditorHost;
class EditorPromptFiles;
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
    EditorFieldWiring(EditorHost& host, StenrowContext& ctx);
    ~EditorFieldWiring() override;

    EditorFieldHooks hooks;

    // The window's object name of a control as the caption table names it ("DPTEXTLAB(0)"
    // is DPTEXTLAB_0; some labels have a name of their own).
    static QString ControlNameOf(const QString& captionName);

    // As the window opens: the names and captions of the user's language (English when no
    // language database is in use). Also run by the constructor, with LoadUncList.
    void InitLang();
    // After the window showed a test: its uncertainty lines, its prompt files.
    void TestShown();

    // Insert and Delete below the window.
    void Insert();
    void Delete();

    // The total accuracy (+) from the test's accuracy terms, written to TOLERANCE(+VALUE).
    void RecalcTotalAccuracy();
    // The current a power test needs, on its panel.
    void RecalcPowerCurrent();
    // Keeps a four-wire resistance's "R4" in step with the 4-Wire box.
    void Check4Wire();
    // The power calculation the validation runs for a power test: the current worked out
    // from the window's boxes, its panel set, its lines returned.
    PowerCalculation& Power() { return power_; }
    // The power current's lines for the validation's error list (empty within its band).
    const QString& PowerErrorLines() const;
    // The symbol menu's choice: appended to the test value, range or zero box last focused.
    void SymbolChosen(const QString& symbol);

    // The Prompts tab and the help pictures.
    void EditPrompt(PromptKind kind);
    void BrowsePrompt(PromptKind kind);
    void ViewPromptFolder();
    void ShowFormulaHelp();

    // The Instruments tab: the standard, its uncertainty lines, the templates, the command
    // boxes.
    void DefaultStandardClicked();
    void CustomStandardClicked();
    void GetUncertLines();
    void LoadUncList();
    void ToggleCommandBoxes();
    bool CommandBoxesShown() const { return commandBoxes_.shown(); }
    // A control of the window clicked, focused, or a standard chosen: the parts of it that
    // reach beyond the window.
    void Clicked(const QString& control);
    void Focused(const QString& control);
    void StandardChosen(int entry);
    void OpenCommandHelp();

private:
    void applyCaptions(const common::lang::LanguageTable& screen);
    QString testLabel() const;
    bool commitPending();
    // Runs an insert or delete; afterwards the editor shows the test it names, or on a
    // failure the tests as stored.
    void rowEdit(const std::function<std::optional<int>(TestRowEdits&)>& operation);
    void afterRowEdit(std::optional<int> shown);

    class WindowPower : public PowerCalculation {
    public:
        explicit WindowPower(EditorHost& host) : host_(host) {}
        QString CalcPowerI(TestScreen& screen) override;

    private:
        EditorHost& host_;
    };

    EditorHost& host_;
    StenrowContext& ctx_;
    WindowPower power_{host_};
    std::unique_ptr<EditorPromptFiles> prompts_;
    common::lang::LanguageTable screen_; // [SRScreen 4]; not loaded in English
    CommandBoxes commandBoxes_;
    QString symbolTarget_; // the box of value, range and zero focused last
};

} // namespace stenrow
