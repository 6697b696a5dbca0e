#pragma once
// The field rules of the register of standards (TRACEABILITY) as the register editor applies
// them: the list line of a slot, the stored forms of the date and interval, the address
// check, and where the server copy of the register lives.

#include <optional>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace bramik {

// One line of the register list: slot (4), description (40), 3 blanks, serial (20),
// 3 blanks, address (4), 6 blanks, location letter ("L" when blank). Each column is cut or
// blank-padded to its width.
QString RegisterListLine(int slot, const QString& description, const QString& serial, const QString& address,
                         const QString& location);
// The description shown in a list line (columns 5 to 44, trimmed).
QString RegisterLineDescription(const QString& line);

// The calibration date box takes and shows a date in the locale's short form (ShortDate: its
// order of day, month and year, the year in four digits) and the register stores it "dd/MM/yy",
// the form every program reads from CAL_DATE (ReadStoredDate). StoredCalDate: the stored form
// of a typed date, "" for a blank box; nullopt for a text that is no date in the locale's form,
// or a date whose two-digit year would read back in another century (before 1930, after 2029).
std::optional<QString> StoredCalDate(const QString& typed, const QLocale& locale = QLocale());
// The date box's text for a stored date: the locale's short form when it reads as a date, else
// unchanged (an older register's text that is no date stays as it was typed).
QString ShownCalDate(const QString& stored, const QLocale& locale = QLocale());
struct CalDateMessage {
    QString title;
    QString text;
};
// The box of a date the box cannot read (`typed` as typed): the form it wants, with an example.
CalDateMessage CalDateProblemMessage(const QString& typed, const QLocale& locale = QLocale());
// The interval typed in `locale` as stored: blank, or a whole number of weeks from 0 to 999 (the
// field holds 3 characters) read whole, in its one form ("52"); nullopt for any other text
// ("5,2", "1'0", "abc", "1040"), which the programs could only read in part.
std::optional<QString> StoredCalPeriod(const QString& typed, const QLocale& locale = QLocale());
struct CalPeriodMessage {
    QString title;
    QString text;
};
// The box of an interval the register cannot store (`typed` as typed).
CalPeriodMessage CalPeriodProblemMessage(const QString& typed);

// The intervals and addresses the lists offer.
QStringList CalPeriodChoices();
QStringList AddressChoices();

// The check of the address box, typed in `locale`. Accepted: "" (blank), "COM1" to "COM8" (the
// field holds 4 characters) and the GPIB addresses "0" to "30" as whole numbers read whole.
enum class AddressCheck { Ok, ComPort, GpibAddress };
AddressCheck CheckAddress(const QString& address, const QLocale& locale = QLocale());
// The address typed as stored: a GPIB address the check accepts in its one form ("22" for a
// full-width "２２"), any other text as typed.
QString StoredAddress(const QString& typed, const QLocale& locale = QLocale());
struct AddressMessage {
    QString title;
    QString text;
};
// The box of a refused address (`address` as typed).
AddressMessage AddressProblemMessage(AddressCheck check, const QString& address);

// The serial port named by an address: n for "COMn" with n from 1 to 8, else nullopt (a GPIB
// address names no serial port).
std::optional<int> SerialPortOfAddress(const QString& address);

// True unless the certificates folder is one of the two local folders that mean "no server".
bool ServerLinkAvailable(const QString& resultsPath);
// The folder of the server copy of the setup database: the part of the certificates path
// before the word "certificates" (any case) followed by "Programs". Empty when the path
// has no such word.
QString ServerSetupFolder(const QString& resultsPath);

} // namespace bramik
