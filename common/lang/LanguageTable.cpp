/*
 * Finds the row that holds one window's texts in a language and serves them with the English text
 * as fallback. The path overload of load opens the database read-only and hands it to the other
 * overload, which looks up the table, selects the row and keeps it. How that went is kept in
 * state_, and value() answers only when it is Loaded. Since text() and apply() go through value(),
 * the caller's English stays in place in any other state.
 */
#include "common/lang/LanguageTable.h"

#include "common/files/FileLayer.h"

namespace common::lang {

namespace {

const QString kLanguageField = QStringLiteral("Language Type");

QString quoted(const QString& identifier) {
    QString inner = identifier;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// The table name as written in the window code may carry brackets: "[Login]".
QString bareTableName(const QString& table) {
    // Trimming comes first, so blanks around the brackets do not hide them: " [Login] " becomes
    // "[Login]" and then "Login".
    QString t = table.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        t = t.mid(1, t.size() - 2);
    return t;
}

} // namespace

// An empty or blank language name counts as English, so an unset language opens no database.
bool isEnglish(const QString& languageName) {
    const QString name = languageName.trimmed();
    return name.isEmpty() || name.compare(kEnglish, Qt::CaseInsensitive) == 0;
}

std::optional<QString> locateLanguageDatabase(const QString& languageDatabasePath) {
    if (languageDatabasePath.trimmed().isEmpty())
        return std::nullopt;
    return files::resolvePath(files::fromStoredPath(languageDatabasePath));
}

LanguageTable LanguageTable::load(const QString& languageDatabasePath, const QString& languageName,
                                  const QString& table) {
    LanguageTable t;
    t.language_ = languageName.trimmed();
    t.table_ = bareTableName(table);
    if (isEnglish(languageName)) {
        t.state_ = State::English;
        return t;
    }
    const std::optional<QString> path = locateLanguageDatabase(languageDatabasePath);
    if (!path) {
        t.state_ = State::NoDatabase;
        t.error_ = QStringLiteral("%1 not found").arg(languageDatabasePath);
        return t;
    }
    try {
        db::Database database = db::Database::open(*path, db::Database::Mode::ReadOnly);
        return load(database, languageName, table);
    } catch (const std::exception& e) {
        // The other overload catches its own std::exception errors, so what arrives here comes
        // chiefly from opening the database.
        t.setUnreadable(e);
    }
    return t;
}

LanguageTable LanguageTable::load(db::Database& database, const QString& languageName, const QString& table) {
    LanguageTable t;
    t.language_ = languageName.trimmed();
    t.table_ = bareTableName(table);
    if (isEnglish(languageName)) {
        t.state_ = State::English;
        return t;
    }
    try {
        const QString stored = database.tableName(t.table_);
        if (stored.isEmpty()) {
            t.state_ = State::Unreadable;
            t.error_ = QStringLiteral("no table %1").arg(t.table_);
            return t;
        }
        // Names cannot be bound as parameters, so they go into the text quoted, while the language
        // is bound as a value. Both names are filled in by one arg call, so a "%2" inside a table
        // name is not replaced.
        auto q = database.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = :language")
                                    .arg(quoted(stored), quoted(kLanguageField)));
        q.bind(QStringLiteral("language"), t.language_);
        // When several rows match the language, only the first is used.
        if (std::optional<db::Row> row = q.first()) {
            t.row_ = *row;
            t.state_ = State::Loaded;
        } else {
            t.state_ = State::NoRow;
        }
    } catch (const std::exception& e) {
        t.setUnreadable(e);
    }
    return t;
}

void LanguageTable::setUnreadable(const std::exception& e) {
    state_ = State::Unreadable;
    const auto* dbError = dynamic_cast<const db::DbError*>(&e);
    error_ = dbError && !dbError->message().isEmpty() ? dbError->message() : QString::fromUtf8(e.what());
}

std::optional<QString> LanguageTable::value(const QString& key) const {
    if (state_ != State::Loaded || !row_.has(key) || row_.isNull(key))
        return std::nullopt;
    const QVariant v = row_.value(key);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

QString LanguageTable::text(const QString& key, const QString& english) const {
    return value(key).value_or(english);
}

void LanguageTable::apply(std::span<const TextField> fields) const {
    // The current text is passed as the fallback, so a key without a value writes the same text
    // back. The pointers must be valid for the call.
    for (const auto& [text, key] : fields)
        *text = this->text(QString::fromLatin1(key), *text);
}

} // namespace common::lang
