#pragma once
// The tool's main window. Every control carries a fixed object name (tests find them by it);
// all reading and writing of the files is done by VadodMod.

#include "display-vadod/app/VadodMod.h"

#include <array>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace zuriv {

class VadodForm : public QWidget {
    Q_OBJECT
public:
    VadodForm(const VadodMod& mod, common::DialogService& dialogs, PrinterList printers,
              QWidget* parent = nullptr);

    // The settings as the controls show them.
    VadodSettings currentSettings() const;
    // True once OK has stored every setting.
    bool saved() const { return saved_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();
    // Sizes the window so that every panel's texts show whole.
    void fitTexts();
    void showPanel(int index);
    void onSave();
    void onAbout();
    void onChangeBackground();
    void showPicture(const QByteArray& bytes);

    const VadodMod& mod_;
    common::DialogService& dialogs_;
    PrinterList printers_;
    bool saved_ = false;

    QTabBar* zynTab_ = nullptr;
    std::array<QFrame*, 4> panels_{};
    QLineEdit* uncNoiseText_ = nullptr;
    std::array<QCheckBox*, MarkerCount> markerChecks_{};
    QLineEdit* distText_ = nullptr;
    QCheckBox* welcomeCheck_ = nullptr;
    QComboBox* printerCombo_ = nullptr;
    QLabel* bgImage_ = nullptr;
};

} // namespace zuriv
