// Every list that fills a page at a time (common::gui::kPagedLists: the certificate utility's
// list, which this program links for its print dialog, and this program's lists of units),
// each disturbed while it fills as a laboratory's benches and windows disturb it: the list
// either reaches its whole under its whole caption, or its caption (and, when a page failed, a
// box) says it is a part. Never a whole-looking caption over a part.
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/run-flow/forms/SelProcForm.h"
#include "calibration-run/run-flow/procedure/InstrumentLists.h"
#include "calibration-run/run-flow/procedure/ProcedureChoice.h"
#include "calibration-run/run-flow/procedure/ProcedureLoader.h"
#include "certificate-print/forms/CertListForm.h"
#include "common/db/Database.h"
#include "common/gui/PagedFill.h"
#include "common/gui/QtDialogService.h"
#include "common/repositories/Connections.h"
#include "common/repositories/ResultsRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "ExpectedErrors.h"
#include "LabFixture.h"
#include "RequiredTools.h"
#include "ScriptedDialogs.h"
#include "WindowChecks.h"
#include "WindowManagerTools.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <QGuiApplication>
#include <QHideEvent>
#include <QStandardPaths>
#include <QtTest/qtestspontaneevent.h>
#include <QWindow>

namespace {

using common::gui::FillState;
using common::gui::PagedList;
using common::repositories::Connections;
using common::repositories::ResultsRepository;

// The units (each with one certificate) of the laboratory the lists are filled from, and the
// lines of each page.
constexpr int kUnits = 300;
constexpr int kPage = 20;
// How long the lists' connections wait for a lock here (the programs wait 5 s).
constexpr int kBusyMs = 200;

// A laboratory whose results database holds kUnits units, U0001 ..., each with one certificate,
// C00010 ... (its number and a 0).
class ListLab {
public:
    ListLab() : lab_(testsupport::LabFixture::Options{false, false}) {
        EXPECT_TRUE(lab_.ok()) << lab_.error().toStdString();
        lab_.execResults(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO Instruments (Inst_ID, Manufacturer, Model_no, Serial_no) "
                           "SELECT printf('U%04d', i), 'Maker', 'M-' || (i % 7), 'SN' || i FROM n")
                .arg(kUnits));
        lab_.execResults(
            QStringLiteral("INSERT INTO Calibrations (Cal_Ref, Inst_ID, Cert_No, Cal_Date, NAMAS) "
                           "SELECT 1, Inst_ID, 'C' || substr(Inst_ID, 2) || '0', '01/02/2024', 'Y' "
                           "FROM Instruments"));
    }
    QString folder() const { return lab_.certificates(); }
    // A connection of another program (another bench) to the results database.
    common::db::Database otherBench() const {
        auto db = common::schema::openDatabase(folder(), common::schema::kResultsDatabaseFile);
        db.setBusyTimeout(0);
        return db;
    }

private:
    testsupport::LabFixture lab_;
};

// A paged list in its window, opened as its program opens it on the laboratory.
class FillingList {
public:
    virtual ~FillingList() = default;
    virtual QWidget& window() = 0;
    virtual void open() = 0;
    // A new list (the same search again) shown in its place.
    virtual void replace() = 0;
    virtual int count() const = 0;
    virtual FillState state() const = 0;
    // The caption of the list as it stands in `state` (with its count of lines, where it has one).
    virtual QString caption(FillState state) const = 0;
    // The title of the box of a page that could not be read.
    virtual QString failureTitle() const = 0;
    // The program's connections.
    virtual Connections& connections() = 0;
};

// The certificate utility's list of every certificate, as its search opens it.
class CertificateListWindow : public FillingList {
public:
    CertificateListWindow(const ListLab& lab, common::DialogService& dialogs)
        : results_(connections_, lab.folder(), common::db::Database::Mode::ReadOnly),
          form_(dialogs, nullptr) {
        connections_.setBusyTimeout(kBusyMs);
        form_.setPageSizes(kPage, kPage);
    }
    QWidget& window() override { return form_; }
    void open() override {
        auto pages = results_.certificatePages({}, kept_, 1);
        ASSERT_TRUE(pages.ok()) << pages.error().message.toStdString();
        form_.show(tolmere::CertificateList(std::move(pages).value(), false),
                   QStringLiteral(" [Multi-Search]"));
    }
    void replace() override { open(); }
    int count() const override { return form_.count(); }
    FillState state() const override { return form_.fillState(); }
    QString caption(FillState state) const override {
        return common::gui::fillCaption(QStringLiteral("Certificate List [Multi-Search]"), state);
    }
    QString failureTitle() const override { return QStringLiteral("Problem Reading Database"); }
    Connections& connections() override { return connections_; }

private:
    Connections connections_;
    ResultsRepository results_;
    common::repositories::CertificateSearchBuffers kept_;
    tolmere::CertListForm form_;
};

