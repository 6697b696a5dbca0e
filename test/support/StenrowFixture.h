#pragma once
// A laboratory for the procedure editor's tests, as the setup utility leaves a new one: the
// programs, certificates and procedures folders, the setup database naming them and the
// results database; no registry, no user database, no Labunc.MDB until a test asks. The
// program context with scripted dialogs, a virtual clock and recording process and sound
// services; hooks that record what the main window opens; start-up run with the modal
// windows (login, welcome screen, About box, report viewer) replaced, and pictures of the
// windows saved when STENROW_SCREENSHOT_DIR names a folder.

#include "common/db/Database.h"
#include "common/gui/LoginFormLogic.h"
#include "common/schema/Creators.h"
#include "common/services/Clock.h"
#include "common/users/PasswordHash.h"
#include "procedure-editor/app/StenrowProgram.h"
#include "procedure-editor/library/core/StenrowContext.h"
#include "procedure-editor/library/core/StenrowHooks.h"

#include "RecordingProcessService.h"
#include "RecordingSoundService.h"
#include "ScriptedDialogs.h"
#include "StenrowDoubles.h"
#include "TempDir.h"
#include "TestUsers.h"

#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QWidget>
#include <vector>

namespace stenrowtest {

class StenrowFixture : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        root = temp.file(QStringLiteral("Calibration Laboratory/Lab"));
        ASSERT_TRUE(QDir().mkpath(programs()));
        ctx.StartFolder = programs();
        ctx.dialogs = &dialogs;
        ctx.clock = &clock;
        ctx.processes = &processes;
        ctx.sounds = &sounds;
    }

    QString programs() const { return root + QStringLiteral("/Programs"); }
    QString certificates() const { return root + QStringLiteral("/Certificates"); }
    QString procedures() const { return root + QStringLiteral("/Procedures"); }
    QString at(const QString& relative) const { return root + QLatin1Char('/') + relative; }

    // The roots, the setup database naming them and the results database.
    void makeLab() {
        ASSERT_TRUE(QDir().mkpath(procedures()));
        ASSERT_TRUE(QDir().mkpath(certificates()));
        const auto made = common::schema::CreateSetupFile(programs());
        ASSERT_TRUE(made.ok) << made.message.toStdString();
        ASSERT_TRUE(common::schema::CreateResultsDatabase(certificates()).ok);
    }
    // The lab with its procedure registry.
    void makeLabWithRegistry() {
        makeLab();
        ASSERT_TRUE(common::schema::CreateProcRegistry(procedures()).ok);
    }

    // The context's folders as start-up would set them from the lab's setup database.
    void usePaths() {
        ctx.Paths.DataPath = programs();
        ctx.Paths.ResultsPath = certificates();
        ctx.Paths.ProcPath = procedures();
    }

    // The lab with its registry and users, the welcome screen no longer asked for: the
    // program starts straight to its main window and login.
    void makeStartableLab() {
        makeLabWithRegistry();
        makeUsers();
        writeFile(programs() + QStringLiteral("/WS.dat"), "0");
    }

    // The user database with ANNA (ADMINISTRATOR, password), EDDY (ENGINEER) and OLGA
    // (OPERATOR), the last two without password.
    void makeUsers() { testsupport::makeThreeUsers(certificates()); }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The next login logs this user in (with the password) through the login dialog's
    // logic; an empty name cancels the dialog.
    void loginAs(const QString& name, const QString& password = QString()) {
        loginName = name;
        loginPassword = password;
    }

    // A login runner over the dialog's logic: the chosen user, OK, then the level applied,
    // as the dialog does once it has closed.
    stenrow::MenuForm::LoginRunner loginRunner() {
        return [this](const common::gui::LoginContext& login) {
            ++loginsShown;
            common::gui::LoginFormLogic logic(login, common::gui::LoginTexts{});
            if (!logic.open())
                return logic.outcome();
            if (loginName.isEmpty()) {
                logic.cancel();
                return logic.outcome();
            }
            const int index = logic.entries().indexOf(loginName);
            EXPECT_GE(index, 0) << loginName.toStdString();
            logic.choose(index);
            if (logic.ok(loginPassword) && login.options.afterLogin)
                login.options.afterLogin();
            return logic.outcome();
        };
    }

    // Runs the program's start-up; modal windows are recorded by name, not shown.
    bool startProgram() { return startProgram(hooks); }
    // The same with other hooks (the program's own windows).
    bool startProgram(stenrow::StenrowHooks& with) {
        program = std::make_unique<stenrow::StenrowProgram>(ctx, with);
        program->SetLoginRunner(loginRunner());
        program->SetModalRunner([this](QDialog& dialog) { modalsShown << dialog.objectName(); });
        return program->Main();
    }
    stenrow::MenuForm* menu() const { return program ? program->menuForm() : nullptr; }

    // Under a display: STENROW_SCREENSHOT_DIR=/tmp/shots saves a picture of the window.
    static void screenshot(QWidget* window, const QString& name) {
        const QString target = qEnvironmentVariable("STENROW_SCREENSHOT_DIR");
        if (target.isEmpty() || !window)
            return;
        QDir().mkpath(target);
        window->show();
        window->raise();
        window->activateWindow();
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(target + QLatin1Char('/') + name)) << name.toStdString();
    }

    static inline const QString kAnnaPassword = QString::fromLatin1(testsupport::kAnnaPasswordText);

    testsupport::TempDir temp;
    QString root;
    testsupport::ScriptedDialogs dialogs;
    common::VirtualClock clock;
    testsupport::RecordingProcessService processes;
    testsupport::RecordingSoundService sounds;
    stenrow::StenrowContext ctx;
    RecordingHooks hooks;
    std::unique_ptr<stenrow::StenrowProgram> program;
    QString loginName;
    QString loginPassword;
    int loginsShown = 0;
    QStringList modalsShown;
};

} // namespace stenrowtest
