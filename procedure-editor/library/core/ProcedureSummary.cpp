#include "procedure-editor/library/core/ProcedureSummary.h"

#include "common/canvas/ValueText.h"
#include "common/repositories/StandardUncertRepository.h"
#include "common/schema/SummaryLabels.h"
#include "common/schema/UncertaintySelection.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "procedure-editor/library/core/HeaderRules.h"

#include <algorithm>

namespace stenrow {

namespace repos = common::repositories;
using common::canvas::PageCanvas;
using repos::Text;

namespace {

const QString kArial = QStringLiteral("Arial");
constexpr double kRuleEnd = 198;
constexpr double kFirstRow = 64;
constexpr double kRowStep = 4;
constexpr double kNextPageRow = 12;
constexpr int kFirstPageRows = 55;
constexpr int kPageRows = 66;
const QString kDashes = QStringLiteral("--------");

void font(PageCanvas& canvas, double points, bool bold) {
    canvas.setFont(kArial, points);
    canvas.setBold(bold);
}

void rule(PageCanvas& canvas, double y) {
    canvas.line(QPointF(0, y), QPointF(kRuleEnd, y));
}

// The column headings; `shift` is 0 on the first page and 51.5 on the next ones.
void headings(PageCanvas& canvas, double shift) {
    font(canvas, 9.75, true);
    const struct {
        double x, y;
        const char* text;
    } items[] = {{2, 54, "Test"},       {3, 58, "No."},       {20, 56, "Test Title"}, {49, 54, "Test"},
                 {49, 58, "Type"},      {64, 54, "Test"},     {64, 58, "Func."},      {78.5, 54, "Test"},
                 {78, 58, "Value"},     {92, 56, "Value(%)"}, {115, 56, "F.S.(%)"},   {138, 56, "Zero"},
                 {161, 56, "Accuracy"}, {181, 56, "Uncerts."}};
    for (const auto& item : items)
        canvas.text(QPointF(item.x, item.y - shift), QString::fromLatin1(item.text));
}

void title(PageCanvas& canvas) {
    font(canvas, 13.5, true);
    canvas.setLineWidth(2);
    rule(canvas, 2);
    canvas.text(QPointF(53, 4), QStringLiteral("Stenrow Procedure Test Summary"));
    rule(canvas, 10);
}

// A stored value text: trimmed, its trailing "R" printed as the ohm sign; Null prints nothing.
void value(PageCanvas& canvas, double x, double y, const Text& text) {
    if (text)
        common::canvas::drawValueText(canvas, QPointF(x, y), text->trimmed());
}

// A percentage column: the text and "%" when its trimmed text is not empty.
void percent(PageCanvas& canvas, double x, double y, const Text& text) {
    if (text && !text->trimmed().isEmpty())
        canvas.text(QPointF(x, y), *text + QLatin1Char('%'));
}

QString trimmed(const Text& text) {
    return text.value_or(QString()).trimmed();
}

void lineRow(PageCanvas& canvas, double y, const repos::TestInformation& test) {
    const QString prompt = test.BEFORE_TEST_PROMPT.value_or(QString());
    const QString code = trimmed(test.PRINT_RESULTS);
    QString text;
    if (code == QLatin1String("4"))
        text = QStringLiteral("Comment Line : ") + prompt;
    else if (code == QLatin1String("5"))
        text = QStringLiteral("Title Line : ") + prompt;
    else if (code == QLatin1String("6"))
        text = QStringLiteral("BLANK LINE ") + QString(189, QLatin1Char('-'));
    else if (code == QLatin1String("7"))
        text = QStringLiteral("PAGE BREAK ") + QString(189, QLatin1Char('-'));
    else if (code == QLatin1String("8"))
        text = QStringLiteral("MAINS SAFETY TESTS ") + QString(181, QLatin1Char('>'));
    else if (code == QLatin1String("9"))
        text = QStringLiteral("ADJUSTMENT TESTS ") + QString(183, QLatin1Char('>'));
    else
        return;
    canvas.text(QPointF(12, y), text);
}

void testRow(PageCanvas& canvas, double y, const repos::TestInformation& test) {
    font(canvas, 7.5, false);
    canvas.text(QPointF(3, y), trimmed(test.TEST_NUMBER));
    const QString type = trimmed(test.TEST_TYPE);
    if (type == QLatin1String("6")) {
        lineRow(canvas, y, test);
        return;
    }
    if (test.TEST_TITLE)
        canvas.text(QPointF(12, y), *test.TEST_TITLE);
    canvas.text(QPointF(48, y), common::schema::summaryTypeLabel(type));
    if (type == QLatin1String("5")) {
        canvas.text(QPointF(64, y), kDashes);
        value(canvas, 78, y, test.TEST_VALUE);
        for (const double x : {96.0, 115.0, 138.0, 161.0, 181.0})
            canvas.text(QPointF(x, y), kDashes);
        return;
    }
    canvas.text(QPointF(64, y),
                common::schema::summaryFunctionLabel(type, trimmed(test.TEST_FUNCTION),
                                                     test.CAL_INSTRUMENT.value_or(QString())));
    value(canvas, 78, y, test.TEST_VALUE);
    if (type == QLatin1String("1")) {
        for (const double x : {96.0, 115.0, 138.0})
            canvas.text(QPointF(x, y), kDashes);
        if (test.PCT_READING)
            canvas.text(QPointF(161, y), *test.PCT_READING + QLatin1Char('%'));
        value(canvas, 181, y, test.UNCERTAINTIES);
        return;
    }
    percent(canvas, 96, y, test.PCT_READING);
    percent(canvas, 115, y, test.PCT_FULL_SCALE);
    value(canvas, 138, y, test.INST_ZERO);
    value(canvas, 161, y, test.TOLERANCE_PLUS_VALUE);
    value(canvas, 181, y, test.UNCERTAINTIES);
}

void instrumentInformation(PageCanvas& canvas, const QString& procName,
                           const repos::InstrumentInformation* header) {
    canvas.setLineWidth(3);
    font(canvas, 9.75, true);
    canvas.text(QPointF(2, 15), QStringLiteral("Instrument Information"));
    canvas.line(QPointF(2, 19), QPointF(40, 19));
    const auto field = [&](Text repos::InstrumentInformation::*member) -> Text {
        return header ? header->*member : std::nullopt;
    };
    // In the reader's short form, as the header editor shows it.
    const auto createdDate = [&]() -> Text {
        const Text stored = field(&repos::InstrumentInformation::IDENT_STORES_NUMBER);
        return stored ? Text(shownCreatedDate(*stored)) : std::nullopt;
    };
    const struct {
        double y;
        const char* label;
        Text value;
    } rows[] = {
        {21, "Instrument Description", field(&repos::InstrumentInformation::INSTRUMENT_DESCRIPTION)},
        {26, "Manufacturer", field(&repos::InstrumentInformation::MANUFACTURER)},
        {31, "Model Number", field(&repos::InstrumentInformation::MODEL_NUMBER)},
        {36, "Version Number", field(&repos::InstrumentInformation::VERSION_NUMBER)},
        {41, "Date Created", createdDate()},
        {46, "Procedure No.", procName.mid(4)},
    };
    for (const auto& row : rows) {
        font(canvas, 9.75, true);
        canvas.text(QPointF(2, row.y), QString::fromLatin1(row.label));
        font(canvas, 9.75, false);
        canvas.text(QPointF(40, row.y), row.value ? QStringLiteral(": ") + *row.value : QStringLiteral(":"));
    }
}

void comments(PageCanvas& canvas, double top, const repos::InstrumentInformation& header) {
    const Text repos::InstrumentInformation::*lines[] = {
        &repos::InstrumentInformation::COMM_1, &repos::InstrumentInformation::COMM_2,
        &repos::InstrumentInformation::COMM_3, &repos::InstrumentInformation::COMM_4,
        &repos::InstrumentInformation::COMM_5};
    for (int n = 1; n <= 5; ++n) {
        font(canvas, 9.75, true);
        canvas.text(QPointF(2, top + 5 * n), QStringLiteral("Line %1 : ").arg(n));
        font(canvas, 8, false);
        if (const Text& comment = header.*lines[n - 1])
            canvas.text(QPointF(15, top + 0.5 + 5 * n), *comment);
    }
}

void uncertaintiesHeading(PageCanvas& canvas, double y, double ruleEnd) {
    font(canvas, 9.75, true);
    canvas.text(QPointF(2, y), QStringLiteral("Uncertainties"));
    canvas.line(QPointF(2, y + 3), QPointF(ruleEnd, y + 3));
}

void statementLines(PageCanvas& canvas, double y, const common::schema::StatementLines& lines,
                    StatementSource& source) {
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        const auto found = source.statement(line);
        double x = 2;
        if (found && found->title) {
            font(canvas, 9.75, true);
            canvas.text(QPointF(2, y), *found->title + QStringLiteral(" : "));
            x = canvas.nextTextAt().x();
        }
        if (found && found->statement) {
            font(canvas, 8, false);
            canvas.text(QPointF(x, y + 0.5), *found->statement);
        }
        y += 5;
    }
}

void unreadable(PageCanvas& canvas, const QString& procName, const QString& reason) {
    font(canvas, 9.75, true);
    canvas.setLineWidth(3);
    canvas.box(QRectF(2, 14, 194, 16));
    canvas.text(QPointF(5, 16), QStringLiteral("Procedure %1 could not be printed.").arg(procName.mid(4)));
    font(canvas, 8, false);
    canvas.text(QPointF(5, 22), QStringLiteral("Reason : ") + reason);
}

} // namespace

