/*
 * Builds the list from which a customer is picked and turns the picked position into a name and an
 * address. The first three places are set aside for the last run's customer, a blank and a
 * separator, and the stored names follow from index 3. choose() depends on these positions, so
 * load() and addContact() both have to keep them.
 */
#include "calibration-run/run-flow/start/EntryCustomers.h"

#include <algorithm>

namespace runval {

namespace LastCalLayout = common::settings::LastCalLayout;

EntryCustomers::EntryCustomers(const QString& resultsPath) : list_(resultsPath) {}

bool EntryCustomers::load(const QString& resultsPath, const LastRunRecord& lastRun, QString* error) {
    items = {lastRun.value(LastCalLayout::CustomerName), QString()};
    list_ = CustomerList(resultsPath);
    const bool loaded = list_.load(error);
    // With stored customers the list starts with the last customer, the separator and the blank;
    // without them it has just two items.
    if (!list_.records().empty())
        items.insert(1, kCustomerSeparator);
    QStringList names;
    for (const auto& r : list_.records())
        names << r.name();
    // Case is ignored in the sorting, and names that differ only in case keep the order of the
    // file.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    items << names;
    return loaded;
}

void EntryCustomers::choose(int index, const LastRunRecord& lastRun, QString& name,
                            std::array<QString, 4>& address) const {
    // An index outside the list, such as -1 for no choice, leaves name and address as they are.
    if (index < 0 || index >= items.size())
        return;
    const QString chosen = items[index];
    if (index <= 2) {
        const QString lastName = lastRun.value(LastCalLayout::CustomerName).trimmed();
        // The test for an empty text keeps the blank item from matching a last run without a
        // customer, so the blank and the separator clear the boxes.
        if (!chosen.isEmpty() && chosen == lastName) {
            name = chosen;
            for (size_t k = 0; k < 4; ++k)
                address[k] = lastRun.value(LastCalLayout::Address[k]).trimmed();
        } else {
            name.clear();
            for (auto& a : address)
                a.clear();
        }
        return;
    }
    // If the name has no record, the address stays as it was and only the name changes.
    if (const auto record = list_.firstNamed(chosen))
        for (size_t k = 0; k < 4; ++k)
            address[k] = record->fields[3 + k].trimmed();
    // Cut to 40 characters only after the lookup, which needs the whole name.
    name = chosen.left(40);
}

void EntryCustomers::addContact(const QString& name, const std::array<QString, 4>& address,
                                common::DialogService& dialogs) {
    const auto result = list_.store(name, address, dialogs);
    contactNote.clear();
    if (result == CustomerList::StoreResult::Added) {
        // Fewer than three items means that no customer was stored at loading. The separator fills
        // the third place so that the new name lands at index 3, where choose() looks names up in
        // the list.
        if (items.size() < 3)
            items << kCustomerSeparator;
        items << name;
        contactNote = QStringLiteral("Added to the customer list.");
    } else if (result == CustomerList::StoreResult::Updated) {
        contactNote = QStringLiteral("Updated in the customer list.");
    }
}

} // namespace runval
