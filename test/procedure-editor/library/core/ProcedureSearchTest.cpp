// The procedure search without its window: the list line, the criteria on a registry with
// their pattern and trim rules, the two ticks, the orders and the boxes of a search.
#include "procedure-editor/library/core/ProcedureSearch.h"

#include "StenrowFixture.h"
#include "StenrowLibrary.h"

#include <gtest/gtest.h>

namespace procedure_search_test {

using namespace stenrow;
using common::repositories::RegistryRecord;
using stenrowtest::addRegistryRow;

// A null pointer leaves its field Null, which is not the same as an empty text. The description
// has no such case: it is assigned whatever is passed.
RegistryRecord row(const char* number, const QString& description, const char* maker, const char* model,
                   const char* version) {
    RegistryRecord r;
    if (number)
        r.PROCEDURE = QString::fromUtf8(number);
    r.DESCRIPTION = description;
    if (maker)
        r.MANUFACTURER = QString::fromUtf8(maker);
    if (model)
        r.MODEL = QString::fromUtf8(model);
    if (version)
        r.VERSION = QString::fromUtf8(version);
    return r;
}

// The expected lines fix the layout: fields of 5, 29, 20, 10 and 10 characters, filled with blanks
// on the right, and four separators of two characters, 74 + 8 = 82 in all. A new width has to be
// changed in these cases and in kResultLineLength together.
TEST(ResultLine, ColumnsOfEachField) {
    const QString bar = QStringLiteral("\u00A6 ");
    const struct {
        RegistryRecord r;
        QString expected;
    } cases[] = {
        {row("12", QStringLiteral("Digital Multimeter"), "Fluke", "8846A", "1.0/N"),
         QStringLiteral("12   ") + bar + QStringLiteral("Digital Multimeter           ") + bar +
             QStringLiteral("Fluke               ") + bar + QStringLiteral("8846A     ") + bar +
             QStringLiteral("1.0/N     ")},
        // 30 characters: cut to 29 without a mark; 31: 26 and " > ".
        {row("1", QString(30, QLatin1Char('D')), "M", "X", "1"),
         QStringLiteral("1    ") + bar + QString(29, QLatin1Char('D')) + bar +
             QStringLiteral("M").leftJustified(20) + bar + QStringLiteral("X").leftJustified(10) + bar +
             QStringLiteral("1").leftJustified(10)},
        {row("1", QString(31, QLatin1Char('D')), "M", "X", "1"),
         QStringLiteral("1    ") + bar + QString(26, QLatin1Char('D')) + QStringLiteral(" > ") + bar +
             QStringLiteral("M").leftJustified(20) + bar + QStringLiteral("X").leftJustified(10) + bar +
             QStringLiteral("1").leftJustified(10)},
        // Long fields are cut; Null fields are blank.
        {row(nullptr, QString(), "A Manufacturer Of Twenty Five", "MODEL-1234567", "VERSION-12345"),
         QString(5, QLatin1Char(' ')) + bar + QString(29, QLatin1Char(' ')) + bar +
             QStringLiteral("A Manufacturer Of Tw") + bar + QStringLiteral("MODEL-1234") + bar +
             QStringLiteral("VERSION-12")},
    };
    for (const auto& c : cases) {
        const QString line = resultLine(c.r);
        EXPECT_EQ(line, c.expected);
        EXPECT_EQ(line.size(), kResultLineLength);
    }
}

// A number is valid from 1 to 32767, the largest signed 16-bit value. Blanks around it are
// ignored. Other text, a negative number, a fraction, an empty text and Null give no number, and
// no part of a text is taken for one: "12a" is not 12.
TEST(ProcedureNumber, OnlyWholeNumbersNameAProcedure) {
    const struct {
        std::optional<QString> text;
        std::optional<int> number;
    } cases[] = {
        {QStringLiteral("12"), 12},
        {QStringLiteral(" 7 "), 7},
        {QStringLiteral("32767"), 32767},
        {QStringLiteral(""), {}},
        {std::nullopt, {}},
        {QStringLiteral("12a"), {}},
        {QStringLiteral("0"), {}},
        {QStringLiteral("32768"), {}},
        {QStringLiteral("-3"), {}},
        {QStringLiteral("1.5"), {}},
    };
    for (const auto& c : cases) {
        RegistryRecord r;
        r.PROCEDURE = c.text;
        EXPECT_EQ(procedureNumber(r), c.number) << c.text.value_or(QStringLiteral("<null>")).toStdString();
    }
}

TEST(SearchMessages, MissingEntriesNamedInCriterionOrder) {
    SearchEntries e;
    EXPECT_FALSE(missingEntries(e));
    // Entries 0, 2 and 4 are selected. Entry 2 has a text, so only 0, which holds blanks, and 4, a
    // null string, are named; the empty entries 1, 3 and 5 are not selected and do not count.
    e.selected = {true, false, true, false, true, false};
    e.texts[0] = QStringLiteral("  ");
    e.texts[2] = QStringLiteral("Fluke");
    e.texts[4] = QString();
    const auto box = missingEntries(e);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title, QStringLiteral("Unspecified Search Information"));
    EXPECT_EQ(box->text,
              QStringLiteral("Search requires the following item(s) to continue :\nProcedure Number\n"
                             "Model Number"));
}

