/*
 * Carries the entry data of one run into the single record that the next run starts from, under a
 * file lock and merging with what the record already holds.
 */
#include "common/settings/LastCalData.h"

#include "common/files/FileLayer.h"
#include "common/files/RecordFields.h"

#include <algorithm>
#include <iterator>

namespace common::settings {

bool updateLastCalData(const QString& resultsPath,
                       const std::vector<std::pair<LastCalField, QString>>& values, QString* error) {
    const QString path = files::resolveForWrite(resultsPath, LastCalDataFile);
    // Taken before the record is read and held until the function returns, so that no other holder
    // of the lock can write between the read and the write.
    const auto lock = files::FileLock::acquire(path, error);
    if (!lock)
        return false;
    files::RecordFile file(path, LastCalLayout::RecordLength);
    // A customer's own address goes with its name: a line it lacks is not another customer's.
    const bool newCustomer = std::any_of(values.begin(), values.end(), [](const auto& v) {
        return v.first.first == LastCalLayout::CustomerName.first && !v.second.isEmpty();
    });
    const auto isAddress = [](const LastCalField& field) {
        return std::any_of(std::begin(LastCalLayout::Address), std::end(LastCalLayout::Address),
                           [&field](const LastCalField& a) { return a.first == field.first; });
    };
    files::RecordFields record(file);
    for (const auto& [field, value] : values) {
        // With a customer name given, an empty second address line blanks characters 136-215;
        // without a name it leaves them alone.
        if (!value.isEmpty() || (newCustomer && isAddress(field)))
            record.set(field.first, field.width, value);
    }
    return record.write(file, 1, error);
}

} // namespace common::settings
