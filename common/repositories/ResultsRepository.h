#pragma once
// The results database (ZynResDB.MDB) of the certificates folder: the unit records
// (Instruments), the certificates (Calibrations), their result lines (Results) and the
// additional data of a calibration (Additional Data), as today's callers read and write
// them. The final save of a run writes a whole certificate in one transaction
// (saveCertificate); the certificate utility reads it.

#include "common/repositories/Connections.h"
#include "common/repositories/Records.h"
#include "common/repositories/Result.h"
#include "common/repositories/ReusedRows.h"
#include "common/repositories/TextRows.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace common::repositories {

// The criteria of a certificate search: each set criterion is a typed pattern of the
// Access engine (* any run, ? one character, # one digit, letter case ignored; a text
// without wildcards matches the whole field), taken as typed.
struct CertificateSearch {
    std::optional<QString> instId;   // Instruments.Inst_ID
    std::optional<QString> certNo;   // Calibrations.Cert_No
    std::optional<QString> calDate;  // Calibrations.Cal_Date
    std::optional<QString> modelNo;  // Instruments.Model_no
    std::optional<QString> serialNo; // Instruments.Serial_no
    std::optional<QString> customer; // Instruments.Cust_Name
    // Which certificates: accredited (NAMAS "Y"), standard (NAMAS not "Y" and not Null).
    // Both or neither: every certificate.
    bool accredited = true;
    bool standard = true;
    // false: each listing's Cust_Name is left Null, for a list that does not show it (in a
    // laboratory of a million units the names are most of what a search would hold).
    bool customerNames = true;
};

// One certificate found by a search: its keys and the fields its list line shows.
struct CertificateListing {
    QString Inst_ID;
    QString Cert_No;
    Text Cal_Date;
    Text Model_no;
    Text Serial_no;
    Text Cust_Name;
    Text NAMAS;
};

// The certificates a search found, in its order. Their texts are kept as the file's UTF-8 in
// a few buffers, each unit's once however many certificates it has, and each
// CertificateListing is made when it is asked for: a search over 100,000 certificates makes
// a few buffers instead of 700,000 strings, and the list makes only the lines it shows.
class CertificateListings {
public:
    CertificateListings() = default;
    explicit CertificateListings(const std::vector<CertificateListing>& rows);

    size_t size() const { return unitOf_.size(); }
    bool empty() const { return unitOf_.empty(); }
    CertificateListing operator[](size_t i) const;
    std::vector<CertificateListing> all() const;
    // The certificate number of row `i` is neither Null nor empty.
    bool hasCertNo(size_t i) const;

    void append(const CertificateListing& row);
    // Row `i` of `other`, as it is.
    void append(const CertificateListings& other, size_t i);

    // The certificates of `certificates` (rows of Inst_ID, Cert_No, Cal_Date and NAMAS, in
    // the list's order), each with its unit of `units` (rows of Inst_ID, Model_no, Serial_no
    // and Cust_Name) of the same Inst_ID as NOCASE compares them: the rows of an inner join
    // of the two on Inst_ID, in the certificates' order, each listed with its unit's Inst_ID.
    // A certificate stored twice alike is listed once, where its first row stands. Both are
    // read from one state of the file.
    static CertificateListings joined(db::Statement& units, db::Statement& certificates);
    // The same rows read into `into` (emptied first, its room kept), the units matched in
    // `tables`: both kept by a caller that searches again. Room is made at once for about
    // `unitsExpected` units, when their number can be told before they are read.
    struct MatchTables;
    static void join(db::Statement& units, db::Statement& certificates, CertificateListings& into,
                     MatchTables& tables, size_t unitsExpected = 0);
    // The same join read a page at a time, each page from a statement of its own: made, it
    // has stepped `certificates` to its first row and read the units meanwhile (one state of
    // the file); each next() lists the rows of further certificates. The rows come as join()
    // lists them, in the same order. `into` and `tables` are the caller's and outlive it.
    class Joining {
    public:
        Joining(db::Statement& units, db::Statement& certificates, CertificateListings& into,
                MatchTables& tables, size_t unitsExpected = 0);
        ~Joining();
        Joining(const Joining&) = delete;
        Joining& operator=(const Joining&) = delete;
        // Lists at least `count` more rows from `certificates`, unless they end first: false
        // once they have (the statement is then reset). True: the statement stands on the
        // first certificate not listed, where the next page starts; the caller reads its
        // place and resets it. The first call reads the statement the join was made with; a
        // later one a statement of the certificates from that place on, not yet run. A read
        // that fails throws DbError.
        bool next(db::Statement& certificates, size_t count);

