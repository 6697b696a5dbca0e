#pragma once
// One procedure's header as the header editor works on it: the row of
// INSTRUMENT_INFORMATION as read and as edited, the stock code of its registry row, the
// claim that keeps the procedure to this editor, and the saves of Back, Exit and Next.
// Only the fields the user changed are written, so that what the run program writes
// meanwhile (the last-used date, notes) survives.

#include "common/repositories/ProcedureRepository.h"
#include "common/schema/Creators.h"
#include "procedure-editor/library/core/ProcedureFiles.h"
#include "procedure-editor/library/core/StatementSlots.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <memory>
#include <optional>
#include <QString>
#include <vector>

namespace stenrow {

class HeaderSession {
public:
    // The header of ctx.CurrentProc. In CREATE mode `allocation` holds the new number's
    // claim and the header row is added when missing; in EDIT mode the procedure's claim is
    // taken. nullopt, with `refusal` set to the box text, when another window holds the
    // procedure or its header cannot be read.
    static std::optional<HeaderSession>
    open(StenrowContext& ctx, std::optional<common::schema::Allocation> allocation, QString* refusal);

    int number() const { return number_; }
    const QString& procName() const { return procName_; }
    bool creating() const { return creating_; }

    // The row as edited; the form writes here.
    common::repositories::InstrumentInformation current;
    QString stockCode;

    // The fields changed since the last save, by stored name.
    common::repositories::HeaderChanges changes() const;

    struct Saved {
        bool ok = true;
        QString message; // why not, for the box
    };
    // Writes the changed fields (Back, Exit, Next); in CREATE mode with `finishing` also
    // test 1 when missing, all in one transaction. Nothing is written while a name the
    // procedure is filed by breaks the rule of names (nameProblem).
    Saved saveHeader(bool finishing);
    // Why a name as typed (manufacturer, description, model number, version, ID/stores
    // number, stock code) cannot be stored, by the rule every writer of names follows
    // (common/text/FieldText.h); empty when all can.
    QString nameProblem() const;
    // The registry row: CREATE registers the procedure when it has no row yet, then both
    // modes write its fields and stock code under the registry's lock.
    Saved saveRegistry();

    // The lists of the statements panel, read once when the editor loads; the warnings to
    // show when a database is missing.
    struct Lists {
        std::vector<StatementEntry> statements;
        std::vector<StandardEntry> standards;
        bool has5051 = false;
        QStringList warnings; // (caption, text) pairs
    };
    // `notSelected` and `empty` are the texts of an unchosen entry and of a register slot
    // without a standard.
    Lists loadLists(const QString& notSelected = QStringLiteral("** Not Selected **"),
                    const QString& empty = QStringLiteral("Empty")) const;

    // The procedure's claim this editor holds (EDIT), or nullptr (a new procedure is held by
    // its allocation).
    const ProcedureClaim* claim() const { return claim_.get(); }

private:
    HeaderSession(StenrowContext& ctx) : ctx_(&ctx) {}
    StenrowContext* ctx_;
    int number_ = 0;
    QString procName_;
    bool creating_ = false;
    std::shared_ptr<common::schema::Allocation> allocation_;
    std::shared_ptr<ProcedureClaim> claim_;
    common::repositories::InstrumentInformation saved_;
    QString savedStock_;
    bool registered_ = false;
};

} // namespace stenrow
