/*
 * Gives each fixture a demo lab of its own without building the databases anew. build() makes one
 * master lab per key in a map that lasts as long as the process, copies its folder tree into the
 * fixture's temporary folder and rewrites the paths stored in the copy, so that changes made
 * through the fixture stay out of the master. Once ok() is true the helpers may be used: they find
 * their paths through tree_, and those that run SQL open a connection for the call rather than
 * share one. The language functions turn a list of captions into a schema first, then into one row
 * per table.
 */
#include "LabFixture.h"

#include "common/db/Database.h"
#include "common/files/FileLayer.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"

#include <map>
#include <memory>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace testsupport {

namespace {
// A variant that is null yet has the type QString, so that Null is bound as text; a default
// QVariant has no type at all.
QVariant nullText() {
    return QVariant(QMetaType::fromType<QString>());
}
// Only nullopt becomes Null: an empty string is passed on as an empty string.
QVariant orNull(const std::optional<QString>& text) {
    return text ? QVariant(*text) : nullText();
}
// INST_NO is text padded to two digits: slot 3 gives "03" and slot 12 gives "12". Rows are written
// and looked up by the same form.
QString slotNumber(int slot) {
    return QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'));
}
} // namespace

LabFixture::LabFixture() : LabFixture(Options{}) {}

LabFixture::LabFixture(const Options& options) {
    build(options);
}

namespace {

// A demo lab built once in this process for one set of options, which each fixture copies.
struct LabTemplate {
    // Owns the folder that made.tree points into, so it has to live as long as the template.
    TempDir dir;
    common::schema::DemoLabResult made;
};

// Copies the folder `from` into `to` (made), every entry with its own permission bits.
bool copyTree(const QString& from, const QString& to) {
    struct stat folder {};
    // mkpath() makes the folder with the mode the umask leaves, so chmod() then sets the source's
    // bits exactly; 07777 takes in set-user-id, set-group-id and sticky as well as the nine
    // permission bits.
    if (::stat(QFile::encodeName(from).constData(), &folder) != 0 || !QDir().mkpath(to) ||
        ::chmod(QFile::encodeName(to).constData(), folder.st_mode & 07777) != 0)
        return false;
    const QDir source(from);
    // Hidden takes in dot files and System entries such as dangling links, while NoDotAndDotDot
    // keeps the recursion from entering the same folder for ever.
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = common::files::join(to, entry.fileName());
        // QFile::copy() refuses a target that already exists, so `to` must hold none of these
        // files yet.
        if (entry.isDir() ? !copyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
        struct stat file {};
        // Files only: a folder's bits were set by its own recursive call.
        if (!entry.isDir() && (::stat(QFile::encodeName(entry.filePath()).constData(), &file) != 0 ||
                               ::chmod(QFile::encodeName(target).constData(), file.st_mode & 07777) != 0))
            return false;
    }
    return true;
}

} // namespace