    private:
        struct State;
        std::unique_ptr<State> s_;
    };
    // No rows, the room kept for the next search.
    void clear();

private:
    using Texts = TextRows;

    class UnitIndex; // the units by their IDs

    // Where listing field `field` (CertificateListing's order) of row `i` is kept.
    struct Place {
        const Texts& texts;
        size_t row;
        size_t field;
    };
    Place at(size_t i, size_t field) const;
    bool sameField(size_t i, size_t j, size_t field) const;
    // The last row listed once only: gone when a row of the same certificate before it is alike.
    void keepOnce(size_t& firstOfCertificate);
    void removeLast();

    template <class T> using Rows = std::vector<T, LargePageAllocator<T>>;
    Texts units_{4};          // Inst_ID, Model_no, Serial_no, Cust_Name
    Texts certificates_{3};   // Cert_No, Cal_Date, NAMAS
    Rows<int> unitOf_;        // the unit of each listing
    Rows<int> certificateOf_; // and its certificate
};

// What a window that searches the certificates again keeps between its searches: the
// listings it handed out (refilled once nothing shows them) and the tables their units were
// matched by. A search of a million certificates then fills some 130 MB it already has.
struct CertificateSearchBuffers {
    CertificateSearchBuffers();
    ~CertificateSearchBuffers();
    CertificateSearchBuffers(const CertificateSearchBuffers&) = delete;
    CertificateSearchBuffers& operator=(const CertificateSearchBuffers&) = delete;

    ReusedRows<CertificateListings> listings;
    std::unique_ptr<CertificateListings::MatchTables> tables;
};

class ResultsRepository;
namespace detail {
struct CertificateQuery;
}

// Where a page of a certificate search starts: the first certificate it has not read, by the
// list's order (Cert_No descending, then Inst_ID and Cal_Ref).
struct CertificatePlace {
    QString certNo;
    QString instId;
    qint64 calRef = 0;
};

// A certificate search read a page at a time, for a list that shows its first lines at once
// and fills the rest while it is used: the rows of searchCertificateListings(), in its order,
// the rows handed out growing with each page. The units and the first page are read from one
// state of the file; each later page is a read of its own on the repository's connection as it
// is then, from the place where the last page ended: no statement stays open and no lock is
// held between pages, so that other programs may write meanwhile, and the program may open
// its connections again (a read-only one does while another program writes), without cutting
// the list. A certificate written meanwhile is listed when it comes after that place and its
// unit was read with the first page.
class CertificatePages {
public:
    ~CertificatePages();
    CertificatePages(const CertificatePages&) = delete;
    CertificatePages& operator=(const CertificatePages&) = delete;
    // Lists at least `count` more certificates unless the search ends first; false once it
    // has. A read that fails throws DbError and ends the search.
    bool next(size_t count);
    bool finished() const { return !joining_; }
    const std::shared_ptr<const CertificateListings>& rows() const { return shown_; }

private:
    friend class ResultsRepository;
    // The search of `query` on the file of `results` (whose connections outlive it).
    CertificatePages(const ResultsRepository& results, std::unique_ptr<detail::CertificateQuery> query,
                     std::shared_ptr<CertificateListings> rows,
                     std::shared_ptr<const CertificateListings> shown);
    // The units and the first `count` certificates.
    void first(size_t count);
    // Lists from `certificates` (see Joining::next) and keeps where the next page starts.
    bool read(db::Statement& certificates, size_t count);

