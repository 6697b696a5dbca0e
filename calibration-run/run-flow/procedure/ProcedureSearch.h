#pragma once
// The search of the procedure registry (Qref.MDB, table INSTINFO) and the lines of the
// procedure list. The operator's text is a LIKE pattern of the Access engine (* any run of
// characters, ? one character; nothing is added, so a text without wildcards matches the
// whole trimmed field, without regard to case) and reaches SQL only as a bound parameter.

#include "calibration-run/context/RunSetup.h"
#include "common/db/Database.h"
#include "common/repositories/Records.h"
#include "common/services/DialogService.h"

#include <array>
#include <optional>
#include <QString>
#include <QStringList>

namespace runval {

// Field codes of SearchProcedures.
enum ProcSearchField {
    ProcSearchAll = 0,
    ProcSearchManufacturer = 1,
    ProcSearchDescription = 2,
    ProcSearchModel = 3,
    ProcSearchNumber = 4,
};

class ProcedureSearch {
public:
    ProcedureSearch(SetUpRun ctx, common::DialogService& dialogs);

    // The list lines of the registry rows that meet the field condition and the condition
    // of ctx.Setup.CertificateType, ordered by the numeric value of PROCEDURE. A registry that
    // cannot be read goes through ShowFileError: retry, skip (no lines) or give up
    // (nullopt). A field code outside 0..4 lists nothing.
    std::optional<QStringList> search(int fieldCode, const QString& text);
    // True when the registry lists no procedure of any type: the laboratory has none yet. A
    // registry that is missing or cannot be read is not called empty (its search said so).
    bool labHasNoProcedures();

    // The line shown while searching ("" for code 0).
    static QString searchLine(int fieldCode);
    // One list line: PROCEDURE (5), MANUFACTURER (20), MODEL (10), DESCRIPTION (25),
    // VERSION (10), blank separated; a Null field shows "-".
    static QString listLine(const common::repositories::RegistryRecord& row);
    static constexpr std::array<int, 5> kColumnWidths{5, 20, 10, 25, 10};
    // The caption with the match count: the text from the blank before its first "-" is
    // cut, then " - " + " <n>" + " Match(es)".
    static QString captionWithCount(const QString& caption, int count);
    // The SQL condition of a certificate type on VERSION (any letter other than B..E is A).
    static QString certificateTypeCondition(const QString& certificateType);

    // Fields of a chosen list line.
    static QString lineProcedureNumber(const QString& line); // columns 1-5, trimmed
    static QString lineModel(const QString& line);           // columns 28-37, trimmed
    static QString lineVersion(const QString& line);         // last 10 characters, trimmed

private:
    SetUpRun ctx_;
    common::DialogService& dialogs_;
};

// The box's text for a laboratory without procedures: where they are made.
QString noProceduresInLabText();

// The registry file of a procedures folder, found without regard to case.
std::optional<QString> registryFile(const QString& procPath);

} // namespace runval
