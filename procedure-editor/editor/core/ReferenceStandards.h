#pragma once
// The Instruments tab's lists: the laboratory's register of standards as the reference-
// instrument list shows it, the uncertainty lines of the chosen standard and the
// uncertainty templates. A test names its standard in TOLERANCE(-VALUE) by the number of its
// INST_NO (the register's slot, "0" or empty for the default standard of the test type), so
// that a register with gaps (slot 07 followed by 10) still names the right standard.

#include "common/lang/LanguageTable.h"
#include "common/repositories/UncertaintyRepository.h"
#include "common/traceability/SetupRegister.h"

#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace stenrow {

struct StandardLine {
    QString instNo; // as stored ("07")
    int slot = 0;   // its number
    QString text;   // "07 : L : Multifunction calibrator", "08 : S : ...", "09 : [Empty]"
};

class ReferenceStandards {
public:
    // Every local register row in slot order; a row held on the shared register ("S", or any
    // location but "L") takes its description from there. `emptyCaption`: the text for a
    // slot without a description ("Empty" in English).
    static ReferenceStandards read(common::traceability::SetupRegister& reg,
                                   const QString& emptyCaption = QStringLiteral("Empty"));

    const std::vector<StandardLine>& lines() const { return lines_; }
    // The readback instruments: the local descriptions of slots 2 and 6, trimmed, in slot order.
    const QStringList& readbackInstruments() const { return readback_; }

    // The line the stored TOLERANCE(-VALUE) names: the line whose slot is the field's number;
    // nullopt for the default standard ("0", empty) or a slot the register lacks.
    std::optional<size_t> lineOf(const QString& field) const;
    // What TOLERANCE(-VALUE) stores for a line: its slot number ("10"); empty for no line.
    QString fieldFor(size_t line) const;
    // Custom chosen: the field stays when it names a line, else becomes the first line's.
    QString customField(const QString& field) const;

private:
    std::vector<StandardLine> lines_;
    QStringList readback_;
};

// The default standard's slot of a test type (0 for none), and the slot a test uses.
int defaultStandardSlot(const QString& testType);
int standardSlotOf(bool defaultChosen, const QString& field, const QString& testType);

struct UncertaintyChoices {
    QStringList lines;         // an empty entry, then each line's description; empty when none
    QString standardTemplate;  // the standard's own template (LabProc), trimmed
    bool templateAuto = false; // no template chosen and the standard names one: show "AUTO"
    bool lineAuto = false;     // no line chosen and the file has exactly one line: show "AUTO"
    QString lineAutoTip;       // that single line
};

// The uncertainty lines of the standard in `slot` (its file named by its description made
// safe as a file name), and whether the "AUTO" marks show. A missing register row, file or
// description gives empty lists and no marks.
UncertaintyChoices GetUncertLines(common::traceability::SetupRegister& reg,
                                  common::repositories::UncertaintyRepository& uncertainties, int slot,
                                  const QString& chosenTemplate, const QString& chosenLine);

// The uncertainty templates: an empty entry, then the names of the ".mdb" files of the
// templates folder (found without regard to case), without the extension, sorted without
// regard to case. Only the empty entry when the folder is missing.
QStringList LoadUncList(const QString& templatesFolder);

} // namespace stenrow
