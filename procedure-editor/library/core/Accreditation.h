#pragma once
// Converting a procedure between standard and accredited: the version's "/N", each test's
// uncertainty from the system uncertainty table (or none), and the standard statement lines
// its tests call for (CUSTOM_UNCERT). The mode words "UCONV" (to accredited) and "SCONV" (to
// standard) of the procedure search run it once per chosen procedure.

#include "common/repositories/Records.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <QString>

namespace stenrow {

enum class AccreditationDirection { ToStandard, ToAccredited };

struct ConversionOutcome {
    enum class Kind {
        Converted,  // written (header, tests and registry row)
        InUse,      // another window or program holds the procedure: left as it was
        Unwritable, // the procedures folder cannot be written: left as it was
        NoHeader,   // the procedure has no header row: nothing written
        Cancelled,  // the user cancelled the manual version: nothing written
        Failed,     // the procedure could not be read or written: nothing written
    };
    Kind kind = Kind::Converted;
    QString version; // the header's version after the conversion (Converted)
    // Messages shown (each text once per conversion).
    QStringList messages;
    bool converted() const { return kind == Kind::Converted; }
};

// The version of an accredited procedure ("1.00" -> "1.00/N"; one with "/N" anywhere stays;
// none -> "1.00/N"); empty when the version with "/N" would be longer than 10 characters
// and must be asked for.
QString accreditedVersion(const common::repositories::Text& version);
// The version of a standard procedure: one with "/N" anywhere loses its last two characters.
common::repositories::Text standardVersion(const common::repositories::Text& version);
// Why a typed version cannot be an accredited procedure's: empty when it can (it ends in
// "/N" and has at most 10 characters).
QString manualVersionProblem(const QString& version);

// The standard statement line a test marks (0..9), or -1 for none, by its type and function.
int statementLineOf(const QString& type, const QString& function);
// CUSTOM_UNCERT of a standard procedure: the marked lines in ascending order as their
// codes, then "-" up to ten characters.
QString standardCustomUncert(const std::vector<int>& markedLines);

// Converts the procedure `procName` ("proc12") of the context's procedures folder. It takes
// the procedure's claim for the conversion (one held elsewhere: a box, InUse; a folder that
// cannot be written: a box naming it, Unwritable), reads the
// procedure once, asks for a manual version when the accredited one would be too long, and
// writes the header, every test and the registry row's VERSION in one commit, under the
// registry's lock: a process killed at any instant leaves the procedure and its row agreeing.
// Errors are shown in the "Procedure Conversion" box, each text once.
ConversionOutcome ConvertAccreditation(StenrowContext& ctx, const QString& procName,
                                       AccreditationDirection direction);

} // namespace stenrow
