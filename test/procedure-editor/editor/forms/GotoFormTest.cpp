// The test list window: its fixed-width lines, the jump, the print question and printing.
#include "procedure-editor/editor/forms/GotoForm.h"

#include "ScriptedDialogs.h"
#include "StenrowFixture.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>
#include <stdexcept>

namespace gotoformtest {

using common::repositories::TestInformation;
using stenrow::TestListCache;
using stenrow::TestListLine;

// Builds one measured test row. The C strings are decoded as Latin-1, so a byte such as \xe9
// becomes exactly one accented character. Pass a non-Latin-1 text through formatLine instead,
// which takes a ready QString. An empty uncert leaves the last column of the line blank.
TestInformation meter(const char* title, const char* value, const char* plus, const char* uncert,
                      const char* print = "1") {
    TestInformation t;
    t.TEST_TYPE = QStringLiteral("2");
    t.TEST_FUNCTION = QStringLiteral("1");
    t.TEST_TITLE = QString::fromLatin1(title);
    t.TEST_VALUE = QString::fromLatin1(value);
    t.TOLERANCE_PLUS_VALUE = QString::fromLatin1(plus);
    t.UNCERTAINTIES = QString::fromLatin1(uncert);
    t.PRINT_RESULTS = QString::fromLatin1(print);
    return t;
}

// Builds a row of type 6, which prints as a line of text and not as a measurement. The print code
// picks the kind of line: 4 is a comment, 5 a title, 6 a blank line and 7 a page break. Without
// text the prompt stays unset instead of becoming an empty string.
TestInformation formatLine(const char* print, const QString& text = QString()) {
    TestInformation t;
    t.TEST_TYPE = QStringLiteral("6");
    t.PRINT_RESULTS = QString::fromLatin1(print);
    if (!text.isEmpty())
        t.BEFORE_TEST_PROMPT = text;
    return t;
}

// Fills the cache in one go, so the first row becomes test 1 and the numbers the tests use are
// positions in the vector plus one.
TestListCache cacheOf(const std::vector<TestInformation>& tests) {
    TestListCache cache;
    cache.fill(tests);
    return cache;
}

// Checks the exact text of each kind of line, trailing spaces included, because the window's
// headings are laid out over the same character columns.
TEST(TestListLine, WidthsAndKindsOfLines) {
    const QString comment80(80, u'c');
    const TestListCache cache = cacheOf({
        meter("DC Volts 10mV", "10mV", "0.5", "0.01%"),                                                 // 1
        meter("A title that is longer than twenty", "100.0000000000000mV", "1.5mV", "0.0123456789012"), // 2
        formatLine("4", comment80),                                                                     // 3
        formatLine("5", QStringLiteral("AC Section")),                                                  // 4
        meter("Optional", "1V", "0.5", "", "8"),                                                        // 5
        formatLine("6"),                                                                                // 6
        formatLine("7"),                                                                                // 7
        meter("Certificate", "", "", "", "0"),                                                          // 8
        formatLine("5", QStringLiteral("Last")),                                                        // 9
    });
    struct Case {
        int test;
        QString line;
    };
    const Case cases[] = {
        {1, QStringLiteral("1     DC Volts 10mV         10mV            0.5%        0.01%     ")},
        {2, QStringLiteral("2     A title that is long  100.0000000000  1.5mV       0.01234567")},
        {3, QStringLiteral("3     COMMENT LINE : ") + QString(60, u'c')},
        {4, QStringLiteral("4     TITLE LINE : AC Section [OPTIONAL SECTION]")},
        {5, QStringLiteral("5     Optional              1V              0.5%                  ")},
        {6, QStringLiteral("6     ") + QString(23, u'-') + QStringLiteral("BLANK LINE") + QString(29, u'-')},
        {7, QStringLiteral("7     ") + QString(23, u'-') + QStringLiteral("PAGE BREAK") + QString(29, u'-')},
        {8, QStringLiteral("8    ")},
        {9, QStringLiteral("9     TITLE LINE : Last")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.test);
        EXPECT_EQ(TestListLine(cache, c.test), c.line);
    }
    // 66 is the sum of the columns: 6 for the number, 22 for the title, 16 for the value, 12 for
    // the tolerance and 10 for the uncertainties.
    EXPECT_EQ(TestListLine(cache, 1).size(), 66);

    // A number of six digits is cut to five.
    TestListCache big;
    // The cache is given this one line directly, without fill. The number column holds five digits
    // and a space, so 123456 shows as 12345 and the title still starts at the seventh character.
    big.CacheTestLine(123456, meter("x", "1V", "1", ""), QString());
    EXPECT_EQ(TestListLine(big, 123456).left(8), QStringLiteral("12345 x "));
}

// The parts carry stray spaces at their ends on purpose. Each is trimmed before they are joined
// with single spaces, and PrintQuestion puts "Print" and a question mark around the same text that
// EditedProcedureText returns.
TEST(TestListLine, WordsOfAnotherLanguageAndTheQuestionFromItsParts) {
    const stenrow::EditedProcedure procedure{QStringLiteral(" Maker "), QStringLiteral("DMM 100"),
                                             QStringLiteral("Digital Multimeter "), QStringLiteral("12")};
    EXPECT_EQ(stenrow::PrintQuestion(procedure),
              QStringLiteral("Print Maker DMM 100 Digital Multimeter (Procedure : 12) ?"));
    EXPECT_EQ(
        QStringLiteral("Stenrow Currently Editing : ") + stenrow::EditedProcedureText(procedure),
        QStringLiteral("Stenrow Currently Editing : Maker DMM 100 Digital Multimeter (Procedure : 12)"));
}

// The fixture is itself the host the form reports to. Each callback only records that it ran, so
// the tests can see what the window asked for without an editor or a printer behind it.
class GotoFormWindow : public stenrowtest::StenrowFixture, public stenrow::TestListHost {
protected:
    void JumpTo(int test) override { jumps.push_back(test); }
    void commitTest() override { ++commits; }
    void printProcedureSummary() override {
        // The throw comes before the count, so prints holds successful printings only.
        if (printFails)
            throw std::runtime_error("the printer is offline");
        ++prints;
    }

