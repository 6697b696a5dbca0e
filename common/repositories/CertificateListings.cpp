#include "common/db/Statement.h"
#include "common/repositories/ResultsRepository.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace common::repositories {

namespace {

// The room made before each row is read: more than a unit's or a certificate's row takes.
constexpr qsizetype kListingRowRoom = 1024;
// First estimates of a unit's row (its ID, model, serial number and customer) and of a
// certificate's (its number, date and mark).
constexpr qsizetype kUnitRowBytes = 64;
constexpr qsizetype kCertificateRowBytes = 32;

bool isAscii(QByteArrayView text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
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

// ---------------------------------------------------------------- unit IDs by their NOCASE keys
// Most IDs are ASCII, whose NOCASE key is the ID with its letters A-Z lowered: such an ID is
// hashed and compared eight bytes at a time as it stands, its key never made. Another ID
// goes through its key (db::appendNocaseKey), hashed the same way, so that equal keys have
// equal hashes whichever way they were reached.

constexpr quint64 kEveryByte = 0x0101010101010101ULL;
constexpr quint64 kHighBits = kEveryByte * 0x80;

// Eight ASCII bytes with the letters A-Z lowered at once (no byte carries into the next,
// each being under 0x80).
quint64 loweredWord(quint64 word) {
    const quint64 fromA = word + kEveryByte * (0x80 - 'A');
    const quint64 pastZ = word + kEveryByte * (0x80 - 'Z' - 1);
    return word | (((fromA & ~pastZ) & kHighBits) >> 2);
}

// `left` bytes (from sizeof(T) to twice as many) as two loads of T, the first from `bytes`
// and the last ending where they end, each put where its bytes stand (little-endian, as the
// whole words are read); the bytes both hold are alike. A copy of a length known only now
// would be a call of its own.
template <class T> quint64 overlappingLoads(const char* bytes, qsizetype left) {
    T first = 0;
    T last = 0;
    std::memcpy(&first, bytes, sizeof(T));
    std::memcpy(&last, bytes + left - qsizetype(sizeof(T)), sizeof(T));
    return first | (static_cast<quint64>(last) << (8 * (left - qsizetype(sizeof(T)))));
}

// The eight bytes of `text` from `at`, those past its end zero.
quint64 wordOf(QByteArrayView text, qsizetype at) {
    const qsizetype left = text.size() - at;
    const char* bytes = text.data() + at;
    if (left >= 8)
        return overlappingLoads<quint64>(bytes, 8);
    if (left >= 4)
        return overlappingLoads<quint32>(bytes, left);
    if (left >= 2)
        return overlappingLoads<quint16>(bytes, left);
    return left == 1 ? static_cast<unsigned char>(bytes[0]) : 0;
}

// The hash of `text`, each word lowered first when `lower`; nullopt when `lower` and the
// text is not ASCII.
std::optional<quint64> hashOfWords(QByteArrayView text, bool lower) {
    quint64 h = static_cast<quint64>(text.size()) * 0x9E3779B97F4A7C15ULL;
    for (qsizetype at = 0; at < text.size(); at += 8) {
        quint64 word = wordOf(text, at);
        if (lower) {
            if (word & kHighBits)
                return std::nullopt;
            word = loweredWord(word);
        }
        h = (h ^ word) * 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 31;
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    return h;
}

// The hash of the NOCASE key of unit ID `id` (`scratch` holds its key when it is not ASCII).
quint64 hashOfUnitId(QByteArrayView id, QByteArray& scratch) {
    if (const auto ascii = hashOfWords(id, true))
        return *ascii;
    scratch.resize(0);
    db::appendNocaseKey(id, scratch);
    return *hashOfWords(scratch, false);
}

// Texts of one length compared eight bytes at a time, the letters A-Z of ASCII words alike
// in either case: whether they are alike, or nullopt once a word that differs holds a byte
// past ASCII (they are then compared the long way). An ASCII word that differs ends the
// comparison: every byte before it is one character of both, so the texts differ at that
// character however letters are folded. ASCII texts of other lengths are not alike.
std::optional<bool> sameAsciiIgnoringCase(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) {
        if (isAscii(a) && isAscii(b))
            return false;
        return std::nullopt;
    }
    for (qsizetype at = 0; at < a.size(); at += 8) {
        const quint64 wordA = wordOf(a, at);
        const quint64 wordB = wordOf(b, at);
        if (wordA == wordB)
            continue;
        if ((wordA | wordB) & kHighBits)
            return std::nullopt;
        if (loweredWord(wordA) != loweredWord(wordB))
            return false;
    }
    return true;
}

// Unit IDs `a` and `b` have the same NOCASE key: as ASCII texts, or else by their keys, made
// in `scratch` and `other`.
bool sameUnitKey(QByteArrayView a, QByteArrayView b, QByteArray& scratch, QByteArray& other) {
    if (const auto ascii = sameAsciiIgnoringCase(a, b))
        return *ascii;
    scratch.resize(0);
    db::appendNocaseKey(a, scratch);
    other.resize(0);
    db::appendNocaseKey(b, other);
    return scratch == other;
}

// UTF-8 texts equal as QString::compare ignoring letter case finds them: as ASCII texts
// (QString folds nothing else on ASCII), or else as QStrings.
bool sameIgnoringCase(QByteArrayView a, QByteArrayView b) {
    if (const auto ascii = sameAsciiIgnoringCase(a, b))
        return *ascii;
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

} // namespace

struct CertificateListings::MatchTables {
    Rows<CertificateUnitSlot> unitSlots;
    Rows<int> nextAlike; // empty while no two IDs are alike
    QByteArray scratch;  // keys made for a comparison
    QByteArray other;
};

CertificateSearchBuffers::CertificateSearchBuffers()
    : tables(std::make_unique<CertificateListings::MatchTables>()) {}
CertificateSearchBuffers::~CertificateSearchBuffers() = default;

// An open-addressing table of the units by the NOCASE key of their Inst_ID; units whose IDs
// are alike follow one another in a chain, in the order read. A slot holds a unit and a tag
// of its key's hash, eight bytes, and a unit's ID is compared only when a tag matches: a
// table of a million units takes 16 MB. The slots a run of look-ups needs are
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
        t_.unitSlots.reserve(capacity);
        t_.unitSlots.assign(capacity, CertificateUnitSlot{});
        t_.nextAlike.clear();
        // Each key's hash made kAhead units before its insertion, and its slot fetched then
        // (a Null ID equals nothing and is not inserted).
        std::array<quint64, kAhead> ahead{};
        const auto hashAhead = [&](size_t unit) {
            if (units.isNull(unit, 0))
                return;
            ahead[unit % kAhead] = hashOfUnitId(units.firstBytes(unit), t_.scratch);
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
    // The first unit whose ID has the NOCASE key of `id` (whose hash is `hash`); -1 when none.
    int find(QByteArrayView id, quint64 hash) const {
        const quint32 tag = tagOf(hash);
        for (size_t s = slotOf(hash);; s = (s + 1) & (t_.unitSlots.size() - 1)) {
            const CertificateUnitSlot& slot = t_.unitSlots[s];
            if (slot.unit < 0 || (slot.tag == tag && sameUnitKey(idOf(slot.unit), id, t_.scratch, t_.other)))
                return slot.unit;
        }
    }
    int nextAlike(int unit) const {
        return t_.nextAlike.empty() ? -1 : t_.nextAlike[static_cast<size_t>(unit)];
    }

private:
    // The hash spread over the table's bits, and its two halves folded as the tag.
    size_t slotOf(quint64 hash) const {
        return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ULL) >> (64 - bits_));
    }
    static quint32 tagOf(quint64 hash) {
        return static_cast<quint32>(hash >> 32) ^ static_cast<quint32>(hash);
    }
    QByteArrayView idOf(int unit) const { return units_.firstBytes(static_cast<size_t>(unit)); }
    void insert(int unit, quint64 hash) {
        const quint32 tag = tagOf(hash);
        for (size_t s = slotOf(hash);; s = (s + 1) & (t_.unitSlots.size() - 1)) {
            CertificateUnitSlot& slot = t_.unitSlots[s];
            if (slot.unit < 0) {
                slot.unit = unit;
                slot.tag = tag;
                return;
            }
            if (slot.tag == tag && sameUnitKey(idOf(slot.unit), idOf(unit), t_.scratch, t_.other)) {
                if (t_.nextAlike.empty()) { // the first IDs alike: the chains made now
                    t_.nextAlike.reserve(units_.size());
                    t_.nextAlike.assign(units_.size(), -1);
                }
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
    // Most rows are of another certificate than the row before, told by its number alone.
    if (row == 0 || (certificateOf_[row - 1] != certificateOf_[row] &&
                     !sameIgnoringCase(certificates_.firstBytes(static_cast<size_t>(certificateOf_[row - 1])),
                                       certificates_.firstBytes(static_cast<size_t>(certificateOf_[row]))))) {
        firstOfCertificate = row;
        return;
    }
    if (!sameField(row - 1, row, 1) || !sameField(row - 1, row, 0)) {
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
                               MatchTables& tables, size_t unitsExpected) {
    Joining(units, certificates, out, tables, unitsExpected)
        .next(certificates, std::numeric_limits<size_t>::max());
}

// Where a join stands between its pages.
struct CertificateListings::Joining::State {
    // Each certificate is matched to its units kAhead certificates after it is read, its
    // slot fetched meanwhile; a certificate with a Null ID joins no unit and is not kept.
    struct Pending {
        QByteArray id;
        quint64 hash = 0;
        int certificate = -1;
        int likelyUnit = -1;
    };

    State(CertificateListings& into, MatchTables& matchTables) : out(into), tables(matchTables) {}

    CertificateListings& out;
    MatchTables& tables;
    std::optional<UnitIndex> index;
    std::array<Pending, UnitIndex::kAhead> pending;
    std::array<qsizetype, 4> lengths{};
    QByteArray id;
    // The certificates read since the pending ones were last all matched.
    size_t read = 0;
    size_t firstOfCertificate = 0;
    // The statement of the first page, stepped to its first row when the join was made.
    bool firstPage = true;
    bool onRow = false;

    void match(const Pending& p) {
        for (int unit = index->find(p.id, p.hash); unit >= 0; unit = index->nextAlike(unit)) {
            out.unitOf_.push_back(unit);
            out.certificateOf_.push_back(p.certificate);
            out.keepOnce(firstOfCertificate);
        }
    }
    // The certificate `certificates` stands on read, and the one read kAhead before it matched.
    void readCertificate(const db::Statement& certificates) {
        id.resize(0);
        if (!certificates.appendUtf8(0, id))
            return;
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
            p.likelyUnit = index->likely(p.hash);
            if (p.likelyUnit >= 0)
                out.units_.prefetchRow(static_cast<size_t>(p.likelyUnit));
        }
        next.hash = hashOfUnitId(id, tables.scratch);
        std::swap(next.id, id); // the ID kept for the look-up, its old buffer read into next
        next.certificate = static_cast<int>(out.certificates_.size());
        index->prefetch(next.hash);
        out.certificates_.makeRoom(kListingRowRoom);
        const quint32 nulls = certificates.appendUtf8Columns(1, 3, out.certificates_.utf8, lengths.data());
        out.certificates_.endRow(lengths.data(), nulls);
        ++read;
    }
    // Every certificate read matched, in the order read.
    void matchPending() {
        for (size_t k = read > UnitIndex::kAhead ? read - UnitIndex::kAhead : 0; k < read; ++k)
            match(pending[k % UnitIndex::kAhead]);
        read = 0;
    }
};

CertificateListings::Joining::Joining(db::Statement& units, db::Statement& certificates,
                                      CertificateListings& out, MatchTables& tables, size_t unitsExpected)
    : s_(std::make_unique<State>(out, tables)) {
    out.clear();
    out.units_.reserveRows(unitsExpected, kUnitRowBytes);
    // The certificates' statement runs first and holds the file's read lock while the units
    // are read: the units and the first page are read from one state of the file.
    s_->onRow = certificates.next();
    if (!s_->onRow)
        return;
    while (units.next()) {
        out.units_.makeRoom(kListingRowRoom);
        const quint32 nulls = units.appendUtf8Columns(0, 4, out.units_.utf8, s_->lengths.data());
        out.units_.endRow(s_->lengths.data(), nulls);
    }
    units.reset();
    s_->index.emplace(out.units_, tables);
    // Most units have one certificate or a few.
    const size_t expected = out.units_.size();
    out.certificates_.reserveRows(expected, kCertificateRowBytes);
    out.unitOf_.reserve(expected);
    out.certificateOf_.reserve(expected);
}

CertificateListings::Joining::~Joining() = default;

bool CertificateListings::Joining::next(db::Statement& certificates, size_t count) {
    State& s = *s_;
    if (!s.firstPage)
        s.onRow = s.index && certificates.next();
    s.firstPage = false;
    const size_t listed = s.out.size();
    const size_t wanted = count > std::numeric_limits<size_t>::max() - listed ? count : listed + count;
    while (s.onRow && s.out.size() < wanted) {
        // Read on while the rows listed and those the pending certificates will give may fall
        // short; then every pending one is matched, so that the page ends whole.
        do {
            s.readCertificate(certificates);
            s.onRow = certificates.next();
        } while (s.onRow && s.out.size() + std::min(s.read, UnitIndex::kAhead) < wanted);
        s.matchPending();
    }
    if (!s.onRow)
        certificates.reset(); // the read lock let go
    return s.onRow;
}

} // namespace common::repositories
