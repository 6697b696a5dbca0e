/*
 * Lays out a calibration label as a series of kit calls, for a certificate or for the printer
 * set-up's test, and turns kit errors into message boxes. StartSlpLabel selects the printer and
 * opens the label; then one of the two draw functions places logo, captions, values and bar code.
 * Both end in finishLabel, which adds the footer, prints one copy and frees the fonts. Positions
 * are in label units, and the row spacing depends on whether a bar code needs the lower part.
 */
#include "certificate-print/labels/SeikoLabel.h"

#include <QFileInfo>

namespace tolmere {

namespace {

// Despite its name, `key` is the translated caption itself and is returned as it stands; `text`
// has to be Latin-1.
QString orEnglish(bool english, const QString& key, const char* text) {
    return english || key.isEmpty() ? QLatin1String(text) : key;
}

// The two bold fonts of one label. There is no destructor, so release() has to be called, and the
// kit has to outlive this object.
struct SeikoFonts {
    SeikoKit& kit;
    int f8;
    int f7;
    explicit SeikoFonts(SeikoKit& k)
        : kit(k), f8(k.CreateFont(QStringLiteral("Arial"), 8, 1)),
          f7(k.CreateFont(QStringLiteral("Arial"), 7, 1)) {}
    void release() {
        kit.DeleteFont(f8);
        kit.DeleteFont(f7);
    }
};

// The rule above the footer, the footer text, one copy printed; false when the kit reports
// an error after printing.
bool finishLabel(SeikoKit& kit, SeikoFonts& fonts, const QString& footer, common::DialogService& dialogs,
                 const std::function<void(int)>& progress) {
    // The rule is 2 units thick around y = 165, so the footer starts just below it at 166.
    kit.DrawLine(0, 165, 330, 165, 2);
    kit.DrawTextXY(0, 166, fonts.f7, footer);
    kit.PrintLabel(1);
    // Read before the fonts are released, because DeleteFont sets the error code anew and would
    // hide a failed print.
    const bool printed = kit.ErrorCode() == 0;
    if (!printed)
        ShowLabelPrinterError(kit, dialogs);
    progress(80);
    fonts.release();
    progress(100);
    return printed;
}

} // namespace

// Two codes share the label type text. 0 falls to the default as well, so ask only after a
// failure.
QString LabelPrinterErrorText(int code) {
    switch (code) {
    case -1:
        return QStringLiteral("No device context");
    case -2:
        return QStringLiteral("General error");
    case -3:
    case -9:
        return QStringLiteral("Invalid label type");
    case -4:
        return QStringLiteral("Invalid font handle");
    case -5:
        return QStringLiteral("Invalid thickness parameter");
    case -6:
        return QStringLiteral("Invalid bar code style");
    case -7:
        return QStringLiteral("Invalid printer model");
    case -8:
        return QStringLiteral("Invalid port");
    case -10:
        return QStringLiteral("Invalid bar code handle");
    case -11:
        return QStringLiteral("Invalid bitmap handle");
    case -12:
        return QStringLiteral("Bar code library (SLPBC32.DLL) is not loaded");
    default:
        return QStringLiteral("Unexpected error %1").arg(code);
    }
}

// Reads the code and the detail from the kit, so it has to run before another kit call changes
// them.
void ShowLabelPrinterError(const SeikoKit& kit, common::DialogService& dialogs) {
    QString text =
        QStringLiteral("The following error was detected while communicating with the label printer :\n\n") +
        LabelPrinterErrorText(kit.ErrorCode());
    if (const QString detail = kit.ErrorDetail(); !detail.isEmpty())
        text += QStringLiteral("\n") + detail;
    dialogs.show(QStringLiteral("Label Printer Error"), text, common::MsgIcon::Exclamation);
}

// The label is opened only after the printer has been accepted.
bool StartSlpLabel(SeikoKit& kit, const common::settings::LabelPrinterSettings& settings,
                   common::DialogService& dialogs) {
    kit.SetPrinter(settings.LabelPrinterCode, settings.LabelPrinterPort);
    if (kit.ErrorCode() != 0) {
        ShowLabelPrinterError(kit, dialogs);
        return false;
    }
    kit.SetLabelType(5, 0);
    kit.NewLabel();
    return true;
}

// Works from top to bottom: picture, four captions, their values, then the bar code and its
// caption. The choice of logo comes first because it fixes x0, on which the later columns depend.
bool DrawSeikoLabel(SeikoKit& kit, const SeikoLabelInput& in, common::DialogService& dialogs) {
    const LabelValues& label = in.label;
    const SeikoCaptions& cap = in.captions;
    const bool english = cap.english;
    in.progress(20);

    // The picture: the accreditation logo, else the laboratory's logo unless a long serial
    // needs its room.
    QString logoPath = in.settings.LabelLogoPath;
    if (in.accredited) {
        if (QFileInfo::exists(in.accreditationLogo))
            kit.DrawBitmap(0, 0, in.accreditationLogo);
    } else if (label.serial.size() > 15) {
        // Clearing the path also puts the text column at 0 instead of 100, which gives a serial of
        // 16 or more characters 100 units more.
        logoPath.clear();
    } else if (!logoPath.isEmpty() && QFileInfo::exists(logoPath)) {
        kit.DrawBitmap(0, 0, logoPath);
    }
    SeikoFonts fonts(kit);
    if (in.accredited)
        kit.DrawTextXY(25, 125, fonts.f8, label.labNumber);

    // The text column moves right for a logo path even when its file is missing or the
    // accreditation logo took its place.
    const int x0 = logoPath.isEmpty() ? 0 : 100;
    // Only -1 turns the bar code on; any other value, 1 included, leaves it off.
    const bool barCode = in.settings.LabelBarCode == -1;
    // Rows 25 apart start at 0, 25, 50 and 75 and leave room for the bars at 100; without bars
    // they spread to 0, 35, 70 and 105.
    const int d = barCode ? 25 : 35;

    // The number's prefix wins over the type: a certificate "ET12" of type "E" gets "Test Due",
    // not "Tested By".
    const bool electricalTest = label.certNo.startsWith(QLatin1String("ET"));
    const bool typeE = !electricalTest && label.certType == QLatin1String("E");
    const QString third = electricalTest || typeE ? orEnglish(english, cap.Tested, "Tested")
                                                  : orEnglish(english, cap.Calibrated, "Calibrated");
    // "Tested By" stays English in every language, since the captions hold no text for it.
    const QString fourth = electricalTest ? orEnglish(english, cap.TestDue, "Test Due")
                           : typeE        ? QStringLiteral("Tested By")
                                          : orEnglish(english, cap.CalDue, "Cal. Due");
    kit.DrawTextXY(x0, 0, fonts.f8, orEnglish(english, cap.SERNO, "Serial No."));
    kit.DrawTextXY(x0, d, fonts.f8, orEnglish(english, cap.CERTNO, "Cert No."));
    kit.DrawTextXY(x0, 2 * d, fonts.f8, third);
    kit.DrawTextXY(x0, 3 * d, fonts.f8, fourth);

    // Values start at v with their colon; w lies 10 further right, for values drawn apart from it.
    // Other languages get 10 units more for their captions.
    const int v = x0 + (english ? 100 : 110);
    const int w = x0 + (english ? 110 : 120);
    const QString colon = QStringLiteral(": ");
    // English serials of up to 15 characters use the larger font and longer ones the smaller. In
    // other languages the larger font ends at 9 characters.
    const qsizetype shortSerial = english ? 16 : 10;
    if (label.serial.size() < shortSerial) {
        kit.DrawTextXY(v, 0, fonts.f8, colon + label.serial);
    } else {
        kit.DrawTextXY(v, 0, fonts.f8, colon);
        // From 13 characters on, 12 are kept and ">" marks the cut: "ABC1234567890" becomes
        // "ABC123456789>".
        const bool cut = !english && label.serial.size() >= 13;
        kit.DrawTextXY(w, 3, fonts.f7, cut ? label.serial.left(12) + QLatin1Char('>') : label.serial);
    }
    kit.DrawTextXY(v, d, fonts.f8, colon + label.certNo);
    kit.DrawTextXY(v, 2 * d, fonts.f8, colon + label.calDate);
    // The colon stands alone because a name, a rule or a date may follow it at w.
    kit.DrawTextXY(v, 3 * d, fonts.f8, colon);
    in.progress(40);
    // The tester's name comes first, even on an accredited label. Otherwise a rule replaces the
    // date when the label is accredited or the date is switched off; with x0 = 100 and d = 25 it
    // runs from 210 to 350 at y = 93.
    if (typeE)
        kit.DrawTextXY(w, 3 * d, fonts.f8, label.calBy);
    else if (in.accredited || !in.printDueDate)
        kit.DrawLine(w, 3 * d + 18, 350, 3 * d + 18, 2);
    else
        kit.DrawTextXY(w, 3 * d, fonts.f8, label.dueDate);

    if (barCode) {
        const QString id = label.systemId.trimmed();
        // The style has to be set before the bars are drawn. At 40 units high they end at 140,
        // just above the caption at 142.
        kit.SetBarCodeStyle(10, 40);
        kit.DrawBarCodeXY(x0 + in.barCodeX, 100, id);
        in.progress(60);
        const QString caption = english || cap.SystemId.isEmpty()
                                    ? QStringLiteral("System ID: ") + id
                                    : cap.SystemId + QStringLiteral(":   ") + id;
        kit.DrawTextXY(x0 + in.barCodeX, 142, fonts.f7, caption);
    }
    if (kit.ErrorCode() != 0)
        ShowLabelPrinterError(kit, dialogs);
    return finishLabel(kit, fonts, in.settings.LabelFooterText, dialogs, in.progress);
}

// Follows the certificate label's layout with fixed texts. The text column moves to 110 for any
// logo path, even when the file is missing.
bool DrawSeikoTestLabel(SeikoKit& kit, const common::settings::LabelPrinterSettings& settings,
                        const QDate& today, common::DialogService& dialogs,
                        const std::function<void(int)>& progress) {
    progress(20);
    const QString& logoPath = settings.LabelLogoPath;
    if (!logoPath.isEmpty() && QFileInfo::exists(logoPath))
        kit.DrawBitmap(0, 0, logoPath);
    SeikoFonts fonts(kit);
    const int x = logoPath.isEmpty() ? 0 : 110;
    const bool barCode = settings.LabelBarCode == -1;
    const int d = barCode ? 25 : 35;
    const QString test = QStringLiteral(": TEST LABEL");
    // The due date is 52 whole weeks ahead, 364 days, so it falls on the same weekday as today.
    const std::pair<const char*, QString> lines[] = {
        {"Serial No.", test},
        {"Cert No.", test},
        {"Calibrated", QStringLiteral(": ") + LabelDate(today)},
        {"Cal. Due", QStringLiteral(": ") + LabelDate(today.addDays(52 * 7))},
    };
    // The count has to match the entries of `lines`; row i starts at i * d, under the same spacing
    // rule as above.
    for (int i = 0; i < 4; ++i) {
        kit.DrawTextXY(x, i * d, fonts.f8, QLatin1String(lines[i].first));
        kit.DrawTextXY(x + 100, i * d, fonts.f8, lines[i].second);
    }
    progress(40);
    if (barCode) {
        // Here the bars start at the text column itself, without the certificate label's extra
        // shift.
        kit.SetBarCodeStyle(10, 40);
        kit.DrawBarCodeXY(x, 100, QStringLiteral("TEST LABEL"));
        progress(60);
        kit.DrawTextXY(x, 142, fonts.f7, QStringLiteral("System ID:   TEST LABEL"));
    }
    if (kit.ErrorCode() != 0)
        ShowLabelPrinterError(kit, dialogs);
    return finishLabel(kit, fonts, settings.LabelFooterText, dialogs, progress);
}

} // namespace tolmere
