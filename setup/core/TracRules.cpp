/*
 * Turns what is typed for a standard into the text the register stores, or refuses it, and builds
 * the messages for refusals. For dates and intervals an empty optional means refused while an
 * empty string means a blank box, so callers must tell the two apart. Addresses take two steps:
 * CheckAddress gives the verdict and StoredAddress the text. The list line is laid out and cut
 * apart by fixed positions, and two path functions work out whether and where a server copy
 * exists.
 */
#include "setup/core/TracRules.h"

#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <QDate>

namespace bramik {

namespace {

// leftJustified pads but does not shorten, so the text is cut first. With width 4, "12" gains two
// blanks and "12345" becomes "1234".
QString fit(const QString& text, int width) {
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

// A GPIB address typed: a whole number from 0 to 30 read whole.
std::optional<int> gpibAddress(const QString& text, const QLocale& locale) {
    return common::text::ReadTypedNumber(text, common::text::AfterNumber::Nothing, locale)
        .wholeNumber<int>({0, 30});
}

} // namespace

QString RegisterListLine(int slot, const QString& description, const QString& serial, const QString& address,
                         const QString& location) {
    const QString letter = location.trimmed().isEmpty() ? QStringLiteral("L") : location.trimmed().left(1);
    // The widths before the letter add up to 80, so it stands at offset 80.
    // RegisterLineDescription cuts the description out by position, so its offset 4 and width 40
    // must change in both places.
    return fit(QString::number(slot), 4) + fit(description, 40) + QString(3, QLatin1Char(' ')) +
           fit(serial, 20) + QString(3, QLatin1Char(' ')) + fit(address, 4) + QString(6, QLatin1Char(' ')) +
           letter;
}

QString RegisterLineDescription(const QString& line) {
    return line.mid(4, 40).trimmed();
}

std::optional<QString> StoredCalDate(const QString& typed, const QLocale& locale) {
    if (typed.trimmed().isEmpty())
        return QString();
    const QDate date = common::text::ParseShortDate(typed, locale);
    if (!date.isValid())
        return std::nullopt;
    const QString stored = date.toString(QStringLiteral("dd/MM/yy"));
    // The stored form drops the century, so it is read back and compared. 31 December 2030 becomes
    // "31/12/30", which reads as 1930 and is refused.
    if (common::text::ReadStoredDate(stored) != date)
        return std::nullopt;
    return stored;
}

QString ShownCalDate(const QString& stored, const QLocale& locale) {
    return common::text::ShownDate(stored, locale);
}

CalDateMessage CalDateProblemMessage(const QString& typed, const QLocale& locale) {
    const QDate example(2026, 12, 31);
    QString text = QStringLiteral("The Calibration Date should be typed as ") +
                   common::text::ShortDateForm(locale) + QStringLiteral(" (31 December 2026 is ") +
                   common::text::ShortDate(example, locale) + QStringLiteral(")");
    const QDate date = common::text::ParseShortDate(typed, locale);
    // A text that does read as a date was refused for its year, so the message adds the accepted
    // range.
    if (date.isValid())
        text += QStringLiteral(", from 1930 to 2029");
    return {QStringLiteral("Calibration Date Problem"),
            text + QStringLiteral("\n\n") + typed.trimmed() +
                QStringLiteral(" is currently typed.\n\nPlease check the Calibration Date.")};
}

std::optional<QString> StoredCalPeriod(const QString& typed, const QLocale& locale) {
    if (typed.trimmed().isEmpty())
        return QString();
    const std::optional<int> weeks =
        common::text::ReadTypedNumber(typed, common::text::AfterNumber::Nothing, locale)
            .wholeNumber<int>({0, 999});
    // The number is written out afresh, so the stored text has one spelling however it was typed.
    return weeks ? std::optional<QString>(QString::number(*weeks)) : std::nullopt;
}

CalPeriodMessage CalPeriodProblemMessage(const QString& typed) {
    return {
        QStringLiteral("Calibration Interval Problem"),
        QStringLiteral("The Calibration Interval is a whole number of weeks from 0 to 999, such as 52\n\n") +
            typed.trimmed() +
            QStringLiteral(" is currently typed.\n\nPlease check the Calibration Interval.")};
}

// Suggestions only: StoredCalPeriod takes any whole number of weeks from 0 to 999.
QStringList CalPeriodChoices() {
    return {QStringLiteral("13"),  QStringLiteral("26"),  QStringLiteral("52"),
            QStringLiteral("104"), QStringLiteral("156"), QStringLiteral("208")};
}

// Offers 40 entries: a blank, eight ports and 31 GPIB addresses. The bounds repeat those in
// SerialPortOfAddress and gpibAddress, and have to move with them.
QStringList AddressChoices() {
    QStringList out{QString()};
    for (int port = 1; port <= 8; ++port)
        out << QStringLiteral("COM%1").arg(port);
    for (int address = 0; address <= 30; ++address)
        out << QString::number(address);
    return out;
}

AddressCheck CheckAddress(const QString& address, const QLocale& locale) {
    const QString text = address.trimmed();
    if (text.isEmpty())
        return AddressCheck::Ok;
    // Any text containing "COM" in capitals is judged as a port, so "COM9" gets the port message,
    // while "abc" gets the GPIB one.
    if (text.contains(QLatin1String("COM")))
        return SerialPortOfAddress(text) ? AddressCheck::Ok : AddressCheck::ComPort;
    return gpibAddress(text, locale) ? AddressCheck::Ok : AddressCheck::GpibAddress;
}

QString StoredAddress(const QString& typed, const QLocale& locale) {
    if (typed.contains(QLatin1String("COM")))
        return typed;
    const std::optional<int> address = gpibAddress(typed, locale);
    // A text that is no GPIB address comes back unchanged and unmarked, so acceptance has to come
    // from CheckAddress.
    return address ? QString::number(*address) : typed;
}

AddressMessage AddressProblemMessage(AddressCheck check, const QString& address) {
    if (check == AddressCheck::ComPort)
        return {QStringLiteral("COM Port Setting Problem"),
                QStringLiteral("The COM Port selection should be from COM1 to COM8\n\n") + address +
                    QStringLiteral(" is currently selected.\n\nPlease check the COM Port Setting.")};
    // Every value other than ComPort ends here, Ok included, so call this only after a refusal.
    return {QStringLiteral("GPIB Address Setting Problem"),
            QStringLiteral("The GPIB Address selection should be from 0 to 30\n\nAddress ") + address +
                QStringLiteral(" is currently selected.\n\nPlease check the GPIB Address Setting.")};
}

std::optional<int> SerialPortOfAddress(const QString& address) {
    const QString text = address.trimmed();
    if (text.size() != 4 || !text.startsWith(QLatin1String("COM")))
        return std::nullopt;
    const QChar digit = text.at(3);
    if (digit < QLatin1Char('1') || digit > QLatin1Char('8'))
        return std::nullopt;
    // The position in the digit string plus one is the port: for "COM3", '3' is at position 2,
    // giving 3.
    return QStringLiteral("12345678").indexOf(digit) + 1;
}

bool ServerLinkAvailable(const QString& resultsPath) {
    return !resultsPath.contains(QLatin1String("C:\\Runval\\Certificates")) &&
           !resultsPath.contains(QLatin1String("C:\\Runval98\\Certificates"));
}

QString ServerSetupFolder(const QString& resultsPath) {
    const qsizetype at = resultsPath.indexOf(QLatin1String("certificates"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    // The part kept ends with the path's own separator: "S:/Lab/Certificates/2024" gives
    // "S:/Lab/Programs". The first occurrence of the word counts.
    return resultsPath.left(at) + QStringLiteral("Programs");
}

} // namespace bramik
