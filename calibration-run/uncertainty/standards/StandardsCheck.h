#pragma once
// The check of a chosen procedure's standards against the laboratory's register before a
// run starts: every standard the procedure uses must be registered, have complete
// calibration data and not be past its recalibration date. The result is shown on the
// confirmation window TraceUncForm with the procedure's uncertainty statements; with a
// problem the window only offers to abort, otherwise the operator confirms with Yes or No.

#include "calibration-run/context/RunSetup.h"
#include "calibration-run/uncertainty/standards/UncertaintyStatements.h"
#include "common/services/DialogService.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace runval {

// The window's own texts (table [RVScreen 34] of the language database); English by
// default, replaced field by field by InitLang.
struct TraceUncTexts {
    QString caption = QStringLiteral("Confirm Procedure Settings");
    QString ok = QStringLiteral("&OK");
    QString cancel = QStringLiteral("&Cancel");
    QString traceHeading = QStringLiteral("TRACEABILITY INFORMATION");
    QString uncHeading = QStringLiteral("UNCERTAINTY STATEMENTS");

    void InitLang(const QString& languageDatabasePath, const QString& languageName);
};

// What the confirmation window shows.
struct TraceUncView {
    TraceUncTexts texts;    // caption prefix, headings and the OK of a problem
    QString caption;        // "Confirm Procedure Settings - <manufacturer> <model> procedure [<ProcName>]"
    QStringList traceLines; // TraceList
    UncertaintyListing uncertainties; // UncList
    QString footer;                   // FooterLab
    bool problem = false;             // only OK (abort) is offered; the trace list is dark red
};

// Shows the confirmation window modally. Returns the button pressed: true for OK / Yes,
// false for No; nullopt when no answer could be read.
class TraceUncPresenter {
public:
    virtual ~TraceUncPresenter() = default;
    virtual std::optional<bool> confirm(const TraceUncView& view) = 0;
};

struct StandardsCheckResult {
    bool stopRun = true;
    TraceUncView view;      // as shown (empty when the check stopped before the window)
    QStringList incomplete; // list lines
    QStringList due;
    QStringList all;
};

class ProcedureStandardsCheck {
public:
    // `today` and `dateLocale` (the order in which CAL_DATE texts are read) come from the
    // program; tests fix them.
    ProcedureStandardsCheck(SetUpRun ctx, common::DialogService& dialogs, TraceUncPresenter& presenter,
                            QDate today, QLocale dateLocale = QLocale());

    // True: the run must not start (a problem, No, an unreadable answer, or a standard
    // missing from the register, which shows "Error Loading Traceable Instruments").
    bool CheckProcedureStandards();
    // The same with everything the window showed.
    StandardsCheckResult run();

    static QString dashes() { return QString(130, QLatin1Char('-')); }

private:
    // The confirmation window's caption, lists, statements and footer.
    TraceUncView confirmationView(const common::repositories::InstrumentInformation* info,
                                  const QStringList& incomplete, const QStringList& due,
                                  const QStringList& all);

    SetUpRun ctx_;
    common::DialogService& dialogs_;
    TraceUncPresenter& presenter_;
    QDate today_;
    QLocale locale_;
};

} // namespace runval
