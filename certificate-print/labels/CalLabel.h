#pragma once
// The calibration label of one certificate on the laboratory's label printer (LabPrintOpt.dat,
// read afresh for every label): the serial printer's text, a Zebra printer's ZPL, a Seiko
// label or a DYMO label.

#include "certificate-print/labels/DymoLabel.h"
#include "certificate-print/labels/SeikoLabel.h"
#include "certificate-print/search/CertificateSearch.h"
#include "common/repositories/ResultsRepository.h"
#include "common/services/DialogService.h"

#include <functional>
#include <QString>
#include <vector>

namespace tolmere {

// The certificate a label is for, by the keys the certificate list keeps with its line.
struct CalLabelRequest {
    QString instId;
    QString certNo;
    QString serial; // the unit's serial number as the list keeps it
    bool accredited = false;
    bool printDueDate = true; // the print dialog's "Print Cal Due?"
};

// The label of a line of the certificate list, by the keys kept with the line.
CalLabelRequest LabelRequestOf(const CertificateEntry& entry, bool printDueDate);

// Sends bytes to the COM port a port text names ("COM2"); false with `error`.
using SerialSender = std::function<bool(const QString& port, const QByteArray& bytes, QString* error)>;

// What the labels of one program session have said already. A serial or Zebra label printer
// that cannot be reached is told once for its port, not at every certificate: the labels
// after it fail without a box until the printer is reached again or set up on another port.
struct LabelNotices {
    QString unreachablePort; // the port last told unreachable; empty: none
};

struct CalLabelContext {
    common::repositories::ResultsRepository* results = nullptr;
    common::DialogService* dialogs = nullptr;
    QString DataPath;      // LabPrintOpt.dat and the Labels folder beside it
    QString ProgramFolder; // ExactDate.dat: due dates in whole months
    QString CurrentFolder; // UKASLabLogo.bmp
    SeikoCaptions captions;
    SerialSender sendSerial;
    SeikoKit* seiko = nullptr;
    DymoPrinter* dymo = nullptr;
    // The Seiko label's bar code and its caption this far right of the text column (the run
    // program's labels: 0).
    int seikoBarCodeX = 10;
    // The program's session (none: every label that fails is told).
    LabelNotices* notices = nullptr;
    std::function<void(int)> progress = [](int) {};
    std::function<void(const QString&)> status = [](const QString&) {};
};

// The label context of a program's programs folder, results and language; its printers are
// attached apart (SystemLabelPrinters).
CalLabelContext calLabelContext(common::repositories::ResultsRepository& results,
                                common::DialogService& dialogs, const QString& programsFolder,
                                const QString& languageDatabasePath, const QString& languageName);

// The label captions of table Certificate for a language other than English; the English
// ones when the language is English or its row cannot be read.
SeikoCaptions LabelCaptions(const QString& languageDatabasePath, const QString& languageName);

// The settings a label is printed with: LabPrintOpt.dat, or the serial printer on COM2
// without a bar code when there is none.
common::settings::LabelPrinterSettings LabelPrinterSettingsForLabels(const QString& dataPath);

// Prints the label of the certificate. Every failure is told in a box; false when no label came out.
bool PrintCalLabel(const CalLabelContext& context, const CalLabelRequest& request);

// The labels of a print job, one after another. When some of several did not come out, one
// box at the end names their certificates; returns them ("system ID / certificate number").
QStringList PrintCalLabels(const CalLabelContext& context, const std::vector<CalLabelRequest>& requests);

} // namespace tolmere
