/*
 * Turns modes into their stored words and back through one table, indexed in one direction and
 * searched in the other.
 */
#include "procedure-editor/library/core/ModeWords.h"

#include <array>
#include <utility>

namespace stenrow {

namespace {

// The one table of the words.
constexpr std::array<std::pair<Mode, const char*>, kModeCount> kWords{{
    {Mode::None, ""},
    {Mode::Create, "CREATE"},
    {Mode::Edit, "EDIT"},
    {Mode::Copy, "COPY"},
    {Mode::Delete, "DELETE"},
    {Mode::Print, "PRINT"},
    {Mode::Save, "SAVE"},
    {Mode::GenWeb, "GENWEB"},
    {Mode::Load, "LOAD"},
    {Mode::WebLoad, "WEBLOAD"},
    {Mode::Archive, "ARCHIVE"},
    {Mode::UConv, "UCONV"},
    {Mode::SConv, "SCONV"},
    {Mode::FalConv, "FALCONV"},
    {Mode::DorConv, "DORCONV"},
    {Mode::HarnConv, "HARNCONV"},
    {Mode::Build, "BUILD"},
}};

// modeWord indexes by enum value, so Mode::Edit, value 2, must sit in row 2; a row left out leaves
// a zeroed last entry, which fails here too.
constexpr bool tableInEnumOrder() {
    for (size_t i = 0; i < kWords.size(); ++i)
        if (static_cast<size_t>(kWords[i].first) != i)
            return false;
    return true;
}
static_assert(tableInEnumOrder(), "one row per mode, in the enum's order");

} // namespace

QString modeWord(Mode mode) {
    // The index is unchecked: mode must be a declared enumerator.
    return QString::fromLatin1(kWords[static_cast<size_t>(mode)].second);
}

std::optional<Mode> modeFromWord(const QString& word) {
    const QString trimmed = word.trimmed();
    // Case counts: " EDIT " gives Mode::Edit, while "edit" matches no row and ends as nullopt.
    for (const auto& [mode, text] : kWords)
        if (trimmed == QLatin1String(text))
            return mode;
    return std::nullopt;
}

} // namespace stenrow