// The run of the program whose list is shown: Show All Instruments on the laboratory, set before
// the list window is made (it takes the face of a list of units from it).
struct ShowAllInstruments {
    explicit ShowAllInstruments(const ListLab& lab) {
        program.Paths.ResultsPath = lab.folder();
        program.Databases->setBusyTimeout(kBusyMs);
        setup.EntryMode = QStringLiteral("InstSearch");
    }
    runval::RunContext program;
    runval::RunSetup setup;
};

// The run program's list of every unit with a calibration (Show All Instruments).
class UnitListWindow : private ShowAllInstruments, public FillingList {
public:
    UnitListWindow(const ListLab& lab, common::DialogService& dialogs)
        : ShowAllInstruments(lab), loader_(ctx_, dialogs), choice_(ctx_, dialogs, loader_, nullptr),
          form_(ctx_, dialogs, choice_, nullptr) {
        form_.setPageSizes(kPage, kPage);
    }
    QWidget& window() override { return form_; }
    void open() override {
        form_.show();
        auto pages =
            std::make_shared<runval::ResumeListPages>(program.Databases, program.Paths.ResultsPath, false);
        form_.showLinesInPages(runval::resumeListCaption(1),
                               [pages](int count) { return pages->next(count); });
    }
    void replace() override { open(); }
    int count() const override { return form_.lineCount(); }
    FillState state() const override { return form_.fillState(); }
    QString caption(FillState state) const override {
        return common::gui::fillCaption(runval::listCaptionWithCount(runval::resumeListCaption(1), count()),
                                        state);
    }
    QString failureTitle() const override { return runval::unitListErrorTitle(); }
    Connections& connections() override { return *program.Databases; }

private:
    runval::SetUpRun ctx_{program, setup};
    runval::ProcedureLoader loader_;
    runval::ProcedureChoice choice_;
    runval::SelProcForm form_;
};

// Each paged list of the programs: a list added to kPagedLists and not here fails to build.
std::unique_ptr<FillingList> openedWindow(PagedList list, const ListLab& lab,
                                          common::DialogService& dialogs) {
    switch (list) {
    case PagedList::CertificateList:
        return std::make_unique<CertificateListWindow>(lab, dialogs);
    case PagedList::UnitList:
        return std::make_unique<UnitListWindow>(lab, dialogs);
    }
    return nullptr;
}

// What happens while a list fills; false when it could not be made to happen.
struct Disturbance {
    const char* what;
    bool whole; // the list goes on to its whole; else it stays a part...
    bool box;   // ...and a box says why
    std::function<::testing::AssertionResult(FillingList&, const ListLab&)> happen;
};

::testing::AssertionResult otherBenchCould(common::db::Database& db, const QString& sql) {
    try {
        db.exec(sql);
        return ::testing::AssertionSuccess();
    } catch (const common::db::DbError& e) {
        return ::testing::AssertionFailure()
               << "another bench could not run " << sql.toStdString() << ": " << e.message().toStdString();
    }
}

