#pragma once
// The job sheet window "Job Information" over JobSheet (run and comments-only modes) and
// RepairSheet (repair mode). The window is kept for the run: Next and Back hide it and
// tell the caller through JobFormHooks; repair mode ends with OK or Cancel.

#include "calibration-run/context/RunEnding.h"
#include "calibration-run/job-forms/JobFormParts.h"
#include "calibration-run/job-forms/StockForm.h"
#include "calibration-run/job/JobSheet.h"
#include "calibration-run/job/RepairSheet.h"
#include "common/gui/TypedEntries.h"

#include <array>
#include <functional>
#include <memory>
#include <QWidget>

class QPushButton;

namespace common {
class DialogService;
class ProcessService;
} // namespace common

namespace runval {

// Where the job sheet's buttons lead.
class JobFormHooks {
public:
    virtual ~JobFormHooks() = default;
    // Next past the last tab (or in comments-only mode) without the "&OK" caption: the
    // status screen follows.
    virtual void jobSheetNext() {}
    // Back before the first tab: the comments and pricing screen again.
    virtual void jobSheetBack() {}
    // The sheet was hidden by Next, Back, OK or Cancel ("&Job Information" is available again).
    virtual void jobSheetClosed() {}
};

class JobForm : public QWidget {
    Q_OBJECT
public:
    // `processes` may be null: no quote or list is opened then.
    JobForm(EndingRun run, common::DialogService& dialogs, common::ProcessService* processes,
            JobFormHooks& hooks, QWidget* parent = nullptr);
    ~JobForm() override;

    // How the caller shows it (each sets the two buttons first).
    void showAtEndOfRun(const QString& nextCaption); // Back visible
    void showFromMenu();                             // "&OK", Back hidden
    // The repair list's unit (the run's RepairInstId): "&OK" and "&Cancel". False when the
    // unit has no job (the box was shown) and nothing is shown.
    bool showRepair();

    // Runs the stock picker: modally unless a test drives it.
    void setStockDialogRunner(std::function<void(StockForm&)> runner) { runStockDialog_ = std::move(runner); }

    // Captions in the laboratory's language ([RVScreen 11]); nothing for English.
    void InitLang();
    JobSheet& sheet() { return sheet_; }
    RepairSheet& repair() { return repair_; }
    // Shows the sheet's state again (after the program changed it).
    void refresh();

protected:
    // Escape, and so the window manager's close (common::gui::useWindowCloses), is Cancel; the
    // window is kept for the run, never deleted by it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Escape and the window's close: once the engineer agrees to lose what was typed since
    // the sheet was shown, the sheet is left unsaved (its comment lines as they were) the way
    // Back or Cancel leaves it.
    void cancel();
    void build();
    // The connections of the panels' controls to the sheet and the repair list.
    void wireServiceLines();
    void wireServiceButtons();
    void wireComments();
    void wireRepair();
    void present(const QString& nextCaption, bool backVisible);
    void activate();
    void showLine(int n);
    // The three costs, after a line changed.
    void showTotals();
    void next();
    void back();
    void addLine(int n);
    void clearLine(int n);
    void pullTexts();
    void fillRepair();

    EndingRun run_;
    common::DialogService& dialogs_;
    JobFormHooks& hooks_;
    JobSheet sheet_;
    RepairSheet repair_;
    bool repairMode_ = false;
    bool filling_ = false;
    std::function<void(StockForm&)> runStockDialog_;

    JobServiceControls service_;
    JobCommentControls comments_;
    JobRepairControls repairPanel_;
    QPushButton* next_ = nullptr;
    QPushButton* back_ = nullptr;
    common::gui::TypedEntries typed_{this};
    std::array<QString, 2> shownComments_{};
    bool backShown_ = false;
};

} // namespace runval
