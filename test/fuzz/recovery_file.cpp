// The recovery file of a run (Recover/<ID>.prs): any file is taken whole or refused with the
// table as it was; a file taken is written back byte for byte the same by the run's writer.
#include "FuzzSupport.h"

#include "calibration-run/testing/recovery/RecoveryFile.h"

#include <QDir>

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    Sandbox sandbox;
    const int rowCount = data[0] % 6;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QString programs = sandbox.file(QStringLiteral("Programs"));
    const QString id = QStringLiteral("P0000001");
    const QString file = runval::RecoveryFilePath(programs, id);
    sandbox.put(QDir(sandbox.path()).relativeFilePath(file), bytes);

    runval::RunResultsTable table;
    table.reset(rowCount);
    const runval::RecoveryLoad load = runval::ReadRecoveryFile(programs, id, table, rowCount);
    if (!load.ok) {
        require(!load.error.isEmpty(), "a refusal without its reason");
        for (int row = 1; row <= rowCount; ++row)
            require(table.row(row).cells == runval::ResultRow{}.cells, "a refused file changed the table");
    } else {
        // What was taken reads back the same from the writer's text.
        runval::RunResultsTable again;
        again.reset(rowCount);
        require(runval::ParseRecoveryText(runval::RecoveryText(id, table, rowCount), id, again, rowCount).ok,
                "the writer's text of a file taken is refused");
        for (int row = 1; row <= rowCount; ++row)
            require(again.row(row).cells == table.row(row).cells,
                    "a row changed from the file to its rewriting");
    }
    sandbox.check();
    return 0;
}
