#pragma once
// The record that the run exchanges with the laboratory's external programs: record 1 of
// ExtCtrl.dat in the programs folder, 245 bytes. Texts are left-aligned, blank-padded and
// cut at their width, in Windows-1252 where that code page holds the text, else in UTF-8 cut
// to whole characters (common/text/StoredText.h); integers are 16-bit little-endian two's
// complement.
//
//   offset width  before the program runs           after it ends
//        0   20   function code
//       20   20   blanks
//       40   20   nominal text
//       60   20   instrument range
//       80   20   accuracy (+) text
//      100   20   adjustment: blanks; control: kept
//      120   20   uncertainty text
//      140   20   reading text given               reading text of the program
//      160    2   per cent of spec (rounded halves to even, held to -999..999)
//      162    2   "B" As Found, "A" otherwise
//      164   20   blanks                           answer of the program
//      184    2   test number
//      186   20   procedure name
//      206    2   0                                repeat flag (non-zero: repeat)
//      208    2   0                                test to go to (0 or less: none)
//      210    5   address of the unit (none: blanks for control, kept for adjustment)
//      215   15   serial number of the unit
//      230   15   blanks

#include <optional>
#include <QByteArray>
#include <QString>

namespace runval {

enum class ExternalProgramKind { Control, Adjustment };

struct ExtControlRequest {
    QString functionCode;
    QString nominalText;
    QString instRange;
    QString plusLimitText;
    QString uncertaintyText;
    QString readingText;
    double perSpec = 0;
    bool asFound = false; // TestSection 1
    int testNumber = 0;
    QString procName;
    QString uutAddress; // trimmed; empty when the unit has none
    QString serialNumber;
};

struct ExtControlAnswer {
    QString reading; // the 20 characters at offset 140, as read
    QString answer;  // offset 164, trimmed
    bool repeat = false;
    int jumpTest = 0;
};

namespace extctrl {

inline constexpr int RecordLength = 245;
inline const QString FileName = QStringLiteral("ExtCtrl.dat");

// The per-cent-of-spec value as stored: rounded halves to even, held to -999..999 (a value
// that is no number stores 0).
qint16 storedPerSpec(double perSpec);

// The record to write: `previous` (the record of the last exchange, blanks when none)
// with the fields of the request filled in as `kind` fills them.
QByteArray fill(const QByteArray& previous, const ExtControlRequest& request, ExternalProgramKind kind);
// What the program left in the record (exactly RecordLength bytes).
ExtControlAnswer answer(const QByteArray& record);

// Writes the record as record 1 of the file (created when missing; later records kept),
// atomically. False with `error` saying why.
bool write(const QString& path, const QByteArray& record, QString* error);
// Reads record 1 whole; nullopt with `error` saying why when the file is missing,
// unreadable or shorter than one record.
std::optional<QByteArray> read(const QString& path, QString* error);

} // namespace extctrl

} // namespace runval
