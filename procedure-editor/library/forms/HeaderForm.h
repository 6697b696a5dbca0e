#pragma once
// PROCINST, "Procedure Instrument Information": the header editor of one procedure. Its
// main face holds the identity, version and certificate type, date, comments, column
// titles, result option, stock code, report and notes; Next shows the statements panel
// (UNCERTPANEL: ten statement lines, eight standards, the unit under test, the 5051
// terminals in TERMPANEL), whose Next saves the header, finishes a new procedure and hands
// it to the test editor. The form holds the procedure's claim (HeaderSession) until it
// closes.

#include "common/lang/LanguageTable.h"
#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/HeaderSession.h"
#include "procedure-editor/library/core/LibraryServices.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <array>
#include <functional>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace stenrow {

class HeaderForm : public QWidget {
    Q_OBJECT
public:
    HeaderForm(StenrowContext& ctx, LibraryServices services, CreateView* view, HeaderSession session,
               QWidget* parent = nullptr);
    ~HeaderForm() override;

    // Form_Activate: the type and result option from the row, the statements panel filled,
    // the report list, then the archive question and the specifications reference.
    void Activate();

    // The captions and texts of the configured language ([SRScreen 12]); English when the
    // language is English, its database missing or without a row for it.
    void InitLang();

    // Main face.
    void TypeChosen(int index);
    void ResultOption(int digit);
    void CommentEdited(int k);
    void EditCommentFile(int k);
    void ImportComments();
    void ResetTitles();
    void FindStockCode();
    void ViewTechnicalFile();
    void PrintProcedure();
    // OKBUT: checks identity and date; shows the statements panel. False when a box stopped it.
    bool NextToPanel();
    // EXITBUT (EDIT only): saves header and registry row, closes. False when it stayed open.
    bool ExitEditor();

    // Statements panel.
    void StatementChosen(int slot, int entry);
    void StandardChosen(int box, int entry);
    void UutToggled(bool enabled);
    void TerminalChosen(int row, bool aux);
    void ToggleTerminals();
    bool BackToMainFace();
    // UNCERTOKBUT: saves, registers a new procedure, hands over to the test editor.
    bool NextToTestEditor();
    // The test editor handed the procedure back: the panel is shown again.
    void ReturnFromTestEditor();

    // A loading step failed and its box was not answered Retry or Ignore: the form is not to
    // be shown (its owner deletes it).
    bool LoadCancelled() const { return loadCancelled_; }

    HeaderSession& session() { return session_; }
    QWidget* Panel() const { return panel_; }
    QWidget* TerminalPanel() const { return termPanel_; }
    const TestEditorHandOver& handOver() const { return handOver_; }

signals:
    // The editor has closed (Exit, or its frame after the same save).
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMainFace();
    void buildPanel();
    // Form_Load: each step's failure is shown by the editor's file-error box; Retry runs the
    // step again, Ignore goes on with the next, any other answer ends the loading (false).
    void load();
    bool loadStep(QStringView step, const std::function<QString()>& action);
    void loadStatementLists();
    QString loadPickList(QComboBox* box, const QString& file); // why not, or empty
    void loadFixedLists();
    // The five comment lists; false (after its box) when one cannot be loaded.
    bool loadCommentLists();
    void fillFromRow();
    void fillPanel();
    void collect();
    bool saveHeader(bool finishing);
    bool versionFits(const QString& version);
    void archiveBeforeEditing();

    // The texts the form shows in boxes and lists, English until a language row replaces them.
    struct FormTexts {
        QString caption = QStringLiteral("Procedure Instrument Information");
        QString missingIdentity = QStringLiteral("Please fill in all instrument information");
        QString commentTooLong = QStringLiteral("Line may not be greater than 80 characters");
        QString archiveQuestion;
        QString archiveCaption = QStringLiteral("Edit Procedure : Archive");
        QString resetQuestion = QStringLiteral("Reset all certificate titles?");
        QString notSelected = QStringLiteral("** Not Selected **");
        QString empty = QStringLiteral("Empty");
    };

    StenrowContext& ctx_;
    LibraryServices services_;
    common::lang::LanguageTable lang_;
    FormTexts texts_;
    CreateView* view_;
    HeaderSession session_;
    HeaderSession::Lists lists_;
    TestEditorHandOver handOver_;
    bool suppress_ = false;
    bool closing_ = false;
    bool returned_ = false;
    bool closedSignalled_ = false;
    bool loadCancelled_ = false;

    QWidget* face_ = nullptr;
    QComboBox* descList_ = nullptr;
    QComboBox* manuList_ = nullptr;
    QLineEdit* model_ = nullptr;
    QLineEdit* version_ = nullptr;
    QComboBox* typeCombo_ = nullptr;
    QComboBox* dateCombo_ = nullptr;
    QLabel* lastUsed_ = nullptr;
    QLineEdit* notes_ = nullptr;
    std::array<QComboBox*, 5> comments_{};
    QLineEdit* testTitle_ = nullptr;
    QLineEdit* tolTitle_ = nullptr;
    QLineEdit* readTitle_ = nullptr;
    QRadioButton* perSpec_ = nullptr;
    QRadioButton* error_ = nullptr;
    QRadioButton* passFail_ = nullptr;
    QComboBox* repCombo_ = nullptr;
    QLabel* repLab_ = nullptr;
    QLineEdit* stock_ = nullptr;
    QPushButton* stockBut_ = nullptr;
    QPushButton* exitBut_ = nullptr;

    QWidget* panel_ = nullptr;
    std::array<QComboBox*, 10> statements_{};
    std::array<QComboBox*, 12> standards_{};
    QCheckBox* uut_ = nullptr;
    QPushButton* termBut_ = nullptr;
    QWidget* slotsArea_ = nullptr;
    QWidget* termPanel_ = nullptr;
    std::array<QRadioButton*, 8> termMain_{};
    std::array<QRadioButton*, 8> termAux_{};
};

} // namespace stenrow
