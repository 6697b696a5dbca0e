/*
 * Turns the typed criteria into a repository search and the rows it finds into fixed-width list
 * lines. `missing` finds active criteria left blank, and `toSearch` copies the texts of the active
 * ones. A CertificateList then holds the rows through a shared pointer and formats a line only on
 * request. Rows handed over complete are filtered for a certificate number first, while rows still
 * being read are shared as they are.
 */
#include "certificate-print/search/CertificateSearch.h"

#include "common/text/ControlChars.h"
#include "common/text/DatePattern.h"
#include "common/text/EngValue.h"

namespace tolmere {

using common::repositories::CertificateListing;
using common::repositories::CertificateListings;
using common::repositories::text;

namespace {

// `value` padded with blanks or cut to `width`.
QString column(const QString& value, int width) {
    // The cut comes before the padding because leftJustified only lengthens: without it a long
    // value would push every later column to the right.
    return value.left(width).leftJustified(width, QLatin1Char(' '));
}

// Up to `width` characters padded and two blanks; a longer text its first `width - 1`
// characters and " > ".
QString markedColumn(const QString& value, int width) {
    // Both branches give `width + 2` characters, so the next column stays in place. With a width
    // of 10, a text of 10 gets two blanks, and one of 11 becomes its first 9 and the three of " >
    // ".
    if (value.size() <= width)
        return column(value, width) + QStringLiteral("  ");
    return value.left(width - 1) + QStringLiteral(" > ");
}

const std::array<QString, kCriterionCount>& suffixNames() {
    // Kept in the order of Criterion, since captionSuffix picks a name by the entry's position.
    static const std::array<QString, kCriterionCount> names{
        QStringLiteral(" [System ID = "),        QStringLiteral(" [Certificate Number = "),
        QStringLiteral(" [Calibration Date = "), QStringLiteral(" [Model Number = "),
        QStringLiteral(" [Serial Number ="),     QStringLiteral(" [Customer Name = ")};
    return names;
}

} // namespace

const std::array<QString, kCriterionCount>& criterionButtonCaptions() {
    static const std::array<QString, kCriterionCount> captions{
        QStringLiteral("By System ID >"),        QStringLiteral("By Cert Number >"),
        QStringLiteral("By Calibration Date >"), QStringLiteral("By Model Number >"),
        QStringLiteral("By Serial Number >"),    QStringLiteral("By Customer Name >")};
    return captions;
}

std::vector<Criterion> SearchCriteria::missing() const {
    std::vector<Criterion> out;
    // The position doubles as the Criterion value, so `entries` and the enum must keep the same
    // order.
    for (int i = 0; i < kCriterionCount; ++i)
        if (entries[static_cast<size_t>(i)].active &&
            entries[static_cast<size_t>(i)].text.trimmed().isEmpty())
            out.push_back(static_cast<Criterion>(i));
    return out;
}

common::repositories::CertificateSearch SearchCriteria::toSearch() const {
    common::repositories::CertificateSearch s;
    // An inactive criterion leaves its field untouched. An active one is copied even when its text
    // is blank, which `missing` is there to find beforehand.
    const auto set = [&](Criterion c, std::optional<QString>& field) {
        if ((*this)[c].active)
            field = (*this)[c].text;
    };
    set(Criterion::SystemId, s.instId);
    set(Criterion::CertNumber, s.certNo);
    set(Criterion::CalDate, s.calDate);
    // A date typed in the locale's form, whole or a pattern ("*.12.2026" in German), is looked for
    // in the form the certificates store.
    if (s.calDate)
        s.calDate = common::text::SearchedDate(*s.calDate);
    set(Criterion::ModelNumber, s.modelNo);
    set(Criterion::SerialNumber, s.serialNo);
    set(Criterion::CustomerName, s.customer);
    s.accredited = accredited;
    s.standard = standard;
    // The list shows the customers' names only when they are searched for.
    s.customerNames = (*this)[Criterion::CustomerName].active;
    return s;
}

QString SearchCriteria::captionSuffix() const {
    int active = 0;
    size_t which = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].active) {
            ++active;
            which = i;
        }
    // `which` holds the last active position, so it names the criterion only when exactly one is
    // active.
    if (active != 1)
        return QStringLiteral(" [Multi-Search]");
    return suffixNames()[which] + entries[which].text + QStringLiteral("]");
}

