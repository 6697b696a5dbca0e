#pragma once
// A laboratory for the builder wizards' pages without their windows: the main window as a
// recording view, a build run with its final question answered, and the records written
// read back as one line each of the fields a test names.

#include "common/db/Database.h"
#include "HeaderLab.h"
#include "procedure-editor/wizards/core/WizardFrame.h"

#include <initializer_list>
#include <optional>
#include <QDir>
#include <utility>
#include <vector>

namespace stenrowtest {

// The main window and the page as the build drives them.
class RecordingWizardView : public stenrow::wizards::WizardView {
public:
    void SetStatusText(const QString& text) override { status << text; }
    void SetProgress(int value) override { progress.push_back(value); }
    std::optional<QString> ChooseAppendTarget() override {
        ++searches;
        return target;
    }
    void ClosePage() override { ++closed; }

    QStringList status;
    std::vector<int> progress;
    std::optional<QString> target;
    int searches = 0;
    int closed = 0;
};

class WizardLab : public HeaderLab {
public:
    // Builds `page`, answering the final question with `another`.
    stenrow::wizards::WizardBuildOutcome build(stenrow::wizards::WizardPage& page,
                                               common::MsgAnswer another = common::MsgAnswer::No) {
        dialogs.expectMessage("Auto create another procedure?", another);
        return stenrow::wizards::RunWizardBuild(ctx, page, view);
    }
    // Builds `page` expecting its validation box; the box's text.
    QString refused(stenrow::wizards::WizardPage& page, const QString& title) {
        dialogs.expectMessage(title);
        const auto out = stenrow::wizards::RunWizardBuild(ctx, page, view);
        EXPECT_EQ(out.end, stenrow::wizards::BuildEnd::Invalid);
        EXPECT_TRUE(procedureFiles().isEmpty());
        return dialogs.last().text;
    }
    // Each test record of procedure `number` as its `fields` joined by "|" ("~" for Null).
    QStringList records(int number, std::initializer_list<const char*> fields) {
        QStringList names;
        for (const char* f : fields)
            names << QString::fromLatin1(f);
        return records(number, names);
    }
    QStringList records(int number, const QStringList& fields) {
        auto db = common::db::Database::open(procFile(number));
        QStringList out;
        for (const auto& row : db.query("SELECT * FROM TEST_INFORMATION ORDER BY TEST_NUMBER").all()) {
            QStringList parts;
            for (const QString& f : fields)
                parts << (row.isNull(f) ? QStringLiteral("~") : row.text(f));
            out << parts.join(u'|');
        }
        return out;
    }
    // The prompt of title lines and page breaks, "-" for blank lines, the title of tests.
    QStringList outline(int number) {
        auto db = common::db::Database::open(procFile(number));
        QStringList out;
        for (const auto& row : db.query("SELECT * FROM TEST_INFORMATION ORDER BY TEST_NUMBER").all()) {
            const QString print = row.text("PRINT_RESULTS");
            out << (print == "6"                   ? QStringLiteral("-")
                    : print == "5" || print == "7" ? row.text("BEFORE_TEST_PROMPT")
                                                   : row.text("TEST_TITLE"));
        }
        return out;
    }
    QStringList procedureFiles() const { return QDir(procedures()).entryList({"proc*"}, QDir::Files); }
    int registryRows() { return countIn(registryFile(), "SELECT count(*) FROM INSTINFO"); }
    // A procedure `number` whose header is there and whose tests are `count` pass/fail tests.
    void addProcedureWithTests(int number, int count) {
        addProcedure(number, {{"MODEL_NUMBER", "OLD"}});
        auto db = common::schema::openDatabase(procedures(), QStringLiteral("proc%1.MDB").arg(number));
        for (int n = 1; n <= count; ++n)
            common::schema::insertRow(db, "TEST_INFORMATION", {{"TEST_NUMBER", n}, {"TEST_TYPE", "5"}});
    }
    // A language database whose `table` has one row for `language` with the given keys.
    void useLanguage(const QString& language, const QString& table,
                     const std::vector<std::pair<QString, QString>>& keys) {
        const QString file = programs() + "/" + language + ".mdb";
        auto db = QFile::exists(file) ? common::db::Database::open(file) : common::db::Database::create(file);
        QStringList columns{"[Language Type] TEXT(50)"};
        QStringList values{"'" + language + "'"};
        for (const auto& [key, value] : keys) {
            columns << "[" + key + "] TEXT(120)";
            values << "'" + QString(value).replace("'", "''") + "'";
        }
        db.exec("CREATE TABLE [" + table + "] (" + columns.join(", ") + ")");
        db.exec("INSERT INTO [" + table + "] VALUES (" + values.join(", ") + ")");
        ctx.LangName = language;
        ctx.LangDbFile = file;
    }

    RecordingWizardView view;
};

} // namespace stenrowtest
