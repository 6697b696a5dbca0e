#pragma once
// The laboratory's customer list CustAdd.txt in the certificates folder: one record per
// line, nine double-quoted fields separated by commas, CR LF after each record.
// Fields: 0 unused, 1 contact, 2 customer name, 3..6 address lines, 7 telephone, 8 fax.

#include <array>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace common {
class DialogService;
}

namespace runval {

struct CustomerRecord {
    std::array<QString, 9> fields;
    const QString& name() const { return fields[2]; }
};

inline const QString kCustomerFile = QStringLiteral("CustAdd.txt");
inline const QString kCustomerSeparator = QString(80, QLatin1Char('-'));

class CustomerList {
public:
    explicit CustomerList(QString resultsPath);

    // Creates the file empty when missing and reads it. False with `error` when it cannot be
    // read; the records read before the error stay.
    bool load(QString* error = nullptr);
    const std::vector<CustomerRecord>& records() const { return records_; }
    int CustomerCount() const { return static_cast<int>(records_.size()); }
    // The first record whose name equals `name` exactly (the choice in the list).
    std::optional<CustomerRecord> firstNamed(const QString& name) const;

    enum class StoreResult { Added, Updated, Declined, Failed };
    // Add Contact: a new record, or (after the question) the last record of that exact name
    // updated. Under the list's file lock the file is re-read, this one change applied and
    // the file rewritten whole and atomically, so that a customer another program added in
    // the meantime stays; the records then hold the file as written. A failure shows the
    // error box and leaves the file as it was.
    StoreResult store(const QString& name, const std::array<QString, 4>& address,
                      common::DialogService& dialogs);

    QString path() const;
    // One record as a line of the file (without CR LF). A double quote inside a field has no
    // escape in the format: it is stored as a single quote.
    static QString formatRecord(const CustomerRecord& record);
    // Splits a line at the commas outside quotes and removes the quotes.
    static CustomerRecord parseRecord(const QString& line);

private:
    bool rewrite(QString* error) const;
    int lastNamed(const QString& name) const; // index of the last record of that name, or -1
    // Locks, re-reads, adds (or updates the last record of that name) and rewrites.
    bool applyLocked(const QString& name, const std::array<QString, 4>& address, bool update, QString* error);

    QString resultsPath_;
    std::vector<CustomerRecord> records_;
};

} // namespace runval
