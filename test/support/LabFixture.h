#pragma once
// A small laboratory folder tree for window and start-up tests: the demo lab's Programs,
// Certificates and Procedures folders with their databases (standards in demo mode, no
// users), in a temporary folder that is removed afterwards: a copy of one built once in the
// process for the same options, the paths it stores made the copy's. Helpers change the
// setup database and the files of the tree the way a test needs them.

#include "common/schema/DemoLab.h"
#include "TempDir.h"

#include <optional>
#include <QByteArray>
#include <QString>
#include <QVariant>

namespace testsupport {

class LabFixture {
public:
    struct Options {
        bool withUnits = true;
        bool withProcedures = false; // the demo procedures take longer to build
        bool withStock = false;      // the stock catalogue and the job sheet's lists
    };

    LabFixture();
    explicit LabFixture(const Options& options);

    // False when the tree could not be built (the test should stop).
    bool ok() const { return ok_; }
    const QString& error() const { return error_; }

    const common::schema::LabTree& tree() const { return tree_; }
    QString root() const { return tree_.root; }
    QString programs() const { return tree_.programs; }
    QString certificates() const { return tree_.certificates; }
    QString procedures() const { return tree_.procedures; }
    QString languages() const;

    // ---- the setup database (ZynInit.MDB of the Programs folder) ----

    // Sets one INITIALIZE field; an invalid or null QVariant stores Null.
    void setInitialize(const QString& field, const QVariant& value);
    // The TRACEABILITY row of slot n (INST_NO "0n"): description, serial number and
    // IEEE\RS232 text (nullopt stores Null).
    void setStandard(int slot, const std::optional<QString>& description,
                     const std::optional<QString>& serialNo = std::nullopt,
                     const std::optional<QString>& address = std::nullopt);
    void removeStandard(int slot);
    // Every role in demo mode or "None", with the interface card type given ("" stores Null).
    void setIeeeCard(const QString& value);

    // ---- files of the tree ----

    // Writes a file (folders created); `relativePath` is below the root.
    void writeFile(const QString& relativePath, const QByteArray& bytes) const;
    bool removeFile(const QString& relativePath) const;
    bool exists(const QString& relativePath) const;
    // A language database Languages/<name>.mdb with one row per table: each entry is
    // (table, key, text).
    struct Caption {
        QString table, key, text;
    };
    void makeLanguage(const QString& name, const std::vector<Caption>& captions) const;
    // Sets LangSet.dat.
    void setLanguage(const QString& name) const;
    // Adds `count` units to the results database (IDs "B0000001" ...).
    void addUnits(int count) const;
    // Runs one statement on the results database with its bound values.
    void execResults(const QString& sql,
                     const std::vector<std::pair<QString, QVariant>>& bindings = {}) const;

private:
    void build(const Options& options);
    void exec(const QString& sql, const std::vector<std::pair<QString, QVariant>>& bindings = {}) const;
    void execIn(const QString& folder, const QString& file, const QString& sql,
                const std::vector<std::pair<QString, QVariant>>& bindings) const;

    TempDir dir_;
    common::schema::LabTree tree_;
    bool ok_ = false;
    QString error_;
};

// A language database at `path` holding, for the language `name`, one row per table of
// `captions` (as LabFixture::makeLanguage writes into the lab's Languages folder).
void writeLanguageDatabase(const QString& path, const QString& name,
                           const std::vector<LabFixture::Caption>& captions);

} // namespace testsupport