    // A procedure of 60 tests: meter tests with comment, title, blank and page-break lines.
    static TestListCache sixtyTests() {
        std::vector<TestInformation> tests;
        // Titles fall on 1, 16, 31 and 46, comments on 8, 23, 38 and 53, the blank line on 30 and
        // the page break on 45, which leaves 50 meter tests. Units and uncertainties alternate so
        // that both filled and empty columns occur. The tests below rely on 12, 20, 40 and 50
        // being meter lines only for variety, not for their results.
        for (int n = 1; n <= 60; ++n) {
            if (n % 15 == 1)
                tests.push_back(formatLine("5", QStringLiteral("Section %1").arg(n / 15 + 1)));
            else if (n % 15 == 8)
                tests.push_back(
                    formatLine("4", QStringLiteral("Connect the leads to the %1 terminals").arg(n)));
            else if (n == 30)
                tests.push_back(formatLine("6"));
            else if (n == 45)
                tests.push_back(formatLine("7"));
            else
                tests.push_back(meter(qPrintable(QStringLiteral("DC Volts %1 V").arg(n)),
                                      qPrintable(QStringLiteral("%1V").arg(n)), n % 2 ? "0.5" : "1.2mV",
                                      n % 3 ? "0.01%" : ""));
        }
        return cacheOf(tests);
    }

    // Returns the form unshown. It works with the fixture as host and with the scripted dialogs,
    // so the form must not outlive the fixture; the tests hold it in a local pointer.
    std::unique_ptr<stenrow::GotoForm> open(int current) {
        stenrow::GotoFormSetup setup;
        setup.procedure = {QStringLiteral("Maker"), QStringLiteral("DMM 100"),
                           QStringLiteral("Digital Multimeter"), QStringLiteral("12")};
        setup.currentTest = current;
        return std::make_unique<stenrow::GotoForm>(sixtyTests(), setup, *this, dialogs);
    }

