#pragma once
// SELPROC, "Procedure Selection": the procedure search of the editor, an MDI child of the
// main window. It shows one of its two faces (SelProcFaces.h): the search face with its
// criteria, or, once a search finds procedures, the results face SERRESPANEL in its place.
// Accept and Accept All run AcceptRun over the chosen lines' registry rows.

#include "procedure-editor/library/core/ChosenProcedures.h"
#include "procedure-editor/library/core/ProcedureSearch.h"

#include <functional>
#include <QWidget>
#include <vector>

class QListView;
class QPushButton;

namespace stenrow {

class SelProcResultsFace;
class SelProcSearchFace;

class SelProcForm : public QWidget, public ResultListView {
    Q_OBJECT
public:
    SelProcForm(StenrowContext& context, CreateView& main, ChosenProcedureOperations& operations,
                QWidget* parent = nullptr);
    ~SelProcForm() override;

    // Form_Load: the main window's commands off, the pick lists, the background picture.
    void Load();
    // Form_Activate: caption, list and buttons by the mode word.
    void Activate();
    // A command of the main window asks for the window while it is open (the header editor's
    // Exit gives the commands back with the search behind it): the window takes the command's
    // mode word as a window opened for it would, the main window's commands off and the
    // caption, list and buttons of the mode, and comes forward with the keys.
    void TakeMode();
    // The captions of the configured language ([SRScreen 14]); English when the language is
    // English, its database missing or without a row for it. Called by Load.
    void InitLang();
    const common::lang::LanguageTable& Language() const { return lang_; }

    // The search face.
    void ToggleCriterion(Criterion criterion);
    bool CriterionSelected(Criterion criterion) const;
    void SetEntry(Criterion criterion, const QString& text);
    void SetTicks(bool standard, bool accredited);
    void SetOrder(Criterion order);
    SearchEntries Entries() const;
    void StartSearch(); // FINDBUT
    void ExitSearch();  // EXITBUT: closes, and the welcome screen when it is on

    // The results face.
    bool ResultsShown() const;
    QListView* ShownList() const; // MSQLIST when visible, else QLIST
    QStringList ShownLines() const;
    // The rows behind the chosen lines of the shown list, in list order.
    std::vector<ChosenLine> ChosenLines() const;
    std::vector<ChosenLine> AllLines() const;
    void Accept(bool all); // SERRESACCBUT, SERRESACCALLBUT
    void ReSearch();       // SERRESCANBUT
    void ExitResults();    // SERRESEXITBUT
    void PrintList();      // PrintBut
    // UpdateBut: the procedure of the chosen line compacted and brought up to date.
    void UpdateProcedure();
    // The header editor that Accept opened has closed: the list and its buttons come back,
    // the window active with the keyboard in the list.
    void ReturnFromHeaderEditor();
    // The legacy import's data-set lines (no registry rows), shown on the results face.
    void ShowDataSets(const QStringList& lines);

    // ResultListView
    void EnableResultList() override;
    void DisableResultList() override;
    void ShowConversionText(const QString& text) override;

    // What the window calls that lives in the main window.
    std::function<void()> onShowWelcome; // the welcome screen, modal
    std::function<void()> onClosed;      // the window has closed

    QPushButton* Button(const QString& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // One face at a time: the other is hidden, so that none of its keys is reached.
    void showResults(bool results);
    void closeWindow(bool welcome);
    // The manufacturers the registry names, for the pick list; none where it cannot be read.
    QStringList registeredManufacturers() const;
    // The window sees the keys of `control` and of every control inside it (eventFilter).
    void watchKeys(QWidget* control);

    StenrowContext& ctx_;
    CreateView& main_;
    AcceptRun accept_;
    common::lang::LanguageTable lang_;
    SelProcSearchFace* search_ = nullptr;   // a child of the window
    SelProcResultsFace* results_ = nullptr; // a child of the window
    struct State {
        bool closing = false;
        bool loaded = false;
        bool shown = false;       // shown once: the keyboard was put in it
        bool listHadKeys = false; // the list had the keys when it was disabled
    } state_;
};

} // namespace stenrow
