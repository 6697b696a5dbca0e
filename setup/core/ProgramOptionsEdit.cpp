/*
 * Converts the stored program options to what the options window shows and back, reads the typed
 * number of copies and lists the report files on offer. ShowOptions repairs values outside their
 * range, so the window gets a valid choice whatever the record holds.
 */
#include "setup/core/ProgramOptionsEdit.h"

#include "common/files/FileLayer.h"
#include "common/text/NumberReading.h"

#include <QDir>

namespace bramik {

namespace {

int optionIndex(std::int16_t stored, int count) {
    return stored >= 0 && stored < count ? stored : 0;
}

} // namespace

OptionsShown ShowOptions(const common::settings::ProgramOptions& options) {
    OptionsShown shown;
    shown.StartScreen = optionIndex(options.OptStartScreen, 7);
    shown.ShowWarnings = options.OptShowWarnings == 1;
    shown.PrintDialog = options.OptPrintDialog == 1;
    // 1 clears labels and 2 clears certificates; 0 or another value shows both ticked.
    shown.Certificates = options.OptPrintChoice != 2;
    shown.Labels = options.OptPrintChoice != 1;
    shown.AutoCal = optionIndex(options.OptAutoCalOption, 3);
    shown.ShowLastCal = options.OptShowLastCal == 1;
    shown.FailMessage = optionIndex(options.OptFailMessage, 3);
    shown.Recall = options.OptRecallEnabled == 1;
    // A stored 25 shows 10 and a stored 0 or -3 shows 1.
    shown.Copies = options.OptCopies > 1 ? std::min<int>(options.OptCopies, kMaxCopies) : 1;
    shown.PrintCofC = options.OptPrintCofC == 1;
    shown.CrystalReports = options.OptCrystalReports == 1;
    return shown;
}

common::settings::ProgramOptions StoreOptions(const OptionsShown& shown) {
    common::settings::ProgramOptions o;
    o.OptStartScreen = static_cast<std::int16_t>(shown.StartScreen);
    o.OptShowWarnings = shown.ShowWarnings ? 1 : 0;
    o.OptPrintDialog = shown.PrintDialog ? 1 : 0;
    // With neither box ticked 0 is stored, the same as for both, so the next ShowOptions ticks
    // both.
    o.OptPrintChoice =
        shown.Certificates && !shown.Labels ? 1 : (shown.Labels && !shown.Certificates ? 2 : 0);
    o.OptAutoCalOption = static_cast<std::int16_t>(shown.AutoCal);
    o.OptShowLastCal = shown.ShowLastCal ? 1 : 0;
    o.OptFailMessage = static_cast<std::int16_t>(shown.FailMessage);
    o.OptRecallEnabled = shown.Recall ? 1 : 0;
    // Unlike ShowOptions, a count above the maximum is not cut down to 10 here: 25 is stored as 1.
    o.OptCopies =
        static_cast<std::int16_t>(shown.Copies >= 1 && shown.Copies <= kMaxCopies ? shown.Copies : 1);
    o.OptPrintCofC = shown.PrintCofC ? 1 : 0;
    o.OptCrystalReports = shown.CrystalReports ? 1 : 0;
    return o;
}

std::optional<int> CopiesFromText(const QString& text, const QLocale& locale) {
    return common::text::ReadTypedNumber(text, common::text::AfterNumber::Nothing, locale)
        .wholeNumber<int>({1, kMaxCopies});
}

QString CopiesProblemText(const QString& text, const QLocale& locale) {
    const QString range = QStringLiteral("Number of copies must be within 1 and 10 inclusive.");
    const common::text::NumberReading read =
        common::text::ReadTypedNumber(text, common::text::AfterNumber::Nothing, locale);
    // A number that was read whole needs just the range; otherwise the reader's own refusal comes
    // first.
    return read.whole() ? range : read.refusal() + QStringLiteral("\n\n") + range;
}

QStringList ReportNames(const QString& reportsFolder) {
    // The empty first entry is there even when no folder or report is found, so the list has at
    // least one choice.
    QStringList names{QString()};
    if (reportsFolder.isEmpty())
        return names;
    const auto certificates = common::files::resolve(reportsFolder, QStringLiteral("Certificates"));
    if (!certificates)
        return names;
    for (const QFileInfo& file : QDir(*certificates).entryInfoList(QDir::Files, QDir::Name))
        if (file.fileName().endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive))
            names << file.fileName();
    return names;
}

} // namespace bramik
