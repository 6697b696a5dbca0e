#pragma once
// AutoApp, "Select Procedure [Procedure Builder Wizard Append Mode]": the modal search in
// which a wizard's Append build picks the procedure its tests go to. The search face holds the
// six criteria (NoBut ... IDBut with their frames and entries, the pick lists MANULIST and
// TYPELIST), the ticks NAMOPT (accredited) and COMOPT (standard), FINDBUT and EXITBUT; the
// results panel SERRESPANEL covers it once a search finds procedures: QLIST (one choice;
// each line keeps its procedure beside it), MATCHLAB, SERRESACCBUT, SERRESCANBUT and
// SERRESEXITBUT.

#include "procedure-editor/library/core/ProcedureSearch.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <array>
#include <optional>
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace stenrow {

class AutoApp : public QDialog {
    Q_OBJECT
public:
    AutoApp(StenrowContext& context, QWidget* parent = nullptr);
    ~AutoApp() override;

    // Form_Load: the background picture, the language, the pick lists (made empty when
    // missing).
    void Load();
    // The captions of [SRScreen 14], the table this window shares with the library's search,
    // in the laboratory's language; English for every key the row lacks, and throughout when
    // the language is English or has no row.
    void InitLang();

    void ToggleCriterion(Criterion criterion);
    bool CriterionSelected(Criterion criterion) const;
    void SetEntry(Criterion criterion, const QString& text);
    void SetTicks(bool standard, bool accredited);
    SearchEntries Entries() const;
    void StartSearch(); // FINDBUT, or Enter on the search face
    void Accept();      // SERRESACCBUT, or Enter on the results panel
    void ReSearch();    // SERRESCANBUT: the criteria stay

    bool ResultsShown() const;
    QListWidget* ResultList() const { return qList_; }
    // The procedure of the accepted line ("proc12"); nullopt when the window was left by Exit.
    const std::optional<QString>& Chosen() const { return chosen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSearchFace();
    void buildResultsPanel();
    void enableResults(bool on);

    StenrowContext& ctx_;
    common::lang::LanguageTable lang_;
    QString findCaption_;
    std::optional<QString> chosen_;
    std::array<QPushButton*, kCriterionCount> criterionButtons_{};
    std::array<QGroupBox*, kCriterionCount> frames_{};
    std::array<QLineEdit*, kCriterionCount> entries_{};
    std::array<bool, kCriterionCount> selected_{};
    QListWidget* manuList_ = nullptr;
    QListWidget* typeList_ = nullptr;
    QCheckBox* namOpt_ = nullptr;
    QCheckBox* comOpt_ = nullptr;
    QPushButton* findBut_ = nullptr;
    QWidget* resultsPanel_ = nullptr;
    QListWidget* qList_ = nullptr;
    QLabel* matchLab_ = nullptr;
    std::array<QPushButton*, 3> resultButtons_{};
};

} // namespace stenrow