TEST(SearchMessages, NoMatchCaptionsAndEmptyLibraryTexts) {
    // By default no criterion is selected and both ticks are on, so an empty result of such a
    // search can only mean an empty library. The other three entries narrow the search, and for
    // them the box says no more than that nothing matched.
    SearchEntries none;
    SearchEntries standardOnly;
    standardOnly.accredited = false;
    SearchEntries accreditedOnly;
    accreditedOnly.standard = false;
    SearchEntries withCriterion;
    withCriterion.selected[0] = true;
    const QString noMatch = QStringLiteral("No Procedures found matching search parameters.");
    const QString empty = QStringLiteral("No Procedures on system.\n\n");
    const struct {
        SearchEntries entries;
        Mode mode;
        QString title, text;
    } cases[] = {
        {withCriterion, Mode::Edit, QStringLiteral("Procedure Search Completed"), noMatch},
        {standardOnly, Mode::Edit, QStringLiteral("Standard Procedure Search Completed"), noMatch},
        {accreditedOnly, Mode::Delete, QStringLiteral("UKAS Procedure Search Completed"), noMatch},
        {none, Mode::Edit, QStringLiteral("Procedure Library Empty"),
         empty +
             QStringLiteral("Use CREATE, LOAD, or AUTO-CREATE\nfunctions to add procedures to the system.")},
        {none, Mode::Save, QStringLiteral("Procedure Library Empty"),
         empty + QStringLiteral("Unable to save any procedure(s).")},
        {none, Mode::GenWeb, QStringLiteral("Procedure Library Empty"),
         empty + QStringLiteral("Unable to save any procedure(s).")},
        {none, Mode::Delete, QStringLiteral("Procedure Library Empty"),
         empty + QStringLiteral("Unable to delete any procedure(s).")},
        {none, Mode::Copy, QStringLiteral("Procedure Library Empty"),
         empty + QStringLiteral("Unable to copy any procedure(s).")},
        {none, Mode::Print, QStringLiteral("Procedure Library Empty"),
         empty + QStringLiteral("Unable to print any procedure(s).")},
        {none, Mode::UConv, QStringLiteral("Procedure Library Empty"), QString()},
    };
    for (const auto& c : cases) {
        const SearchMessage box = noMatchMessage(c.entries, c.mode);
        EXPECT_EQ(box.title, c.title) << modeWord(c.mode).toStdString();
        EXPECT_EQ(box.text, c.text) << modeWord(c.mode).toStdString();
    }
}

// A registry with rows that tell the criteria apart.
class RegistrySearchTest : public stenrowtest::StenrowFixture {
public:
    // The seven rows go in after the base fixture and the lab, whose procedures folder they need.
    // The tests count on them: a new row here changes expected lists, the 7 in the pattern test
    // and the 12 in the listing test.
    void SetUp() override {
        StenrowFixture::SetUp();
        makeLabWithRegistry();
        const QString p = procedures();
        addRegistryRow(p, "1", "Digital Multimeter", "FLUKE", "8846A", "9.0", "01/02/2024");
        addRegistryRow(p, "2", "Oscilloscope", "Tektronix", "TDS 210", "10.1/N", "15/03/2024");
        addRegistryRow(p, "10", "Power Supply", "Fluke Calibration", "5522A", "1.0/N  ", "01/02/2025");
        // The empty version here and the Null one of procedure 100 look alike in a list line but
        // part ways under the ticks and in the order by version.
        addRegistryRow(p, "15", "Insulation Tester", "Megger", "MIT420", QStringLiteral(""), "02/02/2025");
        addRegistryRow(p, "100", "Clamp Meter", "FLUKE", "376", QVariant(), "03/02/2025");
        // The number is stored with a blank at its end, and the description holds characters that
        // have a meaning in patterns: brackets for a set, "%" and "_" in SQL.
        addRegistryRow(p, "19 ", "100% [special]_unit", "Hameg", "HM 8012", "2.0", "04/02/2025");
        addRegistryRow(p, "3", QStringLiteral("Kalibrator f\u00FCr Druck"), QStringLiteral("G\u00D6TTINGEN"),
                       "K-1", "1.0/n", "05/02/2025");
    }