void LabFixture::build(const Options& options) {
    common::schema::DemoLabOptions demo;
    // Dated the day the tests run: the demo's standards are current then, the standard
    // resistor nearly due, as in a lab just made by make-demo-lab.
    demo.today = QDate::currentDate();
    demo.withUnits = options.withUnits;
    demo.withProcedures = options.withProcedures;
    demo.withStock = options.withStock;
    // Building the databases takes most of a small test's time: the lab is built once in the
    // process for each set of options (and day, user and umask, which its files follow), and
    // each fixture gets a copy, the paths its setup database and stock file hold made its own.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const auto key = std::make_tuple(options.withUnits, options.withProcedures, options.withStock,
                                     demo.today.toJulianDay(), ::geteuid(), mask);
    static std::map<decltype(key), std::unique_ptr<LabTemplate>> templates;
    // operator[] adds an empty pointer for a new key, and `made` refers to the map's own entry, so
    // the assignment below is what stores the template. A failed build is stored too: later
    // fixtures with the same key get the same error without another try.
    auto& made = templates[key];
    if (!made) {
        made = std::make_unique<LabTemplate>();
        made->made = common::schema::makeDemoLab(made->dir.file(QStringLiteral("Lab")), demo);
    }
    ok_ = made->made.outcome.ok;
    error_ = made->made.outcome.message;
    if (!ok_)
        return;
    tree_ = common::schema::labTree(dir_.file(QStringLiteral("Lab")));
    if (!copyTree(made->made.tree.root, tree_.root)) {
        ok_ = false;
        error_ = QStringLiteral("Cannot copy the demo lab %1 to %2").arg(made->made.tree.root, tree_.root);
        return;
    }
    // The copied database still names the template's folders. Left so, a program that follows
    // INITIALIZE would work in the template, and what it wrote there would be copied into later
    // fixtures.
    exec(QStringLiteral("UPDATE INITIALIZE SET DATA_PATH = :programs, RESULTS_PATH = :certificates, "
                        "PROC_PATH = :procedures"),
         {{QStringLiteral("programs"), tree_.programs},
          {QStringLiteral("certificates"), tree_.certificates},
          {QStringLiteral("procedures"), tree_.procedures}});
    const QString stockPath = common::files::join(tree_.programs, QStringLiteral("StockPath.dat"));
    // This file holds a path of the template as well; a lab made without it needs no change.
    if (QFile::exists(stockPath)) {
        QString error;
        if (!common::files::RecordFile(stockPath, 100)
                 .write(common::files::join(tree_.root, QStringLiteral("Stock")), 1, &error)) {
            ok_ = false;
            error_ = error;
        }
    }
}

// Only names the folder; writeLanguageDatabase() makes it when it is missing.
QString LabFixture::languages() const {
    return common::files::join(tree_.root, QStringLiteral("Languages"));
}

// Binding names are given without the colon: the pair named "no" fills :no.
void LabFixture::execIn(const QString& folder, const QString& file, const QString& sql,
                        const std::vector<std::pair<QString, QVariant>>& bindings) const {
    auto db = common::schema::openDatabase(folder, file);
    auto query = db.query(sql);
    for (const auto& [name, value] : bindings)
        query.bind(name, value);
    query.exec();
}

void LabFixture::exec(const QString& sql, const std::vector<std::pair<QString, QVariant>>& bindings) const {
    execIn(tree_.programs, common::schema::kSetupDatabaseFile, sql, bindings);
}

void LabFixture::execResults(const QString& sql,
                             const std::vector<std::pair<QString, QVariant>>& bindings) const {
    execIn(tree_.certificates, common::schema::kResultsDatabaseFile, sql, bindings);
}

// A field name cannot be bound as a value, so it goes into the statement quoted and only the value
// is bound. There is no WHERE, so the field changes in each row of INITIALIZE.
void LabFixture::setInitialize(const QString& field, const QVariant& value) {
    exec(QStringLiteral("UPDATE INITIALIZE SET %1 = :v").arg(common::schema::quoteName(field)),
         {{QStringLiteral("v"), value.isNull() ? nullText() : value}});
}

// Replaces the slot's row as a whole: the old row is deleted and the new one inserted in one
// transaction, so a second call leaves one row, and a text not given becomes Null rather than
// keeping its earlier value.
void LabFixture::setStandard(int slot, const std::optional<QString>& description,
                             const std::optional<QString>& serialNo, const std::optional<QString>& address) {
    const QString no = slotNumber(slot);
    auto db = common::schema::openDatabase(tree_.programs, common::schema::kSetupDatabaseFile);
    auto t = db.transaction();
    db.query(QStringLiteral("DELETE FROM TRACEABILITY WHERE INST_NO = :no"))
        .bind(QStringLiteral("no"), no)
        .exec();
    common::schema::insertRow(db, QStringLiteral("TRACEABILITY"),
                              {{QStringLiteral("INST_NO"), no},
                               {QStringLiteral("INST_DESCRIPTION"), orNull(description)},
                               {QStringLiteral("SERIAL_NO"), orNull(serialNo)},
                               {QStringLiteral("IEEE\\RS232"), orNull(address)},
                               {QStringLiteral("Location"), QStringLiteral("L")}});
    t.commit();
}

