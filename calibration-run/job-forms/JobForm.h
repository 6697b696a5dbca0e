#pragma once
// The job sheet window "Job Information" over JobSheet (run and comments-only modes) and
// RepairSheet (repair mode). The window is kept for the run: Next and Back hide it and
// tell the caller through JobFormHooks; repair mode ends with OK or Cancel.

#include "calibration-run/job-forms/StockForm.h"
#include "calibration-run/job/JobSheet.h"
#include "calibration-run/job/RepairSheet.h"

#include <array>
#include <functional>
#include <memory>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace common {
class DialogService;
class ProcessService;
} // namespace common

namespace runval {

struct RunContext;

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
    JobForm(RunContext& run, common::DialogService& dialogs, common::ProcessService* processes,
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

private:
    void build();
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

    RunContext& run_;
    common::DialogService& dialogs_;
    JobFormHooks& hooks_;
    JobSheet sheet_;
    RepairSheet repair_;
    bool repairMode_ = false;
    bool filling_ = false;
    std::function<void(StockForm&)> runStockDialog_;

    QFrame* servPanel_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QWidget* commFrame_ = nullptr;
    QFrame* repairPanel_ = nullptr;
    std::array<QComboBox*, kJobLines + 1> quantity_{};
    std::array<QComboBox*, kJobLines + 1> description_{};
    std::array<QLineEdit*, kJobLines + 1> price_{};
    std::array<QPushButton*, kJobLines + 1> add_{};
    std::array<QPushButton*, kJobLines + 1> clear_{};
    QLineEdit* partsCost_ = nullptr;
    QLineEdit* repairCost_ = nullptr;
    QLineEdit* calCost_ = nullptr;
    QLineEdit* repairTime_ = nullptr;
    QLineEdit* testTime_ = nullptr;
    QComboBox* engineer_ = nullptr;
    std::array<QComboBox*, 2> jobComments_{};
    std::array<QComboBox*, 2> commentLines_{};
    QPlainTextEdit* report_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* back_ = nullptr;
    // Repair panel.
    QLabel* descLab_ = nullptr;
    QLabel* modLab_ = nullptr;
    QLabel* serLab_ = nullptr;
    QLabel* jobLab_ = nullptr;
    QLabel* statusLab_ = nullptr;
    QLineEdit* engText_ = nullptr;
    std::array<QLineEdit*, 2> custText_{};
    std::array<QLineEdit*, 2> repJobCom_{};
    QListWidget* partsList_ = nullptr;
    QComboBox* partCombo_ = nullptr;
    QLabel* editPartLab_ = nullptr;
};

} // namespace runval