    // Runs a search as the entries describe it: registryCriteria makes the conditions,
    // registryOrder the order, and find returns the records. The numbers are trimmed on the way
    // out, so the stored "19 " shows as "19" in the expected lists.
    QStringList numbers(const SearchEntries& e) {
        common::repositories::RegistryRepository registry(*ctx.Databases, procedures());
        auto rows = registry.find(registryCriteria(e), registryOrder(e.order));
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value. A failed
        // read is marked here, as the empty list it gives would otherwise pass for a search
        // without a match.
        EXPECT_TRUE(rows.ok());
        QStringList out;
        if (rows.ok())
            for (const auto& r : *rows)
                out << r.PROCEDURE.value_or(QString()).trimmed();
        return out;
    }

    // The value of a Criterion is the index of its entry in both arrays. The ticks and the order
    // stay at their defaults.
    static SearchEntries with(Criterion c, const QString& text) {
        SearchEntries e;
        e.selected[static_cast<size_t>(c)] = true;
        e.texts[static_cast<size_t>(c)] = text;
        return e;
    }
};

TEST_F(RegistrySearchTest, EachCriterionWithItsPatternAndTrimRule) {
    // In the patterns "*" stands for any run of characters, "?" for one, "#" for one digit and
    // "[...]" for one character of a set; a text without them must equal the field. So "1?" takes
    // the two-character 10 and 15, and "[%]" is a way to write a plain percent sign.
    const struct {
        Criterion criterion;
        const char* typed;
        QStringList expected;
    } cases[] = {
        {Criterion::Number, "1", {"1"}},
        {Criterion::Number, "1?", {"10", "15"}}, // not 1, not 100, not "19 " (a trailing blank)
        {Criterion::Number, "19", {}},           // stored "19 ": the number is compared as stored
        {Criterion::Number, "19 ", {"19"}},      // and typed as typed
        {Criterion::Number, "1#", {"10", "15"}},
        {Criterion::Number, "[12]", {"1", "2"}},
        {Criterion::Manufacturer, "fluke", {"1", "100"}}, // without regard to case
        {Criterion::Manufacturer, "fl*", {"1", "10", "100"}},
        {Criterion::Manufacturer, "fluke ", {}},            // typed with a blank: as typed
        {Criterion::Manufacturer, "g\u00F6ttingen", {"3"}}, // non-ASCII letters in either case
        {Criterion::Model, "  TDS 210  ", {"2"}},           // model, description and date trimmed
        {Criterion::Description, "100[%] *", {"19"}},
        {Criterion::Description, "100% [special]_unit", {}}, // "[special]" is one of its letters
        {Criterion::Description, "100% [[]special]_unit", {"19"}},
        {Criterion::Description, "100_*", {}}, // "_" and "%" are plain characters
        {Criterion::Description, "*'; DROP TABLE INSTINFO; --", {}},
        {Criterion::Date, " 01/02/* ", {"1", "10"}},
        {Criterion::Version, "1*", {"2", "3", "10"}},
        {Criterion::Version, "1.0/N", {"3"}}, // not "1.0/N  ", stored with trailing blanks
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(numbers(with(c.criterion, typed)), c.expected)
            << criterionName(c.criterion).toStdString() << " " << typed.toStdString();
    }
    // The registry is whole after the texts above.
    EXPECT_EQ(numbers({}).size(), 7);
}

