#pragma once
// "Configure Label Printer": the printer calibration labels go to (serial, Seiko with its
// model, DYMO; the setup utility also offers the Zebra-90), its port, the Seiko label's
// logo, footer and bar code, a test label. LabPrintOpt.dat is written only on OK.

#include "certificate-print/labels/SeikoLabel.h"
#include "common/lang/LanguageTable.h"
#include "common/services/DialogService.h"
#include "common/settings/LabelPrinterSettings.h"

#include <array>
#include <functional>
#include <memory>
#include <QDate>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace common {
class ProcessService;
}

namespace tolmere {

struct LabPrintSetup {
    QString DataPath;
    QString LanguageName = QStringLiteral("English");
    QString LanguageDatabasePath;
    common::DialogService* dialogs = nullptr;
    // The setup utility's window: the Zebra-90 choice, no logo browse button.
    bool SetupUtility = false;
    // View only: nothing can be changed; Close asks no question.
    bool ViewOnly = false;
    std::function<void(int)> SetProgress;
    std::function<void(const QString&)> SetStatus;
    // Sends the bytes to a COM port at 9600 baud; false with `error` when it cannot.
    std::function<bool(const QString& port, const QByteArray& bytes, QString* error)> SendSerial;
    std::function<QDate()> Today = [] { return QDate::currentDate(); };
    // The Seiko printer's calls on the chosen print queue (none: Seiko test labels cannot be printed).
    std::function<std::unique_ptr<SeikoKit>(const QString& queue)> MakeSeikoKit;
    // The print queues offered for Seiko and DYMO labels.
    std::function<QStringList()> ListQueues;
};

// The label printers of this system for the setup's DataPath: serial test labels on its COM
// ports, Seiko test labels drawn and spooled to the chosen CUPS queue, the queues CUPS offers;
// lp and lpstat started by `processes` (none: the system's own), which outlives the setup.
void UseSystemLabelPrinters(LabPrintSetup& setup, common::ProcessService* processes);

class LabPrintForm : public QWidget {
    Q_OBJECT
public:
    explicit LabPrintForm(LabPrintSetup setup, QWidget* parent = nullptr);

    void Load();
    void InitLang();
    // The settings as they would be stored now.
    common::settings::LabelPrinterSettings Settings() const { return settings_; }
    // The print queue of Seiko and DYMO labels as it would be stored now.
    QString Queue() const;

protected:
    // Escape is Cancel, and so is the window manager's close (the title bar's close box): the
    // window asks the question Cancel asks before it goes.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void printerChosen(int option);
    void showSettings();
    void onOk();
    void onCancel();
    void onPrintTestLabel();
    void onBrowseLogo();
    void closeWindow();
    void fitFrame();

    LabPrintSetup setup_;
    common::settings::LabelPrinterSettings settings_;
    common::lang::LanguageTable table_;
    bool loading_ = false;

    QButtonGroup* printers_ = nullptr;
    QButtonGroup* ports_ = nullptr;
    QButtonGroup* models_ = nullptr;
    QGroupBox* portFrame_ = nullptr;
    QGroupBox* modelFrame_ = nullptr;
    QGroupBox* labelFrame_ = nullptr;
    QLineEdit* logo_ = nullptr;
    QLineEdit* footer_ = nullptr;
    QComboBox* queue_ = nullptr;
    QLabel* queueLabel_ = nullptr;
    QPushButton* browse_ = nullptr;
    QCheckBox* barCode_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* previewLogo_ = nullptr;
    QLabel* previewBar_ = nullptr;
    QLabel* previewSystemId_ = nullptr;
    QLabel* previewFooter_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace tolmere
