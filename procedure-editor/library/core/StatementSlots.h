#pragma once
// The stored slots of a procedure's header that the statements panel edits:
//  - Uncert_State: ten slots of four characters, a statement's line number with leading
//    zeros or "----" (common/schema/UncertaintySelection.h decodes both stored forms);
//  - IEEE_TRACE: ten slots of three digits, a standard's INST_NO or "000"; slot 8 is the
//    unit under test ("UUT"), slot 9 reserved;
//  - SPARE(4): the two serial-line instruments, two slots of three digits;
//  - 5051TERM: one letter per output type of the 5051, "M" main or "A" auxiliary terminals.
// Each writer changes its slot alone and leaves the other characters as stored.

#include "common/traceability/SetupRegister.h"

#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace stenrow {

inline constexpr int kStandardSlots = 8; // the standard boxes the user chooses in
inline constexpr int kUutSlot = 8;
inline constexpr int kTerminalRows = 8;

// ---- statements ----

// Uncert_State with slot `slot` (0..9) set to the line `lineNo` (nullopt: "----"). A
// shorter text is first filled with "----" up to the slot.
QString withStatementSlot(const QString& uncertState, int slot, std::optional<int> lineNo);
// The line a slot of Uncert_State names: nullopt for "----" or a group that is no number;
// a slot past the end of a shorter text counts as line 0.
std::optional<int> statementSlotLine(const QString& uncertState, int slot);

// The entries of a statement box: "** Not Selected **" first, then one per line in table
// order, (LINE_NO + 1) + " : " + title, "[No Description]" for a title that is null or blank.
struct StatementEntry {
    int lineNo = -1; // -1: not selected
    QString text;
};
std::vector<StatementEntry> statementEntries(const std::vector<int>& lineNumbers, const QStringList& titles,
                                             const QString& notSelected);

// ---- standards ----

// IEEE_TRACE with slot `slot` (0..9) set to the standard `instNo` (0: "000"). An empty or
// shorter text is first filled with "0" to its 30 characters.
QString withStandardSlot(const QString& ieeeTrace, int slot, int instNo);
// The same with the unit-under-test slot ticked ("UUT") or cleared ("000").
QString withUutSlot(const QString& ieeeTrace, bool enabled);
bool uutEnabled(const QString& ieeeTrace);
// The standard number in slot `slot` (0 for "000", a blank or a group that is no number).
int standardSlotNumber(const QString& ieeeTrace, int slot);
// SPARE(4) with serial slot `slot` (0 or 1) set to `instNo`; an empty text becomes six "0".
QString withSerialSlot(const QString& spare4, int slot, int instNo);
int serialSlotNumber(const QString& spare4, int slot);

// The entries of a standard box: "** Not Selected **" first, then one per row of the
// local register in slot order, trimmed INST_NO + " : " + "L : " / "S : " + description
// (the shared copy's for a row kept there), or INST_NO + " : [Empty]". An entry carries the
// number it is stored as; 0 for an INST_NO that no three-digit slot can hold.
struct StandardEntry {
    int instNo = 0; // 0: not selected, or not storable
    QString text;
    bool fiveZeroFiveOne = false; // the local row is the "5051 Calibration System"
};
std::vector<StandardEntry> standardEntries(common::traceability::SetupRegister& reg,
                                           const QString& notSelected, const QString& emptyText);
// The entry showing a stored standard number: its index, 0 for "000"; nullopt when no
// entry has that number (the box is shown empty, the slot kept).
std::optional<int> entryOfStandard(const std::vector<StandardEntry>& entries, int instNo);

// ---- 5051 terminals ----

// 5051TERM with row `row` (0..7) set to main or auxiliary; an empty text is first
// "MMMMMMMM".
QString withTerminal(const QString& term, int row, bool aux);
bool terminalAux(const QString& term, int row);

// ---- hand-over to the test editor ----

// The label of a chosen standard box: its first 27 characters, ">" added when longer;
// empty for the not-selected entry.
QString slotLabel(const QString& entryText, bool notSelected);

} // namespace stenrow
