#pragma once
// SELPROC, the procedure list: the registry rows found by a search, the certificate type
// of the search, and the buttons that choose, search again or go back. The form only wires
// its controls to ProcedureSearch and ProcedureChoice.

#include "calibration-run/context/RunSetup.h"
#include "calibration-run/run-flow/procedure/InstrumentListChoice.h"
#include "calibration-run/run-flow/procedure/ProcedureChoice.h"
#include "common/services/DialogService.h"

#include <functional>
#include <QDialog>

class QListWidget;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QKeyEvent;

namespace common::gui {
class PagedFill;
enum class FillState;
} // namespace common::gui

namespace runval {

class SelProcForm : public QDialog {
    Q_OBJECT
public:
    // The list's calls into its owner; each does nothing until the owner overrides it.
    class Hooks {
    public:
        virtual ~Hooks() = default;
        virtual void back() {}                           // PrevBut: the entry screen again
        virtual void searchMenu(const QPoint& /*at*/) {} // SearchBut: the main window's search menu
        virtual void openTechnicalNotes(const QString& /*model*/) {} // ViewTechBut
        // The unit lists: a unit chosen for the start screen (InstSearch, SerialSearch), the
        // certificate of a unit to resume (ResumeCal; CurInstId is set), a unit to repair
        // (RepairSearch; RepairInstId is set), and Cancel of the serial-number list.
        virtual void instrumentChosen(const InstrumentLineChoice& /*choice*/) {}
        virtual void resumeCertificate(const QString& /*certNo*/) {}
        virtual void repairChosen() {}
        virtual void clearSerialText() {}
        // Cancel of the procedure list that the entry screen's Next opened: the run set-up
        // is given up.
        virtual void procedureListCancelled() {}
    };

    // `hooks` (none: every hook does nothing) outlives the window.
    SelProcForm(SetUpRun ctx, common::DialogService& dialogs, ProcedureChoice& choice, Hooks* hooks,
                QWidget* parent = nullptr);

    // Fills the list with the procedures found (see ProcedureSearch::search) and returns
    // their number; the caption gets the match count when there are any.
    int SearchProcedures(int fieldCode, const QString& text);
    // Fills the list with unit lines (the lists of the unit modes) under `caption`.
    void showLines(const QString& caption, const QStringList& lines);
    // The next at most `count` lines of a long list; none when it is whole.
    using LinePages = std::function<QStringList(int count)>;
    // Fills the list from `pages`: the first page at once, the rest a page at a time between
    // the window's events, and at once when the view is scrolled to its last lines. The
    // caption says how many lines are listed, "still filling..." until the list is whole.
    // Another list shown, or the window closed or hidden by the program, stops the filling; a
    // page that cannot be read ends it with a box. A list left a part says so in its caption
    // (common::gui::fillCaption); minimised it fills on.
    void showLinesInPages(const QString& caption, LinePages pages);
    bool stillFilling() const;
    common::gui::FillState fillState() const;
    // Lines in the first page and in each later one.
    void setPageSizes(int first, int later);
    // The face of the repair list: its first heading the job number, Close moved to the
    // left, "&OK", and no search, Back or technical notes.
    void showRepairFace();
    int lineCount() const;
    QString lineText(int row) const;
    // Selects the lines of the procedure already linked to the unit (ctx.Setup.ProcName).
    void preselect();
    // Makes the list the active window with the keys on its lines (after a prompt closes).
    void focusList();
    QString typeText() const;
    // True when the window took the face of a list of units when it opened.
    bool listsInstruments() const { return listsInstruments_; }

    // The handlers of the buttons, for the window's owner and tests.
    void okClicked();
    void cancelClicked();
    void viewTechClicked();

protected:
    // Escape is Cancel; Enter is the accepting button wherever the focus is in the list.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The window's buttons, left to right.
    struct Buttons {
        QPushButton* cancel = nullptr;
        QPushButton* tech = nullptr;
        QPushButton* search = nullptr;
        QPushButton* prev = nullptr;
        QPushButton* ok = nullptr;
    };
    // The constructor's steps: the lines with their headings, the procedure type row (its
    // label returned), the buttons, the face by the opening mode, the buttons' actions.
    void buildList(QVBoxLayout* layout, const SelProcTexts& texts);
    QLabel* buildTypeRow(QVBoxLayout* layout);
    Buttons buildButtons(QVBoxLayout* layout, const SelProcTexts& texts);
    void showMode(QLabel* typeLabel, const Buttons& buttons);
    void connectButtons(const Buttons& buttons);
    void typeChanged(int index);
    // The text of the line shown selected; empty when none is.
    QString selectedLine() const;
    bool chooseInstrument(const QString& line);

    SetUpRun ctx_;
    common::DialogService& dialogs_;
    ProcedureChoice& choice_;
    Hooks noHooks_;
    Hooks& hooks_;
    bool procSearchBusy_ = false;
    bool listsInstruments_ = false;
    QListWidget* list_ = nullptr;
    QComboBox* typeCombo_ = nullptr;
    common::gui::PagedFill* fill_ = nullptr;
};

} // namespace runval
