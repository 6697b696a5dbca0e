#pragma once
// The print dialog "Print Certificate(s)": copies, what to print, the printer for
// certificates, and OK to run the print job over the chosen certificates. The run program
// opens the same window for the certificate it has just saved, with its presets, without the
// printer choice and with its own page options.

#include "certificate-print/certificate/CertificateCaptions.h"
#include "certificate-print/printjob/PrintJob.h"
#include "common/gui/CRForm.h"
#include "common/services/DialogService.h"

#include <array>
#include <functional>
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QKeyEvent;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tolmere {

struct PrintDialogSetup {
    enum class Program { Tolmere, Runval };
    Program program = Program::Tolmere;
    std::vector<PrintItem> items; // the certificates chosen; the run program's one
    QString programsFolder;       // PDefault.dat, LDOpt.dat, logos and signatures
    QString certificatesFolder;
    common::repositories::ResultsRepository* results = nullptr;
    CaptionRule captions;
    bool english = true;
    // The dialog's own captions in the laboratory's language ([RVScreen 29]).
    QString languageDatabasePath;
    QString languageName = QStringLiteral("English");
    common::DialogService* dialogs = nullptr;
    bool customerMode = false;
    QStringList printers;             // the printers offered, the built-in PDF among them
    QString defaultPrinter;           // the system's default printer
    bool printSystemReachable = true; // false: the print system did not answer for its printers
    // The printer a document goes to; the system's printer of that name unless a test says.
    std::function<std::unique_ptr<CertificatePrinter>(const QString&)> printerFor;
    // Why the named printer cannot take a certificate now (not installed, not accepting jobs,
    // the print system not reachable), empty when it can; the print system's answer with the
    // system's printers, none when a test gives printerFor and says nothing.
    std::function<QString(const QString&)> printerProblem;
    // The signatory of a PDF certificate; GetSigForm unless a test says.
    std::function<std::optional<QString>()> chooseSignatory;
    std::function<void(const PrintItem&, int)> printLabel;
    PageProgress* progress = nullptr;
    // Report-file certificates (OptCrystalReports 1): the certificate reports' folder (ending
    // in a separator); in the run program also the report its procedure names and the
    // laboratory's default. The certificate utility takes each certificate's stored report.
    bool reportsOn = false;
    QString reportFolder;
    QString procedureReportName;
    QString defaultReportName;
    // Shows a report-file certificate instead of the viewer CRForm (modal in the run program,
    // a window of its own per certificate in the certificate utility), when a test says.
    std::function<void(const common::gui::ReportViewerRequest&)> showReport;
};

// The setup both programs start the dialog from: the folders, the results, the language and
// the boxes, with the print system's printers (then the built-in "PDF") and its default.
// Each program then adds its own.
PrintDialogSetup printDialogSetup(common::repositories::ResultsRepository& results,
                                  const QString& programsFolder, const QString& certificatesFolder,
                                  const QString& languageDatabasePath, const QString& languageName,
                                  common::DialogService& dialogs);

// The run program's presets of the dialog after a save.
struct PrintPresets {
    bool labels = true; // ticked where the laboratory has a label printer set up
    bool certificates = true;
    int copyOption = 0; // 0..2: 1, 2 or 3 copies; 3: "&More" with `copies`
    int copies = 1;
    bool conformance = false;
};

class PrintCertForm : public QDialog {
    Q_OBJECT
public:
    explicit PrintCertForm(PrintDialogSetup setup, QWidget* parent = nullptr);

    void applyPresets(const PrintPresets& presets);
    void chooseCopies(int option); // CopyOpt(0..3)
    void copiesTyped();            // NoCopyCombo changed
    // The advanced settings' controls hidden.
    void hideAdvanced();
    void toggleAdvanced(); // AdvBut
    void printerChosen();  // PrinterCombo
    void reportChosen();   // RepCombo changed
    void print();          // PRINTBUT: the job, then the dialog closes

    int copyCount() const { return copyCount_; }
    QString printerName() const;
    PrintSelection selection() const;
    const PrintJobOutcome& outcome() const { return outcome_; }
    // The viewers the certificate utility has opened (each closes itself).
    const std::vector<QPointer<common::gui::CRForm>>& viewers() const { return viewers_; }

protected:
    void keyPressEvent(QKeyEvent* event) override; // "?": the certificate's flags

private:
    // Sized anew within the screen once controls have been shown or hidden.
    void fitShown();
    class Hooks;
    void buildWindow();
    void buildReportPanel(QWidget* parent);
    void initLang();
    void offerReports();
    void offerStoredReport();
    QString reportFor(const PrintItem& item) const;
    void showReport(const PrintItem& item, const QString& report);
    void showCertificateInformation();
    void certificateToggled();
    void resultsToggled();
    void showResultBoxes(bool show);
    void offerResultOptions();
    bool runProgram() const { return setup_.program == PrintDialogSetup::Program::Runval; }

    PrintDialogSetup setup_;
    int copyCount_ = 1;
    bool advancedShown_ = false;
    bool labelPrinterSetUp_ = false; // LabPrintOpt.dat, as the dialog opened
    PrintJobOutcome outcome_;
    CertificateState lastLoaded_; // as the advanced settings last loaded it
    std::vector<QPointer<common::gui::CRForm>> viewers_;

    std::array<QRadioButton*, 4> copyOpt_{};
    QComboBox* noCopyCombo_ = nullptr;
    QCheckBox* certChk_ = nullptr;
    QCheckBox* advCov_ = nullptr;
    QCheckBox* advRes_ = nullptr;
    QCheckBox* advBef_ = nullptr;
    QCheckBox* advAft_ = nullptr;
    QCheckBox* mergeChk_ = nullptr;
    bool mergeOffered_ = false; // the loaded certificate's As Found results go into the After ones
    QLabel* resLab_ = nullptr;
    QCheckBox* cofc_ = nullptr;
    QCheckBox* labChk_ = nullptr;
    QCheckBox* dateChk_ = nullptr;
    QLabel* printLab_ = nullptr;
    QComboBox* printerCombo_ = nullptr;
    QPushButton* advBut_ = nullptr;
    QLabel* statLab_ = nullptr;
    QWidget* pdfPanel_ = nullptr;
    QLabel* pdfLab_ = nullptr;
    QPushButton* canBut_ = nullptr;
    QPushButton* printBut_ = nullptr;
    QWidget* reportPanel_ = nullptr;
    QComboBox* repCombo_ = nullptr;
};

} // namespace tolmere
