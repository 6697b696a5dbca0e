/*
 * Turns the register of standards into list lines and works out which line, slot or uncertainty
 * lines a stored field stands for. read walks the local rows once and keeps one line per row with
 * its slot number; lineOf, fieldFor and customField then work on those lines without asking the
 * register. The free functions start from a slot instead: standardSlotOf gives it, and
 * GetUncertLines looks it up in the register and finds the uncertainty file through the standard's
 * description. Slots are compared as numbers, and 0 stands for no slot.
 */
#include "procedure-editor/editor/core/ReferenceStandards.h"

#include "common/helpers/SharedHelpers.h"
#include "common/schema/TestCodes.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <algorithm>
#include <QDir>

namespace stenrow {

namespace {

using common::traceability::SetupRegister;

// "07" and "7" both give 7. Text that gives no number from 1 to 999999999 gives 0, which callers
// must treat as no slot.
int slotNumber(const QString& instNo) {
    return common::text::ReadStoredNumber(instNo).truncated<int>({1, 999999999}).value_or(0);
}

// A null Location counts as local; otherwise only "L" does, blanks around it ignored and case
// respected.
bool heldLocally(const common::repositories::TraceabilityRecord& row) {
    return SetupRegister::isNullField(row, QStringLiteral("Location")) ||
           SetupRegister::field(row, QStringLiteral("Location")).trimmed() == u"L";
}

// The local row of a slot and the row holding its data (the shared register's for a
// standard kept there); nullopt when the register has no such slot.
std::optional<std::pair<common::repositories::TraceabilityRecord,
                        std::optional<common::repositories::TraceabilityRecord>>>
rowOfSlot(SetupRegister& reg, int slot) {
    // The first row with the number wins. Slot 0 would match a row whose INST_NO is unreadable, so
    // the caller rules it out first.
    for (const auto& row : reg.localRows()) {
        if (slotNumber(SetupRegister::field(row, QStringLiteral("INST_NO"))) != slot)
            continue;
        if (heldLocally(row))
            return std::pair{row, std::optional{row}};
        // The inner optional is empty when the shared register has no row for this INST_NO, which
        // is a different case from an unknown slot.
        return std::pair{row, reg.serverRow(SetupRegister::field(row, QStringLiteral("INST_NO")))};
    }
    return std::nullopt;
}

} // namespace

ReferenceStandards ReferenceStandards::read(SetupRegister& reg, const QString& emptyCaption) {
    ReferenceStandards out;
    for (const auto& row : reg.localRows()) {
        StandardLine line;
        line.instNo = SetupRegister::field(row, QStringLiteral("INST_NO"));
        line.slot = slotNumber(line.instNo);
        // The row holding the description: the shared register's for a standard kept there.
        std::optional<common::repositories::TraceabilityRecord> source =
            heldLocally(row) ? std::optional{row} : reg.serverRow(line.instNo);
        // A row missing from the shared register and a null description are shown alike, as the
        // caption in brackets, for example "09 : [Empty]" with no L or S mark.
        const bool empty = !source || SetupRegister::isNullField(*source, QStringLiteral("INST_DESCRIPTION"));
        line.text = line.instNo + QStringLiteral(" : ") +
                    (empty ? QLatin1Char('[') + emptyCaption + QLatin1Char(']')
                           : (heldLocally(row) ? QStringLiteral("L : ") : QStringLiteral("S : ")) +
                                 SetupRegister::field(*source, QStringLiteral("INST_DESCRIPTION")));
        // This reads the local row, not source, so a standard kept on the shared register
        // contributes its local description here. Null descriptions are skipped, so the position
        // in the list does not tell the slot.
        if ((line.slot == 2 || line.slot == 6) &&
            !SetupRegister::isNullField(row, QStringLiteral("INST_DESCRIPTION")))
            out.readback_ << SetupRegister::field(row, QStringLiteral("INST_DESCRIPTION")).trimmed();
        out.lines_.push_back(std::move(line));
    }
    return out;
}

std::optional<size_t> ReferenceStandards::lineOf(const QString& field) const {
    const int slot = slotNumber(field);
    // Without this check a field of "0" would match a line whose INST_NO gave no number, since
    // that line also has slot 0.
    if (slot <= 0)
        return std::nullopt;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].slot == slot)
            return i;
    return std::nullopt;
}

QString ReferenceStandards::fieldFor(size_t line) const {
    return line < lines_.size() && lines_[line].slot > 0 ? QString::number(lines_[line].slot) : QString();
}

// A field that names a line comes back in plain number form, "07" as "7". Otherwise the first
// line's slot is used, which is empty when there are no lines or the first has no number.
QString ReferenceStandards::customField(const QString& field) const {
    if (lineOf(field))
        return QString::number(slotNumber(field));
    return fieldFor(0);
}

// Passes "0", the stored mark for the default standard, so that the test type alone decides the
// slot.
int defaultStandardSlot(const QString& testType) {
    return common::schema::standardSlot(QStringLiteral("0"), testType);
}

// With the default chosen the field is ignored. Otherwise an empty or unreadable field gives 0,
// for which GetUncertLines returns nothing.
int standardSlotOf(bool defaultChosen, const QString& field, const QString& testType) {
    return defaultChosen ? defaultStandardSlot(testType) : slotNumber(field);
}

UncertaintyChoices GetUncertLines(SetupRegister& reg,
                                  common::repositories::UncertaintyRepository& uncertainties, int slot,
                                  const QString& chosenTemplate, const QString& chosenLine) {
    UncertaintyChoices out;
    if (slot <= 0)
        return out;
    const auto rows = rowOfSlot(reg, slot);
    if (!rows || !rows->second)
        return out;
    const auto& source = *rows->second;
    QString description = SetupRegister::field(source, QStringLiteral("INST_DESCRIPTION"));
    // Set before the file is looked for, so a standard without an uncertainty file still reports
    // its template, while templateAuto stays false.
    out.standardTemplate = SetupRegister::field(source, QStringLiteral("LabProc")).trimmed();
    // Changes description in place; the file check and the reading below must both use the changed
    // name.
    common::helpers::SafeFileName(description);
    if (description.trimmed().isEmpty() || !uncertainties.hasUncertaintyFile(description))
        return out;
    const auto lines = uncertainties.lines(description);
    if (!lines)
        return out;
    // The empty entry comes first, so the first description stands at index 1.
    out.lines << QString();
    for (const auto& line : *lines)
        if (line.DESCRIPTION)
            out.lines << line.DESCRIPTION->trimmed();
    out.templateAuto = chosenTemplate.trimmed().isEmpty() && !out.standardTemplate.isEmpty();
    // Counts the lines of the file, including one without a description that the loop left out.
    if (chosenLine.trimmed().isEmpty() && lines->size() == 1) {
        out.lineAuto = true;
        // value(1) gives an empty string instead of failing when the single line has no
        // description.
        out.lineAutoTip = out.lines.value(1);
    }
    return out;
}

QStringList LoadUncList(const QString& templatesFolder) {
    QStringList names;
    const QDir dir(templatesFolder);
    for (const QString& file : dir.entryList(QDir::Files)) {
        // The four characters cut off are the extension in whatever case it was found: "Lab1.MDB"
        // becomes "Lab1".
        if (file.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
            names << file.left(file.size() - 4);
    }
    // Names equal but for case are ordered by a case-sensitive comparison, so their order does not
    // depend on how the folder was listed.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    // Added after the sort so that the empty entry is put first without taking part in it.
    names.prepend(QString());
    return names;
}

} // namespace stenrow
