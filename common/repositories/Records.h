#pragma once
// The value types the repositories return: one struct per stored record, one member per
// field, named as the schema spells the field (Fields.h gives the spelling rule for names
// C++ cannot hold). Every value is a Text: nullopt for a Null field, and for a field that
// an older file lacks; the text of the value otherwise (numbers as the database layer
// reads them as text: 12, 1.5). Callers apply their own rule to Null: most read it as ""
// (text()), some keep their previous value (has_value()).

#include "common/repositories/Fields.h"

#include <array>
#include <optional>
#include <QLatin1String>
#include <QString>
#include <span>

namespace common::db {
class Statement;
}

namespace common::repositories {

using Text = std::optional<QString>;

// "" for Null, else the text.
inline QString text(const Text& value) {
    return value.value_or(QString());
}

#define SUITE_RECORD_MEMBER(member, name) Text member;
#define SUITE_RECORD_COUNT(member, name) +1

// ---- setup database (ZynInit.MDB) ----
struct InitializeRecord {
    SUITE_INITIALIZE_FIELDS(SUITE_RECORD_MEMBER)
    // SIG1..SIG5 as "" for Null.
    std::array<QString, 5> signatories() const;
};
struct TraceabilityRecord {
    SUITE_TRACEABILITY_FIELDS(SUITE_RECORD_MEMBER)
};

// ---- results database (ZynResDB.MDB) ----
struct InstrumentRecord {
    SUITE_INSTRUMENTS_FIELDS(SUITE_RECORD_MEMBER)
};
// One certificate (a row of Calibrations).
struct CalibrationRecord {
    SUITE_CALIBRATIONS_FIELDS(SUITE_RECORD_MEMBER)
};
// One result line of a certificate (a row of Results).
struct ResultRecord {
    SUITE_RESULTS_FIELDS(SUITE_RECORD_MEMBER)
};

// ---- procedure registry (Qref.MDB) ----
struct RegistryRecord {
    SUITE_INSTINFO_FIELDS(SUITE_RECORD_MEMBER)
};

// ---- procedure database (procN.MDB) ----
struct InstrumentInformation {
    SUITE_INSTRUMENT_INFORMATION_FIELDS(SUITE_RECORD_MEMBER)
};
struct TestInformation {
    SUITE_TEST_INFORMATION_FIELDS(SUITE_RECORD_MEMBER)
};

// ---- a standard's uncertainty file and an uncertainty template ----
struct UncertaintyLine {
    SUITE_UNCERTAINTIES_FIELDS(SUITE_RECORD_MEMBER)
};
struct UncertaintySource {
    SUITE_SOURCE_OF_UNCERTAINTY_FIELDS(SUITE_RECORD_MEMBER)
};

// The stored names and members of a record type, in stored order; reading a statement's row
// into a record finds its columns once per prepared statement (Statement::columns).
template <class R> struct RecordLayout {
    static std::span<const QLatin1String> names();
    static std::span<Text R::*const> members();
    // Fills `record` from the current row (its texts sharing one block, Statement::optionalTexts);
    // a field absent from the statement is nullopt.
    static void read(const db::Statement& statement, R& record);
    // The member of a stored name (any case); nullptr when the record has none.
    static Text R::*member(QStringView storedName);
    static constexpr int count();
};

template <> constexpr int RecordLayout<InitializeRecord>::count() {
    return 0 SUITE_INITIALIZE_FIELDS(SUITE_RECORD_COUNT);
}
template <> constexpr int RecordLayout<TraceabilityRecord>::count() {
    return 0 SUITE_TRACEABILITY_FIELDS(SUITE_RECORD_COUNT);
}
template <> constexpr int RecordLayout<InstrumentRecord>::count() {
    return 0 SUITE_INSTRUMENTS_FIELDS(SUITE_RECORD_COUNT);
}
template <> constexpr int RecordLayout<CalibrationRecord>::count() {
    return 0 SUITE_CALIBRATIONS_FIELDS(SUITE_RECORD_COUNT);
}
template <> constexpr int RecordLayout<ResultRecord>::count() {
    return 0 SUITE_RESULTS_FIELDS(SUITE_RECORD_COUNT);
}
template <> constexpr int RecordLayout<RegistryRecord>::count() {
    return 0 SUITE_INSTINFO_FIELDS(SUITE_RECORD_COUNT);
}
template <> constexpr int RecordLayout<InstrumentInformation>::count() {
    return 0 SUITE_INSTRUMENT_INFORMATION_FIELDS(SUITE_RECORD_COUNT);
}
template <> constexpr int RecordLayout<UncertaintyLine>::count() {
    return 0 SUITE_UNCERTAINTIES_FIELDS(SUITE_RECORD_COUNT);
}
template <> constexpr int RecordLayout<UncertaintySource>::count() {
    return 0 SUITE_SOURCE_OF_UNCERTAINTY_FIELDS(SUITE_RECORD_COUNT);
}
template <> constexpr int RecordLayout<TestInformation>::count() {
    return 0 SUITE_TEST_INFORMATION_FIELDS(SUITE_RECORD_COUNT);
}

#undef SUITE_RECORD_MEMBER
#undef SUITE_RECORD_COUNT

} // namespace common::repositories
