/*
 * Loads the standards' slots from the local setup database into memory, swaps in the server copy's
 * details for linked slots, and writes edits back to the side they came from. load fills slots_
 * and calls reloadDetail for each slot marked "S"; the other methods address a slot by its index
 * there. Each slot remembers in fromServer where its details were read, and save relies on that
 * instead of deciding again. The free functions at the end only build refusals and questions,
 * leaving the dialogs to the caller.
 */
#include "setup/core/TracRegister.h"

#include "common/schema/StandardSlots.h"
#include "common/text/NumberReading.h"
#include "setup/core/TracRules.h"

#include <algorithm>

namespace bramik {

using common::repositories::Connections;
using common::repositories::Error;
using common::repositories::Result;
using common::repositories::SetupRepository;
using common::repositories::Status;
using common::repositories::text;

TracRegister::TracRegister(Connections& connections, QString programsFolder, QString resultsPath)
    : connections_(connections), programsFolder_(std::move(programsFolder)),
      serverAvailable_(ServerLinkAvailable(resultsPath)), serverFolder_(ServerSetupFolder(resultsPath)) {
    // A results path without the word "certificates" yields no server folder, so the link is
    // turned off even when ServerLinkAvailable accepted the path.
    if (serverFolder_.isEmpty())
        serverAvailable_ = false;
}

SetupRepository TracRegister::local() {
    return SetupRepository(connections_, programsFolder_, common::db::Database::Mode::ReadWrite);
}

SetupRepository TracRegister::server() {
    return SetupRepository(connections_, serverFolder_, common::db::Database::Mode::ReadWrite);
}

Status TracRegister::load(bool* linkedWithoutServer) {
    slots_.clear();
    auto rows = local().traceabilitySlots();
    if (!rows)
        return rows.error();
    int count = 0;
    for (const TraceabilityRecord& row : rows.value()) {
        Slot slot;
        ++count;
        slot.key = text(row.INST_NO);
        // The slot's own number: a register with a gap (01-07, 10, 11) shows 10 and 11, as
        // the procedures and the standards check name them, not the row's place in the list.
        const std::optional<int> keyNumber =
            common::text::ReadStoredNumber(slot.key, common::text::AfterNumber::Nothing).wholeNumber<int>();
        // A key that doesn't read as a positive whole number falls back to the row's place in the
        // list, counted from 1.
        slot.number = keyNumber && *keyNumber > 0 ? *keyNumber : count;
        slot.location = text(row.Location).trimmed();
        slot.detail = row;
        // The slot goes into slots_ before its server details are read, because reloadDetail finds
        // it by index; count - 1 is that index.
        slots_.push_back(std::move(slot));
        if (slots_.back().location == QLatin1String("S")) {
            if (serverAvailable_) {
                if (Status read = reloadDetail(count - 1); !read)
                    return read;
            } else if (linkedWithoutServer) {
                *linkedWithoutServer = true;
            }
        }
    }
    return common::repositories::done();
}

// The source is chosen from the slot's current location, so a change of location takes effect on
// the next call. Detail and fromServer are set together only after a successful read; a failed one
// leaves both as they were.
Status TracRegister::reloadDetail(int index) {
    Slot& s = slot(index);
    const bool linked = s.location == QLatin1String("S") && serverAvailable_;
    auto row = linked ? server().traceability(s.key) : local().traceability(s.key);
    if (!row)
        return row.error();
    s.detail = row.value();
    s.fromServer = linked;
    return common::repositories::done();
}

QString TracRegister::listLine(int index) const {
    const Slot& s = slots_.at(static_cast<size_t>(index));
    const QString description = text(s.detail.INST_DESCRIPTION);
    // A slot without a description lists only its number and location, even if a serial number or
    // address is still stored.
    if (description.trimmed().isEmpty())
        return RegisterListLine(s.number, QString(), QString(), QString(), s.location);
    return RegisterListLine(s.number, description, text(s.detail.SERIAL_NO), text(s.detail.IEEE_RS232),
                            s.location);
}

Status TracRegister::save(int index) {
    Slot& s = slot(index);
    SetupRepository localRepo = local();
    // The location always goes to the local row, since load looks there to learn whether a slot is
    // linked. It is written before the details, so a failure further down leaves it stored.
    if (Status stored = localRepo.setTraceabilityLocation(s.key, s.location); !stored)
        return stored;
    TraceabilityRecord detail = s.detail;
    detail.INST_NO = s.key;
    // For a local slot the record written next is the same row, so it must carry the location just
    // set. A server record keeps the Location it was read with.
    if (!s.fromServer)
        detail.Location = s.location.isEmpty() ? std::nullopt : std::optional<QString>(s.location);
    if (Status stored = s.fromServer ? server().saveTraceability(detail) : localRepo.saveTraceability(detail);
        !stored)
        return stored;
    if (auto roles = localRepo.ensureRoleRows(); !roles)
        return roles.error();
    return common::repositories::done();
}

Result<int> TracRegister::add() {
    // After the highest slot, so that a register with a gap never reuses a key.
    int number = static_cast<int>(slots_.size()) + 1;
    // With slots 1 to 7, 10 and 11 the count suggests 10, and the loop raises it to 12.
    for (const Slot& s : slots_)
        number = std::max(number, s.number + 1);
    const QString key = common::schema::TraceabilitySlotKey(number);
    if (auto added = local().addTraceability(key, QStringLiteral("L")); !added)
        return added.error();
    if (serverAvailable_) {
        // The server copy keeps in step when it is there; a missing copy leaves the local
        // slot, which stays "L".
        auto onServer = server().addTraceability(key, std::nullopt);
        // Any other server error ends the call with slots_ unchanged, so a repeated add works out
        // the same key again.
        if (!onServer && !onServer.error().fileMissing())
            return onServer.error();
    }
    Slot slot;
    slot.number = number;
    slot.key = key;
    slot.location = QStringLiteral("L");
    // The row is read back so that detail holds what the database stored. fromServer stays false,
    // matching location "L", so save writes the new slot locally.
    auto row = local().traceability(key);
    if (!row)
        return row.error();
    slot.detail = row.value();
    slots_.push_back(std::move(slot));
    return static_cast<int>(slots_.size()) - 1;
}

std::optional<CommandRefusal> ClearRefused(int slot) {
    if (slot >= 1 && slot <= 5)
        return CommandRefusal{QStringLiteral("Clear error"),
                              QStringLiteral("Cannot Clear - Items 1 to 5 Are Fixed"), true};
    return std::nullopt;
}

std::optional<CommandRefusal> CopyRefused(int slot) {
    // The message names 10 in its own words, as does the one in PasteRefused, so both texts must
    // follow a change of kFixedSlots.
    if (slot >= 1 && slot <= common::schema::kFixedSlots)
        return CommandRefusal{QStringLiteral("Copy a Traceable Instrument"),
                              QStringLiteral("Instruments 1 to 10 cannot be copied."), false};
    return std::nullopt;
}

std::optional<CommandRefusal> PasteRefused(int slot, const InstrumentCopyBuffer& buffer) {
    const QString title = QStringLiteral("Paste a Traceable Instrument");
    // The empty buffer is tested first, so it is reported even on a fixed slot. The description
    // alone decides: a buffer with only a serial number counts as empty.
    if (buffer.description.isEmpty())
        return CommandRefusal{title, QStringLiteral("There is nothing to paste (copy buffer empty)"), false};
    if (slot >= 1 && slot <= common::schema::kFixedSlots)
        return CommandRefusal{title, QStringLiteral("Instruments 1 to 10 cannot be pasted over."), false};
    return std::nullopt;
}

QString ClearQuestion(const QString& description) {
    return QStringLiteral("Clear all data for - ") +
           (description.isEmpty() ? QStringLiteral("?????") : description) +
           QStringLiteral("\nAre you sure?");
}

// Lists the texts about to be lost, so the caller passes the slot's present contents and not the
// copy buffer.
QString PasteQuestion(const InstrumentCopyBuffer& c) {
    return QStringLiteral("Overwrite the following traceable instrument : \n\n") +
           QStringLiteral("Description     : ") + c.description + QLatin1Char('\n') +
           QStringLiteral("Serial Number : ") + c.serial + QLatin1Char('\n') +
           QStringLiteral("Cert. Number  : ") + c.certificate + QLatin1Char('\n') +
           QStringLiteral("Cal. Date        : ") + c.date + QLatin1Char('\n') +
           QStringLiteral("Cal. Period      : ") + c.interval + QLatin1Char('\n') +
           QStringLiteral("GPIB/Com.     : ") + c.address + QLatin1Char('\n') +
           QStringLiteral("Value              : ") + c.value + QStringLiteral("\n\nAre you sure?");
}

} // namespace bramik