    std::vector<int> jumps;
    int commits = 0;
    int prints = 0;
    bool printFails = false;
};

TEST_F(GotoFormWindow, OpensOnTheTestOnScreenAndJumps) {
    auto form = open(12);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Test List"));
    EXPECT_EQ(form->lines().rowCount(), 60);
    EXPECT_EQ(form->selectedTest(), 12);
    screenshot(form.get(), QStringLiteral("GOTOFORM.png"));

    form->findChild<QPushButton*>(QStringLiteral("OKBut"))->click();
    // OK still reports a jump when nothing was picked, but to the test that was current at
    // opening.
    EXPECT_EQ(jumps, std::vector<int>{12}) << "OK without a choice leaves the editor on its test";
    EXPECT_FALSE(form->isVisible());

    auto again = open(12);
    again->selectTest(40);
    auto* list = again->findChild<QListView*>(QStringLiteral("TESTLIST"));
    ASSERT_TRUE(list);
    // The signal is emitted directly, so no shown window or mouse position is needed. It carries
    // the index that selectTest(40) has just made current.
    emit list->doubleClicked(list->currentIndex());
    EXPECT_EQ(jumps, (std::vector<int>{12, 40}));

    auto cancelled = open(5);
    cancelled->selectTest(50);
    cancelled->findChild<QPushButton*>(QStringLiteral("CanBut"))->click();
    EXPECT_EQ(jumps, (std::vector<int>{12, 40}));
}

// Shown again, the window shows the procedure as it stands now, whether the tests were only
// edited (the same count) or one was added, and opens on the test now on screen.
TEST_F(GotoFormWindow, ShownAgainItShowsTheProcedureAsItStandsNow) {
    auto form = open(12);
    // Rows count from 0 and tests from 1, hence n - 1.
    const auto lineOf = [&](int n) { return form->lines().data(form->lines().index(n - 1)).toString(); };
    TestListCache edited = sixtyTests();
    edited.CacheTestLine(12, meter("Edited title", "7V", "0.5", ""), QString());
    stenrow::GotoFormSetup setup;
    setup.currentTest = 30;
    form->Reload(edited, setup);
    EXPECT_TRUE(lineOf(12).contains("Edited title")) << lineOf(12).toStdString();
    EXPECT_EQ(form->selectedTest(), 30);

    TestListCache grown = edited;
    // The count has to go from 60 to 61 for the new last test, and the line is then filled in
    // under that number.
    grown.grow(61);
    grown.CacheTestLine(61, meter("Appended", "1V", "0.5", ""), QString());
    setup.currentTest = 61;
    form->Reload(grown, setup);
    EXPECT_EQ(form->lines().rowCount(), 61);
    EXPECT_TRUE(lineOf(61).contains("Appended"));
    EXPECT_EQ(form->selectedTest(), 61);
}

// The selected test stands in the middle of the list whenever the window is seen: at the
// first showing, after a pick on the shown window, and shown again over another test. Each
// heading is as wide as its column of the fixed-width lines.
TEST_F(GotoFormWindow, SelectedTestIsCentredAndHeadingsFitTheirColumns) {
    auto form = open(40);
    auto* list = form->findChild<QListView*>(QStringLiteral("TESTLIST"));
    ASSERT_TRUE(list);
    // The ASSERT inside leaves only this lambda, not the whole test. visualRect gives viewport
    // coordinates, so it is compared with the viewport's own rectangle. One line height of
    // tolerance is allowed because rows need not fall exactly on the middle.
    const auto expectCentred = [&](int test, const char* when) {
        ASSERT_EQ(form->selectedTest(), test) << when;
        const QRect line = list->visualRect(list->currentIndex());
        const QRect view = list->viewport()->rect();
        EXPECT_TRUE(view.contains(line)) << when;
        EXPECT_LE(std::abs(line.center().y() - view.center().y()), line.height()) << when;
    };
    form->show();
    // Pending show and layout events must be handled first, otherwise the positions would be
    // measured before the list has its final size.
    QApplication::processEvents();
    expectCentred(40, "first shown");

    form->selectTest(20);
    QApplication::processEvents();
    expectCentred(20, "picked on the shown window");

    // The same window is hidden, reloaded and shown, which is a different path from the first
    // showing: the list already has a size and an old scroll position.
    form->Cancel();
    stenrow::GotoFormSetup setup;
    setup.currentTest = 50;
    form->Reload(sixtyTests(), setup);
    form->show();
    QApplication::processEvents();
    expectCentred(50, "shown again");

    const QFontMetrics metrics(list->font());
    // The first four column widths of TestListLine in characters. They must change together with
    // the line format.
    const int columns[] = {6, 22, 16, 12};
    for (int i = 0; i < 4; ++i) {
        auto* heading = form->findChild<QLabel*>(QStringLiteral("ListHeader_%1").arg(i));
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->width(), metrics.horizontalAdvance(QString(columns[i], u'0'))) << i;
    }
}

