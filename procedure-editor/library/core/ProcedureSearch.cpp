/*
 * Turns what is ticked and typed in a procedure search into registry criteria and a sort order,
 * and the rows found into lines of fixed-width columns, with the captions and messages shown
 * around them. missingEntries is the check for blank entries; registryCriteria makes none of its
 * own, so a caller runs the check first and stops on its message. Texts go through the language
 * table where it is loaded and fall back to English. Nothing is kept between calls. The two
 * resultLine functions build the same columns by different routes and must be changed together.
 */
#include "procedure-editor/library/core/ProcedureSearch.h"

#include "common/text/DatePattern.h"
#include "common/text/NumberReading.h"

#include <algorithm>
#include <QSet>

namespace stenrow {

namespace repos = common::repositories;

namespace {

// A broken bar and a blank: two UTF-16 units, which putSeparator writes one by one and the line
// length counts on.
const QString kSeparator = QStringLiteral("\u00A6 ");

// A Null field reads as an empty text, so its column in a result line is all blanks.
QString valueOf(const repos::Text& text) {
    return text ? *text : QString();
}

} // namespace

namespace {

// The English text, or the row's text of `key` when the row has one.
QString spoken(const LanguageTable& lang, const char* key, const QString& english) {
    return lang.loaded() ? lang.text(QLatin1String(key), english) : english;
}

} // namespace

// The language table's key for a criterion, not the text to show: the English name in
// criterionName differs for some, as "Version Number" here is shown as "Procedure Version".
// Changing a key here loses its translation.
QString criterionKey(Criterion criterion) {
    switch (criterion) {
    case Criterion::Number:
        return QStringLiteral("Procedure Number");
    case Criterion::Version:
        return QStringLiteral("Version Number");
    case Criterion::Manufacturer:
        return QStringLiteral("Manufacturer");
    case Criterion::Description:
        return QStringLiteral("Description");
    case Criterion::Model:
        return QStringLiteral("Model Number");
    case Criterion::Date:
        return QStringLiteral("Date Created");
    }
    // Reached only by a value that has no case above.
    return {};
}

QString criterionName(Criterion criterion, const LanguageTable& lang) {
    QString english;
    switch (criterion) {
    case Criterion::Number:
        english = QStringLiteral("Procedure Number");
        break;
    case Criterion::Version:
        english = QStringLiteral("Procedure Version");
        break;
    case Criterion::Manufacturer:
        english = QStringLiteral("Manufacturer");
        break;
    case Criterion::Description:
        english = QStringLiteral("Description");
        break;
    case Criterion::Model:
        english = QStringLiteral("Model Number");
        break;
    case Criterion::Date:
        english = QStringLiteral("Date Created / Edited");
        break;
    }
    return lang.loaded() ? lang.text(criterionKey(criterion), english) : english;
}

QString orderCaption(Criterion criterion, const LanguageTable& lang) {
    switch (criterion) {
    case Criterion::Number:
        return spoken(lang, "Ordered By Procedure", QStringLiteral(">> Ordered By Procedure Number"));
    case Criterion::Version:
        return spoken(lang, "Ordered By Version", QStringLiteral(">> Ordered By Procedure Version"));
    case Criterion::Manufacturer:
        return spoken(lang, "Ordered By Manufacturer", QStringLiteral(">> Ordered By Manufacturer"));
    case Criterion::Description:
        return spoken(lang, "Ordered By Description", QStringLiteral(">> Ordered By Description"));
    case Criterion::Model:
        return spoken(lang, "Ordered By Model Number", QStringLiteral(">> Ordered By Model Number"));
    case Criterion::Date:
        return spoken(lang, "Ordered By Date", QStringLiteral(">> Ordered By Date Created/Edited"));
    }
    return {};
}

// Gives the message for the box when a selected criterion has only blanks typed, and nullopt when
// the search can go ahead. An unselected criterion is not looked at, whatever its text.
std::optional<SearchMessage> missingEntries(const SearchEntries& entries, const LanguageTable& lang) {
    QString text =
        spoken(lang, "SearchFailMsg", QStringLiteral("Search requires the following item(s) to continue :"));
    bool missing = false;
    // The cast needs the criteria numbered from 0 without gaps up to kCriterionCount. Missing
    // entries are named in that order, one to a line.
    for (int i = 0; i < kCriterionCount; ++i) {
        const auto c = static_cast<Criterion>(i);
        if (entries.isSelected(c) && entries.text(c).trimmed().isEmpty()) {
            text += QLatin1Char('\n') + criterionName(c, lang);
            missing = true;
        }
    }
    if (!missing)
        return std::nullopt;
    return SearchMessage{spoken(lang, "SearchFailTitle", QStringLiteral("Unspecified Search Information")),
                         text};
}

repos::RegistryCriteria registryCriteria(const SearchEntries& entries) {
    repos::RegistryCriteria criteria;
    // An unselected criterion stays nullopt even when something is typed in it. A selected one is
    // passed on even when empty, which missingEntries is there to catch beforehand.
    const auto take = [&](Criterion c, bool trim) -> std::optional<QString> {
        if (!entries.isSelected(c))
            return std::nullopt;
        return trim ? entries.text(c).trimmed() : entries.text(c);
    };
    // Number, version and manufacturer keep the blanks typed around them; description, model and
    // date lose theirs.
    criteria.procedure = take(Criterion::Number, false);
    criteria.version = take(Criterion::Version, false);
    criteria.manufacturer = take(Criterion::Manufacturer, false);
    criteria.description = take(Criterion::Description, true);
    criteria.model = take(Criterion::Model, true);
    // A date typed in the reader's short form, whole or a pattern, is looked for as stored.
    criteria.idNumber = take(Criterion::Date, true);
    // An older date whose day and month order cannot be known is kept as written, and found by
    // the date as typed too.
    criteria.idNumberAsTyped = criteria.idNumber;
    // The text as typed was copied just above and must be taken before this line replaces it with
    // the stored form.
    if (criteria.idNumber)
        criteria.idNumber = common::text::SearchedDate(*criteria.idNumber);
    criteria.standard = entries.standard;
    criteria.accredited = entries.accredited;
    return criteria;
}

repos::RegistryOrder registryOrder(Criterion order) {
    switch (order) {
    case Criterion::Number:
        return repos::RegistryOrder::Procedure;
    case Criterion::Version:
        return repos::RegistryOrder::Version;
    case Criterion::Manufacturer:
        return repos::RegistryOrder::Manufacturer;
    case Criterion::Description:
        return repos::RegistryOrder::Description;
    case Criterion::Model:
        return repos::RegistryOrder::Model;
    // Dates are sorted on the same registry field that registryCriteria searches for them, the ID
    // number.
    case Criterion::Date:
        return repos::RegistryOrder::IdNumber;
    }
    return repos::RegistryOrder::Procedure;
}

// Chooses between two messages: a search that was narrowed found nothing, or an unnarrowed one
// did, which means that the library itself is empty.
SearchMessage noMatchMessage(const SearchEntries& entries, Mode mode, const LanguageTable& lang) {
    const bool anySelected =
        std::find(entries.selected.begin(), entries.selected.end(), true) != entries.selected.end();
    const bool bothTicks = entries.standard && entries.accredited;
    // One selected criterion or one tick taken off is enough to narrow the search, so an empty
    // result then says nothing about the whole library.
    if (anySelected || !bothTicks) {
        QString caption = spoken(lang, "ProcSComp", QStringLiteral("Procedure Search Completed"));
        // With only the standard tick set the English caption becomes "Standard Procedure Search
        // Completed"; with only the accredited one, "UKAS Procedure Search Completed".
        if (!bothTicks)
            caption = (entries.standard ? spoken(lang, "Standard", QStringLiteral("Standard"))
                                        : spoken(lang, "Accreditation", QStringLiteral("UKAS"))) +
                      QLatin1Char(' ') + caption;
        return {caption,
                spoken(lang, "NoProcMsg", QStringLiteral("No Procedures found matching search parameters."))};
    }
    const QString empty = QStringLiteral("No Procedures on system.\n\n");
    QString text;
    switch (mode) {
    case Mode::Save:
    case Mode::GenWeb:
        text = empty + QStringLiteral("Unable to save any procedure(s).");
        break;
    case Mode::Delete:
        text = empty + QStringLiteral("Unable to delete any procedure(s).");
        break;
    case Mode::Copy:
        text = empty + QStringLiteral("Unable to copy any procedure(s).");
        break;
    case Mode::Print:
        text = empty + QStringLiteral("Unable to print any procedure(s).");
        break;
    case Mode::Edit:
        text = empty +
               QStringLiteral("Use CREATE, LOAD, or AUTO-CREATE\nfunctions to add procedures to the system.");
        break;
    default:
        break;
    }
    // The text chosen by mode is only the English fallback. All modes share the one key, so a
    // translated text cannot name the action that was not possible.
    return {spoken(lang, "ProcLib", QStringLiteral("Procedure Library Empty")),
            spoken(lang, "NoProcs", text)};
}

// The window caption for a mode. Edit, delete, copy and the two export modes can be translated;
// print and the conversions are in English whatever the language, and a mode without a case gets
// no caption.
QString searchCaption(Mode mode, const LanguageTable& lang) {
    // In another language: "<Select Procedure> [<mode word> <Mode>]", when the row has all three.
    const auto spokenCaption = [&](const char* modeKey) -> std::optional<QString> {
        if (!lang.loaded())
            return std::nullopt;
        const auto select = lang.value(QStringLiteral("Select Procedure"));
        const auto word = lang.value(QLatin1String(modeKey));
        const auto modeWord = lang.value(QStringLiteral("Mode"));
        // One missing word drops the whole translation, so that a caption never mixes two
        // languages.
        if (!select || !word || !modeWord)
            return std::nullopt;
        return *select + QStringLiteral(" [") + *word + QLatin1Char(' ') + *modeWord + QLatin1Char(']');
    };
    switch (mode) {
    case Mode::Edit:
        return spokenCaption("Edit").value_or(QStringLiteral("Select Procedure [Edit Mode]"));
    case Mode::Delete:
        return spokenCaption("Delete").value_or(QStringLiteral("Select Procedures [Delete Mode]"));
    case Mode::Copy:
        return spokenCaption("COPY").value_or(QStringLiteral("Select Procedure [Copy Mode]"));
    case Mode::Save:
    case Mode::GenWeb:
        return spokenCaption("Export").value_or(QStringLiteral("Select Procedures [Export Mode]"));
    case Mode::Print:
        return QStringLiteral("Select Procedure [Print Mode]");
    case Mode::UConv:
        return QStringLiteral("Select Procedures - Convert Standard to UKAS Mode");
    case Mode::SConv:
        return QStringLiteral("Select Procedures - Convert UKAS to Standard Mode");
    case Mode::FalConv:
        return QStringLiteral("Select Procedures - Convert Falwick Procedure Mode");
    case Mode::DorConv:
        return QStringLiteral("Select Procedures - Convert Dorvanex Procedure Mode");
    case Mode::HarnConv:
        return QStringLiteral("Select Procedures - Convert Oscilloscope Cal Procedure Mode");
    default:
        return {};
    }
}

// The last argument makes leftJustified cut a longer text as well as pad a shorter one, so the
// result has exactly `width` characters: at width 5, "12" gains three blanks and "1234567" becomes
// "12345".
QString fixedWidth(const QString& text, int width) {
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// The listed names come first, in their order and with any repeats among them; registered names
// not yet there follow in theirs. Names are compared without outer blanks and case, so a
// registered " ACME" adds nothing when "Acme" is listed, but a name that is added keeps its own
// spelling.
QStringList manufacturerPickList(const QStringList& listed, const QStringList& registered) {
    QStringList items = listed;
    QSet<QString> known;
    const auto key = [](const QString& name) { return name.trimmed().toCaseFolded(); };
    for (const QString& item : listed)
        known.insert(key(item));
    for (const QString& name : registered) {
        if (!known.contains(key(name))) {
            // Noting the name at once keeps a second registered spelling of it from being added
            // too.
            known.insert(key(name));
            items << name;
        }
    }
    return items;
}

QString resultLine(const RegistryRecord& row) {
    const QString description = valueOf(row.DESCRIPTION);
    // Either way the column is 29 characters wide: a description of 12 gets 17 blanks, while one
    // of 40 is cut to 26 and gets the three of " > " to show that it goes on.
    const QString shownDescription =
        description.size() <= 30 ? fixedWidth(description, 29) : description.left(26) + QStringLiteral(" > ");
    QString line;
    line.reserve(kResultLineLength);
    line += fixedWidth(valueOf(row.PROCEDURE), 5);
    line += kSeparator;
    line += shownDescription;
    line += kSeparator;
    line += fixedWidth(valueOf(row.MANUFACTURER), 20);
    line += kSeparator;
    line += fixedWidth(valueOf(row.MODEL), 10);
    line += kSeparator;
    line += fixedWidth(valueOf(row.VERSION), 10);
    return line;
}

namespace {

bool isAscii(QByteArrayView bytes) {
    // Where char is signed, a byte from 0x80 up is negative and would pass the comparison without
    // the cast.
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Writes ASCII `bytes` at `out` padded with blanks or cut to `width`, as fixedWidth does;
// the place after them.
char16_t* putFixed(char16_t* out, QByteArrayView bytes, qsizetype width) {
    const qsizetype n = std::min(bytes.size(), width);
    // Each byte becomes one UTF-16 unit, which is right for ASCII only; the caller has to check
    // with isAscii first.
    out = std::copy(bytes.begin(), bytes.begin() + n, out);
    return std::fill_n(out, width - n, u' ');
}

char16_t* putSeparator(char16_t* out) {
    *out++ = kSeparator.at(0).unicode();
    *out++ = kSeparator.at(1).unicode();
    return out;
}

} // namespace

// Builds the line straight from the stored UTF-8 bytes, without making a record and a QString for
// each field, for the usual row of plain ASCII. Other rows go through the record function above,
// so both must keep the same widths, cut and separators.
QString resultLine(const repos::RegistryListings& rows, size_t i) {
    const QByteArrayView number = rows.utf8(i, &RegistryRecord::PROCEDURE);
    const QByteArrayView description = rows.utf8(i, &RegistryRecord::DESCRIPTION);
    const QByteArrayView manufacturer = rows.utf8(i, &RegistryRecord::MANUFACTURER);
    const QByteArrayView model = rows.utf8(i, &RegistryRecord::MODEL);
    const QByteArrayView version = rows.utf8(i, &RegistryRecord::VERSION);
    // Plain ASCII texts have as many characters as bytes: their line is written in place.
    // Any other is measured in characters as the record gives them.
    if (!isAscii(number) || !isAscii(description) || !isAscii(manufacturer) || !isAscii(model) ||
        !isAscii(version))
        return resultLine(rows[i]);
    // The characters start out unset, so the steps below must fill every one. The columns and
    // separators come to 5 + 2 + 29 + 2 + 20 + 2 + 10 + 2 + 10 = 82, which kResultLineLength has
    // to match.
    QString line(kResultLineLength, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(line.data());
    out = putFixed(out, number, 5);
    out = putSeparator(out);
    if (description.size() <= 30) {
        out = putFixed(out, description, 29);
    } else {
        // first(26) needs at least 26 bytes, which this branch has, being for more than 30. No
        // padding results, and the mark fills the column up to 29.
        out = putFixed(out, description.first(26), 26);
        out = std::copy_n(u" > ", 3, out);
    }
    out = putSeparator(out);
    out = putFixed(out, manufacturer, 20);
    out = putSeparator(out);
    out = putFixed(out, model, 10);
    out = putSeparator(out);
    out = putFixed(out, version, 10);
    // Q_ASSERT is compiled out of release builds, so a changed width shows up here only in a debug
    // build.
    Q_ASSERT(out == reinterpret_cast<char16_t*>(line.data()) + kResultLineLength);
    return line;
}

// The row's number, or nullopt when the field is Null, blank or not a plain whole number from 1 to
// 32767.
std::optional<int> procedureNumber(const RegistryRecord& row) {
    if (!row.PROCEDURE)
        return std::nullopt;
    const QString text = row.PROCEDURE->trimmed();
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    // Compares with the characters 0 to 9 themselves, so signs, points, inner blanks and the
    // digits of other scripts are turned away: "+12", "1.5" and "12A" give nullopt.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    // Five digits can still be too large: "40000" passes the checks above and is stopped by the
    // range, as "0" is at the lower end.
    return common::text::StoredWholeNumber<int>(text, {1, 32767});
}

} // namespace stenrow