const Disturbance kDisturbances[] = {
    {"the print's load while another bench writes", true, false,
     [](FillingList& list, const ListLab& lab) {
         // The other bench's write leaves its journal beside the file; the program's read-only
         // connection, which the print loads the chosen certificate through, is opened again.
         auto bench = lab.otherBench();
         if (auto done = otherBenchCould(bench, QStringLiteral("BEGIN IMMEDIATE")); !done)
             return done;
         if (auto done = otherBenchCould(bench, QStringLiteral("UPDATE Instruments SET Location = 'Shelf' "
                                                               "WHERE Inst_ID = 'U0299'"));
             !done)
             return done;
         ResultsRepository printing(list.connections(), lab.folder(), common::db::Database::Mode::ReadOnly);
         if (const auto loaded = printing.certificate(QStringLiteral("U0001"), QStringLiteral("C00010"));
             !loaded)
             return ::testing::AssertionFailure() << loaded.error().message.toStdString();
         return otherBenchCould(bench, QStringLiteral("COMMIT"));
     }},
    {"the program's connections closed and opened again", true, false,
     [](FillingList& list, const ListLab&) {
         list.connections().closeAll();
         return ::testing::AssertionSuccess();
     }},
    {"a writer holding the file past the busy time", false, true,
     [](FillingList& list, const ListLab& lab) {
         auto bench = lab.otherBench();
         if (auto done = otherBenchCould(bench, QStringLiteral("BEGIN EXCLUSIVE")); !done)
             return done;
         // Held until the list's next page has waited its time for it.
         const auto ended = testsupport::waitUntil([&] { return list.state() != FillState::Filling; },
                                                   QStringLiteral("the filling's end"));
         bench.exec(QStringLiteral("ROLLBACK"));
         return ended;
     }},
    {"a page failing", false, true,
     [](FillingList&, const ListLab& lab) {
         auto bench = lab.otherBench();
         return otherBenchCould(bench,
                                QStringLiteral("ALTER TABLE Calibrations RENAME TO Calibrations_Gone"));
     }},
    {"minimised by the window system", true, false,
     [](FillingList& list, const ListLab&) {
         list.window().showMinimized();
         return ::testing::AssertionSuccess();
     }},
    {"another desktop shown", true, false,
     [](FillingList& list, const ListLab&) {
         // The window system's hide, as it delivers it.
         QHideEvent hidden;
         QSpontaneKeyEvent::setSpontaneous(&hidden);
         qApp->notify(&list.window(), &hidden);
         return ::testing::AssertionSuccess();
     }},
    {"closed", false, false,
     [](FillingList& list, const ListLab&) {
         list.window().close();
         return ::testing::AssertionSuccess();
     }},
    {"replaced by a new search", true, false,
     [](FillingList& list, const ListLab&) {
         list.replace();
         return ::testing::AssertionSuccess();
     }},
};

// One list of `kind` opened on a laboratory of its own and disturbed by `d` after its first
// page; an assertion that fails ends this row alone.
void fillAndDisturb(PagedList kind, const Disturbance& d) {
    ListLab lab;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<FillingList> list = openedWindow(kind, lab, dialogs);
    std::optional<testsupport::ExpectedErrors> failed;
    QString captionAtTheBox;
    if (d.box) {
        failed.emplace(common::gui::pagedListStep(kind));
        dialogs.expectMessage(list->failureTitle());
        dialogs.onMessage = [&](const testsupport::ShownPrompt&) {
            captionAtTheBox = list->window().windowTitle();
        };
    }
    list->open();
    ASSERT_EQ(list->state(), FillState::Filling);
    ASSERT_GE(list->count(), kPage);
    ASSERT_LT(list->count(), kUnits);
    ASSERT_TRUE(d.happen(*list, lab));
    ASSERT_TRUE(testsupport::waitUntil([&] { return list->state() != FillState::Filling; },
                                       QStringLiteral("the filling's end")));
    const QString caption = list->window().windowTitle();
    if (d.whole) {
        EXPECT_EQ(list->state(), FillState::Whole);
        EXPECT_EQ(list->count(), kUnits);
        EXPECT_EQ(caption, list->caption(FillState::Whole));
    } else {
        const FillState part = d.box ? FillState::Failed : FillState::Stopped;
        EXPECT_EQ(list->state(), part);
        EXPECT_LT(list->count(), kUnits);
        EXPECT_EQ(caption, list->caption(part));
        EXPECT_NE(caption, list->caption(FillState::Whole));
    }
    if (d.box) {
        EXPECT_EQ(captionAtTheBox, caption) << "the caption says it is a part before the box says why";
        EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("in use by another program")) ||
                    dialogs.last().text.contains(QStringLiteral("no such table")))
            << dialogs.last().text.toStdString();
    }
    dialogs.verify();
    list->window().showNormal();
}

TEST(PagedLists, AListDisturbedWhileItFillsIsWholeOrSaysItIsAPart) {
    for (const PagedList kind : common::gui::kPagedLists)
        for (const Disturbance& d : kDisturbances) {
            SCOPED_TRACE(common::gui::pagedListStep(kind).toStdString() + ": " + d.what);
            fillAndDisturb(kind, d);
        }
}

