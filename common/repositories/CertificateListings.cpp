#include "common/db/Statement.h"
#include "common/repositories/ResultsRepository.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace common::repositories {

namespace {

// The room made before each row is read: more than a unit's or a certificate's row takes.
constexpr qsizetype kListingRowRoom = 1024;
// A first estimate of a certificate's row (its number, date and mark).
constexpr qsizetype kCertificateRowBytes = 32;

bool sameBytes(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), static_cast<size_t>(a.size())) == 0;
}

bool isAscii(QByteArrayView text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// UTF-8 texts equal as QString::compare ignoring letter case finds them: the same bytes, or
// ASCII letters of another case (QString folds nothing else on ASCII), or else as QStrings.
bool sameIgnoringCase(QByteArrayView a, QByteArrayView b) {
    if (sameBytes(a, b))
        return true;
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size())
            return false;
        for (qsizetype k = 0; k < a.size(); ++k)
            if (asciiLower(a[k]) != asciiLower(b[k]))
                return false;
        return true;
    }
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// Where each field of a listing is kept: in the units (Inst_ID, Model_no, Serial_no,
// Cust_Name) or the certificates (Cert_No, Cal_Date, NAMAS), and which of theirs it is.
struct Source {
    bool unit;
    size_t field;
};
constexpr std::array<Source, 7> kSources{
    {{true, 0}, {false, 0}, {false, 1}, {true, 1}, {true, 2}, {true, 3}, {false, 2}}};

// ---------------------------------------------------------------- the units by their IDs

// A slot of the table of units: a unit and a tag of its key's hash, eight bytes.
struct CertificateUnitSlot {
    qint32 unit = -1;
    quint32 tag = 0;
};

// The NOCASE key of UTF-8 `text` appended to `out` as db::appendNocaseKey makes it, in one
// pass over an ASCII text (most IDs): its letters folded as they are copied.
void appendCertificateUnitKey(QByteArrayView text, QByteArray& out) {
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char* key = out.data() + at;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (static_cast<unsigned char>(c) >= 0x80) {
            out.resize(at);
            db::appendNocaseKey(text, out);
            return;
        }
        key[k] = asciiLower(c);
    }
}

} // namespace

struct CertificateListings::MatchTables {
    std::vector<CertificateUnitSlot> unitSlots;
    std::vector<int> nextAlike;
    QByteArray scratch; // keys made for a comparison
    QByteArray other;
};

CertificateSearchBuffers::CertificateSearchBuffers()
    : tables(std::make_unique<CertificateListings::MatchTables>()) {}
CertificateSearchBuffers::~CertificateSearchBuffers() = default;

// An open-addressing table of the units by the NOCASE key of their Inst_ID; units whose IDs
// are alike follow one another in a chain, in the order read. A slot holds a unit and a tag
// of its key's hash, eight bytes, and a unit's key is made again from its ID only when a tag
// matches: a table of a million units takes 16 MB. The slots a run of look-ups needs are
// fetched ahead of them, the table being larger than the processor's nearer caches. Its
// tables are the caller's, filled again by each search.
class CertificateListings::UnitIndex {
public:
    // A look-up is made kAhead certificates after its key is read: its slot is fetched when
    // the key is read, the unit that slot names kStage certificates later, and that unit's ID
    // kStage after that, so that the look-up finds all it reads at hand.
    static constexpr size_t kStage = 4;
    static constexpr size_t kAhead = 3 * kStage;