    std::unique_ptr<ResultsRepository> results_;
    std::unique_ptr<detail::CertificateQuery> query_;
    CertificateSearchBuffers own_; // its match tables
    std::shared_ptr<CertificateListings> rows_;
    std::shared_ptr<const CertificateListings> shown_;
    std::unique_ptr<CertificateListings::Joining> joining_;
    CertificatePlace from_;
};

// A unit waiting in the laboratory with its latest job (its last Calibrations row by Cal_Ref).
struct PriorityUnit {
    QString Inst_ID;
    Text Status;
    Text Cust_Name;
    Text Model_no;
    Text Serial_no;
    Text Rec_Date; // of the latest job
    std::optional<int> Cal_Duration;
    Text Job_no;
};

// The units of a priority list in their order, kept as the file's UTF-8 in one buffer; each
// PriorityUnit is made when it is asked for, so that a list of a million units holds its
// texts once instead of seven strings a unit.
class PriorityUnitRows {
public:
    PriorityUnitRows() = default;
    explicit PriorityUnitRows(const std::vector<PriorityUnit>& units);

    size_t size() const { return texts_.size(); }
    bool empty() const { return texts_.size() == 0; }
    PriorityUnit operator[](size_t i) const;
    PriorityUnit front() const { return (*this)[0]; }
    PriorityUnit back() const { return (*this)[size() - 1]; }
    // A unit's fields read alone, without making the others.
    QString instId(size_t i) const;
    QByteArrayView recDateBytes(size_t i) const; // empty for Null
    std::optional<int> calDuration(size_t i) const { return durations_[i]; }
    // The dates of receipt, each distinct text once (Null as empty), and which of them a
    // unit's is: a list of a million units received on a few hundred days reads each once.
    const std::vector<QByteArray>& recDates() const { return recDates_; }
    quint32 recDateIndex(size_t i) const { return recDateOf_[i]; }

    class Iterator {
    public:
        using value_type = PriorityUnit;
        using difference_type = std::ptrdiff_t;
        Iterator(const PriorityUnitRows& units, size_t i) : units_(&units), i_(i) {}
        PriorityUnit operator*() const { return (*units_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return i_ == other.i_; }

    private:
        const PriorityUnitRows* units_;
        size_t i_;
    };
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, size()); }

    void append(const PriorityUnit& unit);
    // Room for `units` more units, when their number is known or bounded before they are read.
    void reserve(size_t units);
    // The rows of `statement` (Inst_ID, Status, Cust_Name, Model_no, Serial_no, Rec_Date,
    // Cal_Duration, Job_no), appended as they are read.
    void read(db::Statement& statement);
    // No units, the room kept for the next list.
    void clear();

private:
    // Inst_ID, Status, Cust_Name, Model_no, Serial_no, Rec_Date, Job_no
    void noteRecDate(QByteArrayView text);

    TextRows texts_{7};
    std::vector<std::optional<int>, LargePageAllocator<std::optional<int>>> durations_;
    std::vector<quint32, LargePageAllocator<quint32>> recDateOf_;
    std::vector<QByteArray> recDates_;
    QHash<QByteArrayView, quint32> recDateIndexes_; // views of recDates_
};

// One field the final save sets: a text, a number or a bool (Yes/No), or Null (a null
// QVariant).
struct FieldValue {
    QString field;
    QVariant value;
};
using FieldValues = std::vector<FieldValue>;
// A row's fields as texts (Null as nullopt), by field name.
using FieldTexts = std::map<QString, Text>;