// ---- Under a window manager ----------------------------------------------------------------

using testsupport::eventually;
using testsupport::output;

class WindowManagerPagedLists : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display with a window manager (under-window-manager.sh)";
        SUITE_SKIP_WITHOUT(QStandardPaths::findExecutable("xdotool").isEmpty(), "xdotool is not installed");
    }
    static bool exposed(QWidget& window) {
        return window.windowHandle() && window.windowHandle()->isExposed();
    }
};

// Each paged list hidden by the window manager while it fills, a page a line: minimised, or
// left behind on another desktop. It fills on, and shows its whole under its whole caption
// when it is seen again.
TEST_F(WindowManagerPagedLists, AListTheWindowManagerHidesFillsOnToItsWhole) {
    for (const PagedList kind : common::gui::kPagedLists)
        for (const bool minimised : {true, false}) {
            SCOPED_TRACE(common::gui::pagedListStep(kind).toStdString() +
                         (minimised ? ": minimised" : ": another desktop shown"));
            ListLab lab;
            testsupport::ScriptedDialogs dialogs;
            std::unique_ptr<FillingList> list = openedWindow(kind, lab, dialogs);
            QWidget& window = list->window();
            window.resize(700, 400);
            window.show();
            ASSERT_TRUE(eventually([&] { return exposed(window); }));
            list->open();
            ASSERT_EQ(list->state(), FillState::Filling);
            // No event runs while the window manager is asked: the list is still filling when
            // the window goes.
            const QString id = QString::number(window.winId());
            if (minimised)
                output("xdotool", {"windowminimize", "--sync", id});
            else
                output("xdotool", {"set_desktop", "1"});
            bool hiddenWhileFilling = false;
            ASSERT_TRUE(testsupport::waitUntil(
                [&] {
                    hiddenWhileFilling =
                        hiddenWhileFilling || (!exposed(window) && list->state() == FillState::Filling);
                    return list->state() != FillState::Filling;
                },
                QStringLiteral("the filling's end")));
            EXPECT_TRUE(hiddenWhileFilling) << "the window was hidden while its list filled";
            if (minimised)
                output("xdotool", {"windowactivate", "--sync", id});
            else
                output("xdotool", {"set_desktop", "0"});
            ASSERT_TRUE(eventually([&] { return exposed(window); }));
            EXPECT_EQ(list->state(), FillState::Whole);
            EXPECT_EQ(list->count(), kUnits);
            EXPECT_EQ(window.windowTitle(), list->caption(FillState::Whole));
        }
}

// Pictures of each paged list cut by a page that failed (scripts/screenshots.sh): with the
// program's box over it, then as it stays.
TEST_F(WindowManagerPagedLists, Screenshot) {
    if (qEnvironmentVariable("SUITE_SCREENSHOT_DIR").isEmpty())
        GTEST_SKIP() << "set SUITE_SCREENSHOT_DIR to a folder to save pictures";
    for (const PagedList kind : common::gui::kPagedLists) {
        SCOPED_TRACE(common::gui::pagedListStep(kind).toStdString());
        const QString name = kind == PagedList::CertificateList ? QStringLiteral("tolmere-list")
                                                                : QStringLiteral("runval-unit-list");
        const testsupport::ExpectedErrors failed(common::gui::pagedListStep(kind));
        ListLab lab;
        common::QtDialogService boxes;
        std::unique_ptr<FillingList> list = openedWindow(kind, lab, boxes);
        QWidget& window = list->window();
        window.resize(700, 400);
        window.show();
        ASSERT_TRUE(eventually([&] { return exposed(window); }));
        boxes.setParent(&window);
        list->open();
        auto bench = lab.otherBench();
        ASSERT_TRUE(
            otherBenchCould(bench, QStringLiteral("ALTER TABLE Calibrations RENAME TO Calibrations_Gone")));
        testsupport::whenModalUp(QStringLiteral("the box of the page that failed"), [&](QWidget* box) {
            testsupport::savePicture(box, name + QStringLiteral("-failed-page-box"));
            box->close();
        });
        ASSERT_TRUE(testsupport::waitUntil([&] { return list->state() == FillState::Failed; },
                                           QStringLiteral("the failed page")));
        EXPECT_EQ(window.windowTitle(), list->caption(FillState::Failed));
        testsupport::savePicture(&window, name + QStringLiteral("-failed-page"));
    }
}

} // namespace
