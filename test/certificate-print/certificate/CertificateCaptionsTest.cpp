// The captions of the certificate's pages in the laboratory's language.
#include "certificate-print/certificate/CertificateCaptions.h"
#include "common/db/Database.h"

#include "TempDir.h"

#include <gtest/gtest.h>

using namespace tolmere;

namespace {

// Checks which text a CaptionRule gives for a certificate caption when its translation is present,
// blank or absent. SetUp writes a database with a single French row into a temporary folder, and
// the test loads rules from it by path and language. The same captions are then asked of rules
// that have no French row to use, which must answer in English.
class CertificateCaptionsDb : public ::testing::Test {
protected:
    void SetUp() override {
        common::db::Database db = common::db::Database::create(path());
        common::db::TableDef t;
        t.name = QStringLiteral("Certificate");
        for (const char* f : {"Language Type", "Issued By", "of", "Not Tested", "Pass", "Fail"})
            t.fields.push_back(common::db::FieldDef{QString::fromUtf8(f), common::db::FieldType::Text, 100});
        db.createTable(t);
        auto q =
            db.query(QStringLiteral("INSERT INTO Certificate (\"Language Type\", \"Issued By\", of, "
                                    "\"Not Tested\", Pass, Fail) VALUES ('French', :i, 'de', :n, '', NULL)"));
        q.bind(QStringLiteral("i"), QString::fromUtf8("Délivré par"))
            .bind(QStringLiteral("n"), "NON TESTÉ")
            .exec();
    }
    QString path() const { return temp.file(QStringLiteral("French.mdb")); }
    testsupport::TempDir temp;
};

TEST_F(CertificateCaptionsDb, TranslationWithItsFixedTextsOrEnglish) {
    const CaptionRule french = CaptionRule::load(path(), QStringLiteral("French"));
    struct Case {
        const CertCaption* caption;
        QString expected;
    };
    // The stored words hold no decoration. The rule puts it round the translation: "de" becomes "
    // de " and "NON TESTÉ" gains its asterisks.
    const Case cases[] = {
        {&captions::IssuedBy, QString::fromUtf8("Délivré par  ")},
        {&captions::Of, QStringLiteral(" de ")},
        {&captions::NotTested, QString::fromUtf8("***** NON TESTÉ *****")},
        {&captions::Pass, QStringLiteral("Pass")},    // empty field
        {&captions::Fail, QStringLiteral("Fail")},    // Null field
        {&captions::Pages, QStringLiteral(" Pages")}, // no field
        {&captions::PercentOfSpec, QStringLiteral("% Of Spec.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption->key);
        EXPECT_EQ(french(*c.caption), c.expected);
        // Four ways back to English: a rule never loaded, the English language itself, a language
        // without a row, and a database file that does not exist. The last must not fail, only
        // fall back.
        EXPECT_EQ(CaptionRule()(*c.caption), c.caption->english);
        EXPECT_EQ(CaptionRule::load(path(), QStringLiteral("English"))(*c.caption), c.caption->english);
        EXPECT_EQ(CaptionRule::load(path(), QStringLiteral("German"))(*c.caption), c.caption->english);
        EXPECT_EQ(CaptionRule::load(temp.file("none.mdb"), QStringLiteral("French"))(*c.caption),
                  c.caption->english);
    }
}

} // namespace
