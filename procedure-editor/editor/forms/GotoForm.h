#pragma once
// GOTOFORM, "Test List": every test of the open procedure as one fixed-width line, the test
// on screen selected. OK (or a double click) moves the editor to the chosen test, Cancel
// closes, Print Procedure prints the procedure's summary after a question. The window shows
// the procedure as it stood when it opened; it has no close box. OK and Cancel hide it: the
// editor builds it once and shows it again through Reload.
//
// Controls: TESTLIST (Courier New 9.75 over TestListLines), ListHeader_0 to ListHeader_4,
// PrintBut, CanBut, OKBut.

#include "common/lang/LanguageTable.h"
#include "common/services/DialogService.h"
#include "procedure-editor/editor/core/TestListLines.h"

#include <QDialog>

class QListView;
class QLabel;
class QPushButton;

namespace stenrow {

// What the test list asks of the editor.
class TestListHost {
public:
    virtual ~TestListHost() = default;
    // Moves the editor to this test (TESTSCROLL.Value), as any move does.
    virtual void JumpTo(int test) = 0;
    // Commits the test on screen, so that the printout holds the last edits.
    virtual void commitTest() = 0;
    // Prints the procedure summary of the open procedure; throws when printing fails.
    virtual void printProcedureSummary() = 0;
};

struct GotoFormSetup {
    EditedProcedure procedure;
    int currentTest = 1;
    const common::lang::LanguageTable* editorRow = nullptr; // [SRScreen 4]
    const common::lang::LanguageTable* listRow = nullptr;   // [SRScreen 19]
    TestListTexts texts;
};

class GotoForm : public QDialog {
    Q_OBJECT
public:
    GotoForm(const TestListCache& cache, GotoFormSetup setup, TestListHost& host,
             common::DialogService& dialogs, QWidget* parent = nullptr);

    // The window shown again over the procedure as it stands now: its widgets are built once
    // per editor, and only the lines it shows are made.
    void Reload(const TestListCache& cache, GotoFormSetup setup);

    // OKBut and a double click on a line: the jump to the selected test.
    void Jump();
    // CanBut.
    void Cancel();
    // PrintBut.
    void Print();

    int selectedTest() const;
    void selectTest(int test);
    const TestListLines& lines() const { return *lines_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void InitLang();

    GotoFormSetup setup_;
    TestListHost& host_;
    common::DialogService& dialogs_;
    TestListLines* lines_ = nullptr;
    QListView* list_ = nullptr;
    QLabel* headers_[5] = {};
    QPushButton* printBut_ = nullptr;
    QPushButton* canBut_ = nullptr;
    QPushButton* okBut_ = nullptr;
};

} // namespace stenrow