void LabFixture::removeStandard(int slot) {
    exec(QStringLiteral("DELETE FROM TRACEABILITY WHERE INST_NO = :no"),
         {{QStringLiteral("no"), slotNumber(slot)}});
}

void LabFixture::setIeeeCard(const QString& value) {
    // An empty text is passed as an invalid QVariant because in Qt 6 a variant that holds an empty
    // string is not null, and setInitialize() would store it as text.
    setInitialize(QStringLiteral("IEEE_CARD"), value.isEmpty() ? QVariant() : QVariant(value));
}

void LabFixture::writeFile(const QString& relativePath, const QByteArray& bytes) const {
    const QString path = common::files::join(tree_.root, relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

bool LabFixture::removeFile(const QString& relativePath) const {
    return QFile::remove(common::files::join(tree_.root, relativePath));
}

bool LabFixture::exists(const QString& relativePath) const {
    return QFileInfo::exists(common::files::join(tree_.root, relativePath));
}

// The captions are gone through twice, first for the fields of each table, then for its row. With
// (A, k1, x), (A, k2, y) and (B, k1, z), table A gets the fields k1 and k2 and one row with x and
// y, table B the field k1 and a row with z. A pair of table and key should come once, as a repeat
// would list the field twice.
void writeLanguageDatabase(const QString& path, const QString& name,
                           const std::vector<LabFixture::Caption>& captions) {
    std::map<QString, QStringList> keys;
    for (const auto& c : captions)
        keys[c.table] << c.key;
    std::vector<common::schema::LanguageTable> tables;
    for (const auto& [table, fields] : keys)
        tables.push_back({table, fields});
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!common::schema::CreateLanguageDatabase(path, tables))
        return;
    auto db = common::db::Database::open(path);
    for (const auto& [table, fields] : keys) {
        std::vector<std::pair<QString, QVariant>> row{{QStringLiteral("Language Type"), name}};
        for (const auto& c : captions)
            if (c.table == table)
                row.push_back({c.key, c.text});
        common::schema::insertRow(db, table, row);
    }
}

void LabFixture::makeLanguage(const QString& name, const std::vector<Caption>& captions) const {
    writeLanguageDatabase(common::files::join(languages(), name + QStringLiteral(".mdb")), name, captions);
}

void LabFixture::setLanguage(const QString& name) const {
    common::files::RecordFile(common::files::join(tree_.programs, QStringLiteral("LangSet.dat")), 15)
        .write(name);
}

// The numbers start at 1 in each call, so a second call would use the same IDs again. Unit 1 is
// B0000001 with serial SN00000001 and model BM-1; models repeat every 50 units, unit 50 being BM-0
// and unit 51 BM-1 again. One query is bound anew for each unit, and one commit covers them all.
void LabFixture::addUnits(int count) const {
    auto db = common::schema::openDatabase(tree_.certificates, common::schema::kResultsDatabaseFile);
    auto t = db.transaction();
    auto query =
        db.query(QStringLiteral("INSERT INTO Instruments (Inst_ID, Manufacturer, Model_no, Serial_no, "
                                "Description, no_certs, Status) VALUES (:id, :m, :model, :serial, :d, 0, "
                                "'E')"));
    for (int i = 1; i <= count; ++i) {
        query.bind(QStringLiteral("id"), QStringLiteral("B%1").arg(i, 7, 10, QLatin1Char('0')))
            .bind(QStringLiteral("m"), QStringLiteral("Bench Maker"))
            .bind(QStringLiteral("model"), QStringLiteral("BM-%1").arg(i % 50))
            .bind(QStringLiteral("serial"), QStringLiteral("SN%1").arg(i, 8, 10, QLatin1Char('0')))
            .bind(QStringLiteral("d"), QStringLiteral("Bench unit"))
            .exec();
    }
    t.commit();
}

} // namespace testsupport
