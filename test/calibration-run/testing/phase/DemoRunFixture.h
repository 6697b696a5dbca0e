#pragma once
// A run of a demo procedure started from the windows, up to its first test screen.
#include "../../run-flow/phase/RunFlowFixture.h"

#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"
#include "calibration-run/run-flow/forms/CalOpt1.h"
#include "calibration-run/run-flow/forms/SelProcForm.h"
#include "calibration-run/testing/phase/TestingPhase.h"
#include "calibration-run/testing/screens-forms/KeyGate.h"
#include "certificate-print/forms/PrintCertForm.h"
#include "Waits.h"

#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace runflowtest {

// The engineer at the test screens: each screen answered once, when it is ready. Next once
// the meter's readings settled (unit-sourced screen), Yes to a question, and on the
// calibrator-sourced and value screens the reading given for the test's title typed first, with
// the decimal sign of the locale, as its user types it.
// `screens` keeps, per screen, its name and what it showed (the unit read, the expected
// answer or the nominal).
class OperatorHand {
public:
    using Readings = std::vector<std::pair<const char*, const char*>>; // test title -> typed reading
    OperatorHand(std::function<QWidget*()> screen, Readings readings)
        : screen_(std::move(screen)), readings_(std::move(readings)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }
    void stop() { timer_.stop(); }
    std::string seen() const { return screens.join(", ").toStdString(); }
    QStringList screens;
    // Called with each screen once it is ready, before it is answered.
    std::function<void(QWidget*)> onScreen;

private:
    void answer() {
        QWidget* s = screen_();
        if (!s || !s->isVisible() || s == answered_)
            return;
        const QString name = s->objectName();
        QString shown;
        if (name == "GenForm") {
            if (!s->findChild<QLabel*>("SampPanel")->text().endsWith("Samples : 2"))
                return;
            shown = s->findChild<QLabel*>("ReadPanel")->text().trimmed().right(1);
        } else if (name == "YNform") {
            if (!s->findChild<QPushButton*>("LeftButton")->isEnabled())
                return;
            shown = s->findChild<QLabel*>("ExpResBox")->text();
        } else if (name == "ValueForm" || name == "MulForm") {
            shown = s->findChild<QLabel*>("NomBox")->text();
            const QString title = s->findChild<QLabel*>("TitleBox")->text().section(" : ", 1);
            QString reading;
            for (const auto& [test, typed] : readings_)
                if (title == QLatin1String(test))
                    reading = QLatin1String(typed);
            EXPECT_FALSE(reading.isEmpty()) << "no reading for " << title.toStdString();
            reading.replace(QLatin1Char('.'), QLocale().decimalPoint());
            s->findChild<QLineEdit*>("ManEnt")->setText(reading);
        } else {
            return;
        }
        answered_ = s;
        screens << name + ":" + shown;
        if (onScreen)
            onScreen(s);
        s->findChild<QPushButton*>(name == "YNform" ? "LeftButton" : "EntBut")->click();
    }

    std::function<QWidget*()> screen_;
    Readings readings_;
    QWidget* answered_ = nullptr;
    QTimer timer_;
};

// A reading for each test of the multimeter's demo procedure (P0000001, procedure 1), each a pass.
inline const OperatorHand::Readings kMultimeterReadings = {{"DCV 1V", "1.0005"},
                                                           {"DCV 10V", "10.01"},
                                                           {"ACV 1V 1kHz", "1.001"},
                                                           {"Res 100R", "100.05"},
                                                           {"Res 10kR", "10.002"}};

class DemoRunFixture : public RunFlowTest {
protected:
    DemoRunFixture() : RunFlowTest(true) {}

