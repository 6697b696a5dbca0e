#pragma once
// AddressForm, "UUT COM / GPIB :: Cal Run Options": asks for the unit's COM port or GPIB
// address and mirrors three run options of the main window's Control menu.

#include "calibration-run/run-flow/procedure/UutAddress.h"
#include "common/services/DialogService.h"

#include <QDialog>
#include <QPointer>

class QAction;
class QCheckBox;
class QComboBox;

namespace runval {

class AddressForm : public QDialog {
    Q_OBJECT
public:
    // The menu items mirrored (any may be null): POPFail, AutoPromptMenu, RunCalMenu.
    struct MenuItems {
        QPointer<QAction> ignoreFail;
        QPointer<QAction> autoPrompts;
        QPointer<QAction> runCalibration;
    };

    AddressForm(const QString& programsFolder, common::DialogService& dialogs, MenuItems items,
                QWidget* parent = nullptr);

    // Captions and messages in the run's language (English when it has none).
    void InitLang(const QString& languageDatabasePath, const QString& languageName);

    // The address taken by OK ("" until then).
    QString address() const { return address_; }
    void okClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    UutAddressLogic logic_;
    common::DialogService& dialogs_;
    MenuItems items_;
    QComboBox* combo_ = nullptr;
    QString address_;
};

// Shows the dialog modally in the run's language (RunContext::Paths.LanguageDatabasePath,
// .LanguageName) and returns the address chosen (nullopt when closed without one).
std::optional<QString> askUutAddress(const QString& programsFolder, const QString& languageDatabasePath,
                                     const QString& languageName, common::DialogService& dialogs,
                                     AddressForm::MenuItems items, QWidget* parent);

} // namespace runval
