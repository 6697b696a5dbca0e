#include "common/db/Statement.h"
#include "common/repositories/ResultsRepository.h"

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

} // namespace

// ---------------------------------------------------------------- the units by their IDs

// The NOCASE keys of many IDs, one after another in one buffer, each with its hash.
struct CertificateListings::Keys {
    QByteArray bytes;
    std::vector<qsizetype> ends;
    std::vector<quint64> hashes;

    size_t size() const { return ends.size(); }
    QByteArrayView at(size_t k) const {
        const qsizetype begin = k == 0 ? 0 : ends[k - 1];
        return QByteArrayView(bytes.constData() + begin, ends[k] - begin);
    }
    void add(QByteArrayView id) {
        const qsizetype begin = bytes.size();
        db::appendNocaseKey(id, bytes);
        ends.push_back(bytes.size());
        hashes.push_back(qHash(QByteArrayView(bytes.constData() + begin, bytes.size() - begin)));
    }
};

// An open-addressing table of the units by the NOCASE key of their Inst_ID; units whose IDs
// are alike follow one another in a chain, in the order read. A key of up to kInline bytes
// (most IDs) is kept in its slot, so that a look-up reads one slot; the slots a run of
// look-ups needs are fetched ahead of them, a table of 100,000 units being larger than the
// processor's nearer caches.
class CertificateListings::UnitIndex {
public:
    static constexpr size_t kAhead = 16; // look-ups whose slots are fetched ahead

    explicit UnitIndex(const Texts& units) : nextAlike_(units.size(), -1) {
        size_t capacity = size_t{1} << bits_;
        while (capacity < 2 * units.size()) {
            capacity *= 2;
            ++bits_;
        }
        slots_.resize(capacity);
        Keys keys;
        std::vector<int> named; // the units with an ID (a Null ID equals nothing)
        for (size_t unit = 0; unit < units.size(); ++unit)
            if (!units.isNull(unit, 0)) {
                keys.add(units.bytes(unit, 0));
                named.push_back(static_cast<int>(unit));
            }
        for (size_t k = 0; k < named.size(); ++k) {
            if (k + kAhead < named.size())
                prefetch(keys.hashes[k + kAhead]);
            insert(named[k], keys.at(k), keys.hashes[k]);
        }
    }

    void prefetch(quint64 hash) const { __builtin_prefetch(&slots_[slotOf(hash)]); }
    // The first unit whose ID has `key`; -1 when none.
    int find(QByteArrayView key, quint64 hash) const {
        for (size_t s = slotOf(hash);; s = (s + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[s];
            if (slot.unit < 0 || keyOf(slot) == key)
                return slot.unit;
        }
    }
    int nextAlike(int unit) const { return nextAlike_[static_cast<size_t>(unit)]; }

private:
    static constexpr qsizetype kInline = 22; // a slot of 32 bytes
    struct Slot {
        qint32 unit = -1;
        quint8 size = 0;      // of an inline key
        bool inlined = false; // else the key is at `longKey` in longKeys_
        char key[kInline] = {};
        qint32 longKey = -1;
    };

    // Qt's hash spread over the table's bits (its low bits alone repeat for IDs alike).
    size_t slotOf(quint64 hash) const {
        return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ULL) >> (64 - bits_));
    }
    QByteArrayView keyOf(const Slot& slot) const {
        if (slot.inlined)
            return QByteArrayView(slot.key, slot.size);
        return longKeys_[static_cast<size_t>(slot.longKey)];
    }
    void insert(int unit, QByteArrayView key, quint64 hash) {
        for (size_t s = slotOf(hash);; s = (s + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[s];
            if (slot.unit < 0) {
                slot.unit = unit;
                if (key.size() <= kInline) {
                    slot.inlined = true;
                    slot.size = static_cast<quint8>(key.size());
                    std::memcpy(slot.key, key.data(), static_cast<size_t>(key.size()));
                } else {
                    slot.longKey = static_cast<qint32>(longKeys_.size());
                    longKeys_.push_back(key.toByteArray());
                }
                return;
            }
            if (keyOf(slot) == key) {
                int last = slot.unit;
                while (nextAlike_[static_cast<size_t>(last)] >= 0)
                    last = nextAlike_[static_cast<size_t>(last)];
                nextAlike_[static_cast<size_t>(last)] = unit;
                return;
            }
        }
    }

    int bits_ = 4;
    std::vector<Slot> slots_; // 2^bits_ of them, at most half taken
    std::vector<QByteArray> longKeys_;
    std::vector<int> nextAlike_;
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

CertificateListings CertificateListings::joined(db::Statement& units, db::Statement& certificates) {
    // The certificates' statement runs first and holds the file's read lock while the units
    // are read: both are read from one state of the file, as one statement would be.
    if (!certificates.next())
        return {};
    CertificateListings out;
    while (units.next()) {
        out.units_.makeRoom(kListingRowRoom);
        for (size_t k = 0; k < out.units_.fields; ++k)
            out.units_.endField(units.appendUtf8(static_cast<int>(k), out.units_.utf8));
    }
    const UnitIndex index(out.units_);
    // Every certificate read, and the key of its unit's ID (a Null ID joins no unit); most
    // units have one certificate or a few.
    const size_t expected = out.units_.size();
    Keys keys;
    keys.ends.reserve(expected);
    keys.hashes.reserve(expected);
    std::vector<int> read;
    read.reserve(expected);
    out.certificates_.reserveRows(expected, kCertificateRowBytes);
    out.unitOf_.reserve(expected);
    out.certificateOf_.reserve(expected);
    QByteArray id;
    do {
        id.resize(0);
        if (!certificates.appendUtf8(0, id))
            continue;
        keys.add(id);
        read.push_back(static_cast<int>(out.certificates_.size()));
        out.certificates_.makeRoom(kListingRowRoom);
        for (size_t k = 0; k < out.certificates_.fields; ++k)
            out.certificates_.endField(
                certificates.appendUtf8(static_cast<int>(k) + 1, out.certificates_.utf8));
    } while (certificates.next());
    size_t firstOfCertificate = 0;
    for (size_t r = 0; r < read.size(); ++r) {
        if (r + UnitIndex::kAhead < read.size())
            index.prefetch(keys.hashes[r + UnitIndex::kAhead]);
        for (int unit = index.find(keys.at(r), keys.hashes[r]); unit >= 0; unit = index.nextAlike(unit)) {
            out.unitOf_.push_back(unit);
            out.certificateOf_.push_back(read[r]);
            out.keepOnce(firstOfCertificate);
        }
    }
    return out;
}

} // namespace common::repositories
