/*
 * Loads the laboratory-wide settings into one set of texts, checks an edited set and writes it
 * back. The free functions turn typed texts into their stored form and build the boxes for refused
 * ones; the class ties them to the database, the settings files and the running program's context.
 * Load must come first, since it sets both the setup folder Save writes to and the values later
 * edits are compared with. An OK then goes through stripping, the roots question, Check and Save,
 * each relying on the one before. Problems come back as boxes for the caller to show; nothing here
 * displays them.
 */
#include "setup/core/SystemSettings.h"

#include "common/files/FileLayer.h"
#include "common/lang/LanguageTable.h"
#include "common/repositories/SetupRepository.h"
#include "common/schema/MarginalPass.h"
#include "common/settings/SettingsFiles.h"
#include "common/text/NumberReading.h"
#include "setup/core/SetBas.h"

#include <QDir>
#include <QFileInfo>

namespace bramik {

namespace {

using common::repositories::InitializeRecord;
using common::repositories::SetupRepository;
using common::settings::NumberKind;

constexpr int kRootFieldWidth = 150; // DATA_PATH, RESULTS_PATH and PROC_PATH
constexpr int kDioAddressMax = 65535;
constexpr int kMarginalPassWidth = 3; // MARGINAL_PASS

using common::text::AfterNumber;
using common::text::NumberReading;
using common::text::ReadTypedNumber;

// `rule`, after the reader's word that names a text which is no number of the locale.
QString withReadersWord(const NumberReading& read, const QString& rule) {
    return read.whole() ? rule : read.refusal() + QStringLiteral("\n\n") + rule;
}

// The numbers as the window labels them, in NumberKind order.
const QString& numberCaption(NumberKind field) {
    // Indexed by the enum's value, so the captions must stay in step with NumberKind: Check asks
    // for one for any kind below NumberKindCount, and a kind without a caption would read past the
    // end.
    static const QString captions[] = {
        QStringLiteral("Last Used System ID"),           QStringLiteral("UKAS Certificate Number"),
        QStringLiteral("Standard Certificate Number"),   QStringLiteral("C of C Certificate Number"),
        QStringLiteral("Electrical Safety Test Number"), QStringLiteral("Test Report Certificate Number")};
    return captions[static_cast<size_t>(field)];
}

// Accepts just the ASCII digits 0 to 9: "CAL0099" passes, "A12B" and an empty text do not.
// Numbering goes on by adding 1 to the last digits, so a text without them has no next number.
bool endsInDigit(const QString& text) {
    return !text.isEmpty() && text.back() >= QLatin1Char('0') && text.back() <= QLatin1Char('9');
}

// One backslash goes and no more: "D:\Lab\" becomes "D:\Lab", and a text ending in two keeps one.
// A space after the backslash hides it, as the text is not trimmed here.
QString chopOneBackslash(QString text) {
    if (text.endsWith(QLatin1Char('\\')))
        text.chop(1);
    return text;
}

QString loadingContext(NumberKind field) {
    switch (field) {
    case NumberKind::CofCNo:
        return QStringLiteral("While loading the C of C Certificate numbers.");
    case NumberKind::SafetyTestNo:
        return QStringLiteral("While loading the Electrical Safety Certificate numbers.");
    case NumberKind::TestReportNo:
        return QStringLiteral("While loading the Test Report numbers.");
    default:
        return QStringLiteral("While loading the ID / Certificate numbers.");
    }
}

} // namespace

// The table is built on the first call and lives as long as the program, so the returned reference
// may be kept. Its rows are found by the enum's value and must follow the order of PathBox.
const PathBoxRule& pathBoxRule(PathBox box) {
    static const PathBoxRule rules[] = {
        {QStringLiteral("Programs"), kRootFieldWidth, QStringLiteral("Select programs path"),
         QStringLiteral("Programs (*.exe)")},
        {QStringLiteral("Certificates"), kRootFieldWidth, QStringLiteral("Select Certificates Database path"),
         QStringLiteral("Certificates (*.mdb)")},
        {QStringLiteral("Procedures"), kRootFieldWidth, QStringLiteral("Select procedures path"),
         QStringLiteral("Procedures (*.mdb)")},
        {QStringLiteral("Stock Data"), common::settings::StockPathRecordLength,
         QStringLiteral("Select Stock Database path"), QStringLiteral("Stock Data (*.mdb)")},
        {QStringLiteral("Digital Photo's"), common::settings::PhotoPathMaxLength,
         QStringLiteral("Select Digital Photo path"), QStringLiteral("Digital Photo's (*.bmp)")},
    };
    return rules[static_cast<size_t>(box)];
}

BrowseResult FolderOfChosenFile(PathBox box, const QString& chosenFile) {
    // Either separator may come last, so the later of the two is taken: "D:/Lab/Certs/a.mdb" is
    // cut to "D:/Lab/Certs", without the separator itself.
    const qsizetype cut =
        std::max(chosenFile.lastIndexOf(QLatin1Char('/')), chosenFile.lastIndexOf(QLatin1Char('\\')));
    // A name without a separator gives -1 and so an empty folder, which is within the width and is
    // returned as a folder, not as a refusal.
    const QString folder = cut < 0 ? QString() : chosenFile.left(cut);
    const PathBoxRule& rule = pathBoxRule(box);
    if (folder.size() <= rule.width)
        return {folder, std::nullopt};
    const QString width = QString::number(rule.width);
    // The folder is put in last, so that a "%1" or "%2" within its own name is not taken for a
    // place to fill.
    return {std::nullopt,
            SettingsProblem{QStringLiteral("Path length warning"),
                            QStringLiteral("The path length can be a maximum of %1 characters only -\n"
                                           "the selected path has %2 characters and was not taken:\n\n%3")
                                .arg(width)
                                .arg(folder.size())
                                .arg(folder),
                            common::MsgIcon::Information}};
}

// The comparison is exact: a blank field, " 1" or "7" all count as no card. Load passes the field
// through here and GpibCardCode, so such a value reaches the window as "3" and is saved as that.
GpibCard GpibCardFromStored(const QString& stored) {
    if (stored == QLatin1String("1"))
        return GpibCard::BrainBoxes;
    if (stored == QLatin1String("2"))
        return GpibCard::NationalInstruments;
    return GpibCard::None;
}

QString GpibCardCode(GpibCard card) {
    switch (card) {
    case GpibCard::BrainBoxes:
        return QStringLiteral("1");
    case GpibCard::NationalInstruments:
        return QStringLiteral("2");
    case GpibCard::None:
        break;
    }
    return QStringLiteral("3");
}

// The emptiness test does not trim, so the caller must pass a trimmed text.
std::optional<SettingsProblem> DioAddressTyped(const QString& trimmed, const QLocale& locale) {
    if (trimmed.isEmpty())
        return std::nullopt;
    // The range is left open here: 70000 is a number and passes while it is typed, and
    // StoredDioAddress refuses it when Check runs.
    const NumberReading read = ReadTypedNumber(trimmed, AfterNumber::Nothing, locale);
    if (read.wholeNumber<long long>())
        return std::nullopt;
    return SettingsProblem{QStringLiteral("DIO Card Address Error"),
                           withReadersWord(read, QStringLiteral("The DIO card address must be a number"))};
}

std::optional<QString> StoredDioAddress(const QString& typed, const QLocale& locale) {
    // A blank address is a valid setting, returned as an empty text; nullopt is kept for a
    // refusal, and Check relies on that difference.
    if (typed.trimmed().isEmpty())
        return QString();
    // Writing the number anew gives it one form, so "0080" is stored as "80".
    const std::optional<int> address =
        ReadTypedNumber(typed, AfterNumber::Nothing, locale).wholeNumber<int>({0, kDioAddressMax});
    return address ? std::optional<QString>(QString::number(*address)) : std::nullopt;
}

// The text is read a second time to get the reader's own words for it, so the locale must be the
// one StoredDioAddress was given.
SettingsProblem DioAddressProblem(const QString& typed, const QLocale& locale) {
    return {QStringLiteral("DIO Card Address Error"),
            withReadersWord(
                ReadTypedNumber(typed, AfterNumber::Nothing, locale),
                QStringLiteral("The DIO card address must be a number from 0 to %1.").arg(kDioAddressMax))};
}

std::optional<QString> StoredMarginalPass(const QString& typed, const QLocale& locale) {
    if (typed.trimmed().isEmpty())
        return QString();
    const NumberReading read = ReadTypedNumber(typed, AfterNumber::Nothing, locale);
    // The shortest form of the number ("1" for "1.000"), which the field's width holds or not.
    const QString shortest = read.whole() ? QString::number(read.value, 'g', 15) : QString();
    // An empty form means that the text was not read as a number. The width is measured on the
    // short form, not on what was typed: "100.0" fits as "100", while "12.5" has four characters
    // and is refused rather than cut.
    if (shortest.isEmpty() || shortest.size() > kMarginalPassWidth)
        return std::nullopt;
    return shortest;
}

SettingsProblem MarginalPassProblem(const QString& typed, const QLocale& locale) {
    return {QStringLiteral("Marginal Pass Limit Error"),
            withReadersWord(ReadTypedNumber(typed, AfterNumber::Nothing, locale),
                            QStringLiteral("The marginal pass limit \"%1\" must be a percentage of the "
                                           "specification of at most %2 characters, such as 80.")
                                .arg(typed.trimmed())
                                .arg(kMarginalPassWidth))};
}

QString MarginalPassInForceText(const QString& typed, const QLocale& locale) {
    // A text that cannot be stored is handed on as blank, so it gives the same words as an empty
    // box.
    const auto limit =
        common::schema::marginalPassLimit(StoredMarginalPass(typed, locale).value_or(QString()));
    if (!limit)
        return QStringLiteral("In force: none, every reading within its specification passes");
    return QStringLiteral("In force: %1 % of specification").arg(*limit);
}

SettingsProblem DetectedErrorBox(const QString& description, const QString& context) {
    return {QStringLiteral("Bramik : Error Detected"),
            QStringLiteral("Bramik has detected the following error :\n\n") + description +
                QStringLiteral("\n\n") + context + QStringLiteral("\n\nClick OK to continue.")};
}

// The context is held by reference and Save and ChooseLanguage change it, so it must outlive this
// object.
SystemSettings::SystemSettings(BramikContext& context) : ctx_(context) {}

// Load, Check and Save all turn a path text into a folder through this one method, so the folder
// that was checked is the folder that is written to.
QString SystemSettings::folderOf(const QString& stored) const {
    return RootFolder(stored.trimmed(), ctx_.StartFolder);
}

std::vector<SettingsProblem> SystemSettings::Load() {
    std::vector<SettingsProblem> problems;
    // Cleared first, so that a second load which fails part way shows blanks and not the values of
    // the load before.
    loaded_ = {};
    // Remembered for Save, which must write INITIALIZE back to the database it was read from even
    // if the program's current folder has changed since.
    setupFolder_ = ctx_.CurrentFolder();
    SetupRepository setup(*ctx_.Databases, setupFolder_, common::db::Database::Mode::ReadWrite);
    if (const auto row = setup.initialize()) {
        const auto textOf = [](const common::repositories::Text& t) { return t.value_or(QString()); };
        loaded_.ProgText = textOf(row->DATA_PATH);
        loaded_.ResText = textOf(row->RESULTS_PATH);
        loaded_.ProcText = textOf(row->PROC_PATH);
        loaded_.IeeeCard = GpibCardCode(GpibCardFromStored(textOf(row->IEEE_CARD)));
        loaded_.DioCard = textOf(row->DIO_CARD);
        loaded_.MarginalPass = textOf(row->MARGINAL_PASS);
        loaded_.SystemNo = textOf(row->SYSTEM_NO);
    } else {
        // A failed read is noted and loading goes on with blank fields; the numbering, stock and
        // photo settings are still read.
        problems.push_back(DetectedErrorBox(row.error().message));
    }
    const QString results = folderOf(loaded_.ResText);
    loaded_.Numbers = common::settings::ReadNumbering(results);
    // A blank certificates path gets no box here; RootsComplete and Check catch it at OK.
    if (!loaded_.ResText.trimmed().isEmpty() && !common::files::resolvePath(results)) {
        // The numbers then show their defaults; the box says where they were looked for.
        problems.push_back(DetectedErrorBox(QStringLiteral("Path not found: ") + loaded_.ResText,
                                            loadingContext(NumberKind::SystemId)));
    }
    loaded_.StockText = common::settings::StoredStockFolder(setupFolder_);
    // Where no photo folder is stored, the setup folder is shown in its place.
    loaded_.PhotoText = common::settings::StoredPhotoFolder(setupFolder_).value_or(setupFolder_);
    return problems;
}

QStringList SystemSettings::LoadLanguages(std::optional<SettingsProblem>* problem) const {
    QStringList names;
    const QDir folder(ctx_.LanguagesFolder);
    if (!ctx_.LanguagesFolder.isEmpty() && folder.exists()) {
        // The ending is compared without regard to case, so "French.MDB" is listed too; taking off
        // its four characters leaves "French".
        for (const QFileInfo& file : folder.entryInfoList(QDir::Files, QDir::Name))
            if (file.fileName().endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
                names << file.fileName().chopped(4);
    } else if (problem && !ctx_.LanguagesFolder.isEmpty()) {
        *problem =
            SettingsProblem{QStringLiteral("Language Loading Problem"),
                            QStringLiteral("A problem was encountered while loading language settings :\n\n"
                                           "Error = Path not found: ") +
                                ctx_.LanguagesFolder + QStringLiteral("\n\nClick OK to continue")};
    }
    // Added whatever the folder holds, so the list has at least this name even when the folder is
    // absent. A database file of exactly the same name would list it twice, which removeDuplicates
    // prevents.
    names << QString(common::settings::DefaultLanguage);
    names.removeDuplicates();
    names.sort(Qt::CaseInsensitive);
    return names;
}

std::optional<SettingsProblem> SystemSettings::ChooseLanguage(const QString& choice) {
    const QString name = choice.trimmed();
    QString database = common::files::join(ctx_.LanguagesFolder, name + QStringLiteral(".mdb"));
    // English needs no database: its path is put together but not looked for, and a missing file
    // is no refusal.
    if (!common::lang::isEnglish(name)) {
        const auto found = common::lang::locateLanguageDatabase(database);
        if (!found)
            return SettingsProblem{QStringLiteral("Language Setting"),
                                   QStringLiteral("The language database for %1 cannot be found:\n\n%2\n\n"
                                                  "The language setting was not changed.")
                                       .arg(name, database)};
        database = *found;
    }
    QString error;
    // The setting is written before the context changes, so a failed write leaves the running
    // program in its former language, in step with the file.
    if (!common::settings::WriteLanguageSetting(ctx_.CurrentFolder(), name, &error))
        return DetectedErrorBox(error);
    ctx_.LanguageName = name;
    ctx_.LanguageDatabasePath = database;
    return std::nullopt;
}

// Must run before Check and Save, as it changes the values they are given. The photo path is not
// among the texts and keeps its backslash.
void SystemSettings::StripTrailingBackslashes(SystemSettingsValues& values) {
    for (QString* text : {&values.ProgText, &values.ResText, &values.ProcText, &values.StockText})
        *text = chopOneBackslash(*text);
}

// Asked before Check so that a blank root brings the question of leaving without saving; Check
// would refuse the same blank as a path not found.
bool SystemSettings::RootsComplete(const SystemSettingsValues& values) {
    return !values.ProgText.trimmed().isEmpty() && !values.ResText.trimmed().isEmpty() &&
           !values.ProcText.trimmed().isEmpty();
}

SettingsProblem SystemSettings::IncompleteRootsQuestion() {
    return {QStringLiteral("Warning  - path(s) not defined"),
            QStringLiteral("The PROGRAMS, CERTIFICATES and PROCEDURES path(s) should be completed.\n"
                           "Exit Without Saving?")};
}

std::optional<SettingsProblem> SystemSettings::Check(const SystemSettingsValues& values) const {
    const std::pair<PathBox, const QString*> folders[] = {{PathBox::Programs, &values.ProgText},
                                                          {PathBox::Certificates, &values.ResText},
                                                          {PathBox::Procedures, &values.ProcText},
                                                          {PathBox::Stock, &values.StockText},
                                                          {PathBox::Photo, &values.PhotoText}};
    // For each box the width is tested before the disk is looked at, and the first failure
    // returns, so one box is shown at a time in the order of PathBox.
    for (const auto& [box, text] : folders) {
        const PathBoxRule& rule = pathBoxRule(box);
        if (text->trimmed().size() > rule.width)
            return SettingsProblem{QStringLiteral("Path length warning"),
                                   QStringLiteral("The %1 path can be a maximum of %2 characters only.")
                                       .arg(rule.word)
                                       .arg(rule.width)};
        // The photo folder need not exist, and a blank stock folder is allowed; a stock path that
        // is filled in must exist like the roots.
        if (box == PathBox::Photo || (box == PathBox::Stock && text->trimmed().isEmpty()))
            continue;
        const auto found = common::files::resolvePath(folderOf(*text));
        // Blank is tested by itself because folderOf may still give a folder for it. A path that
        // leads to a file is refused as well.
        if (text->trimmed().isEmpty() || !found || !QFileInfo(*found).isDir())
            return SettingsProblem{rule.word + QStringLiteral(" Drive / Path Not Found"),
                                   QStringLiteral("Drive / Path For ") + rule.word +
                                       QStringLiteral(" cannot be found.\n\nPlease check the ") + rule.word +
                                       QStringLiteral(" path.")};
    }
    if (values.PhotoText.contains(QLatin1Char('"')))
        return SettingsProblem{QStringLiteral("Digital Photo's Path"),
                               QStringLiteral("The Digital Photo's path may not hold a double quote.")};
    // The numbers are checked even when the certificates folder has changed and Save will leave
    // them unwritten.
    for (int i = 0; i < common::settings::NumberKindCount; ++i) {
        const auto field = static_cast<NumberKind>(i);
        const QString number = values.Numbers[field].trimmed();
        if (!endsInDigit(number) || number.size() > common::settings::NumberWidth)
            return SettingsProblem{
                QStringLiteral("Auto Numbering Error"),
                QStringLiteral("The %1 \"%2\" must end in a number of at most %3 characters:\n"
                               "the next one is made by adding 1 to its last digits.")
                    .arg(numberCaption(field), number)
                    .arg(common::settings::NumberWidth)};
    }
    if (!StoredMarginalPass(values.MarginalPass))
        return MarginalPassProblem(values.MarginalPass);
    if (!StoredDioAddress(values.DioCard))
        return DioAddressProblem(values.DioCard);
    return std::nullopt;
}

// Compares the trimmed texts and not the folders they lead to, so the same folder spelt in another
// case counts as changed.
bool SystemSettings::NumberingRelinked(const SystemSettingsValues& values) const {
    return values.ResText.trimmed() != loaded_.ResText.trimmed();
}

SettingsProblem SystemSettings::RelinkNotice(const QString& resultsText) {
    return {QStringLiteral("AutoNumber Link"),
            QStringLiteral("The Auto Numbering system is now linked to :\n\n") + resultsText,
            common::MsgIcon::Information};
}

std::optional<SettingsProblem> SystemSettings::Save(const SystemSettingsValues& values) {
    // The numbers first: their lock is what a bench may hold.
    QString error;
    // After a change of certificates folder the window's numbers still belong to the earlier
    // folder; writing them would put them over the numbering of the new one. The loaded numbers
    // are passed along so that just the changed ones are written.
    if (!NumberingRelinked(values) && !common::settings::WriteNumberingChanges(
                                          folderOf(values.ResText), loaded_.Numbers, values.Numbers, &error))
        return DetectedErrorBox(error);
    // The new programs folder, not the one the program is running with: the context takes it over
    // further down.
    const QString programs = folderOf(values.ProgText);
    if (!common::settings::WriteStockFolder(programs, values.StockText, &error) ||
        !common::settings::WritePhotoFolder(programs, values.PhotoText.trimmed(), &error))
        return DetectedErrorBox(error);

    InitializeRecord row;
    row.DATA_PATH = values.ProgText.trimmed();
    row.RESULTS_PATH = values.ResText.trimmed();
    row.PROC_PATH = values.ProcText.trimmed();
    row.IEEE_CARD = values.IeeeCard;
    // After a passed Check both conversions give a value, so the typed text is a fallback for a
    // call without Check. A blank box is stored as an empty text.
    row.DIO_CARD = StoredDioAddress(values.DioCard).value_or(values.DioCard.trimmed());
    row.MARGINAL_PASS = StoredMarginalPass(values.MarginalPass).value_or(values.MarginalPass.trimmed());
    row.SYSTEM_NO = values.SystemNo.trimmed();
    SetupRepository setup(*ctx_.Databases, setupFolder_, common::db::Database::Mode::ReadWrite);
    if (const auto saved = setup.saveInitialize(row); !saved)
        return DetectedErrorBox(saved.error().message);

    // Reached when all the writes have succeeded; a failure returns earlier and leaves the
    // program's roots and loaded_ as they were, though files written before it keep their new
    // contents.
    ctx_.DataPath = programs;
    ctx_.ResultsPath = folderOf(values.ResText);
    ctx_.ProcPath = folderOf(values.ProcText);
    // The saved values become the new basis for comparison, so saving again with the same
    // certificates path is no longer a relink.
    loaded_ = values;
    return std::nullopt;
}

} // namespace bramik
