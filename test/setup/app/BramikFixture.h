#pragma once
// A laboratory folder for the setup utility's tests: an empty programs folder (optionally
// with its sibling roots), the scripted dialogs, a virtual clock and the program context.

#include "common/db/Database.h"
#include "common/files/FileLayer.h"
#include "common/schema/Creators.h"
#include "common/services/Clock.h"
#include "common/users/PasswordHash.h"
#include "common/users/UserDatabase.h"
#include "setup/core/BramikContext.h"
#include "setup/core/SetBas.h"

#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "TestUsers.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <QDir>
#include <QFile>

namespace bramiktest {

// Records what start-up shows on the splash window.
class RecordingView : public bramik::StartupView {
public:
    void appendLog(const QString& text) override { log += text; }
    void setProgressVisible(bool visible) override { progressShown = progressShown || visible; }
    void setProgress(int value) override { progress.push_back(value); }
    void setBusy(bool) override {}
    void showSplash() override { splashShownAt = log; }

    QString log;
    QString splashShownAt; // the log when the splash window was shown
    bool progressShown = false;
    std::vector<int> progress;
};

// Passes every prompt on to the scripted dialogs, first running the action registered
// for its title: a folder that vanishes while a question is open, and the like.
class ActingDialogs : public common::DialogService {
public:
    explicit ActingDialogs(common::DialogService& inner) : inner_(inner) {}
    void onPrompt(const QString& title, std::function<void()> action) { actions_[title] = std::move(action); }

    common::MsgAnswer message(const common::MessageRequest& request) override {
        run(request.title);
        return inner_.message(request);
    }
    std::optional<QString> input(const common::InputRequest& request) override {
        run(request.title);
        return inner_.input(request);
    }
    std::optional<QString> file(const common::FileRequest& request) override { return inner_.file(request); }
    std::optional<common::PrinterChoice> printer(const QString& title,
                                                 const common::PrinterChoice& initial) override {
        return inner_.printer(title, initial);
    }

private:
    void run(const QString& title) {
        if (auto it = actions_.find(title); it != actions_.end() && it->second) {
            auto action = std::move(it->second);
            actions_.erase(it);
            action();
        }
    }
    common::DialogService& inner_;
    std::map<QString, std::function<void()>> actions_;
};

class BramikFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        // Deep enough, with blanks, for paths longer than the 40 characters the old screens took.
        root = temp.file(QStringLiteral("Calibration Laboratory Site One/Lab"));
        ASSERT_TRUE(QDir().mkpath(programs()));
        ctx.StartFolder = programs();
        ctx.dialogs = &dialogs;
        ctx.clock = &clock;
    }

    QString programs() const { return root + QStringLiteral("/Programs"); }
    QString certificates() const { return root + QStringLiteral("/Certificates"); }
    QString procedures() const { return root + QStringLiteral("/Procedures"); }
    QString at(const QString& relative) const { return root + QLatin1Char('/') + relative; }

    // The procedures and certificates folders beside the programs folder, as a laboratory
    // makes them before its first start.
    void makeRoots() {
        ASSERT_TRUE(QDir().mkpath(procedures()));
        ASSERT_TRUE(QDir().mkpath(certificates()));
    }

    // The INITIALIZE row's three roots as stored.
    struct Stored {
        QVariant data, results, proc;
    };
    Stored storedRoots(const QString& folder) const {
        common::db::Database db = common::schema::openDatabase(folder, QStringLiteral("ZynInit.MDB"));
        auto row =
            db.query(QStringLiteral("SELECT DATA_PATH, RESULTS_PATH, PROC_PATH FROM INITIALIZE")).first();
        EXPECT_TRUE(row.has_value());
        if (!row)
            return {};
        return {row->value(QStringLiteral("DATA_PATH")), row->value(QStringLiteral("RESULTS_PATH")),
                row->value(QStringLiteral("PROC_PATH"))};
    }

    // A setup database in the programs folder naming the given roots.
    void makeSetupFile(const QString& data, const QString& results, const QString& proc) {
        const auto made = common::schema::CreateSetupFile(programs());
        ASSERT_TRUE(made.ok) << made.message.toStdString();
        common::db::Database db = common::db::Database::open(made.path);
        db.query(QStringLiteral("UPDATE INITIALIZE SET DATA_PATH = :d, RESULTS_PATH = :r, PROC_PATH = :p"))
            .bind(QStringLiteral("d"), data)
            .bind(QStringLiteral("r"), results)
            .bind(QStringLiteral("p"), proc)
            .exec();
    }

    // A complete laboratory as a first start leaves it: roots, setup, results and user databases.
    void makeLab() {
        makeRoots();
        makeSetupFile(programs(), certificates(), procedures());
        ASSERT_TRUE(common::schema::CreateResultsDatabase(certificates()).ok);
    }

    // The user database with ANNA (ADMINISTRATOR, hashed password), EDDY (ENGINEER, no
    // password) and OLGA (OPERATOR, no password).
    void makeUsers() { testsupport::makeThreeUsers(certificates()); }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }

    static QStringList entries(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    static inline const QString kAnnaPassword = QString::fromLatin1(testsupport::kAnnaPasswordText);

    testsupport::TempDir temp;
    QString root;
    testsupport::ScriptedDialogs dialogs;
    common::VirtualClock clock;
    bramik::BramikContext ctx;
};

} // namespace bramiktest
