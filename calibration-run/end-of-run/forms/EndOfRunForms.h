#pragma once
// The end-of-run screens over their logic (end-of-run/save): the comments SaveForm, the
// status screen EndRun, the certificate-number screen SetCert and the abort dialog
// AbortForm. Each shows its logic's state, passes its events on and tells the phase where
// the run goes next through EndOfRunNavigator.

#include "calibration-run/context/RunEnding.h"
#include "calibration-run/end-of-run/save/EndOfRunScreens.h"
#include "calibration-run/end-of-run/save/SaveCalibration.h"
#include "calibration-run/job-forms/StockForm.h"
#include "calibration-run/job/CalibrationPricing.h"

#include <array>
#include <functional>
#include <QDialog>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QFrame;
class QVBoxLayout;

namespace runval {

// Where each screen's buttons lead: the phase answers.
class EndOfRunNavigator {
public:
    virtual ~EndOfRunNavigator() = default;
    virtual void reviewNext() {}
    // A test chosen on the review: run it again (the testing phase takes its walk there), or
    // edit the comment of a comment line.
    virtual void reviewRepeat(int /*test*/) {}
    virtual void reviewEditComment(int /*test*/) {}
    // The review's hidden "!" key: a recovery file loaded into the run, the review opened again.
    virtual void reviewLoadRecovery(const QString& /*name*/) {}
    virtual void commentsNext() {}
    virtual void commentsBack() {}
    virtual void statusNext() {}
    virtual void statusBack() {}
    // "&Run Report" on the status screen: the report in the viewer.
    virtual void statusRunReport(const ReportRun& /*report*/) {}
    virtual void certificateFinish() {}
    virtual void certificateBack() {}
};

class SaveForm : public QWidget, private PricingHooks {
    Q_OBJECT
public:
    SaveForm(CommentsLogic& logic, common::DialogService& dialogs, EndOfRunNavigator& navigator,
             QWidget* parent = nullptr);
    void refresh();
    // Next prices the run's job from the stock catalogue before the job sheet opens; none:
    // nothing is priced.
    void setPricing(EndingRun* run) { pricedRun_ = run; }
    // Runs the stock picker: modally unless a test drives it.
    void setStockDialogRunner(std::function<void(StockForm&)> runner) { runStockDialog_ = std::move(runner); }

private:
    void pull();
    void pickStock(StockPicker& picker, const QString& caption) override;
    CommentsLogic& logic_;
    common::DialogService& dialogs_;
    EndOfRunNavigator& navigator_;
    std::array<QComboBox*, 5> lines_{};
    EndingRun* pricedRun_ = nullptr;
    std::function<void(StockForm&)> runStockDialog_;
};

class EndRunForm : public QWidget {
    Q_OBJECT
public:
    EndRunForm(StatusLogic& logic, EndOfRunNavigator& navigator, QWidget* parent = nullptr);
    void refresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Escape, and so the window manager's close: the status chosen here is given up and the run
    // goes back as Back takes it.
    void cancel();
    StatusLogic& logic_;
    EndOfRunNavigator& navigator_;
    std::array<QRadioButton*, 5> options_{};
    QComboBox* list_ = nullptr;
    QComboBox* reports_ = nullptr;
};

// The certificate-number screen; it also shows the save's progress.
class SetCertForm : public QWidget {
    Q_OBJECT
public:
    SetCertForm(CertificateNumberLogic& logic, EndOfRunNavigator& navigator, QWidget* parent = nullptr);
    QString number() const;
    bool numberEnabled() const;
    void toggleSummary();

    // The save's panel.
    void setBusy(bool busy);
    void showChecking();
    void numberAccepted();
    void showSaving();
    void setProgress(int percent);
    void hidePanel();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Escape, and so the window manager's close: Back, the number typed given up; nothing while
    // saving.
    void cancel();
    void fillSummary();
    // The hidden panel of the save's two steps and its progress bar.
    void addSavePanel(QVBoxLayout* layout);
    CertificateNumberLogic& logic_;
    EndOfRunNavigator& navigator_;
    QLineEdit* box_ = nullptr;
    QListWidget* summary_ = nullptr;
    QPushButton* modify_ = nullptr;
    QFrame* panel_ = nullptr;
    bool busy_ = false;
    std::array<QLabel*, 2> info_{};
    std::array<QLabel*, 2> ticks_{};
    QProgressBar* progress_ = nullptr;
};

// "Abort Calibration Run": Continue Testing, Save Results or Discard Results.
class AbortForm : public QDialog {
    Q_OBJECT
public:
    enum Choice { ContinueTesting, SaveResults, DiscardResults };
    AbortForm(common::DialogService& dialogs, QWidget* parent = nullptr);
    Choice choice() const { return choice_; }

private:
    common::DialogService& dialogs_;
    Choice choice_ = ContinueTesting;
};

} // namespace runval
