// The window manager's close (the title bar's close box, Alt+F4) of every window Runval shows
// during a run, the windows taken from the application's own list of windows as a run of the
// demo multimeter goes through its set-up, its tests (with the windows the Edit menu and the
// picture opens beside a test, the abort dialog and the pause) and its end. Each window is
// closed in a run brought to where it shows, and Escape is pressed on it in another: the close
// does what Escape does, or what Back does where Escape does nothing, or asks the abort question
// (answered Continue Testing: the run goes on as it stood); never is the run left without a
// screen. The main window's close in the middle of a run asks with No the default.
#include "DemoRunFixture.h"

#include "KeyChecks.h"
#include "Waits.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace runflowtest;

namespace run_window_closes_test {

// What the run shows: its windows by name, the start screen, whether a run is on.
struct Shown {
    QStringList windows;
    bool startScreen = false;
    bool runOn = false;
    bool operator==(const Shown& other) const {
        return windows == other.windows && startScreen == other.startScreen && runOn == other.runOn;
    }
    std::string describe() const {
        return QStringLiteral("[%1]%2%3")
            .arg(windows.join(QStringLiteral(", ")),
                 startScreen ? QStringLiteral(" start screen") : QString(),
                 runOn ? QStringLiteral(" run on") : QStringLiteral(" no run"))
            .toStdString();
    }
};

// What one way of leaving a window came to.
struct Outcome {
    Shown before;
    Shown after;
    int aborts = 0;           // abort questions asked (each answered Continue Testing)
    bool windowStays = false; // the window still up once the way was answered
};

QString nameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

class RunWindowCloses : public DemoRunFixture {
protected:
    void SetUp() override {
        DemoRunFixture::SetUp();
        // The abort dialog, whenever it comes up, answered Continue Testing, as the engineer who
        // closed a window and still wants the run.
        aborts_.setInterval(5);
        QObject::connect(&aborts_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1String("AbortForm") || leaveAbortAlone_)
                return;
            ++abortsAsked_;
            if (auto* cont = modal->findChild<QPushButton*>(QStringLiteral("ContBut")))
                cont->click();
        });
        aborts_.start();
        const QString help = QDir::cleanPath(QDir(lab.procedures()).filePath("../Help"));
        ASSERT_TRUE(QDir().mkpath(help));
        QFile steps(help + "/steps.txt");
        ASSERT_TRUE(steps.open(QIODevice::WriteOnly));
        steps.write("Connect the calibrator's HI and LO to the meter's V and COM.\n");
    }
    void TearDown() override {
        aborts_.stop();
        DemoRunFixture::TearDown();
    }

    // The windows of the program a close reaches now: shown, not the main window, not a menu or
    // a tip; while a modal window is up, that window alone.
    QList<QWidget*> runWindows() {
        if (QWidget* modal = QApplication::activeModalWidget())
            return {modal};
        QList<QWidget*> windows;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            if (w->isVisible() && w != host->form() && type != Qt::Popup && type != Qt::ToolTip &&
                type != Qt::SplashScreen && type != Qt::Desktop)
                windows << w;
        }
        return windows;
    }
    // The windows of the run, and its screens in the main window's work area (the start screen
    // and the set-up's screens are shown there).
    Shown shown() {
        Shown s;
        for (const QWidget* w : runWindows())
            s.windows << nameOf(w);
        for (const QMdiSubWindow* sub : host->form()->mdiArea()->subWindowList())
            if (sub->isVisible() && sub->widget() && sub->widget()->isVisible())
                s.windows << QStringLiteral("in the main window: ") + nameOf(sub->widget());
        s.windows.sort();
        s.startScreen = lookup() && lookup()->isVisible();
        s.runOn = !host->form()->idle();
        return s;
    }
    // ---- the road of the run, step by step ----
    void toTheEntryScreen() {
        run.Roles.CalibratorModel = calibratorModel;
        run.Roles.MeterModel = "DEMO";
        host->ShowStartScreen();
        lookUp("IDText", "P0000001");
        ASSERT_NE(entry(), nullptr);
    }
    void toTheProcedureList() {
        completeTheEntryScreen();
        ASSERT_NE(flow().procedureList(), nullptr);
    }
    void toTheFirstTest() {
        QListWidget* l = child<QListWidget>(flow().procedureList(), "QList");
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text().left(5).trimmed() == QLatin1String("1"))
                l->setCurrentRow(i);
        click(flow().procedureList(), "SERRESACCBUT");
        ASSERT_NE(flow().calibrationOptions(), nullptr);
        child<QRadioButton>(flow().calibrationOptions(), "CalOption_0")->setChecked(true);
        click(flow().calibrationOptions(), "EntBut");
        ASSERT_NE(screen(), nullptr);
        tests().CurrentTest.CalibrationPicture = QStringLiteral("steps.txt");
    }
    void toTheReview() {
        for (const char* reading : {"1.0005", "10.01", "1.001"}) {
            ASSERT_NE(screen(), nullptr);
            if (QLatin1String(reading) == QLatin1String("1.001"))
                dialogs.expectMessage("Proceed To Resistance (optional)", common::MsgAnswer::No);
            child<QLineEdit>(screen(), "ManEnt")->setText(QLatin1String(reading));
            click(screen(), "EntBut");
        }
        ASSERT_NE(host->endOfRun()->screens().endForm(), nullptr);
    }
    void toTheComments() { click(host->endOfRun()->screens().endForm(), "OKBut"); }
    void toTheJobSheet() { click(host->endOfRun()->screens().saveForm(), "OKBut"); }
    void toTheStatus() { click(host->endOfRun()->screens().jobForm(), "ContBut"); }
    void toTheCertificateNumber() {
        EndRunForm* status = host->endOfRun()->screens().endRunForm();
        ASSERT_NE(status, nullptr);
        child<QRadioButton>(status, "StatSetOpt_0")->click();
        click(status, "OKBut");
    }

    // Where a run shows some windows: the steps from the start screen.
    struct Station {
        QString name;
        std::vector<std::function<void()>> steps;
        // A modal window the last step opens (its loop runs the check); none: windows that stay.
        bool modal = false;
    };
    std::vector<Station> road() {
        using S = RunWindowCloses;
        const auto step = [this](void (S::*f)()) {
            return std::function<void()>([this, f] { (this->*f)(); });
        };
        const auto setUp = std::vector{step(&S::toTheEntryScreen)};
        const auto test =
            std::vector{step(&S::toTheEntryScreen), step(&S::toTheProcedureList), step(&S::toTheFirstTest)};
        std::vector<Station> stations;
        stations.push_back({"the entry screen", setUp});
        stations.push_back(
            {"the procedure list", {step(&S::toTheEntryScreen), step(&S::toTheProcedureList)}});
        stations.push_back({"a test", test});
        // Beside the test, each window of the Edit menu, and the test's picture.
        for (QAction* item : host->form()->menu(QStringLiteral("EditMenu"))->actions())
            if (!item->isSeparator() && !item->menu()) {
                auto steps = test;
                steps.push_back([this, name = item->objectName()] { trigger(qPrintable(name)); });
                stations.push_back(
                    {QStringLiteral("a test and ") + item->text().remove(QLatin1Char('&')), steps});
            }
        auto picture = test;
        picture.push_back([this] {
            host->form()->toolbarButton(12)->click(); // the picture's button, on during a test
            flush();
            ASSERT_NE(host->testing()->sideWindows().picForm(), nullptr);
        });
        stations.push_back({"a test and its picture", picture});
        auto abort = test;
        abort.push_back([this] { trigger("ControlAbortRun"); });
        stations.push_back({"the abort dialog over a test", abort, true});
        auto pause = test;
        pause.push_back([this] {
            auto* key = host->form()->findChild<QShortcut*>(QStringLiteral("PauseKey"));
            ASSERT_NE(key, nullptr);
            emit key->activated();
            flush();
        });
        stations.push_back({"the pause over a test", pause, true});
        // The end of the run, screen by screen.
        auto end = test;
        const std::pair<const char*, void (S::*)()> ends[] = {
            {"the review", &S::toTheReview},
            {"the comments", &S::toTheComments},
            {"the job sheet", &S::toTheJobSheet},
            {"the status", &S::toTheStatus},
            {"the certificate number", &S::toTheCertificateNumber}};
        for (const auto& [name, next] : ends) {
            end.push_back(step(next));
            stations.push_back({QLatin1String(name), end});
        }
        return stations;
    }

    // Ends whatever run is on, so that the road starts again from the start screen.
    void endTheRun() {
        if (QWidget* modal = QApplication::activeModalWidget())
            static_cast<QDialog*>(modal)->done(QDialog::Rejected);
        host->testing()->closeTestScreen();
        host->testing()->sideWindows().closePicForm();
        host->endOfRun()->ExitCalibration();
        flush();
        for (QWidget* w : runWindows())
            w->hide();
        flush();
    }

    // The station reached afresh, `way` done to its window named `window` (for a modal station,
    // inside the modal's loop), and what it came to.
    Outcome leave(const Station& station, const QString& window, const std::function<void(QWidget*)>& way) {
        endTheRun();
        Outcome outcome;
        const int asked = abortsAsked_;
        const auto act = [&](QWidget* w) {
            outcome.before = shown();
            QPointer<QWidget> kept(w);
            way(w);
            for (int i = 0; i < 3; ++i)
                flush();
            outcome.windowStays = kept && kept->isVisible();
            outcome.after = shown();
        };
        if (station.modal) {
            leaveAbortAlone_ = true;
            bool done = false;
            testsupport::whenModalUp(station.name, [&](QWidget* modal) {
                act(modal);
                if (modal && modal->isVisible()) // left as it is left: the dialog's own way out
                    static_cast<QDialog*>(modal)->done(QDialog::Rejected);
                done = true;
            });
            for (const auto& step : station.steps)
                step();
            leaveAbortAlone_ = false;
            EXPECT_TRUE(done) << station.name.toStdString();
        } else {
            for (const auto& step : station.steps)
                step();
            for (QWidget* w : runWindows())
                if (nameOf(w) == window)
                    act(w);
        }
        outcome.aborts = abortsAsked_ - asked;
        return outcome;
    }

    static void pressEscape(QWidget* window) {
        QWidget* focus = window->focusWidget();
        QTest::keyClick(focus && window->isAncestorOf(focus) ? focus : window, Qt::Key_Escape);
    }

    // Every window of every station closed by the window manager, and left by Escape (and by
    // Back where Escape does nothing) in a run of its own.
    void checkEveryWindow(const std::vector<Station>& stations) {
        for (const Station& station : stations) {
            SCOPED_TRACE(station.name.toStdString());
            endTheRun();
            QStringList windows;
            if (station.modal) {
                testsupport::whenModalUp(station.name, [&](QWidget* modal) {
                    windows << nameOf(modal);
                    static_cast<QDialog*>(modal)->done(QDialog::Rejected);
                });
                leaveAbortAlone_ = true;
            }
            for (const auto& step : station.steps)
                step();
            leaveAbortAlone_ = false;
            if (!station.modal)
                for (const QWidget* w : runWindows())
                    windows << nameOf(w);
            for (const QString& window : windows) {
                SCOPED_TRACE(window.toStdString());
                ++checked_;
                const Outcome closed =
                    leave(station, window, [](QWidget* w) { testsupport::closeAsTheWindowManager(w); });
                EXPECT_FALSE(closed.after.windows.isEmpty() && !closed.after.startScreen)
                    << "the run left without a screen: " << closed.after.describe();
                const Outcome escaped = leave(station, window, &pressEscape);
                if (closed.aborts > 0) {
                    // The abort question: after Continue Testing the run stands as it stood.
                    EXPECT_EQ(closed.aborts, 1);
                    EXPECT_TRUE(closed.windowStays);
                    EXPECT_EQ(closed.after, closed.before) << closed.after.describe();
                    // Asked where Escape does nothing, or asks it too.
                    EXPECT_TRUE(escaped.aborts > 0 || escaped.after == escaped.before)
                        << "Escape: " << escaped.after.describe();
                    continue;
                }
                if (closed.after == escaped.after && closed.windowStays == escaped.windowStays)
                    continue;
                // Where Escape does nothing, the close may go back as Back does.
                EXPECT_EQ(escaped.after, escaped.before)
                    << "the close does what Escape does: closed " << closed.after.describe() << ", Escape "
                    << escaped.after.describe();
                const Outcome back = leave(station, window, [](QWidget* w) {
                    if (auto* prev = w->findChild<QPushButton*>(QStringLiteral("PrevBut"));
                        prev && prev->isVisible())
                        prev->click();
                });
                EXPECT_EQ(closed.after, back.after)
                    << "the close does what Back does: closed " << closed.after.describe() << ", Back "
                    << back.after.describe();
            }
        }
        endTheRun();
    }

    QTimer aborts_;
    int abortsAsked_ = 0;
    bool leaveAbortAlone_ = false;
    int checked_ = 0;
};

