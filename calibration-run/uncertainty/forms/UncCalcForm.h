#pragma once
// UncCalcForm, "M3003 Uncertainty Calculation": the uncertainty budget of the current test
// as the calculator has filled it, row by row with the combined and expanded uncertainty.
// Its noise box recalculates and refills the open window in place; it prints the window or
// the breakdown, shows the errors met, the detail of the fixed rows and the limit value
// commands, and opens the procedure manual, the template's evaluation document and a
// template line's calibration method (double click on the line's source).

#include "calibration-run/uncertainty/budget/Budget.h"
#include "calibration-run/uncertainty/budget/BudgetDocuments.h"
#include "common/lang/LanguageTable.h"
#include "common/services/DialogService.h"
#include "common/services/ProcessService.h"

#include <array>
#include <functional>
#include <QDialog>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace runval {

struct RunContext;

struct UncCalcContext {
    common::DialogService* dialogs = nullptr;
    common::ProcessService* processes = nullptr;
    uncertainty::DocumentFolders folders;
    QString languageName = QStringLiteral("English");
    QString languageDatabasePath;
    common::PrinterChoice printTarget; // the default printer unless a test names a file
};
// The window's folders and language from the run.
UncCalcContext uncCalcContext(const RunContext& run, common::DialogService& dialogs,
                              common::ProcessService& processes);

class UncCalcForm : public QDialog {
    Q_OBJECT
public:
    // `recalculate` runs the nested calculation with a noise text; it refills this window
    // through fill().
    UncCalcForm(UncCalcContext context, std::function<void(const QString& noise)> recalculate,
                QWidget* parent = nullptr);
    ~UncCalcForm() override;

    void InitLang();
    // Shows `budget`; the noise entries are added only once per loading.
    void fill(const uncertainty::Budget& budget);
    const uncertainty::Budget& budget() const { return budget_; }

    // The window's events.
    void NoiseCombo_Click();
    void PrintBut_Click();
    void ComUncLab_DblClick();
    void ErrorBut_Click();
    void HelpImage_Click(int element);
    void HelpBut_Click();
    void ViewBut_Click();
    void ViewSourceBut_Click();
    // The calibration method of template row `row` (1 to 15).
    void OpenCalibrationMethod(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct RowLabels {
        QLabel *source, *limit, *div, *prob, *ci, *ui;
    };
    void build();
    // The parts of the window, top to bottom; the row builders return the next grid row.
    void buildHeadings(QGridLayout* grid);
    int buildFixedRows(QGridLayout* grid, int r);
    int buildTemplateRows(QGridLayout* grid, int r);
    void buildTotals(QGridLayout* grid, int r);
    QHBoxLayout* buildButtons();

    UncCalcContext context_;
    std::function<void(const QString&)> recalculate_;
    common::lang::LanguageTable captions_;
    uncertainty::BudgetDocuments documents_;
    uncertainty::Budget budget_;
    QString errorList_; // ErrLab
    std::array<RowLabels, 4> fixed_{};
    std::array<RowLabels, 15> rows_{};
    std::array<QToolButton*, 3> helpImages_{};
    QLabel *comUnc_ = nullptr, *expUnc_ = nullptr, *lineLab_ = nullptr, *procLab_ = nullptr;
    QComboBox* noise_ = nullptr;
    QPushButton* errorBut_ = nullptr;
    bool noiseFilled_ = false;
};

// The budget of `test` with the window: fills UncCalcForm and shows it modally. A change of
// its noise box recalculates in place and hands the new budget to `onResult` (the test
// screen's uncertainty box); when the window closes the opening budget goes to `onResult`.
// A calculation that ends before a result shows no window and hands its budget on as it is.
// Returns the opening budget.
uncertainty::Budget ShowUncertaintyBudget(uncertainty::UncertaintyCalculator& calculator,
                                          const common::repositories::TestInformation& test, double nominal,
                                          const QString& noise, const UncCalcContext& context,
                                          const std::function<void(const uncertainty::Budget&)>& onResult,
                                          QWidget* parent);

} // namespace runval
