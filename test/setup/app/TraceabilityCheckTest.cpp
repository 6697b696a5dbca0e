// Bramik's traceability check: the problem lists in the shared window, or the message that
// there is none.
#include "setup/app/TraceabilityCheck.h"
#include "BramikFixture.h"
#include "common/gui/TraceForm.h"
#include "common/text/EngValue.h"
#include "ModalScript.h"

#include <gtest/gtest.h>
#include <QListWidget>
#include <QPushButton>

using namespace bramiktest;

namespace {

class TraceabilityCheck : public BramikFixture {
protected:
    void SetUp() override {
        BramikFixture::SetUp();
        makeLab();
        ctx.DataPath = programs();
        ctx.ResultsPath = certificates();
        // In the C locale a British lab's dates; under another (the test command runs this suite
        // under several) the locale's own, as in the program.
        if (QLocale().language() == QLocale::C)
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void TearDown() override { QLocale::setDefault(processLocale_); }
    const QLocale processLocale_;
    common::db::Database db() { return common::db::Database::open(programs() + "/ZynInit.MDB"); }
};

} // namespace

TEST_F(TraceabilityCheck, IncompleteAndDueStandardsAreListedInTheWindow) {
    // Today is 5 January 2026 on the fixture's clock.
    db().exec(
        "INSERT INTO TRACEABILITY (INST_NO, INST_DESCRIPTION, SERIAL_NO, CERT_NO, CAL_DATE, CAL_PERIOD, "
        "Location) VALUES "
        "('11', 'Shunt 0.1 Ohm', 'SH-11', 'C-11', '03/04/24', '52', 'L'), "
        "('12', 'Resistor 10k', '', 'C-12', '05/06/25', '52', 'L'), "
        "('13', 'Decade box', 'DB-13', 'C-13', '01/12/25', '52', 'L'), "
        // Stored dates read alike in every locale: 29 February 2000 (due), and no date at all
        // (incomplete, as the run's check of its standards has it).
        "('14', 'Divider', 'DV-14', 'C-14', '29/02/00', '52', 'L'), "
        "('15', 'Standard cell', 'SC-15', 'C-15', '31/02/25', '52', 'L')");
    QStringList incomplete, due;
    QString ok;
    ModalScript script;
    script.then([&](QWidget* w) {
        auto* form = qobject_cast<common::gui::TraceForm*>(w);
        ASSERT_NE(form, nullptr);
        for (int i = 0; i < form->findChild<QListWidget*>("IncompList")->count(); ++i)
            incomplete << form->findChild<QListWidget*>("IncompList")->item(i)->text();
        for (int i = 0; i < form->findChild<QListWidget*>("OutCalList")->count(); ++i)
            due << form->findChild<QListWidget*>("OutCalList")->item(i)->text();
        auto* button = form->findChild<QPushButton*>("OKBut");
        ok = button->text();
        button->click();
    });
    const auto lists = bramik::CheckTraceability(ctx, nullptr);
    EXPECT_EQ(ok, QStringLiteral("&OK"));
    ASSERT_EQ(incomplete.size(), 2);
    EXPECT_TRUE(incomplete[0].startsWith(QStringLiteral(" 12 : Local  : Resistor 10k")))
        << incomplete[0].toStdString();
    EXPECT_TRUE(incomplete[0].endsWith(QStringLiteral(": Edit")));
    EXPECT_TRUE(incomplete[1].startsWith(QStringLiteral(" 15 : Local  : Standard cell")))
        << incomplete[1].toStdString();
    ASSERT_EQ(due.size(), 2);
    const auto dueLine = [](const char* start, QDate date) {
        return QString::fromLatin1(start) + common::text::ShortDate(date) + " : Recal";
    };
    EXPECT_EQ(due[0],
              dueLine(" 11 : Local  : Shunt 0.1 Ohm                  : SH-11      : ", QDate(2025, 4, 2)));
    EXPECT_EQ(due[1],
              dueLine(" 14 : Local  : Divider                        : DV-14      : ", QDate(2001, 2, 27)));
    EXPECT_EQ(lists.due, due);
}

TEST_F(TraceabilityCheck, ARegisterWithoutProblemsGivesTheMessageAndNoWindow) {
    dialogs.expectMessage(QStringLiteral("Check Traceability"));
    const auto lists = bramik::CheckTraceability(ctx, nullptr);
    EXPECT_TRUE(lists.empty());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("No problems found."));
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Information);
}