// A whole certificate as the final save of a run writes it.
struct CertificateSave {
    enum class Kind {
        NewUnit,         // the unit's Instruments row is added (Inst_ID, No_Certs 1, `newUnit`)
        KnownUnit,       // its No_Certs counted up; its last Calibrations row is completed when it
                         // has no certificate number yet (a job opened for it), else a row is added
        AddToCertificate // the Calibrations row and the stored Results rows of `certNo` are edited
    };
    Kind kind = Kind::NewUnit;
    QString instId;
    QString certNo;         // the certificate's number, as stored
    FieldValues newUnit;    // NewUnit: the added Instruments row's other fields
    FieldValues unitFields; // set in the unit's Instruments row
    FieldValues calibration;
    FieldValues addedRowOnly;         // set only in an added Calibrations row (the job comments)
    QString reportName;               // Additional Data ReportName; empty: none
    std::vector<FieldValues> results; // Results rows, Test_No 1..n in order
};

// What the save wrote: the certificate's Cal_Ref and whether its row was added.
struct SavedCertificate {
    int calRef = 0;
    bool rowAdded = false;
};

// A value that does not fit its field: a text longer than `width`, or (width 0) a text in
// a whole-number field that is no whole number.
struct FieldMisfit {
    QString table;
    QString field;
    QString value;
    int width = 0;
    bool operator==(const FieldMisfit&) const = default;
};

// The save's writers, in order: the test seam of saveCertificate.
enum class SaveStep { Unit, Calibration, AdditionalData, Results, Commit };
using SaveFaultHook = std::function<bool(SaveStep)>; // false: that step fails as the engine would

// A unit listed with the job of one of its calibration rows (resume and repair lists).
struct ListedUnit {
    QString Inst_ID;
    Text Manufacturer;
    Text Description;
    Text Model_no;
    Text Serial_no;
    Text Job_no;
};

// Which field a repair search matches, or every unit.
enum class RepairSearchField { SerialNo = 1, JobNo, InstId, All };

class ResultsRepository {
public:
    // `folder`: the certificates folder holding ZynResDB.MDB (a stored path).
    // `mode`: ReadWrite unless the program writes through this repository (a read-only
    // connection refuses writes).
    ResultsRepository(Connections& connections, QString folder,
                      db::Database::Mode mode = db::Database::Mode::ReadWrite);

    // Opens the database: NotFound (fileMissing) when there is none, DatabaseError when it
    // cannot be read. The first open of the program's connection to the file, in either mode,
    // also makes the search indexes an older file lacks when this user may write the file;
    // one that another program holds is made at an open a minute later.
    Status check();
    // Adds the search indexes that an older file lacks (schema::addMissingResultsIndexes) now,
    // through this repository's connection: DatabaseError when it may not write the file.
    Status addMissingIndexes();

