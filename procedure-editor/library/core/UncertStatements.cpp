/*
 * Formats the numbered lines of the statement list and searches the procedures for those that use
 * one line. FindUncertLineUse asks first, lets findLineUse walk the registry and read the headers,
 * then updates the registry schema, reports in a box and offers a print laid out by lineUseReport.
 * Progress comes back through a callback while the search runs. An unreadable registry is kept
 * apart from a search without a match. retitledListLine relies on the "number : title" form that
 * statementListLine makes.
 */
#include "procedure-editor/library/core/UncertStatements.h"

#include "common/files/FileLayer.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/repositories/RegistryRepository.h"
#include "common/schema/UncertaintySelection.h"
#include "common/services/PrinterDialog.h"
#include "common/text/NumberReading.h"

namespace stenrow {

using common::MsgAnswer;
using common::MsgButtons;
using common::MsgIcon;
using common::repositories::Connections;
using common::repositories::StatementLine;

// Numbers are shown from 1, so the row count is the largest of them: 9 rows need width 1, 10 rows
// width 2.
int statementListWidth(int rows) {
    return static_cast<int>(QString::number(rows).size());
}

QString statementListLine(const StatementLine& line, int width) {
    const QString title = common::repositories::text(line.LINE_DESCRIPTION);
    return QString::number(line.number() + 1).rightJustified(width, QLatin1Char(' ')) +
           QStringLiteral(" : ") + (title.isEmpty() ? kNoTitle : title);
}

QString retitledListLine(const QString& listLine, const QString& title) {
    // The first colon is the one after the number, so colons in the title do not matter. Two
    // characters from it keep the blank as well: " 5 : Old" leaves " 5 : ". A line without a colon
    // is kept whole and the title added to its end.
    const qsizetype colon = listLine.indexOf(QLatin1Char(':'));
    const QString head = colon < 0 ? listLine : listLine.left(colon + 2);
    return head + (title.isEmpty() ? kNoTitle : title);
}

// `checking`, when given, is called before each header is read, with the procedure's name, the
// matches so far, its index and the total. A last call has an empty name and the index equal to
// the total. With no readable registry the function returns before any call.
LineUse findLineUse(Connections& connections, const QString& procPath, int lineNo,
                    const std::function<void(const QString&, int, int, int)>& checking) {
    LineUse out;
    common::repositories::RegistryRepository registry(connections, procPath);
    auto rows = registry.rows();
    if (!rows) {
        out.registryMissing = true;
        return out;
    }
    // Compared as text with the decoded lines below, so it is written without leading zeros.
    const QString wanted = QString::number(lineNo);
    // The folder is listed once: each procedure's file is found in that listing.
    common::repositories::ProcedureRepository procedures(connections, procPath);
    const common::files::FolderListing listing = procedures.listFolder();
    const int total = static_cast<int>(rows->size());
    for (int i = 0; i < total; ++i) {
        const auto& row = (*rows)[static_cast<size_t>(i)];
        const QString number = common::repositories::text(row.PROCEDURE).trimmed();
        const QString procName = QStringLiteral("PROC") + number;
        if (checking)
            checking(procName, static_cast<int>(out.procedures.size()), i, total);
        // Each file on a connection of its own, closed once read: a search of thousands of
        // procedures never holds thousands of files open.
        auto header = procedures.headerOnce(procName, listing);
        // Counted before the header is looked at, so `checked` includes procedures whose header
        // gave nothing.
        ++out.checked;
        // One procedure without a usable header is passed over and the search goes on.
        if (!header || !header->has_value())
            continue;
        const auto& info = **header;
        // Keeps a null field null for the decoder instead of turning it into an empty text.
        const auto toVariant = [](const common::repositories::Text& t) {
            return t ? QVariant(*t) : QVariant();
        };
        const auto lines = common::schema::procedureStatementLines(toVariant(info.Uncert_State),
                                                                   toVariant(info.CUSTOM_UNCERT));
        // A procedure is listed once, however many of its slots name the line.
        if (!lines || std::find(lines->begin(), lines->end(), wanted) == lines->end())
            continue;
        // A null field drops out together with its two blanks, so a procedure without a model
        // number reads number, manufacturer, description.
        QString entry = number + QStringLiteral(" : ");
        if (info.MANUFACTURER)
            entry += *info.MANUFACTURER + QStringLiteral("  ");
        if (info.MODEL_NUMBER)
            entry += *info.MODEL_NUMBER + QStringLiteral("  ");
        if (info.INSTRUMENT_DESCRIPTION)
            entry += *info.INSTRUMENT_DESCRIPTION;
        out.procedures << entry;
    }
    if (checking)
        checking(QString(), static_cast<int>(out.procedures.size()), total, total);
    return out;
}

// The heading, the line searched for and a blank row come first, then the procedures in the order
// they were found.
std::vector<common::traceability::ReportLine> lineUseReport(const QString& lineText,
                                                            const QStringList& procedures) {
    std::vector<common::traceability::ReportLine> out{
        {QStringLiteral("Uncertainty Search Results"), 12, true},
        {QStringLiteral("For Line ") + lineText, 10, true},
        {QString(), 10, false}};
    for (const QString& p : procedures)
        out.push_back({p, 10, false});
    return out;
}

// Declining the question returns before status, progress or schema are touched. `ctx.dialogs` and
// `ctx.Databases` must be set; the service callbacks may be empty and are tested before use.
void FindUncertLineUse(StenrowContext& ctx, const LibraryServices& services, const QString& code,
                       const QString& lineText) {
    const QString cr = QStringLiteral("\r");
    if (!ctx.dialogs->askYesNo(
            QStringLiteral("Compact & Update Procedures"),
            QStringLiteral("This function will search all procedures for use of the following "
                           "uncertainty line :") +
                cr + cr + lineText + cr + cr +
                QStringLiteral("This search may take a few minutes - are you sure?")))
        return;
    const std::optional<int> lineNo = common::text::StoredWholeNumber<int>(code);
    // A code that is no whole number leaves this as constructed: nothing is searched, but the
    // steps after it still run.
    LineUse use;
    if (lineNo)
        use = findLineUse(*ctx.Databases, ctx.ProcPath(), *lineNo,
                          [&](const QString& procName, int matches, int done, int total) {
                              // The last call has no name, so it leaves the status text alone and
                              // only moves the progress to 100.
                              if (services.Status && !procName.isEmpty())
                                  services.Status(QStringLiteral("Checking ") + procName +
                                                  QStringLiteral("...[") + QString::number(matches) +
                                                  QStringLiteral("] "));
                              // The test on `total` prevents a division by zero for an empty
                              // registry. Whole-number division rounds down: 25 of 200 gives 12.
                              if (services.Progress && total > 0)
                                  services.Progress(done * 100 / total);
                          });
    // Runs after the search whatever it found, and before the result box opens.
    if (services.UpdateRegistrySchema)
        services.UpdateRegistrySchema(ctx.ProcPath());
    if (services.Status)
        services.Status(QString());
    // Tested before the empty list, because an unreadable registry also leaves no procedures and
    // would otherwise be reported as a completed search without a match.
    if (use.registryMissing)
        ctx.dialogs->show(
            QStringLiteral("Procedure Search Complete"),
            QStringLiteral("The procedure registry could not be read: no procedures were searched."),
            MsgIcon::Exclamation);
    else if (use.procedures.isEmpty()) {
        ctx.dialogs->show(
            QStringLiteral("Procedure Search Complete"),
            QStringLiteral("Procedure search complete - no procedure(s) found using uncertainty line") + cr +
                cr + lineText,
            MsgIcon::Information);
    } else {
        const QString list = use.procedures.join(cr) + cr;
        const bool print = ctx.dialogs->askYesNo(
            QStringLiteral("Procedure Search Complete"),
            QStringLiteral("Procedure search complete - procedure(s) found :") + cr + cr + list + cr +
                QStringLiteral("using uncertainty line :") + cr + cr + lineText + cr + cr +
                QStringLiteral("Do you want to print this information?"),
            MsgIcon::Information);
        if (print && services.PrintLines) {
            // With no printer chosen, nothing is printed and no message follows; the box below is
            // for a print that was tried and failed.
            if (const auto target =
                    common::choosePrinter(*ctx.dialogs, QStringLiteral("Uncertainty Search Results"), {}))
                if (!services.PrintLines(*target, QStringLiteral("Uncertainty Search Results"),
                                         lineUseReport(lineText, use.procedures)))
                    ctx.dialogs->show(QStringLiteral("Uncertainty Search Results"),
                                      QStringLiteral("The search result could not be printed."),
                                      MsgIcon::Exclamation);
        }
    }
    // Reset only after the result box is answered, so the progress stays at its end while the user
    // reads.
    if (services.Progress)
        services.Progress(0);
}

} // namespace stenrow
