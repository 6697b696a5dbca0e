#pragma once
// Captions and message texts of one window in the configured language.
//
// Each language has a database of its own (LanguageDatabasePath, e.g.
// ".../Languages/French.mdb"); each table holds the texts of one window, one row per
// language selected by its field `Language Type`, one field per key. A window's
// InitLang sets its built-in English texts first, then loads its table's row and
// takes from it every key whose field holds a text. A missing database, table, row,
// field or a Null value leaves the English text; nothing here throws.

#include "common/db/Database.h"

#include <exception>
#include <initializer_list>
#include <optional>
#include <QString>
#include <span>
#include <utility>

namespace common::lang {

inline const QString kEnglish = QStringLiteral("English");

// True for the language that never opens a language database.
bool isEnglish(const QString& languageName);

// The language database at `languageDatabasePath`, found without regard to letter case
// of its parts; nullopt when absent.
std::optional<QString> locateLanguageDatabase(const QString& languageDatabasePath);

class LanguageTable {
public:
    enum class State {
        English,    // the language is English: nothing was opened
        NoDatabase, // the language database does not exist
        Unreadable, // it exists but cannot be read, or has no such table
        NoRow,      // the table has no row for the language
        Loaded,
    };

    // Nothing loaded: every text is the English one.
    LanguageTable() = default;

    // The row of `table` (any letter case) whose `Language Type` is `languageName`.
    static LanguageTable load(const QString& languageDatabasePath, const QString& languageName,
                              const QString& table);
    // The same from a database the caller holds open (several tables in a row).
    static LanguageTable load(db::Database& database, const QString& languageName, const QString& table);

    State state() const { return state_; }
    bool loaded() const { return state_ == State::Loaded; }
    const QString& languageName() const { return language_; }
    const QString& table() const { return table_; }
    // Why nothing was loaded (NoDatabase, Unreadable), for logs.
    const QString& error() const { return error_; }

    // The text of `key` (a field name, any letter case); nullopt when no row is loaded,
    // the field is missing or its value is Null. An empty text is a text.
    std::optional<QString> value(const QString& key) const;
    // The text of `key`, or `english` when the row gives none.
    QString text(const QString& key, const QString& english) const;
    // A screen's texts and their keys: each text is replaced by the row's text of its key and
    // kept when the row gives none.
    using TextField = std::pair<QString*, const char*>;
    void apply(std::span<const TextField> fields) const;
    void apply(std::initializer_list<TextField> fields) const {
        apply(std::span(fields.begin(), fields.size()));
    }

private:
    void setUnreadable(const std::exception& e);

    State state_ = State::English;
    QString language_ = kEnglish;
    QString table_;
    QString error_;
    db::Row row_;
};

} // namespace common::lang