    // ---- Instruments ----
    // The unit's row. NotFound "No current record." when no row has that Inst_ID.
    Result<InstrumentRecord> instrument(const QString& instId);
    // True when a row has that Inst_ID.
    Result<bool> instrumentExists(const QString& instId);
    // The rows whose Serial_no equals `serialNo`, by Inst_ID (may be empty).
    Result<std::vector<InstrumentRecord>> instrumentsBySerial(const QString& serialNo);
    // The first row in stored order. NotFound when the table is empty.
    Result<InstrumentRecord> firstInstrument();
    // The units whose Status is one of `statuses` (and whose Cust_Name matches the typed
    // pattern, when one is given), each with its latest job, in stored order. Units without
    // a job, or whose latest job has no date of receipt, are left out. One joined query.
    Result<PriorityUnitRows> priorityUnits(const QStringList& statuses,
                                           const std::optional<QString>& customerPattern = std::nullopt);
    // The same units, read into the buffers `kept` holds (a list that is listed again).
    Result<std::shared_ptr<const PriorityUnitRows>>
    priorityUnits(const QStringList& statuses, const std::optional<QString>& customerPattern,
                  ReusedRows<PriorityUnitRows>& kept);
    // The units with at least one Calibrations row, by Inst_ID, each with the Job_no of its
    // latest row (highest Cal_Ref); `incompleteOnly`: only units whose Status is "J". Read
    // from indexes alone but Job_no; Description is not read.
    Result<std::vector<ListedUnit>> unitsWithCalibrations(bool incompleteOnly);
    // A page of the same: at most `limit` units (0: all) whose Inst_ID comes after `after`
    // (letter case ignored; "" starts at the first). The next page starts after the last
    // Inst_ID of this one.
    Result<std::vector<ListedUnit>> unitsWithCalibrations(bool incompleteOnly, const QString& after,
                                                          int limit);
    // The units with a Calibrations row whose field matches the typed pattern (the engine's
    // wildcards; bound as a parameter), by Inst_ID, each once with the Job_no of its matching
    // row of highest Cal_Ref. `All` ignores the pattern. One joined query.
    Result<std::vector<ListedUnit>> repairUnits(RepairSearchField field, const QString& pattern);
    // Adds the row of a new unit: Inst_ID with No_Certs 1, then each other field of
    // `record` that holds a non-empty text, one by one; a field the engine refuses (too
    // long, ...) is left Null and named in the returned list. All in one transaction: a
    // busy database or a refused Inst_ID adds nothing.
    Result<QStringList> addInstrument(const InstrumentRecord& record);
    // No_Certs + 1 (1 when Null), stored and returned. NotFound for an unknown Inst_ID.
    Result<int> incrementCertCount(const QString& instId);

    // ---- Calibrations ----
    // Inst_ID of the first certificate row (by Inst_ID, Cal_Ref) with that Cert_No / Job_no.
    // NotFound when none.
    Result<QString> instIdByCertificate(const QString& certNo);
    Result<QString> instIdByJob(const QString& jobNo);
    // Cert_No of the unit's last row by Cal_Ref (nullopt when Null). NotFound "No current
    // record." when the unit has no row.
    Result<Text> lastCertNo(const QString& instId);
    // True when any row has the certificate number (letter case ignored).
    Result<bool> certNoExists(const QString& certNo);
    // The procedures the units name (Instruments.Procedure, trimmed, as stored: a number or
    // "PROC" and a number), each with how many units name it; Null and blank left out, names
    // that differ only in letter case counted as one. Read from Instruments_Procedure alone.
    Result<std::vector<std::pair<QString, int>>> unitsByProcedure();

    // ---- Certificates ----
    // The certificate rows with a non-empty Cert_No whose unit and row match every set
    // criterion, by Cert_No descending (then Inst_ID, Cal_Ref). Every typed text is bound.
    Result<std::vector<CertificateListing>> searchCertificates(const CertificateSearch& search);
    // The same rows, kept compactly (the certificate utility's list).
    Result<CertificateListings> searchCertificateListings(const CertificateSearch& search);
    // The same rows, read into the buffers of `kept` (a window that searches again).
    Result<std::shared_ptr<const CertificateListings>>
    searchCertificateListings(const CertificateSearch& search, CertificateSearchBuffers& kept);
    // The same rows read a page at a time, the first `firstPage` certificates at once, into
    // the listings of `kept` (its match tables the search's own: a later search does not
    // disturb one still being read).
    Result<std::shared_ptr<CertificatePages>>
    certificatePages(const CertificateSearch& search, CertificateSearchBuffers& kept, size_t firstPage);
    // The certificate row of the unit with that number (the first by Cal_Ref). NotFound
    // "No current record." when none.
    Result<CalibrationRecord> certificate(const QString& instId, const QString& certNo);
    // The unit's certificate row just before its first row with that number, by Cal_Ref
    // (Cal_Ref, Inst_ID, Cert_No and Cal_Date read); nullopt when that row is the unit's first
    // or the unit has no such certificate.
    Result<std::optional<CalibrationRecord>> previousCertificate(const QString& instId,
                                                                 const QString& certNo);
    // The unit's last row by Cal_Ref (a job row or a certificate). NotFound "No current
    // record." when the unit has none.
    Result<CalibrationRecord> lastCalibration(const QString& instId);
    // The certificate's result lines by the number of Test_No (its leading number; none
    // counts as 0), then stored order. Empty when it has none.
    Result<std::vector<ResultRecord>> certificateResults(const QString& instId, const QString& certNo);

