/*
 * Builds the label as one byte string and passes it to the caller's send function in a single
 * call, so both copies travel together. Progress and status are set before the send and reset
 * after it on success and failure alike.
 */
#include "certificate-print/printjob/ZebraLabel.h"

#include "certificate-print/certificate/LabelTestPrint.h"
#include "common/files/FileLayer.h"
#include "common/text/ControlChars.h"

namespace tolmere {

namespace {

QByteArray field(int y, const QString& text) {
    return "^CF^FWN^AD^FO80," + QByteArray::number(y) + "^FD" + common::files::toWindows1252(text) + "^FS";
}

} // namespace

QByteArray zebraLabel(const QString& serial, const QString& calDate, const QString& certNo) {
    return "^XA" + field(1, serial) + field(17, calDate) + field(35, certNo) + "^XZ";
}

bool printZebraLabel(const QString& portText, const QString& serial, const QString& calDate,
                     const QString& certNo, const SerialSender& send, common::DialogService& dialogs,
                     PageProgress* progress) {
    // Takes the progress calls when the caller passes null, so the steps below need no check of
    // their own.
    PageProgress none;
    PageProgress& p = progress ? *progress : none;
    p.setProgress(0);
    p.setStatus(QStringLiteral("Printing label [Zebra-90]"));
    const QByteArray label = zebraLabel(serial, calDate, certNo);
    // Shown as it stands when `send` is empty, because `&&` then skips the call; a sender that
    // fails can replace it through `&error`.
    QString error = QStringLiteral("No serial port is available for the label printer.");
    const bool sent = send && send(SerialTestLabelPort(portText), label + label, &error);
    if (!sent)
        dialogs.show(QStringLiteral("Error Printing Label [Zebra-90]"),
                     QStringLiteral("A problem occurred while attempting to print a calibration label :") +
                         common::CR + error,
                     common::MsgIcon::Exclamation);
    p.setProgress(0);
    p.setStatus({});
    return sent;
}

} // namespace tolmere
