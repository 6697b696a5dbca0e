#pragma once
// The files of the print dialog and where a PDF certificate is filed: the "Print Cal Due"
// choice (LDOpt.dat), the printer for certificates (PDefault.dat), the PDF's file name and
// the customer's PDF folder. Names built from stored text pass through SafeFileName, so that
// no stored name reaches outside its folder.

#include "common/repositories/Records.h"

#include <optional>
#include <QString>

namespace tolmere {

// The built-in printer that writes each certificate as a PDF file into the customer's folder.
inline const QString kPdfPrinterName = QStringLiteral("PDF");
// The name older settings files give the PDF printer; read as the built-in one.
inline const QString kLegacyPdfPrinterName = QStringLiteral("Acrobat Distiller");
// True for the built-in PDF printer under either name.
bool isPdfPrinter(const QString& printerName);
// What a print to no printer at all says: "No printer is set up on this computer."
QString noPrinterText();
// The question that offers the PDF printer when `printerName` (empty: none is set up) cannot
// print, for the reason `problem` (the print system's answer; empty: not installed); Yes
// prints with the PDF printer. It says where the PDFs are filed.
QString offerPdfPrinterText(const QString& printerName, const QString& problem = {});
// What the user can do when the printer for certificates cannot print: in the certificate
// utility, and in the run program after the save.
QString certificateUtilityPrinterRemedy();
QString runProgramPrinterRemedy();
inline const QString kOfferPdfPrinterTitle = QStringLiteral("No Printer for Certificates");

// LDOpt.dat of the programs folder: whether labels print the due date. A missing or
// unreadable file reads as false.
bool readCalDueOption(const QString& programsFolder);
bool writeCalDueOption(const QString& programsFolder, bool on, QString* error = nullptr);

// PDefault.dat of the programs folder: the printer for certificates, the first
// comma-separated item of its first line; nullopt when there is no file or no name.
std::optional<QString> readDefaultPrinter(const QString& programsFolder);
// Stores the chosen printer, whichever it is (the legacy PDF name is stored as "PDF").
bool writeDefaultPrinter(const QString& programsFolder, const QString& printerName, QString* error = nullptr);

// The PDF's file name: the unit's manufacturer, description, model and serial number (those
// that are set, trimmed) and the certificate number, blank-separated, with ".pdf"; every
// character a file name cannot hold replaced by "_". A name longer than the file system's 255
// bytes (UTF-8: a CJK character takes three) has the unit's part cut to whole characters and
// marked with "~" and eight hexadecimal digits of its hash, so that it stays its own; the
// certificate number and ".pdf" stay whole.
QString pdfFileName(const common::repositories::InstrumentRecord& instrument, const QString& certNo);

// The title of a certificate's document (a PDF's Title, a print job's name), so that a viewer
// or a document system names it by its content: "Certificate <number> - <manufacturer>
// <description> <model>, serial <serial>", of the unit's fields those that are set (trimmed);
// "Certificate <number>" alone for a unit with none.
QString certificateDocumentTitle(const common::repositories::InstrumentRecord& instrument,
                                 const QString& certNo);

// The customer's PDF folder, "<certificates folder>/<customer> PDF Certificates" (the name
// trimmed and made safe, cut and marked as pdfFileName's where the folder's name would be
// longer than 255 bytes; "PDF Certificates" for a unit without a customer), or why the
// customer's name cannot name one: it holds a character no name may hold (FieldText's rule),
// and the box says where the name is corrected.
struct CustomerFolder {
    QString path;
    QString problem; // the box's text; empty when `path` is usable
    bool ok() const { return problem.isEmpty(); }
};
CustomerFolder customerPdfFolder(const QString& certificatesFolder, const QString& customerName);
// Makes the folder and those above it that are missing; false with the system's reason.
bool makePdfFolder(const QString& folder, QString* reason);

// Where a job's PDF certificates went, for the main window's status line: the file of a
// single one, else the count and the folder of the last; empty when there were none.
QString pdfFiledText(const QStringList& pdfs);

} // namespace tolmere
