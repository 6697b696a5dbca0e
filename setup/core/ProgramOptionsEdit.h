#pragma once
// The program options as the options window shows them, and back: which option of each
// group is chosen and which boxes are ticked, by the reading rules of RV98Opt.dat; the
// number of copies; the report names offered as the default certificate report.

#include "common/settings/ProgramOptions.h"

#include <optional>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace bramik {

struct OptionsShown {
    int StartScreen = 0; // StartScreenOpt(0..6)
    int AutoCal = 0;     // AutoCalOpt(0..2)
    int FailMessage = 0; // FailMsgOpt(0..2)
    bool ShowWarnings = false;
    bool PrintDialog = false;
    bool Certificates = true;
    bool Labels = true;
    bool ShowLastCal = false;
    bool Recall = false;
    bool PrintCofC = false;
    bool CrystalReports = false;
    int Copies = 1;
    bool operator==(const OptionsShown&) const = default;
};

// The options shown for a record read: an option index out of its group's range shows the
// first option; copies of 1 or less show 1.
OptionsShown ShowOptions(const common::settings::ProgramOptions& options);
// The record written for what is shown: certificates only "1", labels only "2", else "0".
common::settings::ProgramOptions StoreOptions(const OptionsShown& shown);

inline constexpr int kMaxCopies = 10;
// The number of copies typed in `locale`: a whole number from 1 to 10, read whole, else nullopt
// (the window then shows CopiesProblemText and puts back 1).
std::optional<int> CopiesFromText(const QString& text, const QLocale& locale = QLocale());
// "Number of copies must be within 1 and 10 inclusive.", after the word that names a typed text
// which is no number of the locale (`"1,000.5" is not a number as this desktop writes one...`).
QString CopiesProblemText(const QString& text, const QLocale& locale = QLocale());

// The default report choices: an empty entry, then every *.rpt file of the "Certificates"
// folder of the reports folder, by name.
QStringList ReportNames(const QString& reportsFolder);

} // namespace bramik
