#pragma once
// The certificate search of the certificate utility: six criteria and the accredited and
// standard boxes, the check before a search, and the fixed-column list line of each
// certificate found. The keys of each line are kept beside it, never read back from its text.

#include "common/repositories/ResultsRepository.h"

#include <array>
#include <memory>
#include <QString>
#include <QStringList>
#include <vector>

namespace tolmere {

enum class Criterion { SystemId = 0, CertNumber, CalDate, ModelNumber, SerialNumber, CustomerName };
inline constexpr int kCriterionCount = 6;

// The English captions of the criteria's buttons ("By System ID >", ...).
const std::array<QString, kCriterionCount>& criterionButtonCaptions();

struct SearchCriteria {
    struct Entry {
        bool active = false;
        QString text; // as typed
    };
    std::array<Entry, kCriterionCount> entries;
    bool accredited = true;
    bool standard = true;

    Entry& operator[](Criterion c) { return entries[static_cast<size_t>(c)]; }
    const Entry& operator[](Criterion c) const { return entries[static_cast<size_t>(c)]; }

    // The active criteria whose text is empty once trimmed, in order.
    std::vector<Criterion> missing() const;
    // The repository's search: each active criterion's text as typed; the customers' names
    // read only when the customer criterion is active (the list shows them then alone).
    common::repositories::CertificateSearch toSearch() const;
    // The suffix of the list's caption: the one active criterion and its text, or
    // " [Multi-Search]" for none or several.
    QString captionSuffix() const;
};

// The box text naming the missing criteria: `header` (" :" included) and each button's
// caption without its last two characters, one a line.
QString missingCriteriaText(const QString& header, const std::vector<Criterion>& missing,
                            const std::array<QString, kCriterionCount>& buttonCaptions);

// One certificate of the list: its keys and its line.
struct CertificateEntry {
    QString instId;
    QString certNo;
    QString serialNo;
    bool accredited = false;
    QString line;
};

// The fixed-column line of a certificate: system ID (20), certificate number with "[u]" when
// accredited (20), calibration date (10), then model number (12) and serial number (20), or
// with the customer criterion the customer's name (32). Two blanks stand between the date and
// what follows it, so that a full date does not run into the model number; the serial number
// keeps its columns 71-90, which the print job reads.
QString certListLine(const common::repositories::CertificateListing& row, bool customerColumn);

// The certificates a search found, in its order, each line made when it is asked for: a
// list of 100,000 certificates makes only the lines that are shown. Rows without a
// certificate number are not listed.
// Copies of a list share its rows.
class CertificateList {
public:
    CertificateList() = default;
    CertificateList(common::repositories::CertificateListings rows, bool customerColumn);
    // Rows shared with whoever read them (who may fill them again once no list holds them).
    CertificateList(std::shared_ptr<const common::repositories::CertificateListings> rows,
                    bool customerColumn);
    CertificateList(const std::vector<common::repositories::CertificateListing>& rows, bool customerColumn);
    // The rows of a search still being read, a page at a time: the list grows as `pages`
    // reads on (every row it reads has a certificate number).
    CertificateList(std::shared_ptr<common::repositories::CertificatePages> pages, bool customerColumn);

    size_t size() const { return rows_ ? rows_->size() : 0; }
    bool empty() const { return size() == 0; }
    bool customerColumn() const { return customerColumn_; }
    // The line of certificate `i` (certListLine), and its keys with the line.
    QString line(size_t i) const;
    CertificateEntry entry(size_t i) const;
    // The search reading the rest of the rows (null, or finished, once they are all read),
    // handed to whoever reads them: the list keeps only the rows, so that the search and the
    // file's read lock go with its reader.
    std::shared_ptr<common::repositories::CertificatePages> takePages() { return std::move(pages_); }

private:
    std::shared_ptr<common::repositories::CertificatePages> pages_;
    std::shared_ptr<const common::repositories::CertificateListings> rows_;
    bool customerColumn_ = false;
};

// Every entry of the list at once.
std::vector<CertificateEntry>
certificateEntries(const std::vector<common::repositories::CertificateListing>& rows, bool customerColumn);

} // namespace tolmere