// The date created or edited typed in the reader's short form, whole or with a wildcard for a
// field, finds the procedures of that date whichever form their writer's locale stored it in.
TEST_F(RegistrySearchTest, ADateInTheReadersFormFindsEveryWritersRows) {
    // The 18 cannot be a month, so the four spellings of 18 December have one reading each and can
    // be matched as the same date.
    const QString p = procedures();
    addRegistryRow(p, "40", "Stored", "A", "M1", "1.0", "18/12/2026");
    addRegistryRow(p, "41", "Month first", "A", "M2", "1.0", "12/18/2026");
    addRegistryRow(p, "42", "Dotted", "A", "M3", "1.0", "18.12.2026");
    addRegistryRow(p, "43", "Year first", "A", "M4", "1.0", "2026/12/18");
    addRegistryRow(p, "44", "November", "A", "M5", "1.0", "18/11/2026");
    const QStringList december{"40", "41", "42", "43"};
    const struct {
        const char* locale;
        const char* typed;
        QStringList found;
    } cases[] = {
        {"de_DE", "*.12.2026", december}, {"de_DE", "18.12.2026", december},
        {"en_US", "12/*/2026", december}, {"en_US", "12/18/2026", december},
        {"ja_JP", "2026/12/*", december}, {"fr_FR", "18/*/2026", {"40", "41", "42", "43", "44"}},
        {"C", "18/12/26", december},
    };
    // A default-constructed QLocale takes the current default. It is kept because setDefault acts
    // on the whole process, and later tests would otherwise run in the last locale of the loop.
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        // Must come before the search: the typed date is read by the default locale, so "18/12/26"
        // under "C" and "12/18/2026" under en_US name one day.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        QStringList found = numbers(with(Criterion::Date, QString::fromLatin1(c.typed)));
        // The order is not part of this test. Sorting as text is enough, as the numbers found here
        // have two digits each.
        found.sort();
        EXPECT_EQ(found, c.found);
    }
    QLocale::setDefault(before);
}

