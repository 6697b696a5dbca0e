#pragma once
// The uncertainty-statement selection of a procedure, in its two stored forms:
//  - `Uncert_State` (current): ten groups of four characters, each the line number of a
//    statement written with leading zeros ("0012"), "----" for an empty slot;
//  - `CUSTOM_UNCERT` (older): one character per slot: a digit is that line, the letters
//    A to H are lines 10 to 17, U is line 18, I to T are lines 19 to 30, "-" is none.
// Every reader of either form decodes it here, so that a procedure selects the same lines
// in the run program, the editor, the printed summary and the certificate.

#include <array>
#include <optional>
#include <QChar>
#include <QString>
#include <QVariant>

namespace common::schema {

inline constexpr int kStatementSlots = 10;
// The line numbers of the ten slots as text without leading zeros ("12"); "" for none.
using StatementLines = std::array<QString, kStatementSlots>;

// The line number of one `CUSTOM_UNCERT` character: "0".."9" for a digit, "10".."30" for a
// letter A..H, U, I..T (capital or small); "" for "-", a blank or any other character.
QString customUncertLine(QChar code);
// The `CUSTOM_UNCERT` character of a line number 0..30; nullopt for any other number.
std::optional<QChar> customUncertCode(int line);

// Decodes a `CUSTOM_UNCERT` text (any length; slots past its end are empty).
StatementLines decodeCustomUncert(const QString& code);
// Decodes an `Uncert_State` text: slot i is characters 4i+1..4i+4; "----", blanks, a
// group past the end or a group that is not a number give "".
StatementLines decodeUncertState(const QString& state);
// Decodes the selection code a run takes from a procedure: exactly 40 characters is the
// `Uncert_State` form, any other length the `CUSTOM_UNCERT` form.
StatementLines decodeSelectionCode(const QString& code);

// The `Uncert_State` form (40 characters) of a `CUSTOM_UNCERT` text: "----" for an empty
// slot, else the line number with leading zeros. An empty text gives forty "-".
QString uncertStateFromCustomUncert(const QString& code);
// The `Uncert_State` form of ten line numbers (as decoded above).
QString encodeUncertState(const StatementLines& lines);

// The selection a procedure header stands for: `Uncert_State` when it is neither Null nor
// blank, otherwise `CUSTOM_UNCERT` when it is not Null; nullopt when neither applies.
std::optional<StatementLines> procedureStatementLines(const QVariant& uncertState,
                                                      const QVariant& customUncert);

} // namespace common::schema
