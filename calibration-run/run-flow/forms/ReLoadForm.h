#pragma once
// ReLoadForm "Existing Results Found For Instrument": whether the After Adjustment results
// of a known unit are appended to its last certificate or go on a new one. The choice is
// carried out by CalOptionsLogic.

#include "calibration-run/run-flow/options/CalOptions.h"

#include <QWidget>

class QRadioButton;

namespace runval {

class ReLoadForm : public QWidget {
    Q_OBJECT
public:
    ReLoadForm(CalOptionsLogic& logic, const QString& instrumentId, QWidget* parent = nullptr);

    void next();
    void back();
    void cancel();

signals:
    // Next started the run, or Cancel closed the procedure.
    void finished();
    // Back: the options screen is to be shown again.
    void backRequested();

private:
    CalOptionsLogic& logic_;
    QRadioButton* append_ = nullptr;
    QRadioButton* newCertificate_ = nullptr;
};

} // namespace runval
