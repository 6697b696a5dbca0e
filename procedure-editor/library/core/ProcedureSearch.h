#pragma once
// The procedure search of the editor without its window: the criteria as the window holds
// them, the checks and texts of a search, the registry query through RegistryRepository and
// the fixed-width line of each procedure found.

#include "common/lang/LanguageTable.h"
#include "common/repositories/RegistryRepository.h"
#include "procedure-editor/library/core/ModeWords.h"

#include <array>
#include <optional>
#include <QString>
#include <QStringList>

namespace stenrow {

using common::repositories::RegistryRecord;

// The six criteria, in the order the window lists them and checks them.
enum class Criterion { Number, Version, Manufacturer, Description, Model, Date };
inline constexpr int kCriterionCount = 6;

// What the search face holds: for each criterion whether it is selected and its text as
// typed; the two ticks and the chosen order (the criterion of the first order option on).
struct SearchEntries {
    std::array<bool, kCriterionCount> selected{};
    std::array<QString, kCriterionCount> texts;
    bool standard = true;
    bool accredited = true;
    Criterion order = Criterion::Number;

    bool isSelected(Criterion c) const { return selected[static_cast<size_t>(c)]; }
    const QString& text(Criterion c) const { return texts[static_cast<size_t>(c)]; }
};

// The texts below are English unless `lang` holds the search's language row ([SRScreen 14]);
// a key the row lacks keeps its English text.
using common::lang::LanguageTable;

// The name of a criterion in the missing-entry box ("Procedure Number", "Procedure Version",
// ...); in another language the key of its button ("Procedure Number", "Version Number", ...).
QString criterionName(Criterion criterion, const LanguageTable& lang = {});
// The language key of a criterion's button and frame.
QString criterionKey(Criterion criterion);
// ">> Ordered By Procedure Number" and its five twins; a language's texts as they stand.
QString orderCaption(Criterion criterion, const LanguageTable& lang = {});

// The missing-entry box when a selected criterion is blank after trimming; nullopt when the
// search can run.
struct SearchMessage {
    QString title;
    QString text;
};
std::optional<SearchMessage> missingEntries(const SearchEntries& entries, const LanguageTable& lang = {});

// The registry criteria of the entries: number, version and manufacturer as typed,
// description, model and date trimmed at both ends.
common::repositories::RegistryCriteria registryCriteria(const SearchEntries& entries);
common::repositories::RegistryOrder registryOrder(Criterion order);

// The box of a search that found nothing: no match for the criteria or ticks, or an empty
// library (its text by mode).
SearchMessage noMatchMessage(const SearchEntries& entries, Mode mode, const LanguageTable& lang = {});

// The window's caption in a mode; empty for a mode the search is not opened in. In another
// language the edit, delete, copy and export captions are built from the row's words.
QString searchCaption(Mode mode, const LanguageTable& lang = {});

// The manufacturers' pick list of the search: the items of the laboratory's own list
// (Manufacturers.txt), then each manufacturer the registry's procedures name that the list
// lacks (compared trimmed, without regard to case), as the registry holds it.
QStringList manufacturerPickList(const QStringList& listed, const QStringList& registered);

// The line of a registry row in the result list: 82 characters, columns separated by "¦ ":
// number in 5, description in 29 (a description over 30 characters shows its first 26 and
// " > "), manufacturer in 20, model in 10, version in 10. Null counts as empty.
QString resultLine(const RegistryRecord& row);
// The same line of row `i` of a search's rows, made from the row's stored texts without the
// whole record: the list makes one for each line it shows.
QString resultLine(const common::repositories::RegistryListings& rows, size_t i);
inline constexpr int kResultLineLength = 82;

// A text padded with blanks or cut to `width`.
QString fixedWidth(const QString& text, int width);

// The procedure number of a registry row: its trimmed PROCEDURE when that is a whole number
// from 1 to 32767; nullopt for an empty, Null or other text (the row names no procedure file).
std::optional<int> procedureNumber(const RegistryRecord& row);

} // namespace stenrow