SummaryOutcome drawProcedureSummary(PageCanvas& canvas, const QString& procName,
                                    const repos::Result<repos::ProcedureModel>& loaded,
                                    StatementSource& statements) {
    title(canvas);
    if (!loaded) {
        unreadable(canvas, procName, loaded.error().message);
        return {SummaryOutcome::Kind::Unreadable, loaded.error().message};
    }
    const repos::ProcedureModel& model = *loaded;
    const repos::InstrumentInformation* header =
        model.INSTRUMENT_INFORMATION ? &*model.INSTRUMENT_INFORMATION : nullptr;
    instrumentInformation(canvas, procName, header);

    font(canvas, 9.75, true);
    rule(canvas, 53.5);
    headings(canvas, 0);
    rule(canvas, 61.5);

    double y = kFirstRow;
    int rows = 0;
    bool firstPage = true;
    for (const repos::TestInformation& test : model.TEST_INFORMATION) {
        // The first page holds 55 rows (the test numbered 56 starts the next page of a
        // procedure numbered from 1), every other page 66.
        if (rows == (firstPage ? kFirstPageRows : kPageRows)) {
            rows = 0;
            firstPage = false;
            canvas.newPage();
            rule(canvas, 2);
            headings(canvas, 51.5);
            rule(canvas, 10);
            y = kNextPageRow;
        }
        testRow(canvas, y, test);
        y += kRowStep;
        ++rows;
    }

    const repos::InstrumentInformation none;
    const repos::InstrumentInformation& info = header ? *header : none;
    const auto selection = common::schema::procedureStatementLines(
        info.Uncert_State ? QVariant(*info.Uncert_State) : QVariant(),
        info.CUSTOM_UNCERT ? QVariant(*info.CUSTOM_UNCERT) : QVariant());
    double statementY = 0;
    if (y > 249) {
        canvas.newPage();
        font(canvas, 7.5, true);
        canvas.text(QPointF(2, 2), QStringLiteral("Comments"));
        canvas.line(QPointF(2, 5), QPointF(20, 5));
        comments(canvas, 3, info);
        uncertaintiesHeading(canvas, 36, 24);
        statementY = 42;
    } else {
        font(canvas, 9.75, true);
        canvas.text(QPointF(2, y + 4), QStringLiteral("Comments"));
        canvas.line(QPointF(2, y + 7), QPointF(20, y + 7));
        comments(canvas, y + 5, info);
        if (selection) {
            if (y <= 195) {
                uncertaintiesHeading(canvas, y + 38, 24);
                statementY = y + 44;
            } else {
                canvas.newPage();
                uncertaintiesHeading(canvas, 2, 20);
                statementY = 8;
            }
        }
    }
    if (selection)
        statementLines(canvas, statementY, *selection, statements);
    return {};
}

