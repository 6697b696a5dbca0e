/*
 * Holds customer records in memory and keeps them in step with a text file of quoted,
 * comma-separated lines. load() reads the file and turns its lines into records through
 * parseRecord(); rewrite() goes the other way through formatRecord() and replaces the whole file.
 * store() looks in the records already in memory to see whether a name is new, asks before it
 * changes an existing one, and hands the change to applyLocked(), which loads the file again
 * before writing. load() therefore has to come before store(), or a name that is already in the
 * file is taken for a new one.
 */
#include "calibration-run/run-flow/start/CustomerList.h"

#include "common/files/FileLayer.h"
#include "common/services/DialogService.h"
#include "common/text/ControlChars.h"
#include "common/text/StoredText.h"

#include <QFile>

namespace runval {

namespace {
using common::CR;
}

CustomerList::CustomerList(QString resultsPath) : resultsPath_(std::move(resultsPath)) {}

QString CustomerList::path() const {
    return common::files::resolveForWrite(resultsPath_, kCustomerFile);
}

// Quotes and line breaks are what parseRecord() and load() split on, so neither may reach the file
// inside a field. A comma needs no such care because it stands between the quotes: the field 5"
// pipe, Leeds is written as "5' pipe, Leeds" and reads back as one field.
QString CustomerList::formatRecord(const CustomerRecord& record) {
    QStringList parts;
    for (const QString& f : record.fields) {
        QString v = f;
        v.replace(QLatin1Char('"'), QLatin1Char('\''));
        v.remove(QLatin1Char('\r'));
        v.remove(QLatin1Char('\n'));
        parts << QLatin1Char('"') + v + QLatin1Char('"');
    }
    return parts.join(QLatin1Char(','));
}

// Goes through the line once: quoted tells whether a comma is text or a separator, sawQuote
// whether the field has had a quote at all. The line ' "A, B" , C' gives the fields 'A, B' and
// 'C': the blanks around the first pair of quotes are dropped, and the unquoted second field is
// trimmed.
CustomerRecord CustomerList::parseRecord(const QString& line) {
    CustomerRecord record;
    size_t field = 0;
    QString current;
    bool quoted = false;
    bool sawQuote = false;
    const auto finish = [&] {
        // Fields after the ninth are counted but not kept, and a line with fewer leaves the
        // remaining fields empty, so a line of any length gives a usable record.
        if (field < record.fields.size())
            record.fields[field] = sawQuote ? current : current.trimmed();
        ++field;
        current.clear();
        sawQuote = false;
    };
    for (QChar c : line) {
        if (c == QLatin1Char('"')) {
            if (!sawQuote)
                current.clear(); // blanks before the opening quote
            // A quote just toggles the state, so two in a row close and reopen the same field:
            // "a""b" reads as ab.
            quoted = !quoted;
            sawQuote = true;
        } else if (c == QLatin1Char(',') && !quoted) {
            finish();
        } else if (quoted || !sawQuote) {
            current += c;
        }
    }
    // No comma follows the last field, so it has to be closed here.
    finish();
    return record;
}

bool CustomerList::load(QString* error) {
    // The old records go first, and new ones are added only after the whole file has been read, so
    // a false result leaves the list empty.
    records_.clear();
    if (resultsPath_.trimmed().isEmpty()) {
        // Never a file in whatever folder happens to be current.
        if (error)
            *error = QStringLiteral("The certificates folder is not set.");
        return false;
    }
    const QString file = path();
    // A missing list is created empty, but only where none exists at that instant: another
    // program may have written its first customer since the check, and an empty file put in
    // its place would lose it.
    if (!common::files::exists(resultsPath_, kCustomerFile)) {
        // NewOnly makes the opening fail when the file has appeared in the meantime. That is why a
        // failed opening counts as an error only if the file is still missing at the second look.
        QFile created(file);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
            !common::files::exists(resultsPath_, kCustomerFile)) {
            if (error)
                *error =
                    QStringLiteral("The file '%1' could not be created: %2").arg(file, created.errorString());
            return false;
        }
    }
    const auto bytes = common::files::readAll(file);
    if (!bytes) {
        if (error)
            *error = QStringLiteral("The file '%1' could not be read.").arg(file);
        return false;
    }
    // Each line is read as the text it holds: a list written before it took every language,
    // or edited by hand, may hold lines in Windows-1252 beside lines in UTF-8.
    for (const QByteArray& lineBytes : bytes->split('\n')) {
        // Splitting at the line feed leaves the carriage return of each CR LF at the end of the
        // piece; it is taken off below so that it does not get into the last field.
        QString line = common::text::readText(lineBytes);
        if (line.endsWith(CR))
            line.chop(1);
        // The CR LF after the last record leaves an empty piece behind it, which would otherwise
        // become a customer without a name.
        if (line.trimmed().isEmpty())
            continue;
        records_.push_back(parseRecord(line));
    }
    return true;
}