// The window draws its lines its own quicker way; they must look exactly as the item view's
// own drawing shows them: accented and non-Latin text, a line cut with "...", the selected
// line.
TEST_F(GotoFormWindow, LinesLookAsTheItemViewDrawsThem) {
    auto form = open(12);
    TestListCache cache = sixtyTests();
    cache.CacheTestLine(10, meter("Tension continue \xe9\xfc", "10V", "0.5", "0.01%"), QString());
    cache.CacheTestLine(11, formatLine("4", QString::fromUtf8("\xce\xa9 \xe6\xb8\xac\xe5\xae\x9a leads")),
                        QString());
    cache.CacheTestLine(13, formatLine("4", QString(60, u'c')), QString());
    stenrow::GotoFormSetup setup;
    setup.currentTest = 12;
    form->Reload(cache, setup);
    form->show();
    QApplication::processEvents();
    auto* list = form->findChild<QListView*>(QStringLiteral("TESTLIST"));
    ASSERT_TRUE(list);
    // This picture has to be taken before the delegate is replaced below, as it is the window's
    // own drawing that is under test.
    const QImage drawn = list->viewport()->grab().toImage();

    // The view does not take ownership of a delegate, so the list is made its parent and deletes
    // it.
    list->setItemDelegate(new QStyledItemDelegate(list));
    const QImage expected = list->viewport()->grab().toImage();
    // Equal sizes are required before the loop, since it reads both pictures at the same
    // coordinates.
    ASSERT_EQ(drawn.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            differing += drawn.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    screenshot(form.get(), QStringLiteral("GOTOFORM-lines.png"));
}

TEST_F(GotoFormWindow, PrintsOnlyAfterYes) {
    auto form = open(3);
    auto* print = form->findChild<QPushButton*>(QStringLiteral("PrintBut"));
    // The answer is scripted before the click because the click runs the whole question before it
    // returns.
    dialogs.expectMessage(QStringLiteral("Confirm Print Procedure"), common::MsgAnswer::No);
    print->click();
    EXPECT_EQ(prints, 0);
    EXPECT_EQ(commits, 0);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Print Maker DMM 100 Digital Multimeter (Procedure : 12) ?"));
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Question);
    EXPECT_EQ(dialogs.last().buttons, common::MsgButtons::YesNo);

    dialogs.expectMessage(QStringLiteral("Confirm Print Procedure"), common::MsgAnswer::Yes);
    print->click();
    // After Yes the host is asked once to commit the test being edited and once to print. The
    // refused attempt above added to neither count.
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(prints, 1);

    printFails = true;
    dialogs.expectMessage(QStringLiteral("Confirm Print Procedure"), common::MsgAnswer::Yes);
    // The form catches the host's exception and shows its text in a second message, so two
    // messages are scripted for this one click.
    dialogs.expectMessage(QStringLiteral("The following error has occurred : the printer is offline"));
    print->click();
    EXPECT_EQ(prints, 1);
    EXPECT_TRUE(jumps.empty());
}

} // namespace gotoformtest
