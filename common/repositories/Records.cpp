/*
 * Generates the code that turns a database row into a record struct, once per record type, from
 * the field lists of Fields.h. Each expansion yields a list of stored names and a list of member
 * pointers; both come from the same field list, so index i means the same field in both. The row
 * reader and the lookup by name depend on that pairing. A new record type needs its pointer macro,
 * its layout expansion here and its count() in the header.
 */
#include "common/repositories/Records.h"

#include "common/db/Statement.h"

namespace common::repositories {

// A Null signature becomes "" and keeps its place, so index 0 is SIG1 whatever the others hold.
std::array<QString, 5> InitializeRecord::signatories() const {
    return {text(SIG1), text(SIG2), text(SIG3), text(SIG4), text(SIG5)};
}

// Ends in a comma so that the list entries can follow one another; a braced initializer allows the
// last one.
#define SUITE_RECORD_NAME(member, name) QLatin1String(name),

// The layout of one record type: its names, its members and the generic routines over them.
#define SUITE_RECORD_LAYOUT(Type, FIELDS)                                                                    \
    namespace {                                                                                              \
    const QLatin1String Type##Names[] = {FIELDS(SUITE_RECORD_NAME)};                                         \
    }                                                                                                        \
    template <> std::span<const QLatin1String> RecordLayout<Type>::names() {                                 \
        return Type##Names;                                                                                  \
    }                                                                                                        \
    template <> std::span<Text Type::*const> RecordLayout<Type>::members() {                                 \
        static Text Type::*const list[] = {FIELDS(SUITE_RECORD_POINTER_OF_##Type)};                          \
        return list;                                                                                         \
    }                                                                                                        \
    template <> void RecordLayout<Type>::read(const db::Statement& statement, Type& record) {                \
        const auto list = members();                                                                         \
        std::array<Text*, RecordLayout<Type>::count()> fields;                                               \
        for (size_t i = 0; i < list.size(); ++i)                                                             \
            fields[i] = &(record.*list[i]);                                                                  \
        statement.optionalTexts(statement.columns(names()), fields);                                         \
    }                                                                                                        \
    template <> Text Type::*RecordLayout<Type>::member(QStringView storedName) {                             \
        const auto all = names();                                                                            \
        for (size_t i = 0; i < all.size(); ++i)                                                              \
            if (storedName.compare(all[i], Qt::CaseInsensitive) == 0)                                        \
                return members()[i];                                                                         \
        return nullptr;                                                                                      \
    }

// A field list hands its macro just the member and the name, so the record type has to be part of
// the macro's own name. SUITE_RECORD_LAYOUT picks the right one by pasting Type onto the prefix; a
// list entry SIG1 becomes &InitializeRecord::SIG1.
#define SUITE_RECORD_POINTER_OF_InitializeRecord(member, name) &InitializeRecord::member,
#define SUITE_RECORD_POINTER_OF_TraceabilityRecord(member, name) &TraceabilityRecord::member,
#define SUITE_RECORD_POINTER_OF_InstrumentRecord(member, name) &InstrumentRecord::member,
#define SUITE_RECORD_POINTER_OF_CalibrationRecord(member, name) &CalibrationRecord::member,
#define SUITE_RECORD_POINTER_OF_ResultRecord(member, name) &ResultRecord::member,
#define SUITE_RECORD_POINTER_OF_RegistryRecord(member, name) &RegistryRecord::member,
#define SUITE_RECORD_POINTER_OF_InstrumentInformation(member, name) &InstrumentInformation::member,
#define SUITE_RECORD_POINTER_OF_TestInformation(member, name) &TestInformation::member,

#define SUITE_RECORD_POINTER_OF_UncertaintyLine(member, name) &UncertaintyLine::member,
#define SUITE_RECORD_POINTER_OF_UncertaintySource(member, name) &UncertaintySource::member,

// In each expansion names() and members() stand before read() and member(), because a
// specialization must be declared before its first use. read() collects the addresses of the
// record's members, then fills them with one optionalTexts call; its array is sized by count(),
// which comes from the same field list. Expanding a type twice would define its functions twice.
SUITE_RECORD_LAYOUT(UncertaintyLine, SUITE_UNCERTAINTIES_FIELDS)
SUITE_RECORD_LAYOUT(UncertaintySource, SUITE_SOURCE_OF_UNCERTAINTY_FIELDS)
SUITE_RECORD_LAYOUT(InitializeRecord, SUITE_INITIALIZE_FIELDS)
SUITE_RECORD_LAYOUT(TraceabilityRecord, SUITE_TRACEABILITY_FIELDS)
SUITE_RECORD_LAYOUT(InstrumentRecord, SUITE_INSTRUMENTS_FIELDS)
SUITE_RECORD_LAYOUT(CalibrationRecord, SUITE_CALIBRATIONS_FIELDS)
SUITE_RECORD_LAYOUT(ResultRecord, SUITE_RESULTS_FIELDS)
SUITE_RECORD_LAYOUT(RegistryRecord, SUITE_INSTINFO_FIELDS)
SUITE_RECORD_LAYOUT(InstrumentInformation, SUITE_INSTRUMENT_INFORMATION_FIELDS)
SUITE_RECORD_LAYOUT(TestInformation, SUITE_TEST_INFORMATION_FIELDS)

} // namespace common::repositories
