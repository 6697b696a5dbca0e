#pragma once
// PROCINST, "Procedure Instrument Information": the header editor of one procedure. Its
// main face (HeaderFace) holds the identity, version and certificate type, date, comments,
// column titles, result option, stock code, report and notes; Next shows the statements
// panel (HeaderPanel: ten statement lines, eight standards, the unit under test, the 5051
// terminals in TERMPANEL), whose Next saves the header, finishes a new procedure and hands
// it to the test editor. The form holds the procedure's claim (HeaderSession) until it
// closes.

#include "common/lang/LanguageTable.h"
#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/HeaderSession.h"
#include "procedure-editor/library/core/LibraryServices.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <functional>
#include <QWidget>

namespace stenrow {

class HeaderFace;
class HeaderPanel;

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
    bool LoadCancelled() const { return state_.loadCancelled; }

    HeaderSession& session() { return session_; }
    QWidget* Panel() const;
    QWidget* TerminalPanel() const;
    const TestEditorHandOver& handOver() const { return handOver_; }

signals:
    // The editor has closed (Exit, or its frame after the same save).
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Form_Load: each step's failure is shown by the editor's file-error box; Retry runs the
    // step again, Ignore goes on with the next, any other answer ends the loading.
    void load();
    bool saveHeader(bool finishing);
    void archiveBeforeEditing();

    StenrowContext& ctx_;
    LibraryServices services_;
    CreateView* view_;
    HeaderSession session_;
    TestEditorHandOver handOver_;
    HeaderFace* face_ = nullptr;   // a child of the form
    HeaderPanel* panel_ = nullptr; // a child of the form
    struct State {
        bool closing = false;
        bool returned = false; // back from the test editor
        bool closedSignalled = false;
        bool loadCancelled = false;
    } state_;
};

} // namespace stenrow
