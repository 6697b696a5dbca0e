/*
 * Builds the titles and texts of the boxes around an uncertainty budget, but shows none of them.
 * Captions come from the language table with English as the fallback, except in the error box,
 * which is fixed English. No state is kept between calls; an error list should pass through
 * trimErrorList before errorsBox.
 */
#include "calibration-run/uncertainty/budget/BudgetTexts.h"

namespace runval::uncertainty {

namespace {

const QChar kLineBreak = QLatin1Char('\r');

} // namespace

QString trimErrorList(const QString& errors) {
    QString out = errors;
    for (int i = 0; i < 2; ++i) {
        // The CR LF pair is tested first so that it counts as one break; otherwise its LF would
        // use up the second pass. At most two breaks go: three pairs before "X" leave one pair and
        // "X".
        if (out.startsWith(QLatin1String("\r\n")))
            out.remove(0, 2);
        else if (out.startsWith(kLineBreak) || out.startsWith(QLatin1Char('\n')))
            out.remove(0, 1);
    }
    return out;
}

// An empty list still gives a full box text, so the caller has to decide whether there is anything
// to show.
BoxText errorsBox(const QString& trimmedErrors) {
    return {QStringLiteral("Errors Encountered"),
            QStringLiteral("One or more errors were encountered while calculating uncertainty :") +
                kLineBreak + trimmedErrors};
}

BoxText detailBox(int element, const QString& tip, const common::lang::LanguageTable& captions) {
    BoxText box;
    box.title = captions.text(QStringLiteral("HelpImageTitle"),
                              QStringLiteral("M3003 Uncertainties Calculation Help"));
    // For elements 0 and 1 a loaded language row replaces the whole text, with the unsplit tip as
    // fallback; higher elements are built from the tip in either case.
    if (captions.loaded() && element < 2) {
        box.text =
            captions.text(element == 0 ? QStringLiteral("HelpImage1") : QStringLiteral("HelpImage2"), tip);
        return box;
    }
    // Splits the tip at its first colon, dropping the word that touches it. In "Stability Value:
    // 0.2 V" the colon is at 15 and the blank before it at 9, giving the lines "Stability" and
    // "0.2 V". With no blank, all text before the colon stays; with no ": ", the second line
    // starts right after the colon.
    const qsizetype colon = tip.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        const qsizetype blank = tip.lastIndexOf(QLatin1Char(' '), colon);
        const qsizetype after = tip.indexOf(QLatin1String(": "), colon);
        box.text = tip.left(blank < 0 ? colon : blank) + kLineBreak +
                   (after < 0 ? tip.mid(colon + 1) : tip.mid(after + 2)) + kLineBreak;
    } else {
        box.text = tip + kLineBreak;
    }
    if (!captions.loaded()) {
        if (element == 0)
            box.text += QStringLiteral("Combined using SQUARE ROOT(SUM SQUARES) * 2");
        else if (element == 1)
            box.text += QStringLiteral("Combined using NORMAL ADDITION");
    }
    return box;
}

BoxText commandReference(const common::lang::LanguageTable& captions) {
    // English lines; a language row replaces the explanations by its Help fields.
    const auto t = [&](int n, const char* english) {
        return captions.text(QStringLiteral("Help") + QString::number(n), QString::fromUtf8(english));
    };
    const bool english = !captions.loaded();
    // The numbers given to t are language field keys, not positions, so a line that moves must
    // keep its number. The command lines starting with ">" are not translated, and fields 3 and 4
    // get their example appended here.
    const QStringList lines{
        t(1, "The following commands are available for use in the"),
        t(2, "Limit value column to reference external or calculated figures :"),
        QString(),
        QStringLiteral("> xxxppm*NOM"),
        english ? QStringLiteral("ppm of nominal (test) value, eg. 100ppm*NOM")
                : t(3, "") + QStringLiteral(", eg. 100ppm*NOM"),
        QString(),
        QStringLiteral("> xxx%*NOM"),
        english ? QStringLiteral("% of nominal (test) value, eg. 0.1%*NOM")
                : t(4, "") + QStringLiteral(", eg. 0.1%*NOM"),
        QString(),
        QStringLiteral("> EIxx"),
        t(5, "Use Imported uncertainty from a reference standard,"),
        t(6, "(Statistically combines % Reading and Zero terms)."),
        t(7, "eg. EI23 (Imported uncertainty for reference on line 23)"),
        QString(),
        t(8, "Use -1, -2 etc. to indicate a specific uncertainty range line"),
        t(9, "eg. EI23-2 (Imported uncertainty for reference on line 23, range line 2)"),
        QString(),
        QStringLiteral("> ESxx"),
        t(10, "Use Stability values from a reference standard,"),
        t(11, "(Sums % Reading and Zero terms)."),
        t(12, "eg. ES23 (Stability values for reference on line 23)"),
        QString(),
        t(13, "Use -1, -2 etc. to indicate a specific uncertainty range line"),
        t(14, "eg. ES23-5 (Imported uncertainty for reference on line 23, range line 5)"),
        QString(),
        t(15, "Note : Nominal values are divided by Ci to calculate Limit Values."),
    };
    return {captions.text(QStringLiteral("HelpTitle"), QStringLiteral("Limit Value Command Reference")),
            lines.join(kLineBreak)};
}

BreakdownBox breakdownBox(const Budget& budget, const common::lang::LanguageTable& captions) {
    BreakdownBox out;
    out.breakdown = breakdownText(budget);
    out.heading =
        captions.text(QStringLiteral("Print3"), QStringLiteral("Uncertainty Calculation Breakdown"));
    out.box.title =
        captions.text(QStringLiteral("Print2"), QStringLiteral("Uncertainty Calculation Breakdown"));
    // The print question goes into the box text only, so out.breakdown can be used without it.
    out.box.text = out.breakdown + kLineBreak + kLineBreak +
                   captions.text(QStringLiteral("Print1"), QStringLiteral("Print this screen?"));
    return out;
}

} // namespace runval::uncertainty
