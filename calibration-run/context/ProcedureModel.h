#pragma once
// Whether the procedure open for a run is made for the unit under test. A unit keeps the
// number of its procedure; a procedure deleted leaves that number free, and the next one made
// takes it, so that the number a unit stored may name another model's procedure. The run
// compares the two and, where they differ, tells the engineer in words and lets them choose:
// search the procedures of the unit's model, go on with this one, or choose again.

#include "calibration-run/context/RunSetup.h"

#include <optional>
#include <QString>
#include <QStringList>

namespace common {
class DialogService;
}

namespace runval {

// A manufacturer and model, as a procedure's header or a unit's record names them.
struct ModelNames {
    QString manufacturer;
    QString model;
    QString description;
};

// Two manufacturer (or model) names are the same as a person reads them: letter case, the
// blanks around them and runs of blanks inside them aside.
bool sameModelName(const QString& a, const QString& b);

// The procedure open for the run and the unit it is for another model of.
struct ProcedureModelMismatch {
    QString procName; // "PROC3"
    QString instId;
    ModelNames procedure;
    ModelNames unit;
};

// The mismatch between the procedure open for the run (its header) and the unit (as the
// lookup or the entry screen left it): nullopt when they name the same manufacturer and model,
// a name either leaves empty not counting, or when the procedure was chosen before the unit
// (whose names are then the procedure's).
std::optional<ProcedureModelMismatch> procedureForAnotherModel(const RunSetup& setup);

// The confirmation window's lines that say it.
QStringList anotherModelLines(const ProcedureModelMismatch& mismatch);

enum class AnotherModelChoice {
    SearchByModel, // the procedures of the unit's model are searched
    GoOn,          // the engineer goes on with the procedure all the same
    Stop,          // neither: the procedure list stays (or results are not added or recalled)
};

// What the procedure opened for the unit is to be used for: the question's No and Cancel say it.
enum class ProcedureUse {
    Calibrate,  // a calibration, the procedure chosen from the list
    AddResults, // After Adjustment results added to the unit's last certificate
    Recall,     // a stored certificate recalled
};

// Tells the engineer through the dialog service and returns the choice (Yes, No, Cancel).
AnotherModelChoice askAboutAnotherModel(common::DialogService& dialogs,
                                        const ProcedureModelMismatch& mismatch, ProcedureUse use);
// The question's title and text.
QString anotherModelTitle();
QString anotherModelText(const ProcedureModelMismatch& mismatch, ProcedureUse use);

// The engineer's answer to the model check.
struct ModelCheck {
    AnotherModelChoice choice = AnotherModelChoice::GoOn;
    QString unitModel; // SearchByModel: the unit's model, whose procedures are to be listed
};

// The check every road that opens a procedure for a known unit makes once it is open: GoOn
// without a word when the procedure is the unit's model's; else the question. Unless the
// answer is GoOn the procedure is closed and `setup.ProcName` is `procedureBefore` again, the
// procedure the run had before this one was opened.
ModelCheck checkProcedureModel(RunSetup& setup, common::DialogService& dialogs, ProcedureUse use,
                               const QString& procedureBefore);

} // namespace runval
