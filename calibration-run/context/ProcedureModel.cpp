/*
 * Compares the manufacturer and model in the open procedure's header with those of the unit under
 * test and, where they differ, asks the engineer what to do. checkProcedureModel drives it:
 * procedureForAnotherModel finds the mismatch, askAboutAnotherModel words the question and turns
 * the answer into a choice, and a choice other than GoOn takes the procedure out of the set-up
 * again. The comparison and the texts read names through the same filter, so a lookup marker
 * neither counts as a difference nor appears as a name.
 */
#include "calibration-run/context/ProcedureModel.h"

#include "calibration-run/context/OpenedProcedure.h"
#include "common/services/DialogService.h"

namespace runval {

namespace {

// Line break of the question's text, which is built with bare carriage returns.
const QChar kCR(u'\r');

// The words of a name: its blanks gathered; empty for the lookup's markers of a unit not found
// or refused ("*", "INPROGRESS"), which name no model.
QString spokenName(const QString& name) {
    // Blanks go before the markers are tested, so " * " is recognised as well as "*".
    const QString words = name.simplified();
    if (words == QLatin1String("*") || words == QLatin1String("INPROGRESS"))
        return {};
    return words;
}

// "Demo Instruments PS-30", or what of it is named.
QString modelWords(const ModelNames& names) {
    // Words are joined only where a name is left: manufacturer "*" with model "PS-30" gives
    // "PS-30", without a leading blank.
    QStringList words;
    for (const QString& name : {names.manufacturer, names.model})
        if (const QString spoken = spokenName(name); !spoken.isEmpty())
            words << spoken;
    return words.join(QLatin1Char(' '));
}

} // namespace

bool sameModelName(const QString& a, const QString& b) {
    // "Demo  Instruments " equals "demo instruments", but punctuation counts: "PS-30" and "PS30"
    // are two models.
    return a.simplified().compare(b.simplified(), Qt::CaseInsensitive) == 0;
}

std::optional<ProcedureModelMismatch> procedureForAnotherModel(const RunSetup& setup) {
    // Without an open procedure or a header row there is nothing to compare, so no question
    // follows. ProcDb is tested before it is dereferenced; keep that order.
    if (setup.EntryMode == QLatin1String("ProcSearch") || !setup.ProcDb ||
        !setup.ProcDb->INSTRUMENT_INFORMATION)
        return std::nullopt;
    // The names are copied out of this header into the mismatch, which therefore stays valid after
    // checkProcedureModel lets go of the procedure.
    const auto& header = *setup.ProcDb->INSTRUMENT_INFORMATION;
    ProcedureModelMismatch m;
    m.procName = setup.ProcName.trimmed();
    m.instId = setup.Unit.CurInstId.trimmed();
    // A Null field becomes an empty name, which the comparison below leaves out.
    m.procedure = {header.MANUFACTURER.value_or(QString()), header.MODEL_NUMBER.value_or(QString()),
                   header.INSTRUMENT_DESCRIPTION.value_or(QString())};
    m.unit = {setup.Unit.CurManufacturer, setup.Unit.CurModelNo, setup.Unit.CurDescription};
    // A name counts where both name one.
    const auto differ = [](const QString& ours, const QString& theirs) {
        const QString a = spokenName(ours), b = spokenName(theirs);
        return !a.isEmpty() && !b.isEmpty() && !sameModelName(a, b);
    };
    // One differing name is enough. A procedure with no manufacturer and model "PS-40" mismatches
    // a unit "Demo Instruments PS-30" by its model alone. The description is not compared; the
    // question merely shows the procedure's.
    if (differ(m.unit.manufacturer, m.procedure.manufacturer) || differ(m.unit.model, m.procedure.model))
        return m;
    return std::nullopt;
}

QStringList anotherModelLines(const ProcedureModelMismatch& m) {
    const QString dashes(130, QLatin1Char('-'));
    return {dashes,
            QStringLiteral("PROCEDURE FOR ANOTHER MODEL : this procedure is for the ") +
                modelWords(m.procedure) + QStringLiteral(", the instrument is a ") + modelWords(m.unit) +
                QLatin1Char('.'),
            dashes};
}

QString anotherModelTitle() {
    return QStringLiteral("Procedure For Another Model");
}

QString anotherModelText(const ProcedureModelMismatch& m, ProcedureUse use) {
    QString procedure = modelWords(m.procedure);
    if (const QString what = m.procedure.description.simplified(); !what.isEmpty())
        procedure += QStringLiteral(" (") + what + QLatin1Char(')');
    // Empty when the unit's model is blank or a marker; the Yes line then offers a search by model
    // without naming one.
    const QString model = spokenName(m.unit.model);
    QString goOn, stop;
    // Both phrases are set per use. goOn ends in a blank because the procedure's name follows it
    // directly.
    switch (use) {
    case ProcedureUse::Calibrate:
        goOn = QStringLiteral("calibrate with procedure ");
        stop = QStringLiteral("choose another procedure");
        break;
    case ProcedureUse::AddResults:
        goOn = QStringLiteral("add the After Adjustment results with procedure ");
        stop = QStringLiteral("add no results");
        break;
    case ProcedureUse::Recall:
        goOn = QStringLiteral("recall the results with procedure ");
        stop = QStringLiteral("recall no results");
        break;
    }
    return QStringLiteral("Procedure ") + m.procName + QStringLiteral(" is for the ") + procedure +
           QLatin1Char(',') + kCR + QStringLiteral("but instrument '") + m.instId +
           QStringLiteral("' is a ") + modelWords(m.unit) + QLatin1Char('.') + kCR + kCR +
           QStringLiteral("The procedure number stored with an instrument is given to a new procedure once "
                          "its own procedure is deleted.") +
           kCR + kCR +
           (model.isEmpty()
                ? QStringLiteral("Yes : search the procedures by model")
                : QStringLiteral("Yes : search the procedures for model '") + model + QStringLiteral("'")) +
           kCR + QStringLiteral("No : ") + goOn + m.procName + QStringLiteral(" all the same") + kCR +
           QStringLiteral("Cancel : ") + stop;
}

AnotherModelChoice askAboutAnotherModel(common::DialogService& dialogs,
                                        const ProcedureModelMismatch& mismatch, ProcedureUse use) {
    switch (dialogs.show(anotherModelTitle(), anotherModelText(mismatch, use), common::MsgIcon::Exclamation,
                         common::MsgButtons::YesNoCancel)) {
    case common::MsgAnswer::Yes:
        return AnotherModelChoice::SearchByModel;
    case common::MsgAnswer::No:
        return AnotherModelChoice::GoOn;
    // Cancel and any answer other than Yes or No count as Stop, so going on with another model's
    // procedure takes an explicit No.
    default:
        return AnotherModelChoice::Stop;
    }
}

ModelCheck checkProcedureModel(RunSetup& setup, common::DialogService& dialogs, ProcedureUse use,
                               const QString& procedureBefore) {
    const auto other = procedureForAnotherModel(setup);
    if (!other)
        return {};
    const ModelCheck check{askAboutAnotherModel(dialogs, *other, use), other->unit.model};
    // For SearchByModel and Stop alike the earlier name comes back, but no procedure is reopened:
    // ProcDb is null afterwards, and a caller must open one before it reads tests. The check
    // itself was filled beforehand and keeps the unit's model.
    if (check.choice != AnotherModelChoice::GoOn) {
        setup.ProcName = procedureBefore;
        setup.ProcDb.reset();
    }
    return check;
}

} // namespace runval