    UnitIndex(const Texts& units, MatchTables& tables) : units_(units), t_(tables) {
        size_t capacity = size_t{1} << bits_;
        while (capacity < 2 * units.size()) {
            capacity *= 2;
            ++bits_;
        }
        t_.unitSlots.assign(capacity, CertificateUnitSlot{});
        t_.nextAlike.assign(units.size(), -1);
        // Each key's hash made kAhead units before its insertion, and its slot fetched then
        // (a Null ID equals nothing and is not inserted).
        std::array<quint64, kAhead> ahead{};
        const auto hashAhead = [&](size_t unit) {
            if (units.isNull(unit, 0))
                return;
            ahead[unit % kAhead] = hashOf(keyOf(static_cast<int>(unit), t_.scratch));
            prefetch(ahead[unit % kAhead]);
        };
        for (size_t unit = 0; unit < std::min(kAhead, units.size()); ++unit)
            hashAhead(unit);
        for (size_t unit = 0; unit < units.size(); ++unit) {
            const quint64 hash = ahead[unit % kAhead];
            if (!units.isNull(unit, 0))
                insert(static_cast<int>(unit), hash);
            if (unit + kAhead < units.size())
                hashAhead(unit + kAhead);
        }
    }

    static quint64 hashOf(QByteArrayView key) { return qHash(key); }
    void prefetch(quint64 hash) const { __builtin_prefetch(&t_.unitSlots[slotOf(hash)]); }
    // The unit a look-up of `hash` compares first (its slot already fetched), unchecked; -1
    // when none: its ID can then be fetched ahead of the look-up.
    int likely(quint64 hash) const {
        const quint32 tag = tagOf(hash);
        for (size_t s = slotOf(hash);; s = (s + 1) & (t_.unitSlots.size() - 1)) {
            const CertificateUnitSlot& slot = t_.unitSlots[s];
            if (slot.unit < 0 || slot.tag == tag)
                return slot.unit;
        }
    }
    // The first unit whose ID has `key`; -1 when none.
    int find(QByteArrayView key, quint64 hash) const {
        const quint32 tag = tagOf(hash);
        for (size_t s = slotOf(hash);; s = (s + 1) & (t_.unitSlots.size() - 1)) {
            const CertificateUnitSlot& slot = t_.unitSlots[s];
            if (slot.unit < 0 || (slot.tag == tag && hasKey(slot.unit, key)))
                return slot.unit;
        }
    }
    int nextAlike(int unit) const { return t_.nextAlike[static_cast<size_t>(unit)]; }

private:
    // Qt's hash spread over the table's bits (its low bits alone repeat for IDs alike), and
    // its high half as the tag.
    size_t slotOf(quint64 hash) const {
        return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ULL) >> (64 - bits_));
    }
    static quint32 tagOf(quint64 hash) {
        return static_cast<quint32>(hash >> 32) ^ static_cast<quint32>(hash);
    }
    // The NOCASE key of the unit's ID, made in `out`.
    QByteArrayView keyOf(int unit, QByteArray& out) const {
        out.resize(0);
        appendCertificateUnitKey(units_.bytes(static_cast<size_t>(unit), 0), out);
        return out;
    }
    // The unit's ID has the NOCASE key `key`: an ASCII ID is compared letter by letter with
    // it (its key is the ID with ASCII letters folded), another through its key.
    bool hasKey(int unit, QByteArrayView key) const {
        const QByteArrayView id = units_.bytes(static_cast<size_t>(unit), 0);
        if (!isAscii(id))
            return keyOf(unit, t_.scratch) == key;
        if (id.size() != key.size())
            return false;
        for (qsizetype k = 0; k < id.size(); ++k)
            if (asciiLower(id[k]) != key[k])
                return false;
        return true;
    }
    void insert(int unit, quint64 hash) {
        const quint32 tag = tagOf(hash);
        for (size_t s = slotOf(hash);; s = (s + 1) & (t_.unitSlots.size() - 1)) {
            CertificateUnitSlot& slot = t_.unitSlots[s];
            if (slot.unit < 0) {
                slot.unit = unit;
                slot.tag = tag;
                return;
            }
            if (slot.tag == tag && keyOf(slot.unit, t_.scratch) == keyOf(unit, t_.other)) {
                int last = slot.unit;
                while (t_.nextAlike[static_cast<size_t>(last)] >= 0)
                    last = t_.nextAlike[static_cast<size_t>(last)];
                t_.nextAlike[static_cast<size_t>(last)] = unit;
                return;
            }
        }
    }

    const Texts& units_;
    MatchTables& t_;
    int bits_ = 4; // 2^bits_ slots, at most half taken
};