// Returns a copy, which stays valid when a later load() clears the records.
std::optional<CustomerRecord> CustomerList::firstNamed(const QString& name) const {
    for (const auto& r : records_)
        if (r.name() == name)
            return r;
    return std::nullopt;
}

// Writes whatever records_ holds over the whole file, so the caller must have loaded it under the
// lock just before.
bool CustomerList::rewrite(QString* error) const {
    if (resultsPath_.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("The certificates folder is not set.");
        return false;
    }
    QString text;
    for (const auto& r : records_)
        text += formatRecord(r) + QStringLiteral("\r\n");
    return common::files::writeAtomically(path(), common::text::storedLines(text), error);
}

// Counts down with a signed index, since an unsigned one would wrap at zero and never end the
// loop.
int CustomerList::lastNamed(const QString& name) const {
    for (int i = static_cast<int>(records_.size()) - 1; i >= 0; --i)
        if (records_[static_cast<size_t>(i)].name() == name)
            return i;
    return -1;
}

bool CustomerList::applyLocked(const QString& name, const std::array<QString, 4>& address, bool update,
                               QString* error) {
    // Another program may have changed the list since it was loaded: under the lock, re-read
    // it and apply only this change.
    const auto lock = common::files::FileLock::acquire(path(), error);
    if (!lock || !load(error))
        return false;
    // load() has rebuilt the records, so a position found before the call no longer counts and the
    // name is looked up again. If the record to update has gone from the file by now, the customer
    // is added.
    const int found = update ? lastNamed(name) : -1;
    if (found < 0)
        records_.emplace_back();
    // The reference is taken after emplace_back(), which may move the records in memory.
    CustomerRecord& r = found < 0 ? records_.back() : records_[static_cast<size_t>(found)];
    const CustomerRecord before = r;
    // Only the name and the address lines, fields 2 to 6, are written; contact, telephone and fax
    // of an existing record stay as read.
    r.fields[2] = name;
    for (size_t k = 0; k < 4; ++k)
        r.fields[3 + k] = address[k];
    if (rewrite(error))
        return true;
    // The write failed, so the change is undone in memory too and the records match what was read
    // from the file.
    if (found < 0)
        records_.pop_back();
    else
        r = before;
    return false;
}

CustomerList::StoreResult CustomerList::store(const QString& name, const std::array<QString, 4>& address,
                                              common::DialogService& dialogs) {
    const auto fail = [&dialogs](const QString& description) {
        dialogs.show(QStringLiteral("A problem has been detected"),
                     QStringLiteral("Runval has detected the following error :") + CR + CR + description +
                         CR + QStringLiteral("While reading the customer list.") + CR + CR +
                         QStringLiteral("Click OK to continue"),
                     common::MsgIcon::Exclamation);
        return StoreResult::Failed;
    };
    const int found = lastNamed(name);
    QString error;
    if (found < 0) {
        if (!applyLocked(name, address, false, &error))
            return fail(error);
        return StoreResult::Added;
    }
    // This reference points into records_, which applyLocked() clears and refills, so the text of
    // the question is put together from it beforehand.
    const CustomerRecord& r = records_[static_cast<size_t>(found)];
    const QString& f1 = r.fields[1];
    const QString text =
        QStringLiteral("Customer '") + name + QStringLiteral("' Already exisits : ") + CR + CR +
        QStringLiteral("Contact Name   : ") + f1 + CR + QStringLiteral("Customer Name : ") + r.fields[2] +
        CR + QStringLiteral("Company Add 1 : ") + r.fields[3] + CR + QStringLiteral("Company Add 2 : ") +
        r.fields[4] + CR + QStringLiteral("Company Add 3 : ") + r.fields[5] + CR +
        QStringLiteral("Company Add 4 : ") + r.fields[6] + CR + QStringLiteral("Telephone         : ") +
        r.fields[7] + CR + QStringLiteral("Fax                     : ") + r.fields[8] + CR + CR +
        QStringLiteral("Do you want to update this information ?");
    // The question is asked without the lock: no other program waits on an answer.
    if (!dialogs.askYesNo(QStringLiteral("Existing Customer Details Found"), text))
        return StoreResult::Declined;
    if (!applyLocked(name, address, true, &error))
        return fail(error);
    return StoreResult::Updated;
}

} // namespace runval
