#pragma once
// The print job of the print dialog: the checks of what is to be printed, then for each
// certificate its load, its copies (cover, results pages, certificate of conformance and
// labels, one document a copy) and, on the PDF printer, its PDF filed in the customer's folder
// with the signatory stored once with the certificate. The certificate utility prints any
// number of certificates; the run program prints the one it has just saved, with its own page
// options and its certificate of conformance as a document of its own.

#include "certificate-print/certificate/CertificateCaptions.h"
#include "certificate-print/certificate/CertificateData.h"
#include "certificate-print/pages/PageOptions.h"
#include "certificate-print/printjob/PrintDocument.h"
#include "common/repositories/ResultsRepository.h"
#include "common/services/DialogService.h"

#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace tolmere {

// The dialog's choices.
struct PrintSelection {
    enum class ResultBox { Checked, Unchecked, Disabled };
    int copies = 1;
    bool certificate = true; // CERTCHK: cover and results pages
    bool cover = true;       // AdvCovCheck
    bool results = true;     // AdvResCheck
    ResultBox asFound = ResultBox::Checked;
    ResultBox after = ResultBox::Checked;
    bool conformance = false; // CofCCheck
    bool labels = true;       // LABCHK
};

inline const QString kSelectionProblemTitle = QStringLiteral("Print selection problem encountered");
// The text of the last check the selection fails, or empty when it can be printed.
QString selectionProblem(const PrintSelection& selection);

// The box text for a certificate without a number ("No Certificate number").
QString noCertificateNumberText(const QString& instId);
// The progress text of copy `copy` of a certificate; `mergeNote` (when not empty) ends it.
QString copyStatus(const QString& instId, const QString& certNo, const PrintSelection& selection, int copy,
                   const QString& mergeNote);

// One certificate to print.
struct PrintItem {
    QString instId;
    QString certNo;
};

// What the job asks of the window that runs it.
class PrintJobHooks {
public:
    virtual ~PrintJobHooks() = default;
    // StatLab's text.
    virtual void status(const QString& /*text*/) {}
    // PDFLab's text; empty hides the PDF panel.
    virtual void pdfStatus(const QString& /*text*/) {}
    // The signatory of a PDF certificate that has none yet; nullopt when none was chosen.
    virtual std::optional<QString> chooseSignatory() { return std::nullopt; }
    // One calibration label of the certificate.
    virtual void printLabel(const PrintItem& /*item*/, int /*copy*/) {}
    // The report file the certificate is printed from; empty: the built-in certificate.
    virtual QString reportFor(const PrintItem& /*item*/) { return {}; }
    // Shows the certificate from its report file, in a viewer of its own; a report that cannot
    // be launched is told there.
    virtual void showReport(const PrintItem& /*item*/, const QString& /*report*/) {}
};

struct PrintJobInput {
    std::vector<PrintItem> items;
    PrintSelection selection;
    QString printerName;                   // the PDF printer files each certificate as a PDF
    CertificatePrinter* printer = nullptr; // any other printer
    common::repositories::ResultsRepository& results;
    QString certificatesFolder; // ResultsPath: the customers' PDF folders, footer and conformance texts
    QString programsFolder;     // logos and signatures
    const CaptionRule& captions;
    bool english = true;
    common::DialogService& dialogs;
    PageOptions options;                 // markAdjustedPages applies to merged certificates only
    bool conformanceOwnDocument = false; // the certificate of conformance leaves as a document of its own
    // The last line of the progress text of a certificate whose results were merged; empty: none.
    QString mergeNote = QStringLiteral("Merging B -> A");
    PageProgress* progress = nullptr;
    // The program named as the creator of each PDF ("Tolmere", "Runval"); empty: the writer's own.
    QString creator;
    // What the user can do when the printer took no document; empty: nothing is said.
    QString printerRemedy;
};

struct PrintJobOutcome {
    int documents = 0;  // documents sent to the printer or written as PDF
    QStringList pdfs;   // the PDF files filed, in order
    int reports = 0;    // certificates shown from their report files
    bool ended = false; // the job ended early (a failed check, a certificate that could not be loaded)
};

PrintJobOutcome runPrintJob(const PrintJobInput& input, PrintJobHooks& hooks);

} // namespace tolmere