// ---------------------------------------------------------------- CertificateListings

CertificateListings::CertificateListings(const std::vector<CertificateListing>& rows) {
    for (const CertificateListing& row : rows)
        append(row);
}

CertificateListings::Place CertificateListings::at(size_t i, size_t field) const {
    const Source source = kSources[field];
    if (source.unit)
        return Place{units_, static_cast<size_t>(unitOf_[i]), source.field};
    return Place{certificates_, static_cast<size_t>(certificateOf_[i]), source.field};
}

CertificateListing CertificateListings::operator[](size_t i) const {
    const auto field = [&](size_t k) {
        const Place p = at(i, k);
        return p.texts.text(p.row, p.field);
    };
    return CertificateListing{field(0).value_or(QString()),
                              field(1).value_or(QString()),
                              field(2),
                              field(3),
                              field(4),
                              field(5),
                              field(6)};
}

std::vector<CertificateListing> CertificateListings::all() const {
    std::vector<CertificateListing> out;
    out.reserve(size());
    for (size_t i = 0; i < size(); ++i)
        out.push_back((*this)[i]);
    return out;
}

bool CertificateListings::hasCertNo(size_t i) const {
    const auto row = static_cast<size_t>(certificateOf_[i]);
    return !certificates_.isNull(row, 0) && !certificates_.bytes(row, 0).isEmpty();
}

void CertificateListings::append(const CertificateListing& row) {
    const auto plain = [](const QString& s) { return s.isNull() ? Text() : Text(s); };
    unitOf_.push_back(static_cast<int>(units_.size()));
    certificateOf_.push_back(static_cast<int>(certificates_.size()));
    units_.add(plain(row.Inst_ID));
    units_.add(row.Model_no);
    units_.add(row.Serial_no);
    units_.add(row.Cust_Name);
    certificates_.add(plain(row.Cert_No));
    certificates_.add(row.Cal_Date);
    certificates_.add(row.NAMAS);
}

void CertificateListings::append(const CertificateListings& other, size_t i) {
    const auto copy = [](const Texts& from, size_t row, Texts& to) {
        for (size_t k = 0; k < from.fields; ++k) {
            to.utf8.append(from.bytes(row, k));
            to.endField(!from.isNull(row, k));
        }
    };
    unitOf_.push_back(static_cast<int>(units_.size()));
    certificateOf_.push_back(static_cast<int>(certificates_.size()));
    copy(other.units_, static_cast<size_t>(other.unitOf_[i]), units_);
    copy(other.certificates_, static_cast<size_t>(other.certificateOf_[i]), certificates_);
}

void CertificateListings::removeLast() {
    unitOf_.pop_back();
    certificateOf_.pop_back();
}

bool CertificateListings::sameField(size_t i, size_t j, size_t field) const {
    const Place a = at(i, field);
    const Place b = at(j, field);
    if (&a.texts == &units_ && a.row == b.row)
        return true; // the same unit
    const bool nullA = a.texts.isNull(a.row, a.field);
    const bool nullB = b.texts.isNull(b.row, b.field);
    // Inst_ID and Cert_No are plain texts (a Null reads as empty); the others are Text.
    const bool optional = field >= 2;
    if (optional && (nullA || nullB))
        return nullA == nullB;
    return sameIgnoringCase(a.texts.bytes(a.row, a.field), b.texts.bytes(b.row, b.field));
}