// An older date whose day and month order cannot be known ("12/5/2026", written on a US desk,
// and "5/12/2026") is kept as written, and found by its written form in every locale.
TEST_F(RegistrySearchTest, AnOlderDateOfEitherOrderIsFoundAsWritten) {
    const QString p = procedures();
    addRegistryRow(p, "50", "US desk", "A", "M1", "1.0", "12/5/2026");
    addRegistryRow(p, "51", "UK desk", "A", "M2", "1.0", "5/12/2026");
    const QLocale before;
    // The typed text has to find its own row under month-first and day-first locales alike. The
    // checks use contains rather than a whole list, so they leave open whether the other row is
    // found as well.
    for (const char* locale : {"en_US", "de_DE", "C"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        EXPECT_TRUE(
            numbers(with(Criterion::Date, QStringLiteral("12/5/2026"))).contains(QStringLiteral("50")));
        EXPECT_TRUE(
            numbers(with(Criterion::Date, QStringLiteral("5/12/2026"))).contains(QStringLiteral("51")));
    }
    QLocale::setDefault(before);
}

TEST_F(RegistrySearchTest, SeveralCriteriaJoinedWithAnd) {
    SearchEntries e = with(Criterion::Manufacturer, QStringLiteral("fluke*"));
    e.selected[static_cast<size_t>(Criterion::Date)] = true;
    e.texts[static_cast<size_t>(Criterion::Date)] = QStringLiteral("*2025");
    // The manufacturer alone would give 1, 10 and 100; the date drops 1, which is from 2024.
    EXPECT_EQ(numbers(e), (QStringList{"10", "100"}));
}

TEST_F(RegistrySearchTest, AccreditedAndStandardTicksOnTheTrimmedVersion) {
    SearchEntries standard;
    standard.accredited = false;
    SearchEntries accredited;
    accredited.standard = false;
    // "1.0/N  " and "1.0/n" count as accredited; the empty version is standard; the Null
    // version (procedure 100) is neither, and is listed only with both ticks.
    EXPECT_EQ(numbers(standard), (QStringList{"1", "15", "19"}));
    EXPECT_EQ(numbers(accredited), (QStringList{"2", "3", "10"}));
    // Number order, not text order, in which 10 and 100 would stand before 2.
    EXPECT_EQ(numbers({}), (QStringList{"1", "2", "3", "10", "15", "19", "100"}));
}

TEST_F(RegistrySearchTest, NumbersInNumericOrderOtherFieldsAsText) {
    SearchEntries byVersion;
    byVersion.order = Criterion::Version;
    // Null first, then as texts without regard to case: "10.1/N" before "9.0".
    EXPECT_EQ(numbers(byVersion), (QStringList{"100", "15", "3", "10", "2", "19", "1"}));
    SearchEntries byMaker;
    byMaker.order = Criterion::Manufacturer;
    EXPECT_EQ(numbers(byMaker), (QStringList{"1", "100", "10", "3", "19", "15", "2"}));
}

// The list makes each line from the stored row's bytes: the same line as from the whole record,
// for plain texts and for texts whose characters are not one byte each.
TEST_F(RegistrySearchTest, ListLinesFromStoredRowsMatchTheRecordsLines) {
    const QString p = procedures();
    // These texts sit on the limits: 30 characters of description, one more than the column, and a
    // maker, model and version that fill 20, 10 and 10 exactly.
    addRegistryRow(p, "20", QString(30, QLatin1Char('D')), "A Manufacturer Of Tw", "MODEL-1234",
                   "VERSION-12");
    addRegistryRow(p, "21", QString(31, QLatin1Char('E')), QVariant(), QVariant(), QVariant());
    addRegistryRow(p, QVariant(), QVariant(), QStringLiteral(""), "M", "1");
    // Widths count characters, not bytes. The maker has 20 characters and the model 10, so both
    // must stay whole although their first letters take more than one byte in UTF-8. The
    // description is cut after its 26th character, a blank, hence the two blanks before ">".
    addRegistryRow(p, "22",
                   QStringLiteral("Pr\u00FCfger\u00E4t f\u00FCr Widerst\u00E4nde und Kapazit\u00E4t"),
                   QStringLiteral("\u00C5ngstr\u00F6m Messtechnik"), QStringLiteral("\u00B5A-1234567"),
                   QStringLiteral("1.0/\u00D1"));
    addRegistryRow(p, "23", QStringLiteral("\u03A9-Meter"), "Maker", QStringLiteral("\u00B5A"), "2.0");
    common::repositories::RegistryRepository registry(*ctx.Databases, p);
    const auto rows = registry.findListings({}, common::repositories::RegistryOrder::Procedure);
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 12u);
    QStringList lines;
    for (size_t i = 0; i < rows->size(); ++i) {
        const QString line = resultLine(*rows, i);
        // The left side works on the listing and an index, the right on the record taken from it.
        // A change to the layout in one overload of resultLine has to be made in the other too.
        EXPECT_EQ(line, resultLine((*rows)[i])) << i;
        EXPECT_EQ(line.size(), kResultLineLength) << i;
        lines << line;
    }
    const QString bar = QStringLiteral("\u00A6 ");
    // Comparing the two overloads would not show an error they share, so two of the lines are also
    // checked against written-out text.
    EXPECT_TRUE(lines.contains(QStringLiteral("21   ") + bar + QString(26, QLatin1Char('E')) +
                               QStringLiteral(" > ") + bar + QString(20, QLatin1Char(' ')) + bar +
                               QString(10, QLatin1Char(' ')) + bar + QString(10, QLatin1Char(' '))));
    EXPECT_TRUE(lines.contains(QStringLiteral("22   ") + bar +
                               QStringLiteral("Pr\u00FCfger\u00E4t f\u00FCr Widerst\u00E4nde  > ") + bar +
                               QStringLiteral("\u00C5ngstr\u00F6m Messtechnik") + bar +
                               QStringLiteral("\u00B5A-1234567") + bar + QStringLiteral("1.0/\u00D1     ")));
}

TEST_F(RegistrySearchTest, AnUnreadableRegistryIsAnErrorNotAnEmptyList) {
    ASSERT_TRUE(QFile::remove(procedures() + QStringLiteral("/Qref.MDB")));
    stenrowtest::StenrowFixture::writeFile(procedures() + QStringLiteral("/Qref.MDB"), "not a database");
    // These connections are separate from ctx.Databases, so the read does not depend on anything
    // the fixture opened before the file was replaced.
    common::repositories::Connections connections;
    common::repositories::RegistryRepository registry(connections, procedures());
    EXPECT_FALSE(registry.find({}, common::repositories::RegistryOrder::Procedure).ok());
}

} // namespace procedure_search_test
