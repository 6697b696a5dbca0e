// The certificate list window: the lines it shows are made as it shows them, each beside the
// keys of its own certificate.
#include "certificate-print/forms/CertListForm.h"

#include "common/gui/LineListView.h"

#include "ScriptedDialogs.h"
#include "Waits.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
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