void CertificateListings::keepOnce(size_t& firstOfCertificate) {
    const size_t row = size() - 1;
    const auto alike = [&](size_t listed) {
        for (size_t k = 0; k < kSources.size(); ++k)
            if (!sameField(listed, row, k))
                return false;
        return true;
    };
    if (row == 0 || !sameField(row - 1, row, 1) || !sameField(row - 1, row, 0)) {
        firstOfCertificate = row;
        return;
    }
    for (size_t listed = firstOfCertificate; listed < row; ++listed)
        if (alike(listed)) {
            removeLast();
            return;
        }
}

void CertificateListings::clear() {
    units_.clear();
    certificates_.clear();
    unitOf_.clear();
    certificateOf_.clear();
}

CertificateListings CertificateListings::joined(db::Statement& units, db::Statement& certificates) {
    CertificateListings out;
    MatchTables tables;
    join(units, certificates, out, tables);
    return out;
}

void CertificateListings::join(db::Statement& units, db::Statement& certificates, CertificateListings& out,
                               MatchTables& tables) {
    out.clear();
    // The certificates' statement runs first and holds the file's read lock while the units
    // are read: both are read from one state of the file, as one statement would be.
    if (!certificates.next())
        return;
    while (units.next()) {
        out.units_.makeRoom(kListingRowRoom);
        for (size_t k = 0; k < out.units_.fields; ++k)
            out.units_.endField(units.appendUtf8(static_cast<int>(k), out.units_.utf8));
    }
    const UnitIndex index(out.units_, tables);
    // Most units have one certificate or a few.
    const size_t expected = out.units_.size();
    out.certificates_.reserveRows(expected, kCertificateRowBytes);
    out.unitOf_.reserve(expected);
    out.certificateOf_.reserve(expected);
    // Each certificate is matched to its units kAhead certificates after it is read, its
    // slot fetched meanwhile; a certificate with a Null ID joins no unit and is not kept.
    struct Pending {
        QByteArray key;
        quint64 hash = 0;
        int certificate = -1;
        int likelyUnit = -1;
    };
    std::array<Pending, UnitIndex::kAhead> pending;
    size_t read = 0;
    size_t firstOfCertificate = 0;
    const auto match = [&](const Pending& p) {
        for (int unit = index.find(p.key, p.hash); unit >= 0; unit = index.nextAlike(unit)) {
            out.unitOf_.push_back(unit);
            out.certificateOf_.push_back(p.certificate);
            out.keepOnce(firstOfCertificate);
        }
    };
    QByteArray id;
    do {
        id.resize(0);
        if (!certificates.appendUtf8(0, id))
            continue;
        Pending& next = pending[read % UnitIndex::kAhead];
        if (read >= UnitIndex::kAhead)
            match(next); // the certificate read kAhead before this one
        if (read >= 2 * UnitIndex::kStage) {
            const Pending& p = pending[(read - 2 * UnitIndex::kStage) % UnitIndex::kAhead];
            if (p.likelyUnit >= 0)
                out.units_.prefetchField(static_cast<size_t>(p.likelyUnit), 0);
        }
        if (read >= UnitIndex::kStage) {
            Pending& p = pending[(read - UnitIndex::kStage) % UnitIndex::kAhead];
            p.likelyUnit = index.likely(p.hash);
            if (p.likelyUnit >= 0)
                out.units_.prefetchRow(static_cast<size_t>(p.likelyUnit));
        }
        next.key.resize(0);
        appendCertificateUnitKey(id, next.key);
        next.hash = UnitIndex::hashOf(next.key);
        next.certificate = static_cast<int>(out.certificates_.size());
        index.prefetch(next.hash);
        out.certificates_.makeRoom(kListingRowRoom);
        for (size_t k = 0; k < out.certificates_.fields; ++k)
            out.certificates_.endField(
                certificates.appendUtf8(static_cast<int>(k) + 1, out.certificates_.utf8));
        ++read;
    } while (certificates.next());
    for (size_t k = read > UnitIndex::kAhead ? read - UnitIndex::kAhead : 0; k < read; ++k)
        match(pending[k % UnitIndex::kAhead]);
}

} // namespace common::repositories
