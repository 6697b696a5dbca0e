#pragma once
// The standard uncertainty statements editor's logic: its list lines, and the search of all
// procedures for the use of one statement line.

#include "common/repositories/StandardUncertRepository.h"
#include "procedure-editor/library/core/LibraryServices.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace stenrow {

inline const QString kNoTitle = QStringLiteral("- - - - - - - - - -");

// The width of the shown line numbers: the length of the decimal text of the row count
// (30 rows: 2; from 100 rows: 3).
int statementListWidth(int rows);
// One list line: (LINE_NO + 1) right-aligned to `width`, " : ", the title or dashes.
QString statementListLine(const common::repositories::StatementLine& line, int width);
// A list line with a new title: its text up to the first ":" and the character after it,
// then the title or dashes.
QString retitledListLine(const QString& listLine, const QString& title);

// The procedures of the registry (in stored order) that use line `lineNo` in either stored
// form of their selection, each once: "<procedure> : <manufacturer>  <model>  <description>".
// A procedure that cannot be read is left out. `checking` is called before each procedure
// with its name and the matches so far, then with the position and count of rows.
struct LineUse {
    QStringList procedures;
    int checked = 0;
    bool registryMissing = false;
};
LineUse findLineUse(
    common::repositories::Connections& connections, const QString& procPath, int lineNo,
    const std::function<void(const QString& procName, int matches, int done, int total)>& checking = {});

// The whole command: asks first, searches with the status text and progress bar, runs the
// registry's schema upgrade, then shows the result and prints it on request.
void FindUncertLineUse(StenrowContext& ctx, const LibraryServices& services, const QString& code,
                       const QString& lineText);

// The printed search result.
std::vector<common::traceability::ReportLine> lineUseReport(const QString& lineText,
                                                            const QStringList& procedures);

} // namespace stenrow
