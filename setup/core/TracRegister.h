#pragma once
// The register of standards as the register editor edits it: the slots of the local setup
// database in slot order, each with its detail row (the server copy's row of the same key
// when the slot is linked to the server and the link is available, else the local row), and
// the edit commands (add, clear, copy, paste). Every write goes through SetupRepository with
// bound keys; a save also completes the seven role rows the run program reads.

#include "common/repositories/Records.h"
#include "common/repositories/Result.h"
#include "common/repositories/SetupRepository.h"
#include "setup/core/RegisterCopy.h"

#include <optional>
#include <QString>
#include <vector>

namespace bramik {

using common::repositories::TraceabilityRecord;

class TracRegister {
public:
    struct Slot {
        int number = 0;            // the slot's number (its key's), 1, 2, ... 10, 11
        QString key;               // INST_NO as stored
        QString location;          // the local row's Location ("" reads as "L")
        TraceabilityRecord detail; // the fields shown and edited
        bool fromServer = false;   // detail is the server copy's row
    };

    TracRegister(common::repositories::Connections& connections, QString programsFolder, QString resultsPath);

    bool serverAvailable() const { return serverAvailable_; }
    const QString& serverFolder() const { return serverFolder_; }

    // Reads every slot. `linkedWithoutServer` is set when a slot says "S" but the server link
    // is not available (the local details are shown).
    common::repositories::Status load(bool* linkedWithoutServer = nullptr);
    const std::vector<Slot>& entries() const { return slots_; }
    Slot& slot(int index) { return slots_.at(static_cast<size_t>(index)); }
    QString listLine(int index) const;

    // Writes the slot's Location into its local row and its details into the detail row,
    // then completes the role rows of the local register.
    common::repositories::Status save(int index);

    // Reads the slot's detail row again from the source its location names now.
    common::repositories::Status reloadDetail(int index);

    // Adds the next slot: a row of its key in the local register (Location "L") and in the
    // server copy when there is one, each only when the key is not there yet. The new slot's
    // index.
    common::repositories::Result<int> add();

private:
    common::repositories::SetupRepository local();
    common::repositories::SetupRepository server();

    common::repositories::Connections& connections_;
    QString programsFolder_;
    bool serverAvailable_ = false;
    QString serverFolder_;
    std::vector<Slot> slots_;
};

// Whether an edit command may act on a slot, and the box when it may not.
struct CommandRefusal {
    QString title;
    QString text;
    bool stop = false; // a stop icon (else information)
};
std::optional<CommandRefusal> ClearRefused(int slot);
std::optional<CommandRefusal> CopyRefused(int slot);
std::optional<CommandRefusal> PasteRefused(int slot, const InstrumentCopyBuffer& buffer);
// The question before Clear, and before Paste over a slot holding an instrument.
QString ClearQuestion(const QString& description);
QString PasteQuestion(const InstrumentCopyBuffer& current);

} // namespace bramik
