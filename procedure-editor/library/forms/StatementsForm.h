#pragma once
// PUNCFRM, "Uncertainty Statements": the laboratory's numbered standard uncertainty
// statements, their titles and texts, new lines, and the search of all procedures for the
// use of one line. Rows are written when another line is chosen, on Add and on Exit.

#include "common/repositories/StandardUncertRepository.h"
#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/LibraryServices.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace stenrow {

class StatementsForm : public QWidget {
    Q_OBJECT
public:
    // `view`: the main window (its menus are disabled while the form is open); may be null.
    StatementsForm(StenrowContext& ctx, LibraryServices services, CreateView* view,
                   QWidget* parent = nullptr);
    ~StatementsForm() override;

    // Form_Activate: creates the file when it is missing, lists the lines, selects the first.
    void Activate();
    // Selects a list line (INSTLIST_Click): the shown line is saved first. False when that
    // save failed (the box was shown; the line shown stays).
    bool SelectLine(int position);
    void AddLine();
    void SearchForProcedures();
    // Saves the shown line and closes; stays open when the save fails.
    void ExitForm();

    QListWidget* List() const { return list_; }
    QLineEdit* Title() const { return title_; }
    QLineEdit* Statement() const { return statement_; }
    QLabel* LineNumber() const { return lineNo_; }
    QLabel* Heading() const { return heading_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillList();
    bool saveShown();
    void titleChanged(const QString& title);

    StenrowContext& ctx_;
    LibraryServices services_;
    CreateView* view_;
    common::repositories::StandardUncertRepository repo_;
    std::vector<common::repositories::StatementLine> lines_;
    int shown_ = -1; // list position of the line in the boxes
    bool busy_ = false;
    bool closing_ = false;

    QListWidget* list_ = nullptr;
    QLabel* current_ = nullptr;
    QLabel* lineNo_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLabel* heading_ = nullptr;
    QLineEdit* statement_ = nullptr;
};

} // namespace stenrow
