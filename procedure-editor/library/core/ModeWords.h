#pragma once
// The editor's mode word: what the procedure search, the package dialog and the operations
// behind them do with the procedures chosen. Every command sets it before it opens its form;
// it keeps its last value until the next command sets it. The words are those the older
// procedure files and settings know; code compares the enum, never a word.

#include <optional>
#include <QString>

namespace stenrow {

enum class Mode {
    None,     // "": no command yet
    Create,   // "CREATE": a new procedure (number, database, header editor, test editor)
    Edit,     // "EDIT"
    Copy,     // "COPY"
    Delete,   // "DELETE"
    Print,    // "PRINT": report pop-up or printed summary
    Save,     // "SAVE": export
    GenWeb,   // "GENWEB": web export
    Load,     // "LOAD": import; also the copy around its number allocation
    WebLoad,  // "WEBLOAD": web import
    Archive,  // "ARCHIVE": archive package before editing
    UConv,    // "UCONV": standard -> accredited
    SConv,    // "SCONV": accredited -> standard
    FalConv,  // "FALCONV": legacy import converters
    DorConv,  // "DORCONV"
    HarnConv, // "HARNCONV"
    Build,    // "BUILD": a builder wizard generating a procedure
};
inline constexpr int kModeCount = 17;

// The word of a mode ("" for None).
QString modeWord(Mode mode);
// The mode of a word, matched exactly after trimming; nullopt for any other text.
std::optional<Mode> modeFromWord(const QString& word);

} // namespace stenrow
