#pragma once
// The printed summary of one procedure on A4: title, instrument information, one line per
// test (type, function, value and accuracy columns), the five certificate comment lines and
// the uncertainty statements the procedure selects. Drawn on a page canvas; the document
// (printer or PDF) is the caller's.

#include "common/canvas/PageCanvas.h"
#include "common/repositories/ProcedureRepository.h"
#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <optional>
#include <QString>

namespace stenrow {

// The laboratory's standard uncertainty statements by line number ("12"), as the statements
// repository keeps them. The default has none (the summary then prints the selected lines'
// headings only).
class StatementSource {
public:
    struct Statement {
        common::repositories::Text title;     // LINE_DESCRIPTION
        common::repositories::Text statement; // UNCERT
    };
    virtual ~StatementSource() = default;
    // The statement of a line; nullopt when there is none.
    virtual std::optional<Statement> statement(const QString& /*lineNo*/) { return std::nullopt; }
};

// The laboratory's standard statements (StandardUncerts.MDB in the folder the context's paths
// name), read when a line is asked for; nothing when the file or the line is missing.
class LabStatements : public StatementSource {
public:
    explicit LabStatements(StenrowContext& ctx) : ctx_(ctx) {}
    std::optional<Statement> statement(const QString& lineNo) override;

private:
    StenrowContext& ctx_;
};

struct SummaryOutcome {
    enum class Kind { Printed, Unreadable, Cancelled, Failed };
    Kind kind = Kind::Printed;
    QString message; // Unreadable: the reason printed on the page; Failed: why no document
    bool printed() const { return kind == Kind::Printed; }
};

// The listing drawn: the procedure as `procedures` loaded it, or the reason it could not be
// read (then the page holds the title and a box naming the procedure and the reason).
// `procName` is "proc12". Rows: 55 on the first page (64 to 280 mm), 66 on each next one.
// The statements printed are those of Uncert_State, or of CUSTOM_UNCERT when it is Null.
SummaryOutcome
drawProcedureSummary(common::canvas::PageCanvas& canvas, const QString& procName,
                     const common::repositories::Result<common::repositories::ProcedureModel>& loaded,
                     StatementSource& statements);

// The main window's status text while printing: "Printing Procedure..." for the modes that
// print the one procedure worked on (EDIT, COPY, CREATE), "Printing Procedure(s)..." else.
QString summaryStatusText(Mode mode);

// PrintProcedureSummary without its device: reads procedure `procName` of the context's
// procedures folder once, keeps the main window's status text and progress (`progressValue`,
// capped at 100, the caller's across procedures), draws and clears them at the end with a
// beep.
SummaryOutcome printProcedureSummaryOn(common::canvas::PageCanvas& canvas, StenrowContext& ctx,
                                       const QString& procName, CreateView& view, StatementSource& statements,
                                       int progressValue = 0);

} // namespace stenrow
