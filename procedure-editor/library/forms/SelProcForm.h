#pragma once
// SELPROC, "Procedure Selection": the procedure search of the editor, an MDI child of the
// main window. The search face holds the six criteria (NoBut ... IDBut with their frames),
// the six order options ORDEROPT_0 .. ORDEROPT_5, the ticks COMOpt (standard) and NAMOpt
// (accredited), FINDBUT and EXITBUT; the results face SERRESPANEL covers it once a search
// finds procedures: QLIST (one choice, mode "EDIT") or MSQLIST (several), their line model,
// SERRESACCBUT, SERRESACCALLBUT, SERRESCANBUT, SERRESEXITBUT, PrintBut and UpdateBut. Accept
// and Accept All run AcceptRun over the chosen lines' registry rows.

#include "procedure-editor/library/core/ChosenProcedures.h"
#include "procedure-editor/library/core/ProcedureSearch.h"

#include <array>
#include <functional>
#include <QWidget>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace stenrow {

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
    // The header editor that Accept opened has closed: the list and its buttons come back.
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
    class LineModel;
    void buildSearchFace();
    void buildResultsFace();
    void closeWindow(bool welcome);
    void previewKey(int key, const QString& text);
    std::vector<ChosenLine> linesOf(const QList<int>& rows) const;
    QString matchText(int count) const;

    StenrowContext& ctx_;
    CreateView& main_;
    AcceptRun accept_;
    common::lang::LanguageTable lang_;
    QString findCaption_ = QStringLiteral("&Start Search");
    bool closing_ = false;
    bool loaded_ = false;

    std::array<QPushButton*, kCriterionCount> criterionButtons_{};
    std::array<QGroupBox*, kCriterionCount> frames_{};
    std::array<QLineEdit*, kCriterionCount> entries_{};
    std::array<QRadioButton*, kCriterionCount> orderOptions_{};
    std::array<bool, kCriterionCount> selected_{};
    QListWidget* manuList_ = nullptr;
    QListWidget* typeList_ = nullptr;
    QCheckBox* comOpt_ = nullptr;
    QCheckBox* namOpt_ = nullptr;
    QPushButton* findBut_ = nullptr;

    QWidget* resultsPanel_ = nullptr;
    LineModel* model_ = nullptr;
    QListView* qList_ = nullptr;
    QListView* msqList_ = nullptr;
    QLabel* matchLab_ = nullptr;
    QLabel* orderLab_ = nullptr;
    std::array<QWidget*, 3> hints_{};
    QWidget* convPanel_ = nullptr;
    QLabel* maxTestLab_ = nullptr;
    QWidget* convStatPanel_ = nullptr;
    QLabel* convDataLab_ = nullptr;
    QPushButton* accAllBut_ = nullptr;
    QPushButton* accBut_ = nullptr;
    QPushButton* canBut_ = nullptr;
    QPushButton* resExitBut_ = nullptr;
    QPushButton* printBut_ = nullptr;
    QPushButton* updateBut_ = nullptr;
};

} // namespace stenrow
