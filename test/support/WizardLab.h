#pragma once
// A laboratory for the builder wizards' logic: the header lab with a view that records what
// the build shows, and a procedure's tests read back as one line per record of every field
// that is not Null, so that a table of expected lines shows each field a writer set.

#include "HeaderLab.h"
#include "procedure-editor/wizards/core/WizardFrame.h"

#include <QDir>
#include <QStringList>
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
    // The prompt of title lines and the title of tests, "-" for a blank line, in order.
    QStringList outline(int number) {
        auto db = common::db::Database::open(procFile(number));
        QStringList out;
        for (const auto& row : db.query("SELECT * FROM TEST_INFORMATION ORDER BY TEST_NUMBER").all()) {
            const QString print = row.text("PRINT_RESULTS");
            out << (print == u"6"                    ? QStringLiteral("-")
                    : print == u"5" || print == u"7" ? row.text("BEFORE_TEST_PROMPT")
                                                     : row.text("TEST_TITLE"));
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
    // A procedure `number` registered with `tests` tests of type "5".
    void addProcedureWithTests(int number, int tests) {
        addProcedure(number, {{"MODEL_NUMBER", "OLD"}, {"MANUFACTURER", "Other"}});
        auto db = common::schema::openDatabase(procedures(), QStringLiteral("proc%1.MDB").arg(number));
        for (int n = 1; n <= tests; ++n)
            common::schema::insertRow(db, "TEST_INFORMATION", {{"TEST_NUMBER", n}, {"TEST_TYPE", "5"}});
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
    QStringList procedureFiles() const { return QDir(procedures()).entryList({"proc*"}, QDir::Files); }
    int registryRows() { return countIn(registryFile(), "SELECT count(*) FROM INSTINFO"); }
    // A language database with one table `table` whose row for "French" holds `texts`.
    QString languageDatabase(const QString& table, const std::vector<std::pair<QString, QString>>& texts) {
        const QString path = programs() + "/French.mdb";
        auto db = QFile::exists(path) ? common::db::Database::open(path) : common::db::Database::create(path);
        QStringList columns{"[Language Type] TEXT(50)"};
        QStringList values{"'French'"};
        for (const auto& [key, text] : texts) {
            columns << '[' + key + "] TEXT(120)";
            values << '\'' + QString(text).replace('\'', "''") + '\'';
        }
        db.exec("CREATE TABLE [" + table + "] (" + columns.join(", ") + ")");
        db.exec("INSERT INTO [" + table + "] VALUES (" + values.join(", ") + ")");
        ctx.LangName = "French";
        ctx.LangDbFile = path;
        return path;
    }

    RecordingWizardView view;
};

} // namespace stenrowtest
