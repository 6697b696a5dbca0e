/*
 * Keeps the small option files of the programs folder and makes the names, folders and messages
 * for certificates filed as PDF. Names built from instrument or customer data are shortened to
 * what the file system takes, with the part that must stay readable kept whole. customerPdfFolder
 * only works out a path or a reason for refusing; makePdfFolder creates the folder. The PDF
 * printer goes by two names, and both reading and writing the default printer turn either into the
 * current one.
 */
#include "certificate-print/printjob/PrintFiles.h"

#include "common/files/FileLayer.h"
#include "common/helpers/SharedHelpers.h"
#include "common/text/ControlChars.h"
#include "common/text/FieldText.h"
#include "common/text/StoredText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace tolmere {

namespace files = common::files;

namespace {

const QString kCalDueFile = QStringLiteral("LDOpt.dat");
const QString kDefaultPrinterFile = QStringLiteral("PDefault.dat");

const QString kCustomerFolderSuffix = QStringLiteral(" PDF Certificates");

// The longest name the file systems of Linux take, in bytes of its UTF-8.
constexpr qsizetype kNameBytes = 255;

// `head` + `tail` as a name the file system takes: when it is longer than kNameBytes, `head`
// is cut to whole characters and followed by "~" and eight hexadecimal digits of its whole
// text's hash, so that two heads cut alike still name two files; `tail` stays whole.
QString fittedName(const QString& head, const QString& tail) {
    // Measured in UTF-8 bytes, not characters, because an accented letter or a symbol takes more
    // than one.
    if ((head + tail).toUtf8().size() <= kNameBytes)
        return head + tail;
    // The hash covers the uncut head, so the same text gives the same name on every call, and a
    // customer's folder is found again.
    const QString mark =
        QLatin1Char('~') +
        QString::fromLatin1(
            QCryptographicHash::hash(head.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
    // The mark takes 9 bytes. With the 17 bytes of the customer folder suffix, 255 - 26 leaves 229
    // bytes for the head.
    const qsizetype room = kNameBytes - (mark + tail).toUtf8().size();
    return common::text::utf8Prefix(head, room) + mark + tail;
}

} // namespace

QString noPrinterText() {
    return QStringLiteral("No printer is set up on this computer.");
}

QString offerPdfPrinterText(const QString& printerName, const QString& problem) {
    // A blank printer name comes before `problem`: with no printer chosen, the problem text is not
    // shown.
    const QString situation =
        printerName.trimmed().isEmpty() ? noPrinterText()
        : !problem.isEmpty()
            ? problem
            : QStringLiteral("The printer '%1' is not installed on this computer.").arg(printerName);
    return situation + common::CR + common::CR +
           QStringLiteral("Print with the PDF printer instead? Each certificate is filed as a PDF in "
                          "the certificates folder, in its customer's folder") +
           common::CR + QStringLiteral("(\"<customer>") + kCustomerFolderSuffix +
           QStringLiteral("\"; \"PDF Certificates\" for a unit without a customer).");
}

QString certificateUtilityPrinterRemedy() {
    return QStringLiteral("Choose another printer for certificates under Advanced Settings, or the "
                          "printer \"%1\" to file the certificate as a PDF, and print it again.")
        .arg(kPdfPrinterName);
}

QString runProgramPrinterRemedy() {
    return QStringLiteral("The calibration is saved: print its certificate again from Tolmere, on "
                          "another printer or with the printer \"%1\" as a PDF.")
        .arg(kPdfPrinterName);
}

bool isPdfPrinter(const QString& printerName) {
    // Case is ignored but blanks are not, so a name read from a file has to be trimmed first, as
    // readDefaultPrinter does.
    return printerName.compare(kPdfPrinterName, Qt::CaseInsensitive) == 0 ||
           printerName.compare(kLegacyPdfPrinterName, Qt::CaseInsensitive) == 0;
}

bool readCalDueOption(const QString& programsFolder) {
    const auto bytes = files::readAll(files::join(programsFolder, kCalDueFile));
    // A missing file or one shorter than the two-byte number counts as the option switched off.
    if (!bytes || bytes->size() < 2)
        return false;
    // On is stored as -1, both bytes 0xFF; any other number, 1 included, reads as off.
    return qFromLittleEndian<qint16>(bytes->constData()) == -1;
}

bool writeCalDueOption(const QString& programsFolder, bool on, QString* error) {
    QByteArray record(2, '\0');
    qToLittleEndian<qint16>(on ? -1 : 0, record.data());
    return files::writeAtomically(files::resolveForWrite(programsFolder, kCalDueFile), record, error);
}

std::optional<QString> readDefaultPrinter(const QString& programsFolder) {
    const auto line = files::readFirstLine(files::join(programsFolder, kDefaultPrinterFile));
    if (!line)
        return std::nullopt;
    // A file whose first item is blank gives the same nullopt as a missing file, so callers need
    // not test for an empty name.
    const QString name = files::firstItem(*line).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return isPdfPrinter(name) ? kPdfPrinterName : name;
}

bool writeDefaultPrinter(const QString& programsFolder, const QString& printerName, QString* error) {
    const QString name = isPdfPrinter(printerName) ? kPdfPrinterName : printerName;
    return files::writeAtomically(files::resolveForWrite(programsFolder, kDefaultPrinterFile),
                                  common::text::storedBytes(name) + "\r\n", error);
}

QString pdfFileName(const common::repositories::InstrumentRecord& instrument, const QString& certNo) {
    QStringList parts;
    // A null field is left out, while an empty one still adds its separating blank to the name.
    for (const auto& field :
         {instrument.Manufacturer, instrument.Description, instrument.Model_no, instrument.Serial_no})
        if (field)
            parts << field->trimmed();
    QString unit = parts.join(QLatin1Char(' '));
    QString tail =
        (unit.isEmpty() ? QString() : QStringLiteral(" ")) + certNo.trimmed() + QStringLiteral(".pdf");
    // The unit is the head and may be cut; the certificate number and ".pdf" are the tail and stay
    // whole, so a long description cannot push them out of the name.
    return fittedName(common::helpers::SafeFileName(unit), common::helpers::SafeFileName(tail));
}

QString certificateDocumentTitle(const common::repositories::InstrumentRecord& instrument,
                                 const QString& certNo) {
    // Blank fields are skipped here, so no doubled blanks or stray commas appear: "Certificate C12
    // - Acme Meter M1, serial 7", or "Certificate C12 - serial 7" when only the serial number is
    // known.
    QStringList unit;
    for (const auto& field : {instrument.Manufacturer, instrument.Description, instrument.Model_no})
        if (field && !field->trimmed().isEmpty())
            unit << field->trimmed();
    QString named = unit.join(QLatin1Char(' '));
    if (const QString serial = instrument.Serial_no.value_or(QString()).trimmed(); !serial.isEmpty())
        named += (named.isEmpty() ? QStringLiteral("serial ") : QStringLiteral(", serial ")) + serial;
    const QString title = QStringLiteral("Certificate ") + certNo.trimmed();
    return named.isEmpty() ? title : title + QStringLiteral(" - ") + named;
}

CustomerFolder customerPdfFolder(const QString& certificatesFolder, const QString& customerName) {
    QString customer = customerName.trimmed();
    common::helpers::SafeFileName(customer);
    // A unit without a customer has its PDFs in "PDF Certificates", not in a folder whose
    // name starts with a blank.
    const QString folder =
        customer.isEmpty() ? kCustomerFolderSuffix.trimmed() : fittedName(customer, kCustomerFolderSuffix);
    // Tested on the finished folder name. On refusal the path is empty and the second member holds
    // the message; on success it is the other way round.
    if (!files::usableAsFileName(folder))
        return {{},
                QStringLiteral("The customer name '%1' cannot name a folder for PDF certificates: it "
                               "holds a line break, a tab or a character that cannot be seen (such as a "
                               "direction mark).")
                        .arg(common::text::shownName(customerName)) +
                    common::CR + common::CR +
                    QStringLiteral("The unit's customer name is taken from Runval's Calibration "
                                   "Information window at each calibration: correct it in its Customer "
                                   "Name box when the unit is next calibrated.")};
    return {files::join(certificatesFolder, folder), {}};
}

bool makePdfFolder(const QString& folder, QString* reason) {
    if (files::makeFolders(folder))
        return true;
    // errno must be read straight after makeFolders fails, as another call in between could
    // overwrite it.
    if (reason)
        *reason = qt_error_string(errno);
    return false;
}

QString pdfFiledText(const QStringList& pdfs) {
    if (pdfs.isEmpty())
        return {};
    if (pdfs.size() == 1)
        return QStringLiteral("PDF certificate filed as %1").arg(QDir::toNativeSeparators(pdfs.front()));
    // The path is put in last: a further arg() would take a "%1" inside a folder name for a place
    // to fill. The count, being a number, cannot hold one.
    return QStringLiteral("%1 PDF certificates filed; the last in %2")
        .arg(pdfs.size())
        .arg(QDir::toNativeSeparators(QFileInfo(pdfs.back()).absolutePath()));
}

} // namespace tolmere
