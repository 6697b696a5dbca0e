// The record types name every field of their table, in stored order, as the schema does.
#include "common/repositories/Records.h"
#include "common/schema/Schema.h"

#include <gtest/gtest.h>

using namespace common;
using namespace common::repositories;

namespace {

// Checks that the record types and the schema's tables name the same fields in the same positions.
// RecordLayout gives a record's stored names and its member pointers as lists; expectSameFields
// first requires their sizes to match the table, because its loop uses one index for both sides,
// and then compares name by name. The other tests cover finding a member by its stored name and
// reading Null texts as empty.
template <class R> void expectSameFields(const db::TableDef& table) {
    SCOPED_TRACE(table.name.toStdString());
    const auto names = RecordLayout<R>::names();
    ASSERT_EQ(names.size(), table.fields.size());
    ASSERT_EQ(static_cast<size_t>(RecordLayout<R>::count()), table.fields.size());
    ASSERT_EQ(RecordLayout<R>::members().size(), table.fields.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(QString(names[i]), table.fields[i].name);
}

TEST(Records, FieldListsMatchTheSchema) {
    // Two swapped fields keep the sizes equal and show up only in the name comparison, so a change
    // to a table's fields needs the same change, at the same position, in its record.
    expectSameFields<InitializeRecord>(schema::initializeTable());
    expectSameFields<TraceabilityRecord>(schema::traceabilityTable());
    expectSameFields<InstrumentRecord>(schema::instrumentsTable());
    expectSameFields<CalibrationRecord>(schema::calibrationsTable());
    expectSameFields<ResultRecord>(schema::resultsTable());
    expectSameFields<RegistryRecord>(schema::registryTable());
    expectSameFields<InstrumentInformation>(schema::instrumentInformationTable());
    expectSameFields<TestInformation>(schema::testInformationTable());
    expectSameFields<UncertaintyLine>(schema::uncertaintiesTable());
    expectSameFields<UncertaintySource>(schema::sourceOfUncertaintyTable());
}

TEST(Records, MembersAreFoundByStoredNameInAnyCase) {
    struct Case {
        const char* name;
        // Comparing pointers to members shows which field a name leads to, without needing a
        // record filled with distinct values.
        Text TestInformation::*member;
    };
    const Case cases[] = {
        {"TOLERANCE(-VALUE)", &TestInformation::TOLERANCE_MINUS_VALUE},
        {"tolerance(+value)", &TestInformation::TOLERANCE_PLUS_VALUE},
        {"TOLERANCE(%)", &TestInformation::TOLERANCE_PCT},
        {"%READING", &TestInformation::PCT_READING},
        {"BEFORE_TEST_SCAN/TEXT", &TestInformation::BEFORE_TEST_SCAN_TEXT},
        {"IEEE_TO_INST(10)", &TestInformation::IEEE_TO_INST_10},
        {"Readback Inst", &TestInformation::Readback_Inst},
        {"Pre_Com", &TestInformation::Pre_Com},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecordLayout<TestInformation>::member(QString::fromLatin1(c.name)), c.member);
    }
    // An unknown name gives nullptr, so a caller must check the result before applying it to a
    // record.
    EXPECT_EQ(RecordLayout<TestInformation>::member(u"NO_SUCH_FIELD"), nullptr);
    EXPECT_EQ(RecordLayout<InstrumentInformation>::member(u"5051term"), &InstrumentInformation::_5051TERM);
    EXPECT_EQ(RecordLayout<TraceabilityRecord>::member(u"IEEE\\RS232"), &TraceabilityRecord::IEEE_RS232);
    EXPECT_EQ(RecordLayout<RegistryRecord>::member(u"Stock Code"), &RegistryRecord::Stock_Code);
}

TEST(Records, SignatoriesReadNullAsEmpty) {
    InitializeRecord r;
    r.SIG1 = QStringLiteral("A. Smith");
    r.SIG3 = QStringLiteral("");
    // SIG2 was never set and SIG3 holds an empty text. Both come out as "", so this list cannot
    // tell Null from empty.
    const auto sigs = r.signatories();
    EXPECT_EQ(sigs[0], "A. Smith");
    EXPECT_EQ(sigs[1], "");
    EXPECT_EQ(sigs[2], "");
    EXPECT_EQ(text(r.SIG5), "");
}

} // namespace
