#pragma once
// The customer part of the entry screen: the name list (the last run's customer, a blank,
// then the customer list's names in alphabetical order after a separator), the choice of a
// name, which fills its address, and Add Contact.

#include "calibration-run/run-flow/start/CustomerList.h"
#include "calibration-run/run-flow/start/LastRunRecord.h"

#include <array>
#include <QString>
#include <QStringList>

namespace common {
class DialogService;
} // namespace common

namespace runval {

class EntryCustomers {
public:
    explicit EntryCustomers(const QString& resultsPath);

    // The name list; false with `error` when the customer list could not be read (the list
    // then holds the last run's customer only).
    bool load(const QString& resultsPath, const LastRunRecord& lastRun, QString* error);
    // Item `index` of the list: the first three items take the last run's customer and
    // address when the name matches it (else they empty both), a listed name its address.
    void choose(int index, const LastRunRecord& lastRun, QString& name,
                std::array<QString, 4>& address) const;
    // Stores the name and address in the customer list (CustomerList::store); an added name
    // joins the list. Notes what was done.
    void addContact(const QString& name, const std::array<QString, 4>& address,
                    common::DialogService& dialogs);
    CustomerList& list() { return list_; }

    QStringList items;
    // What the last Add Contact did, for the line beside the button; empty when it stored
    // nothing.
    QString contactNote;

private:
    CustomerList list_;
};

} // namespace runval
