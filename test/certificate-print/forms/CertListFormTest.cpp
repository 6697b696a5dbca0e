// The certificate list window: the lines it shows are made as it shows them, each beside the
// keys of its own certificate.
#include "certificate-print/forms/CertListForm.h"

#include "common/gui/LineListView.h"

#include "../CertificateFixture.h"
#include "ScriptedDialogs.h"
#include "Waits.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

using namespace tolmere;
using common::repositories::CertificateListing;

namespace {

std::vector<CertificateListing> listedRows() {
    return {
        CertificateListing{"LONG-SYSTEM-ID-20-CH", "ABCDEFGHIJKLMNOPQ[u]", "01/02/2024", "87V", "SN-1",
                           "Acme Ltd", "Y"},
        CertificateListing{"U2", "", "02/02/2024", "M", "S", std::nullopt, "N"}, // no number: not listed
        CertificateListing{"U3", "1201", std::nullopt, std::nullopt, std::nullopt,
                           "A customer name of more than thirty characters", std::nullopt},
    };
}

TEST(CertListFormWindow, LinesAreMadeOnDemandBesideTheirKeys) {
    testsupport::ScriptedDialogs dialogs;
    for (const bool customerColumn : {false, true}) {
        SCOPED_TRACE(customerColumn ? "customer column" : "model and serial columns");
        const auto rows = listedRows();
        CertListForm form(dialogs, nullptr);
        form.show(CertificateList(rows, customerColumn), QStringLiteral(" [Multi-Search]"));
        EXPECT_EQ(form.windowTitle(), "Certificate List [Multi-Search]");
        ASSERT_EQ(form.count(), 2);
        const QAbstractItemModel* model = form.list()->model();
        const size_t shown[] = {0, 2}; // the rows behind the two lines
        for (int line = 0; line < 2; ++line) {
            const CertificateListing& row = rows[shown[line]];
            EXPECT_EQ(model->index(line, 0).data().toString(), certListLine(row, customerColumn));
            form.selectLine(line);
            const auto selected = form.selected();
            ASSERT_EQ(selected.size(), 1u);
            EXPECT_EQ(selected[0].instId, row.Inst_ID);
            EXPECT_EQ(selected[0].certNo, row.Cert_No);
            EXPECT_EQ(selected[0].serialNo, common::repositories::text(row.Serial_no));
            EXPECT_EQ(selected[0].line, certListLine(row, customerColumn));
        }
        EXPECT_FALSE(model->index(2, 0).data().isValid());
        EXPECT_EQ(form.heading(3)->text(), customerColumn ? " Customer Name" : " Model Number");
    }
}

TEST(CertListFormWindow, ANewSearchReplacesTheLines) {
    testsupport::ScriptedDialogs dialogs;
    CertListForm form(dialogs, nullptr);
    form.show(CertificateList(listedRows(), false), QString());
    EXPECT_EQ(form.list()->currentIndex().row(), 0);
    form.selectLine(1);
    form.show(CertificateList({listedRows().front()}, false), QString());
    EXPECT_EQ(form.count(), 1);
    // The new list starts on its first line, selected and current, whatever the old one had.
    ASSERT_EQ(form.selected().size(), 1u);
    EXPECT_EQ(form.selected()[0].instId, "LONG-SYSTEM-ID-20-CH");
    EXPECT_EQ(form.list()->currentIndex().row(), 0);
}

// The list takes the keys with its first line drawn current: that line is the one printed,
// without "Please select" first.
TEST(CertListFormWindow, TheLineDrawnCurrentIsTheOnePrinted) {
    struct PrintedHooks : CertListForm::Hooks {
        void print(const std::vector<CertificateEntry>& selected) override {
            for (const CertificateEntry& e : selected)
                printed << e.certNo;
        }
        QStringList printed;
    } hooks;
    testsupport::ScriptedDialogs dialogs;
    CertListForm form(dialogs, &hooks);
    form.show(CertificateList(listedRows(), false), QString());
    ASSERT_TRUE(testsupport::showActive(form));
    form.list()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form.list()->currentIndex().row(), 0);
    QTest::keyClick(form.list(), Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(testsupport::keyClicksDone());
    EXPECT_EQ(hooks.printed, QStringList{"ABCDEFGHIJKLMNOPQ[u]"});
}

// A search still reading its certificates: the list shows its first lines at once, fills the
// rest between its events and at once when the view reaches its last lines, and its lines, keys
// and selection work meanwhile; whole, it lists what the whole search lists, under the caption
// it always had.
class CertListFilling : public certtest::CertificateFixture {
protected:
    void SetUp() override {
        CertificateFixture::SetUp();
        auto db = common::schema::openDatabase(dir.path(), common::schema::kResultsDatabaseFile);
        db.exec(QStringLiteral("BEGIN"));
        for (int n = 1; n <= 60; ++n) {
            const QString id = QStringLiteral("U%1").arg(n, 3, 10, QLatin1Char('0'));
            common::schema::insertRow(db, "Instruments",
                                      {{"Inst_ID", id}, {"Model_no", "87V"}, {"Serial_no", "SN" + id}});
            // Two certificates a unit, one of them under a number another unit has too.
            for (int ref = 1; ref <= 2; ++ref)
                common::schema::insertRow(db, "Calibrations",
                                          {{"Inst_ID", id.toLower()},
                                           {"Cal_Ref", ref},
                                           {"Cert_No", QStringLiteral("C%1").arg(ref == 1 ? n : n / 2 + 100)},
                                           {"NAMAS", ref == 1 ? "Y" : "N"},
                                           {"Cal_Date", "01/02/2024"}});
        }
        db.exec(QStringLiteral("COMMIT"));
    }
    QStringList lines(const CertListForm& form) {
        QStringList out;
        for (int row = 0; row < form.count(); ++row)
            out << form.list()->model()->index(row, 0).data().toString();
        return out;
    }
    QStringList wholeList() {
        const auto rows = repo().searchCertificateListings({});
        EXPECT_TRUE(rows.ok());
        const CertificateList list(rows.value_or(common::repositories::CertificateListings()), false);
        QStringList out;
        for (size_t i = 0; i < list.size(); ++i)
            out << list.line(i);
        return out;
    }
    common::repositories::CertificateSearchBuffers kept;
};

TEST_F(CertListFilling, FillsWhileUsedAndEndsAsTheWholeList) {
    const QStringList whole = wholeList();
    ASSERT_EQ(whole.size(), 120);
    testsupport::ScriptedDialogs dialogs;
    CertListForm form(dialogs, nullptr);
    form.resize(600, 300);
    form.setPageSizes(20, 10);
    auto pages = repo().certificatePages({}, kept, 1);
    ASSERT_TRUE(pages.ok());
    form.show(CertificateList(std::move(pages).value(), false), QStringLiteral(" [Multi-Search]"));
    ASSERT_TRUE(testsupport::showActive(form));
    // The first page at once; the caption says more is coming.
    ASSERT_TRUE(form.stillFilling());
    const int first = form.count();
    EXPECT_GE(first, 21);
    EXPECT_LT(first, whole.size());
    EXPECT_EQ(form.windowTitle(), "Certificate List [Multi-Search] - still filling...");
    EXPECT_EQ(lines(form), whole.mid(0, first));
    // Scrolled to its end, the view reads the next page at once and scrolls on into it.
    QScrollBar* bar = form.list()->verticalScrollBar();
    const int end = bar->maximum();
    ASSERT_GT(end, 0);
    bar->setValue(end);
    EXPECT_GT(form.count(), first);
    EXPECT_GT(bar->maximum(), end);
    bar->setValue(0);
    // Keys and selection while it fills: Down moves the current line, Shift+Down extends
    // the selection, and the lines added after keep both.
    form.list()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.list(), Qt::Key_Down);
    QTest::keyClick(form.list(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(form.list()->currentIndex().row(), 2);
    // End goes to the last line listed; the view at its end reads the next page at once.
    const int beforeEnd = form.count();
    QTest::keyClick(form.list(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(form.list()->currentIndex().row(), beforeEnd - 1);
    EXPECT_GT(form.count(), beforeEnd);
    form.list()->verticalScrollBar()->setValue(0);
    QTest::keyClick(form.list(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(form.list(), Qt::Key_Down);
    QTest::keyClick(form.list(), Qt::Key_Down, Qt::ShiftModifier);
    // The rest between the window's events.
    for (int round = 0; round < 1000 && form.stillFilling(); ++round)
        QApplication::processEvents();
    ASSERT_FALSE(form.stillFilling());
    EXPECT_EQ(form.windowTitle(), "Certificate List [Multi-Search]");
    EXPECT_EQ(lines(form), whole);
    const auto selected = form.selected();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0].line, whole[1]);
    EXPECT_EQ(selected[1].line, whole[2]);
    EXPECT_EQ(form.list()->currentIndex().row(), 2);
    // The scroll range covers every line: the last is reached.
    QTest::keyClick(form.list(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(form.list()->currentIndex().row(), whole.size() - 1);
    EXPECT_EQ(form.list()->verticalScrollBar()->value(), form.list()->verticalScrollBar()->maximum());
}

// The list hidden by the program (closed, or the search shown again) stops reading and lets
// the file go; another search shown replaces the one still reading.
TEST_F(CertListFilling, ClosedOrReplacedStopsReading) {
    testsupport::ScriptedDialogs dialogs;
    CertListForm form(dialogs, nullptr);
    form.setPageSizes(5, 5);
    auto pages = repo().certificatePages({}, kept, 1);
    ASSERT_TRUE(pages.ok());
    std::weak_ptr<common::repositories::CertificatePages> reading = pages.value();
    form.show(CertificateList(std::move(pages).value(), false), QString());
    ASSERT_TRUE(form.stillFilling());
    form.hide();
    EXPECT_FALSE(form.stillFilling());
    EXPECT_TRUE(reading.expired()); // and with it the file's read lock
    const int listed = form.count();
    QApplication::processEvents();
    EXPECT_EQ(form.count(), listed);

    auto next = repo().certificatePages({}, kept, 1);
    ASSERT_TRUE(next.ok());
    reading = next.value();
    form.show(CertificateList(std::move(next).value(), false), QString());
    ASSERT_TRUE(form.stillFilling());
    form.show(CertificateList(listedRows(), false), QStringLiteral(" [Multi-Search]"));
    EXPECT_FALSE(form.stillFilling());
    EXPECT_TRUE(reading.expired());
    EXPECT_EQ(form.count(), 2);
    QApplication::processEvents();
    EXPECT_EQ(form.count(), 2);
    EXPECT_EQ(form.windowTitle(), "Certificate List [Multi-Search]");
}

} // namespace

namespace {

TEST(CertListFormWindow, Screenshot) {
    const QString target = qEnvironmentVariable("TOLMERE_LIST_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP() << "set TOLMERE_LIST_SCREENSHOT to save a picture";
    testsupport::ScriptedDialogs dialogs;
    std::vector<CertificateListing> rows = listedRows();
    for (int n = 1; n <= 40; ++n)
        rows.push_back(CertificateListing{QStringLiteral("U%1").arg(n, 4, 10, QLatin1Char('0')),
                                          QStringLiteral("C%1").arg(1000 - n), "01/02/2024", "87V",
                                          QStringLiteral("SN%1").arg(n), "Acme Ltd", n % 2 ? "Y" : "N"});
    CertListForm form(dialogs, nullptr);
    form.resize(720, 420);
    form.show(CertificateList(std::move(rows), false), QStringLiteral(" [Multi-Search]"));
    form.selectLine(1);
    QApplication::processEvents();
    EXPECT_TRUE(form.grab().save(target));
}

} // namespace