    // ---- Additional Data ----
    // CustMemo of the unit's last row by Cal_Ref (nullopt when Null). NotFound when none.
    Result<Text> lastCustMemo(const QString& instId);
    // The report file name stored with the certificate: of the distinct names of its rows
    // (joined to Calibrations on Inst_ID and Cal_Ref), in stored order, the last; "" when
    // none or Null.
    Result<QString> certificateReportName(const QString& instId, const QString& certNo);

    // ---- What printing records with a certificate ----
    // Stores `name` as the certificate's signatory (Calibrations.Spare_1) unless it has one
    // already, and returns the signatory it now has: a signatory once stored is never
    // replaced. NotFound when there is no such certificate.
    Result<QString> recordSignatory(const QString& instId, const QString& certNo, const QString& name);
    // Records the report file a certificate was printed with (Additional Data ReportName of
    // its Calibrations row), adding the row when the certificate has none. NotFound when
    // there is no such certificate.
    Status saveReportName(const QString& instId, const QString& certNo, const QString& reportName);

    // ---- The job sheet and repair mode ----
    // The fields of the job details row (Additional Data) of the unit's job `calRef`, by
    // their names as the schema spells them; nullopt when the job has no such row.
    Result<std::optional<FieldTexts>> jobDetails(const QString& instId, int calRef);
    // Writes `fields` into that row, adding the row (Inst_ID, Cal_Ref) first when it is
    // missing, in one transaction. Refused (with the field) for a name the table lacks or a
    // value that does not fit.
    Status saveJobDetails(const QString& instId, int calRef, const FieldValues& fields);
    // Writes `fields` into the job row (Calibrations) of the unit's job `calRef`. NotFound
    // when there is no such row; Refused as above.
    Status saveJobRow(const QString& instId, int calRef, const FieldValues& fields);
    // The unit's open job: its last Calibrations row when that has no certificate number yet,
    // else a job row added after it (Cal_Ref the last one's plus 1, or 1; a Null one counts as
    // 0) with `fields`, which the final save of the unit then completes. Its Cal_Ref.
    Result<int> openJobRow(const QString& instId, const FieldValues& fields = {});
    // The unit's Status letter (Instruments). NotFound for an unknown unit.
    Status setInstrumentStatus(const QString& instId, const QString& status);

    // ---- The final save ----
    // Writes the certificate whole in one transaction over Instruments, Calibrations,
    // Additional Data and Results, every key bound, or nothing of it. Refused with `field`
    // "Cert_No" and the box's text when another certificate already has the number (checked
    // inside the transaction, so two benches cannot both take it; not for
    // AddToCertificate); Refused with the field when a value does not fit (see misfits());
    // NotFound when an edited row is missing; DatabaseError for anything else.
    Result<SavedCertificate> saveCertificate(const CertificateSave& save);
    // The values of `save` that do not fit their fields, by the fields the file declares.
    Result<std::vector<FieldMisfit>> misfits(const CertificateSave& save);
    // `save` with each misfit cut to its width (a whole-number field's left Null).
    static CertificateSave fitted(CertificateSave save, const std::vector<FieldMisfit>& misfits);
    static void setSaveFaultHook(SaveFaultHook hook); // empty: no faults

    const QString& folder() const { return folder_; }

private:
    friend class CertificatePages;
    db::Database& open();
    // The statements of a certificate search, made on a connection.
    static detail::CertificateQuery certificateQuery(const CertificateSearch& search);
    Result<QString> instIdBy(const QString& field, const QString& key);
    Connections& connections_;
    QString folder_;
    db::Database::Mode mode_;
};

} // namespace common::repositories