QString missingCriteriaText(const QString& header, const std::vector<Criterion>& missing,
                            const std::array<QString, kCriterionCount>& buttonCaptions) {
    QString out = header;
    for (Criterion c : missing) {
        const QString& caption = buttonCaptions[static_cast<size_t>(c)];
        // Drops the closing " >", so "By System ID >" gives "By System ID"; translated captions
        // need two such characters at their end too. The lower bound of 0 matters for a caption
        // shorter than that, because left() returns the whole string for a negative count.
        out += common::CR + caption.left(std::max<qsizetype>(0, caption.size() - 2));
    }
    return out;
}

QString certListLine(const CertificateListing& row, bool customerColumn) {
    const bool accredited = text(row.NAMAS) == QLatin1String("Y");
    // These parts take 20 + 3 + 20 + 3 + 10 + 2 = 58 characters, and the model column adds 12,
    // which puts the serial number at column 71. The "[u]" is joined to the number before padding,
    // so it uses up some of the 20 columns instead of shifting the date.
    QString line = column(row.Inst_ID, 20) + QStringLiteral("   ") +
                   column(row.Cert_No + (accredited ? QStringLiteral("[u]") : QString()), 20) +
                   QStringLiteral("   ") + column(common::text::ShownDate(text(row.Cal_Date)), 10) +
                   QStringLiteral("  ");
    if (customerColumn)
        return line + markedColumn(text(row.Cust_Name), 30);
    return line + markedColumn(text(row.Model_no), 10) + column(text(row.Serial_no), 20);
}

namespace {

// Asked first so that complete rows are kept without a copy; the filtered copy is made only when a
// row lacks its number. True for an empty set.
bool everyCertificateNumbered(const CertificateListings& rows) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows.hasCertNo(i))
            return false;
    return true;
}

// The rows that have a certificate number, as they stand.
CertificateListings numberedCertificates(const CertificateListings& rows) {
    CertificateListings numbered;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows.hasCertNo(i))
            numbered.append(rows, i);
    return numbered;
}

} // namespace

CertificateList::CertificateList(CertificateListings rows, bool customerColumn)
    : customerColumn_(customerColumn) {
    if (!everyCertificateNumbered(rows))
        rows = numberedCertificates(rows);
    rows_ = std::make_shared<const CertificateListings>(std::move(rows));
}

// A null pointer is kept and makes an empty list. When rows have to be left out, the list holds
// its own filtered copy and the shared rows stay unchanged.
CertificateList::CertificateList(std::shared_ptr<const CertificateListings> rows, bool customerColumn)
    : customerColumn_(customerColumn) {
    if (rows && !everyCertificateNumbered(*rows))
        rows = std::make_shared<const CertificateListings>(numberedCertificates(*rows));
    rows_ = std::move(rows);
}

CertificateList::CertificateList(const std::vector<CertificateListing>& rows, bool customerColumn)
    : CertificateList(CertificateListings(rows), customerColumn) {}

// The rows are not filtered here: a filtered copy would be a separate object and would not grow as
// the pages are read. Null `pages` leaves the list empty.
CertificateList::CertificateList(std::shared_ptr<common::repositories::CertificatePages> pages,
                                 bool customerColumn)
    : pages_(std::move(pages)), customerColumn_(customerColumn) {
    if (pages_)
        rows_ = pages_->rows();
}

// `i` must be below size(). The rows are dereferenced without a check, so an empty list has no
// valid index.
QString CertificateList::line(size_t i) const {
    return certListLine((*rows_)[i], customerColumn_);
}

CertificateEntry CertificateList::entry(size_t i) const {
    const CertificateListing row = (*rows_)[i];
    return CertificateEntry{row.Inst_ID, row.Cert_No, text(row.Serial_no),
                            text(row.NAMAS) == QLatin1String("Y"), certListLine(row, customerColumn_)};
}

// Goes through a CertificateList, so rows without a certificate number drop out here too: the
// result can be shorter than `rows`, and positions in the two need not match.
std::vector<CertificateEntry> certificateEntries(const std::vector<CertificateListing>& rows,
                                                 bool customerColumn) {
    const CertificateList list(rows, customerColumn);
    std::vector<CertificateEntry> out;
    out.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        out.push_back(list.entry(i));
    return out;
}

} // namespace tolmere