QString summaryStatusText(Mode mode) {
    return mode == Mode::Edit || mode == Mode::Copy || mode == Mode::Create
               ? QStringLiteral("Printing Procedure...")
               : QStringLiteral("Printing Procedure(s)...");
}

SummaryOutcome printProcedureSummaryOn(PageCanvas& canvas, StenrowContext& ctx, const QString& procName,
                                       CreateView& view, StatementSource& statements, int progressValue) {
    view.SetStatusText(summaryStatusText(ctx.CurrentMode));
    repos::ProcedureRepository procedures(*ctx.Databases, ctx.ProcPath());
    const auto loaded = procedures.load(procName);
    if (loaded && loaded->INSTRUMENT_INFORMATION) {
        const auto& h = *loaded->INSTRUMENT_INFORMATION;
        view.SetStatusText(QStringLiteral("Printing ") + trimmed(h.MANUFACTURER) + QLatin1Char(' ') +
                           trimmed(h.MODEL_NUMBER));
    }
    view.SetProgress(std::clamp(progressValue, 0, 100));
    const SummaryOutcome outcome = drawProcedureSummary(canvas, procName, loaded, statements);
    if (ctx.sounds)
        ctx.sounds->beep();
    view.SetStatusText(QString());
    view.SetProgress(0);
    return outcome;
}

std::optional<StatementSource::Statement> LabStatements::statement(const QString& lineNo) {
    const std::optional<int> number = common::text::StoredWholeNumber<int>(lineNo);
    const int line = number.value_or(0);
    const QString folder = ctx_.Paths.StandardUncertsFolder();
    if (!number || folder.isEmpty() || !ctx_.Databases)
        return std::nullopt;
    common::repositories::StandardUncertRepository statements(*ctx_.Databases, folder);
    const auto found = statements.line(line);
    if (!found)
        return std::nullopt;
    return Statement{found.value().LINE_DESCRIPTION, found.value().UNCERT};
}

} // namespace stenrow
