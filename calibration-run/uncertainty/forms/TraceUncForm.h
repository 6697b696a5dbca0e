#pragma once
// TraceUncForm, "Confirm Procedure Settings": the standards of the chosen procedure and
// its uncertainty statements, with OK / Cancel (Yes / No) or, with a problem, OK only.

#include "calibration-run/uncertainty/standards/StandardsCheck.h"

#include <QDialog>

namespace runval {

class TraceUncForm : public QDialog {
    Q_OBJECT
public:
    explicit TraceUncForm(const TraceUncView& view, QWidget* parent = nullptr);
    // The button pressed: true OK / Yes, false Cancel / No; nullopt when closed otherwise.
    std::optional<bool> answer() const { return answer_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<bool> answer_;
};

// Shows TraceUncForm modally for each check.
class QtTraceUncPresenter : public TraceUncPresenter {
public:
    // `programsFolder`: where the laboratory's background picture is.
    explicit QtTraceUncPresenter(QWidget* parent = nullptr, QString programsFolder = {})
        : parent_(parent), programsFolder_(std::move(programsFolder)) {}
    std::optional<bool> confirm(const TraceUncView& view) override;

private:
    QWidget* parent_;
    QString programsFolder_;
};

} // namespace runval
