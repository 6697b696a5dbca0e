#pragma once
// The test editor in the user's language: the names of test types, functions, print types
// and waveforms (TypeNames, indexes 1 to 58) and the keys of the editor window's captions.
// A language database is in use when the language is not English and its file exists; the
// English texts stand wherever it gives none.

#include "common/lang/LanguageTable.h"

#include <array>
#include <optional>
#include <QString>
#include <span>

namespace stenrow {

class TypeNames {
public:
    static constexpr int kCount = 58;

    // The English names.
    TypeNames();
    // The names of the row of "[SR Types]" for `languageName` in the language database at
    // `languageDatabasePath`; English for a key the row lacks, and throughout when no
    // database is in use or it has no row for the language.
    static TypeNames load(const QString& languageDatabasePath, const QString& languageName);
    static TypeNames from(const common::lang::LanguageTable& table);

    // The name at `index` (1 to 58); empty outside.
    QString operator[](int index) const;
    // True when at least one name came from a language row.
    bool translated() const { return translated_; }

    // The key of "[SR Types]" and the English name of an index (1 to 58); empty outside.
    static QString key(int index);
    static QString english(int index);

private:
    std::array<QString, kCount> names_;
    bool translated_ = false;
};

// The table of the editor window's texts, and the controls each of its keys captions (the
// same key may caption several controls). The Instruments tab's "Uncertainty Line",
// "Uncertainty Template" and "Reference Instrument" labels and the "GPIB / RS232" option
// keep their English captions.
inline const QString kEditorCaptionTable = QStringLiteral("SRScreen 4");
struct EditorCaptionKey {
    const char* objectName;
    const char* key;
};
std::span<const EditorCaptionKey> editorCaptionKeys();

// True when the editor works in a language of a language database: the language is not
// English and its database exists.
bool languageDatabaseInUse(const QString& languageName, const QString& languageDatabasePath);

// The formula help box: built in English when no language database is in use, else from
// the language's row of "[SR Form]"; nullopt (nothing shown) when that row is missing.
struct FormulaHelp {
    QString title;
    QString text; // lines ending in a carriage return, the last one without
};
std::optional<FormulaHelp> formulaHelp(bool languageInUse, const common::lang::LanguageTable& srForm);

// The show/hide button of the command boxes: its state is a flag, never read back from its
// caption, so that a translated caption works the same.
class CommandBoxes {
public:
    bool shown() const { return shown_; }
    // Shows or hides the boxes; the new state.
    bool toggle() { return shown_ = !shown_; }
    // The button's caption for the current state ("HideCommandWin" of the editor's texts
    // while the boxes are shown).
    QString caption(const common::lang::LanguageTable& texts) const;
    // Height of the panel holding them, in twips.
    int panelHeight() const { return shown_ ? 660 : 420; }

private:
    bool shown_ = true;
};

} // namespace stenrow
