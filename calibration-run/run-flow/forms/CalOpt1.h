#pragma once
// CalOpt1 "Calibration Options": the last set-up screen before the first test. The
// screen shows the choices that CalOptionsLogic decides and hands its buttons to it.

#include "calibration-run/run-flow/options/CalOptions.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace runval {

class CalOpt1 : public QWidget {
    Q_OBJECT
public:
    // The screen is 9400 x 6100 twips; `logic` outlives it.
    CalOpt1(CalOptionsLogic& logic, QWidget* parent = nullptr);

    // Shows the screen, then prepares the run (CalOpt1 Load).
    void start();
    // The buttons' actions.
    void next();
    void back();
    void cancel();

    CalOptionInputs inputs() const;

signals:
    // The screen closed itself ("closed" also after Next opens ReLoadForm).
    void finished(CalOptionsLogic::Outcome outcome);

private:
    void apply(const CalOptionsView& view);

    CalOptionsLogic& logic_;
    QRadioButton* asFound_ = nullptr;
    QRadioButton* afterAdjustment_ = nullptr;
    QCheckBox* adjustment_ = nullptr;
    QCheckBox* mains_ = nullptr;
    QGroupBox* custComFrame_ = nullptr;
    QLabel* custComLab_ = nullptr;
};

} // namespace runval
