// A package from another laboratory imported: the input is the package file's length (four
// bytes, least significant first) and bytes, then entries of its prompt folder separated by
// NUL bytes, each "F<name>" + NUL + content (a plain file), "L<name>" (a link to a file outside
// any laboratory) or "D<name>" (a link to a folder outside). Whatever the
// package holds, the import makes whole procedures only (each registry row with its file, no
// file without its row, nothing left half done), copies no file from outside the package,
// and changes nothing of the package itself.
#include "FuzzSupport.h"

#include "common/db/Database.h"
#include "common/repositories/Connections.h"
#include "common/repositories/RegistryRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "common/services/Clock.h"
#include "common/services/ProcessService.h"
#include "procedure-editor/library/core/Packages.h"

#include <algorithm>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

using namespace fuzzsupport;

namespace {

class Quiet : public stenrow::CreateView {};

// The entries of the prompt folder, from the input after the package.
void putPromptEntries(Sandbox& sandbox, const std::vector<QByteArray>& parts) {
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        const QByteArray& head = parts[i];
        if (head.size() < 2)
            continue;
        QString name = QString::fromUtf8(head.mid(1));
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        const QString entry = QStringLiteral("Packages/pack/") + name;
        if (head[0] == 'F')
            sandbox.put(entry, parts[i + 1]);
        else if (head[0] == 'L')
            sandbox.link(entry, outsideSecret());
        else if (head[0] == 'D')
            sandbox.link(entry, QDir(root()).filePath(QStringLiteral("outside-folder")));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    const size_t length =
        std::min<size_t>(size - 4, data[0] | (data[1] << 8) | (data[2] << 16) | (size_t(data[3]) << 24));
    Sandbox sandbox;
    sandbox.put(QStringLiteral("Packages/pack.MD_"),
                QByteArray(reinterpret_cast<const char*>(data + 4), static_cast<qsizetype>(length)));
    putPromptEntries(sandbox, parts(data + 4 + length, size - 4 - length, 16));
    const QString procedures = sandbox.file(QStringLiteral("Procedures"));
    QDir().mkpath(procedures);
    require(common::schema::CreateProcRegistry(procedures).ok, "no registry");

    SilentDialogs dialogs;
    common::VirtualClock clock;
    common::SystemProcessService processes;
    Quiet view;
    stenrow::StenrowContext ctx;
    ctx.Paths.ProcPath = procedures;
    ctx.Paths.DataPath = sandbox.file(QStringLiteral("Programs"));
    ctx.dialogs = &dialogs;
    ctx.clock = &clock;
    ctx.processes = &processes;
    const stenrow::ImportReport report = stenrow::LoadProcedures(
        ctx, view, sandbox.file(QStringLiteral("Packages")), {QStringLiteral("pack.MD_")}, 1, false);
    require(report.numbers.size() + static_cast<size_t>(report.refused.size()) == 1,
            "a package neither imported nor refused");

    // Each row with its file, each file with its row; nothing else of the import's work left.
    common::repositories::Connections connections;
    const auto rows = common::repositories::RegistryRepository(connections, procedures).all();
    require(rows.ok(), "the registry cannot be read after the import");
    QStringList registered;
    for (const auto& row : rows.value())
        registered << QStringLiteral("proc%1.MDB").arg(row.PROCEDURE.value_or(QString()).trimmed());
    connections.closeAll();
    static const QRegularExpression file(QStringLiteral("^proc\\d+\\.MDB$"));
    QStringList files;
    for (const QString& name : QDir(procedures).entryList(QDir::Files | QDir::Hidden)) {
        if (file.match(name).hasMatch())
            files << name;
        else
            require(name == QLatin1String("Qref.MDB") || name.endsWith(QLatin1String(".lock")),
                    QStringLiteral("left by the import: ") + name);
    }
    registered.sort();
    files.sort();
    require(registered == files, "a registry row without its file, or a file without its row");
    // No file of the laboratory holds what lies outside the package.
    QDirIterator it(procedures, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        require(!it.fileInfo().isSymLink(), "a link copied into the laboratory");
        if (f.open(QIODevice::ReadOnly))
            require(!f.readAll().contains(kSecret),
                    "a file from outside the package copied into the laboratory");
    }
    sandbox.check();
    return 0;
}
