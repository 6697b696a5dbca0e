/*
 * Turns stored test type and function codes into the short labels of the printed summary. The type
 * is looked up in one table; for a function, the type first selects the table and the function
 * code then selects the row. Codes are compared as text, so "05" does not match "5".
 */
#include "common/schema/SummaryLabels.h"

#include <array>
#include <span>

namespace common::schema {

namespace {

// The leading spaces in the labels are part of the printed text and must be kept.
struct Label {
    const char* code;
    const char* label;
};

constexpr Label kTypes[] = {{"1", " Scope"},  {"2", " Meter"},    {"3", "Measure"},
                            {"4", " Manual"}, {"5", "Pass/Fail"}, {"7", "  CIT"},
                            {"8", "  PAT"},   {"9", "  RCD"},     {"A", "  LOOP"}};

constexpr Label kScope[] = {
    {"1", "Amp."}, {"2", "T/B"}, {"3", "Fast(ns)"}, {"4", "Band(F/S)"}, {"5", "Band(F/R)"}};
constexpr Label kTester[] = {{"1", "CONT"}, {"2", "INS"}, {"3", "INS V"}, {"4", "VMEAS"}, {"5", "CC"}};
constexpr Label kPat[] = {{"1", " EBR"},  {"2", " EBC"},  {"3", " INS"}, {"4", "LOAD"},
                          {"5", "LEAK"},  {"6", "FC1NL"}, {"7", "FC1L"}, {"8", "FC1C"},
                          {"9", "FC2NL"}, {"10", "FC2L"}, {"11", "FC2C"}};
constexpr Label kRcd[] = {{"1", "TRIPC"}, {"2", "TRIPT"}, {"3", "MVOLT"}};
constexpr Label kMeter[] = {{"1", " DCV"},     {"2", " DCI"},     {"3", " ACV"},     {"4", " ACI"},
                            {"5", " Res."},    {"6", " Cap."},    {"7", " Ind."},    {"8", " M/S"},
                            {"9", "Freq."},    {"10", " Oth."},   {"11", "Pres."},   {"12", "Power"},
                            {"13", "T/C 'K'"}, {"14", "T/C 'J'"}, {"15", "T/C 'B'"}, {"16", "T/C 'E'"},
                            {"17", "T/C 'N'"}, {"18", "T/C 'R'"}, {"19", "T/C 'S'"}, {"20", "T/C 'T'"},
                            {"21", "PT100"},   {"22", "PT500"}};

// The span carries each table's length, so rows can be added without changing a count. A code that
// is not found gives an empty string.
QString find(std::span<const Label> labels, const QString& code) {
    for (const Label& l : labels)
        if (code == QLatin1String(l.code))
            return QString::fromLatin1(l.label);
    return {};
}

} // namespace

QString summaryTypeLabel(const QString& testType) {
    return find(kTypes, testType.trimmed());
}

QString summaryFunctionLabel(const QString& testType, const QString& function, const QString& calInstrument) {
    const QString type = testType.trimmed();
    const QString f = function.trimmed();
    if (type == QLatin1String("1"))
        return find(kScope, f);
    if (type == QLatin1String("7"))
        return find(kTester, f);
    if (type == QLatin1String("8"))
        return find(kPat, f);
    if (type == QLatin1String("9"))
        return find(kRcd, f);
    // Every function but "2", even an empty one, is labelled as resistance.
    if (type == QLatin1String("A"))
        return f == QLatin1String("2") ? QStringLiteral("MAINSV") : QStringLiteral(" RES");
    // This must come before the table lookup, where "5" would give " Res.". Unlike the two codes,
    // calInstrument is not trimmed, so "Y " does not count.
    if (f == QLatin1String("5") && calInstrument == QLatin1String("Y"))
        return QStringLiteral("Res[A]");
    return find(kMeter, f);
}

} // namespace common::schema