TEST_F(RunWindowCloses, EveryWindowOfARunClosesAsItsEscapeOrTheAbortQuestion) {
    checkEveryWindow(road());
    EXPECT_GE(checked_, 12) << "the windows of the road";
}

// The main window closed by the window manager asks the quit question: in the middle of a run
// with No the default, so that one Enter does not end the program; with no run, Yes as before.
TEST_F(RunWindowCloses, TheMainWindowsCloseInTheMiddleOfARunAsksWithNoTheDefault) {
    const struct {
        const char* when;
        std::function<void()> reach;
        int defaultButton;
    } cases[] = {
        {"no run", [] {}, 0},
        {"a test",
         [this] {
             toTheEntryScreen();
             toTheProcedureList();
             toTheFirstTest();
         },
         1},
        {"the review",
         [this] {
             toTheEntryScreen();
             toTheProcedureList();
             toTheFirstTest();
             toTheReview();
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        endTheRun();
        c.reach();
        const Shown before = shown();
        dialogs.expectMessage("Runval", common::MsgAnswer::No);
        EXPECT_FALSE(testsupport::closeAsTheWindowManager(host->form()));
        flush();
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_EQ(dialogs.shown().back().text, "Quit Runval\r\rAre You Sure ?");
        EXPECT_EQ(dialogs.shown().back().defaultButton, c.defaultButton);
        EXPECT_TRUE(host->form()->isVisible());
        EXPECT_EQ(shown(), before) << "No keeps the program and the run as they were";
    }
}

} // namespace run_window_closes_test
