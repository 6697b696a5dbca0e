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
    // Runs `page`'s build expecting the validation box titled `title`; its text. Nothing written.
    QString refusal(stenrow::wizards::WizardPage& page, const QString& title) {
        dialogs.expectMessage(title);
        const auto out = stenrow::wizards::RunWizardBuild(ctx, page, view);
        EXPECT_EQ(out.end, stenrow::wizards::BuildEnd::Invalid);
        EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Exclamation);
        EXPECT_TRUE(procedureFiles().isEmpty());
        return dialogs.last().text;
    }
    QString refused(stenrow::wizards::WizardPage& page, const QString& title) {
        return refusal(page, title);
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
    // Each test of procedure `number` as "TEST_NUMBER: FIELD=value, ..." over its non-Null fields
    // in stored order; "\r" and "\n" shown as "<CR>" and "<LF>".
    QStringList records(int number) {
        auto db = common::db::Database::open(procFile(number));
        QStringList out;
        for (const auto& row : db.query("SELECT * FROM TEST_INFORMATION ORDER BY TEST_NUMBER").all()) {
            QStringList parts;
            for (const QString& name : row.names()) {
                if (name == u"TEST_NUMBER" || row.isNull(name))
                    continue;
                QString value = row.text(name);
                value.replace(u'\r', QStringLiteral("<CR>")).replace(u'\n', QStringLiteral("<LF>"));
                parts << name + u'=' + value;
            }
            out << row.text("TEST_NUMBER") + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
        }
        return out;
    }
    // The lines of records() numbered on by `offset` ("3: ..." -> "7: ...").
    static QStringList renumbered(const QStringList& lines, int offset) {
        QStringList out;
        for (const QString& line : lines) {
            const qsizetype colon = line.indexOf(u':');
            out << QString::number(line.left(colon).toInt() + offset) + line.mid(colon);
        }
        return out;
    }
    // `page` built new, then appended to procedure `target` of three tests: the appended records are
    // the new procedure's, after the page break. Gives the new procedure's records.
    QStringList expectAppendedAsNew(stenrow::wizards::WizardPage& page, int target = 50) {
        const auto built = [&] {
            dialogs.expectMessage("Auto create another procedure?", common::MsgAnswer::Yes);
            return stenrow::wizards::RunWizardBuild(ctx, page, view);
        };
        page.entries.append = false;
        const auto created = built();
        EXPECT_EQ(created.end, stenrow::wizards::BuildEnd::KeepPage) << created.build.reason.toStdString();
        const QStringList fresh = records(created.build.number);
        addProcedureWithTests(target, 3);
        page.entries.append = true;
        view.target = QStringLiteral("proc%1").arg(target);
        const auto appended = built();
        EXPECT_EQ(appended.end, stenrow::wizards::BuildEnd::KeepPage) << appended.build.reason.toStdString();
        const QStringList got = records(target);
        EXPECT_EQ(got.value(3), QStringLiteral("4: TEST_TYPE=6, PRINT_RESULTS=7"));
        EXPECT_EQ(got.mid(4), renumbered(fresh, 4));
        EXPECT_EQ(headerField(target, "MODEL_NUMBER").toString(), "OLD");
        return fresh;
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
    // A procedure `number` registered with `tests` tests of type "5".
    void addProcedureWithTests(int number, int tests) {
        addProcedure(number, {{"MODEL_NUMBER", "OLD"}, {"MANUFACTURER", "Other"}});
        auto db = common::schema::openDatabase(procedures(), QStringLiteral("proc%1.MDB").arg(number));
        for (int n = 1; n <= tests; ++n)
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

    // A language database with one table `table` whose row for "French" holds `texts`.
    QString languageDatabase(const QString& table, const std::vector<std::pair<QString, QString>>& texts) {
        useLanguage(QStringLiteral("French"), table, texts);
        return ctx.LangDbFile;
    }

    RecordingWizardView view;
};

} // namespace stenrowtest
