#pragma once
// The slots of the register of reference standards (TRACEABILITY): their keys, the fixed
// roles of slots 1 to 10 and the list of models each fixed slot offers. The leading
// characters of a chosen entry (the model number) are what the run program recognises a
// standard by (the model codes of StandardModels.h), so the entries are exact texts. The
// setup utility's register editor offers these lists; the run program's role tables read
// the same ones.

#include "common/schema/StandardModels.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace common::schema {

// Rows the run program reads at start: one per role, slots 1 to 7.
inline constexpr int kTraceabilityRoleRows = 7;
// Slots with a fixed role and a fixed model list; user slots follow.
inline constexpr int kFixedSlots = 10;

// "** NONE **": the slot holds no standard; "DEMO MODE": a standard without hardware.
inline const QString kNoStandard = QStringLiteral("** NONE **");
inline const QString kDemoMode = QStringLiteral("DEMO MODE");

// The key of slot n: two digits below 10 ("01" to "09"), the number itself from 10 on.
QString TraceabilitySlotKey(int slot);

// "== " + vendor + " " followed by 40 "=": a heading of a model list, not a choosable value.
QString VendorHeading(const QString& vendor);
// True for a heading or a blank separator: the entries of a list that are not models.
bool IsSlotListSeparator(const QString& entry);

// The model list of slot n (1 and above), in display order: headings, blank separators and
// models. Slots 8 to 10 and every user slot offer "** NONE **" alone.
QStringList StandardSlotList(int slot);

// The role captions of the slots as the register states them ("[1] = Multifunction
// Calibrator", ..., "[11+] = User").
QStringList StandardSlotRoles();

// Descriptions without an uncertainty file: "** NONE **" and "DEMO MODE".
bool HasNoUncertaintyFile(const QString& description);

// The calibrator that gives out its identity over RS232 in slot n (1, 3 and 4), named by
// its own fixed text; "" for every other slot.
QString DownloadCalibratorName(int slot);

} // namespace common::schema
