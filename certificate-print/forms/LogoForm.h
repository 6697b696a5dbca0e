#pragma once
// LogoForm, "Adjust Logo Positioning": the X and Y place of one logo in millimetres, with a
// preview of its picture; OK writes the position file of the programs folder.

#include "certificate-print/certificate/LogoPositions.h"
#include "common/services/DialogService.h"

#include <QDialog>

class QLineEdit;

namespace tolmere {

class LogoForm : public QDialog {
    Q_OBJECT
public:
    LogoForm(const QString& dataPath, LogoKind kind, common::DialogService& dialogs,
             QWidget* parent = nullptr);

    QLineEdit* xText() const { return x_; }
    QLineEdit* yText() const { return y_; }
    // OKBut_Click: the texts written as they stand, then the window closes.
    void okClicked();

private:
    QString dataPath_;
    LogoKind kind_;
    common::DialogService& dialogs_;
    QLineEdit* x_ = nullptr;
    QLineEdit* y_ = nullptr;
};

} // namespace tolmere
