#pragma once
// RecForm, the recall options of a stored certificate: reopen its As Found or its After
// Adjustment section on the entry screen, or go back to the start screen. The "?" key shows
// the certificate's counts. The form wires its buttons to RecallOptions.

#include "calibration-run/run-flow/options/RecallOptions.h"

#include <functional>
#include <QStringView>
#include <QWidget>

class QPushButton;

namespace runval {

class RecForm : public QWidget {
    Q_OBJECT
public:
    // `options` outlives the window; it is loaded by the caller before the window is made.
    explicit RecForm(RecallOptions& options, QWidget* parent = nullptr);

    QPushButton* asFoundButton() const { return asFound_; }
    QPushButton* afterButton() const { return after_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void handOn(QStringView step, const std::function<void()>& action);

    RecallOptions& options_;
    QPushButton* asFound_ = nullptr;
    QPushButton* after_ = nullptr;
};

} // namespace runval
