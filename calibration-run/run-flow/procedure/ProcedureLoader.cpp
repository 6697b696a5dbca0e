#include "calibration-run/run-flow/procedure/ProcedureLoader.h"

#include "calibration-run/context/OpenedProcedure.h"
#include "calibration-run/uncertainty/standards/SetupRegister.h"
#include "calibration-run/uncertainty/standards/TraceSlots.h"
#include "calibration-run/uncertainty/standards/UncertaintyStatements.h"
#include "common/files/FileLayer.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"

namespace runval {

using common::db::Database;
using common::db::DbError;
using common::db::Row;

QString ProcedureLoader::procedureNotOpenedText(const QString& procName) {
    return QStringLiteral("The procedure ") + procName +
           QStringLiteral(" could not be opened.\r\rThe calibration cannot continue without its procedure.");
}

std::optional<QString> procedureFile(const QString& procPath, const QString& procName) {
    const QString name = procName.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return std::nullopt;
    return common::files::resolve(common::files::fromStoredPath(procPath), name + QStringLiteral(".mdb"));
}

ProcedureLoader::ProcedureLoader(RunContext& ctx, common::DialogService& dialogs, UutAddressAsker askAddress)
    : ctx_(ctx), dialogs_(dialogs), askAddress_(std::move(askAddress)) {}

bool ProcedureLoader::OpenProcedure() {
    ctx_.ProcDb.reset();
    auto procedure = std::make_shared<OpenedProcedure>();
    procedure->ProcName = ctx_.ProcName;
    try {
        const auto path = procedureFile(ctx_.Paths.ProcPath, ctx_.ProcName);
        if (!path)
            throw DbError(DbError::Kind::Missing, QStringLiteral("no procedure file"));
        procedure->Path = *path;
        Database db = Database::open(*path, Database::Mode::ReadOnly);
        procedure->TestInfo =
            db.query(QStringLiteral("SELECT * FROM TEST_INFORMATION ORDER BY TEST_NUMBER")).all();
        procedure->InstInfo = db.query(QStringLiteral("SELECT * FROM INSTRUMENT_INFORMATION")).first();
    } catch (const DbError&) {
        dialogs_.show(QStringLiteral("Procedure Not Opened"), procedureNotOpenedText(ctx_.ProcName),
                      common::MsgIcon::Exclamation);
        return false;
    }
    if (procedure->TestInfo.empty()) {
        dialogs_.show(
            QStringLiteral("Procedure Has No Tests"),
            QStringLiteral("The procedure ") + ctx_.ProcName +
                QStringLiteral(" holds no tests.\r\rThe calibration cannot continue with this procedure."),
            common::MsgIcon::Exclamation);
        return false;
    }
    ctx_.ProcDb = std::move(procedure);
    return true;
}

void ProcedureLoader::showTraceabilityError(const QString& slot) {
    dialogs_.show(kTraceErrorTitle, traceabilityErrorText(slot), common::MsgIcon::Exclamation);
}

void ProcedureLoader::LoadProcedureInstrumentInfo() {
    UnitUnderTest& unit = ctx_.Unit;
    unit.CurManufacturer = QStringLiteral("*");
    unit.CurDescription = QStringLiteral("None");
    unit.CurModelNo = QStringLiteral("*");
    unit.CurStoresNo = QString();
    unit.CurProcVersion = QStringLiteral("*");
    unit.InstStatusCode = QStringLiteral("*");

    std::optional<Row> info;
    if (ctx_.ProcDb)
        info = ctx_.ProcDb->InstInfo;
    if (info) {
        const auto take = [&](const QString& field, QString& target) {
            if (!info->isNull(field) && info->has(field))
                target = info->text(field);
        };
        take(QStringLiteral("Manufacturer"), unit.CurManufacturer);
        take(QStringLiteral("Instrument_Description"), unit.CurDescription);
        take(QStringLiteral("Model_Number"), unit.CurModelNo);
        take(QStringLiteral("Ident/Stores_Number"), unit.CurStoresNo);
        take(QStringLiteral("Version_Number"), unit.CurProcVersion);
        for (int i = 1; i <= 5; ++i)
            ctx_.CertComments[static_cast<size_t>(i)] = info->text(QStringLiteral("Comm(%1)").arg(i));
        take(QStringLiteral("5051Term"), ctx_.Uut5051Term);
    }

    LoadUncertaintyStatements(ctx_, info);

    const QString trace = info ? info->text(QStringLiteral("IEEE_Trace")) : QString();
    const auto groups = traceSlots(trace);

    SetupRegister reg(ctx_.Paths.DataPath, QString());
    bool setupFailed = !reg.localOpen();
    for (int i = 1; i <= 10; ++i) {
        const QString s = groups[static_cast<size_t>(i - 1)];
        if (s == QLatin1String("000"))
            continue;
        const QString key = slotRegisterKey(s);
        const auto idx = static_cast<size_t>(i);
        if (i == 9) {
            if (s.compare(QLatin1String("UUT"), Qt::CaseInsensitive) != 0)
                continue;
            if (ctx_.RunStandardAddresses[idx].isEmpty() && askAddress_) {
                if (const auto address = askAddress_())
                    ctx_.RunStandardAddresses[idx] = *address;
            }
            ctx_.RunStandardTypes[idx] = QStringLiteral("UUT");
            continue;
        }
        if (setupFailed)
            continue;
        const auto row = reg.localRow(key);
        if (!row) {
            showTraceabilityError(key);
            continue;
        }
        if (!SetupRegister::isNullField(*row, QStringLiteral("IEEE\\RS232")))
            ctx_.RunStandardAddresses[idx] = row->text(QStringLiteral("IEEE\\RS232"));
        if (!SetupRegister::isNullField(*row, QStringLiteral("INST_DESCRIPTION")))
            ctx_.RunStandardTypes[idx] = row->text(QStringLiteral("INST_DESCRIPTION")).left(3);
    }
    if (setupFailed) {
        // Only worth a box when the procedure names a standard of the register.
        bool needsRegister = false;
        for (int i = 1; i <= 10; ++i)
            if (i != 9 && groups[static_cast<size_t>(i - 1)] != QLatin1String("000"))
                needsRegister = true;
        if (needsRegister)
            showTraceabilityError(QString());
    }
}

std::array<QString, 5> ProcedureLoader::LoadSignatories() const {
    Database db = common::schema::openDatabase(common::files::fromStoredPath(ctx_.Paths.DataPath),
                                               common::schema::kSetupDatabaseFile, Database::Mode::ReadOnly);
    std::array<QString, 5> sigs;
    const auto row = db.query(QStringLiteral("SELECT * FROM INITIALIZE")).first();
    if (row)
        for (int i = 0; i < 5; ++i)
            sigs[static_cast<size_t>(i)] = row->text(QStringLiteral("Sig%1").arg(i + 1));
    return sigs;
}

} // namespace runval
