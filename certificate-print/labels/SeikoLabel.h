#pragma once
// Seiko smart label printers: the calls a label is made of (one small interface, whatever
// draws and prints it), the label of a certificate and of the printer set-up's test, and the
// printer's error texts.

#include "certificate-print/labels/LabelTexts.h"
#include "common/services/DialogService.h"
#include "common/settings/LabelPrinterSettings.h"

#include <functional>
#include <QString>

namespace tolmere {

// The hint of a box about a Seiko label that could not be printed.
inline const QString kSeikoLabelHint =
    QStringLiteral("Please ensure the Seiko Smart Label Printer\u00AE development kit\n"
                   "is installed and the printer is turned on.");

class SeikoKit {
public:
    virtual ~SeikoKit() = default;
    // Selects the model (the printer code) and the port; failure shows in ErrorCode.
    virtual void SetPrinter(int model, const QString& port) = 0;
    // 0 when the last call succeeded, else a negative code.
    virtual int ErrorCode() const = 0;
    virtual void SetLabelType(int type, int rotation) = 0;
    virtual void NewLabel() = 0;
    virtual void DrawBitmap(int x, int y, const QString& bitmapPath) = 0;
    // A font handle for the face in `points` with the attributes (1 bold).
    virtual int CreateFont(const QString& face, int points, int attributes) = 0;
    virtual void DrawTextXY(int x, int y, int font, const QString& text) = 0;
    virtual void SetBarCodeStyle(int style, int ratio) = 0;
    virtual void DrawBarCodeXY(int x, int y, const QString& text) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2, int thickness) = 0;
    virtual void PrintLabel(int copies) = 0;
    virtual void DeleteFont(int font) = 0;
    // What the printer itself said about the last error, when it said anything.
    virtual QString ErrorDetail() const { return {}; }
};

// The text of a printer error code ("Unexpected error -13" for a code of no meaning).
QString LabelPrinterErrorText(int code);
// The box of the kit's current error.
void ShowLabelPrinterError(const SeikoKit& kit, common::DialogService& dialogs);
// Selects the printer and starts a new label; false after the error's box.
bool StartSlpLabel(SeikoKit& kit, const common::settings::LabelPrinterSettings& settings,
                   common::DialogService& dialogs);

// The captions of a label in another language; empty keys keep the English texts.
struct SeikoCaptions {
    bool english = true;
    QString SERNO, CERTNO, Calibrated, CalDue, Tested, TestDue, SystemId;
};

struct SeikoLabelInput {
    LabelValues label;
    common::settings::LabelPrinterSettings settings;
    SeikoCaptions captions;
    bool accredited = false;   // the accreditation logo and lab number, no due date
    bool printDueDate = true;  // the print dialog's "Print Cal Due?"
    QString accreditationLogo; // UKASLabLogo.bmp of the current folder
    int barCodeX = 10;         // the bar code and its caption this far right of the text column
    std::function<void(int)> progress = [](int) {};
};

// Draws and prints the certificate's label (after StartSlpLabel has succeeded). An error the
// kit reports while drawing is shown and the label goes on. False when the kit reports an
// error after printing: the label did not come out.
bool DrawSeikoLabel(SeikoKit& kit, const SeikoLabelInput& input, common::DialogService& dialogs);

// The set-up window's test label on a started label, dated `today`.
bool DrawSeikoTestLabel(SeikoKit& kit, const common::settings::LabelPrinterSettings& settings,
                        const QDate& today, common::DialogService& dialogs,
                        const std::function<void(int)>& progress);

} // namespace tolmere
