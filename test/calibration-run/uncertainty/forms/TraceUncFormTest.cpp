/*
 * Checks the window that asks the user to confirm a procedure's traceability and uncertainty
 * settings, or tells of problems that prevent its use. Each test fills a view, builds the form
 * from it and finds the controls by object name. The view's problem flag decides the button texts
 * and whether Cancel is offered, and the answer stays unset until a button is pressed. The later
 * tests measure the laid-out window, so they show it and let pending events run before reading any
 * size.
 */
#include "calibration-run/uncertainty/forms/TraceUncForm.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

namespace {

// The flag and the footer change together, as the form shows the footer as given and takes its
// buttons from the flag. The texts are left at their defaults, which is where the OK and Cancel
// captions in the tests come from.
runval::TraceUncView view(bool problem) {
    runval::TraceUncView v;
    v.caption = "Confirm Procedure Settings - Acme M1 procedure [PROC7]";
    v.traceLines = {"line 1", "line 2"};
    v.uncertainties.lines = {"DC Volts             : 0.01 %"};
    v.footer =
        problem ? "The traceability problems listed above MUST be corrected before the procedure can be used."
                : "Is the information listed above correct ?";
    v.problem = problem;
    return v;
}

TEST(TraceUncFormTest, ButtonsByOutcome) {
    // There is no fourth case, because Cancel is hidden when there is a problem. OK then still
    // answers true, so a caller cannot tell from the answer alone that the procedure is usable.
    const struct {
        bool problem;
        const char* click;
        std::optional<bool> answer;
    } cases[] = {{false, "OKBut", true}, {false, "CanBut", false}, {true, "OKBut", true}};
    for (const auto& c : cases) {
        runval::TraceUncForm form(view(c.problem));
        form.show();
        EXPECT_EQ(form.windowTitle(), "Confirm Procedure Settings - Acme M1 procedure [PROC7]");
        EXPECT_EQ(form.findChild<QListWidget*>("TraceList")->count(), 2);
        EXPECT_EQ(form.findChild<QListWidget*>("UncList")->item(0)->text(), "DC Volts             : 0.01 %");
        EXPECT_EQ(form.findChild<QLabel*>("FooterLab")->text(), view(c.problem).footer);
        auto* ok = form.findChild<QPushButton*>("OKBut");
        auto* cancel = form.findChild<QPushButton*>("CanBut");
        EXPECT_EQ(ok->text(), c.problem ? "&OK" : "&Yes");
        EXPECT_EQ(cancel->isVisible(), !c.problem);
        // The answer has three states: unset, true and false. Unset must not be taken for a No,
        // hence the check before any click and again after Escape.
        EXPECT_FALSE(form.answer().has_value());
        QTest::keyClick(&form, Qt::Key_Escape); // no control box: Escape does not answer
        EXPECT_FALSE(form.answer().has_value());
        QTest::mouseClick(form.findChild<QPushButton*>(c.click), Qt::LeftButton);
        EXPECT_EQ(form.answer(), c.answer);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST(TraceUncFormTest, ShowsTheTextsOfTheView) {
    for (const bool problem : {true, false}) {
        auto v = view(problem);
        // Only three texts are replaced, so the Cancel caption checked below is the default one.
        v.texts.traceHeading = "TRACABILITE";
        v.texts.uncHeading = "INCERTITUDES";
        v.texts.ok = "&Valider";
        runval::TraceUncForm form(v);
        EXPECT_EQ(form.findChild<QLabel*>("TraceHeadLab")->text(), "TRACABILITE");
        EXPECT_EQ(form.findChild<QLabel*>("UncHeadLab")->text(), "INCERTITUDES");
        // The confirmation question is answered Yes or No whatever the language.
        EXPECT_EQ(form.findChild<QPushButton*>("OKBut")->text(), problem ? "&Valider" : "&Yes");
        EXPECT_EQ(form.findChild<QPushButton*>("CanBut")->text(), problem ? "&Cancel" : "&No");
    }
}

} // namespace

namespace {

TEST(TraceUncFormTest, LongStatementsWrapAndNothingIsCutOffAtLargeFonts) {
    const QString statement =
        "D.C. Voltage         : Demo statement: 0.05 % of reading plus 0.002 % of range, "
        "at a confidence level of approximately 95 %, coverage factor k=2";
    // The larger size is the hard case: a layout with fixed heights could pass at 9 points and cut
    // the texts off at 16.
    for (const qreal points : {9.0, 16.0}) {
        SCOPED_TRACE(points);
        QFont font = QApplication::font();
        const QFont before = font;
        font.setPointSizeF(points);
        QApplication::setFont(font);
        auto v = view(false);
        v.uncertainties.lines = {statement, "Resistance           : 50 ppm"};
        v.footer =
            "The traceability problems listed above MUST be corrected before the procedure can be used."
            "\nClick OK to abort the calibration.";
        runval::TraceUncForm form(v);
        form.show();
        // Row heights and wrapping are settled by events that showing the form puts in the queue;
        // sizes read before they run could be out of date.
        QApplication::processEvents();

        auto* unc = form.findChild<QListWidget*>("UncList");
        // The whole statement in sight: no sideways scrolling, its row several lines high.
        EXPECT_EQ(unc->horizontalScrollBar()->maximum(), 0);
        const QRect row = unc->visualItemRect(unc->item(0));
        EXPECT_LE(row.right(), unc->viewport()->width());
        // At least two text lines high shows that the statement was wrapped, as a row cut short
        // with an ellipsis would be a single line high.
        EXPECT_GE(row.height(), 2 * QFontMetrics(unc->font()).height());
        EXPECT_EQ(unc->item(0)->text(), statement);

        // The footer and the buttons get the room their texts need.
        auto* footer = form.findChild<QLabel*>("FooterLab");
        // A wrapped label needs more height the narrower it is, so the height is compared with
        // what the text needs at the label's actual width.
        EXPECT_GE(footer->height(), footer->heightForWidth(footer->width()));
        for (auto* button : form.findChildren<QPushButton*>()) {
            if (button->isVisible()) {
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
            }
        }
        // The font belongs to the whole application and would carry over into later tests. The
        // checks in this loop are all EXPECT, which go on after a failure, so this line is still
        // reached.
        QApplication::setFont(before);
    }
}

} // namespace

namespace {

// The rule lines of the traceability box (rows of dashes, 130 long as the check makes them)
// run across the box and end within its right edge, at the window's own width and at any other
// it is given (a screen too small for it): one line each, as many dashes as the box holds.
TEST(TraceUncFormTest, TheRuleLinesEndWithinTheBox) {
    const QString rule(130, QLatin1Char('-'));
    auto v = view(false);
    // Rows 1 and 3 are the rules; the empty row and the ordinary texts around them must be left
    // alone.
    v.traceLines = {QString(), rule, "This procedure uses the following traceable instruments :", rule,
                    "DEMO-CAL     DEMO Calibrator"};
    runval::TraceUncForm form(v);
    form.show();
    // Taken once before the loop, so each width is an offset from the original and the changes do
    // not add up.
    const QSize own = form.size();
    // The order counts: going from 150 narrower to 200 wider means the dashes must grow back,
    // which fails if a rule is only ever shortened from the text it shows at the time.
    for (const int wider : {0, -150, 200}) {
        SCOPED_TRACE(wider);
        form.setFixedSize(own + QSize(wider, 0));
        QApplication::processEvents();
        auto* trace = form.findChild<QListWidget*>("TraceList");
        const QFontMetrics metrics(trace->font());
        // Qt's common style insets the text of an item by this margin plus one pixel on each side,
        // so the room for dashes is the viewport less twice that.
        const int margin = trace->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, trace) + 1;
        const int room = trace->viewport()->width() - 2 * margin;
        for (const int row : {1, 3}) {
            SCOPED_TRACE(row);
            const QString shown = trace->item(row)->text();
            EXPECT_EQ(shown.count(QLatin1Char('-')), shown.size()) << "a rule line still";
            // This check and the next fix the number of dashes exactly. With room for 605 pixels
            // and dashes 10 wide, 60 dashes take 600 and fit, while a 61st would need 610.
            EXPECT_LE(metrics.horizontalAdvance(shown), room) << "within the right edge";
            EXPECT_GT(metrics.horizontalAdvance(shown + QLatin1Char('-')), room) << "across the box";
            EXPECT_LT(trace->visualItemRect(trace->item(row)).height(), 2 * metrics.height()) << "one line";
        }
        EXPECT_EQ(trace->item(2)->text(), "This procedure uses the following traceable instruments :");
    }
}

} // namespace