    // The unit's entry screen completed, its procedure confirmed and the As Found section
    // chosen; the testing phase hands over to `after` (none: to the program's own end of run).
    // `customer`: typed into the entry screen's customer box when given.
    void startRun(const QString& unit, const QString& procedure, runval::AfterTesting* after,
                  const QString& customer = {}) {
        // The demo lab's standards as start-up reads them from its register, unless the fixture
        // gives the run a calibrator of its own.
        run.Roles.CalibratorModel = calibratorModel;
        run.Roles.MeterModel = "DEMO";
        if (after)
            host->testing()->handOverTo(after);
        host->ShowStartScreen();
        windowShown("the start screen", lookup());
        lookUp("IDText", unit);
        ASSERT_NE(entry(), nullptr);
        windowShown("the entry screen", entry());
        child<QComboBox>(entry(), "CintervalBox")->setEditText("52");
        child<QComboBox>(entry(), "RoomTempCombo")->setEditText("21.5");
        if (!customer.isEmpty())
            child<QComboBox>(entry(), "CustNameCombo")->setEditText(customer);
        if (onEntry)
            onEntry(entry());
        auto* type = child<QComboBox>(entry(), "CertTypeCombo");
        type->setCurrentIndex(0);
        emit type->activated(0); // as the engineer's choice of a standard certificate
        click(entry(), "ContBut");
        QListWidget* l = child<QListWidget>(flow().procedureList(), "QList");
        ASSERT_NE(l, nullptr);
        windowShown("the procedure list", flow().procedureList());
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text().left(5).trimmed() == procedure)
                l->setCurrentRow(i);
        click(flow().procedureList(), "SERRESACCBUT");
        flush();
        ASSERT_NE(flow().calibrationOptions(), nullptr);
        windowShown("the calibration options", flow().calibrationOptions());
        child<QRadioButton>(flow().calibrationOptions(), "CalOption_0")->setChecked(true);
        click(flow().calibrationOptions(), "EntBut");
    }
    QWidget* screen() { return host->testing()->testScreen(); }
    // The engineer has seen the screen open now: a key pressed next is the engineer's own, not
    // one typed for the screen before it.
    void seeScreen() { clock.advanceMs(runval::kReactionMs); }
    // The calibrator role's model for the run.
    QString calibratorModel = QStringLiteral("DEMO");
    // From the review to the saved certificate as the engineer goes: the review, comments and
    // job sheet passed, the status complete, the number proposed kept (`number`) and the print
    // dialog's Print pressed (`printed` counts it).
    void saveFromTheReview(QString& number, int& printed) {
        runval::EndOfRunPhase& end = *host->endOfRun();
        click(end.screens().endForm(), "OKBut");
        ASSERT_NE(end.screens().saveForm(), nullptr);
        click(end.screens().saveForm(), "OKBut");
        ASSERT_NE(end.screens().jobForm(), nullptr);
        click(end.screens().jobForm(), "ContBut");
        ASSERT_NE(end.screens().endRunForm(), nullptr);
        auto* complete = child<QRadioButton>(end.screens().endRunForm(), "StatSetOpt_0");
        ASSERT_TRUE(complete->isEnabled());
        complete->click();
        click(end.screens().endRunForm(), "OKBut");
        ASSERT_NE(end.screens().setCertForm(), nullptr);
        number = child<QLineEdit>(end.screens().setCertForm(), "CertNoBox")->text();
        end.saving().setPrintDialogRunner([&printed](tolmere::PrintCertForm& form) {
            ++printed;
            form.print();
        });
        click(end.screens().setCertForm(), "FinBut");
        flush();
    }
    // A window of the run and what it is ("the review").
    using Look = std::function<void(const QString& what, QWidget* window)>;
    // The unit's demo procedure run with the engineer's hand to the review, `look` given each
    // test screen as it is ready ("the MulForm screen").
    void runToTheReview(const char* unit, const char* procedure, OperatorHand::Readings readings,
                        const Look& look) {
        OperatorHand hand([this] { return screen(); }, std::move(readings));
        hand.onScreen = [&look](QWidget* s) {
            look(QStringLiteral("the %1 screen").arg(s->objectName()), s);
        };
        startRun(QLatin1String(unit), QLatin1String(procedure), nullptr);
        ASSERT_TRUE(testsupport::waitUntil([&] { return host->endOfRun()->screens().endForm() != nullptr; },
                                           QStringLiteral("the review at the end of the run")))
            << hand.seen();
        hand.stop();
    }
    // From the review to the certificate number as the engineer goes, `look` given each screen
    // as it comes: the review, the comments, the job sheet, the status (complete), the number.
    void toTheCertificateNumber(const Look& look) {
        runval::EndOfRunPhase& end = *host->endOfRun();
        look(QStringLiteral("the review"), end.screens().endForm());
        click(end.screens().endForm(), "OKBut");
        look(QStringLiteral("the comments"), end.screens().saveForm());
        click(end.screens().saveForm(), "OKBut");
        look(QStringLiteral("the job sheet"), end.screens().jobForm());
        click(end.screens().jobForm(), "ContBut");
        look(QStringLiteral("the status"), end.screens().endRunForm());
        child<QRadioButton>(end.screens().endRunForm(), "StatSetOpt_0")->click();
        click(end.screens().endRunForm(), "OKBut");
        look(QStringLiteral("the certificate number"), end.screens().setCertForm());
    }
    // Called on the entry screen as startRun fills it, before Continue.
    std::function<void(QWidget* entry)> onEntry;
    // Each window of the set-up as startRun reaches it, before it is answered.
    virtual void windowShown(const char* /*what*/, QWidget* /*window*/) {}
};

} // namespace runflowtest
