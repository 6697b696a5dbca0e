/*
 * Keeps the certificate types in one table and answers lookups by letter, list position and
 * version suffix from it. A row's position is also its index in the type box of the procedure
 * list, because the names are added there in table order; moving a row therefore changes what an
 * index means.
 */
#include "calibration-run/run-flow/start/CertificateTypes.h"

#include <vector>

namespace runval {

const std::vector<CertificateKind>& certificateKinds() {
    // Built once, on the first call, and never changed, so the references and pointers handed out
    // stay valid.
    static const std::vector<CertificateKind> kinds = {
        {QStringLiteral("A"), QStringLiteral("Standard Certificate"), QString(),
         QStringLiteral("A Standard "), QStringLiteral("No Standard "), QStringLiteral("NoStandardMsg")},
        {QStringLiteral("B"), QStringLiteral("Accredited Certificate"), QStringLiteral("/N"),
         QStringLiteral("An Accredited "), QStringLiteral("No Accredited "),
         QStringLiteral("NoAccreditedMsg")},
        {QStringLiteral("C"), QStringLiteral("Certificate of Conformance"), QStringLiteral("/C"),
         QStringLiteral("A C of C "), QStringLiteral("No C of C "), QStringLiteral("NoCofCMsg")},
        {QStringLiteral("D"), QStringLiteral("Electrical Safety Test"), QStringLiteral("/E"),
         QStringLiteral("An Electrical Safety "), QStringLiteral("No Electrical Safety "),
         QStringLiteral("NoElectricalSafetyMsg")},
        {QStringLiteral("E"), QStringLiteral("Test Report"), QStringLiteral("/T"),
         QStringLiteral("A Test Report "), QStringLiteral("No Test Report "),
         QStringLiteral("NoTestReportMsg")},
    };
    return kinds;
}

// The letter must match exactly, in upper case; any other gives null, which callers have to check.
const CertificateKind* certificateKind(const QString& letter) {
    for (const auto& k : certificateKinds())
        if (k.letter == letter)
            return &k;
    return nullptr;
}

QStringList certificateTypeNames() {
    QStringList names;
    for (const auto& k : certificateKinds())
        names << k.name;
    return names;
}

int certificateTypeIndex(const QString& letter) {
    const auto& kinds = certificateKinds();
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].letter == letter)
            return static_cast<int>(i);
    // An unknown letter falls back to the first row, type A, so the type box still has a valid
    // entry to show.
    return 0;
}

QString certificateTypeLetter(int index) {
    const auto& kinds = certificateKinds();
    // Covers the -1 that a combo box reports when nothing is selected.
    if (index < 0 || index >= static_cast<int>(kinds.size()))
        return {};
    return kinds[static_cast<size_t>(index)].letter;
}

// " 2.1/n " is trimmed, cut to its last two characters and raised to "/N", which gives "B". Type A
// has no suffix of its own and is the answer when no other matches.
QString certificateTypeOfVersion(const QString& version) {
    const QString tail = version.trimmed().right(2).toUpper();
    for (const auto& k : certificateKinds())
        if (!k.suffix.isEmpty() && tail == k.suffix)
            return k.letter;
    return QStringLiteral("A");
}

// Compares only types A and B with the version; the others give an empty text, meaning no warning.
// For B, any ending other than "/N" counts as not accredited, "/C" included.
QString procedureKindWarning(const QString& certificateType, const QString& version) {
    const bool accredited = version.trimmed().right(2).toUpper() == QLatin1String("/N");
    if (certificateType == QLatin1String("A") && accredited)
        return QStringLiteral("This instrument has been returned for STANDARD calibration, but an ACCREDITED "
                              "procedure has been chosen.");
    if (certificateType == QLatin1String("B") && !accredited)
        return QStringLiteral("This instrument has been returned for ACCREDITED calibration, but a STANDARD "
                              "procedure has been chosen.");
    return {};
}

QString captionWithCalType(const QString& caption, const QString& typeName) {
    QString result = caption;
    const qsizetype dash = result.indexOf(QLatin1Char('-'));
    // Cuts from the blank before the first dash: "Run - Old" becomes "Run". For a dash at position
    // 0 the length would be -1, for which left returns the whole text, hence the lower limit of 0.
    if (dash >= 0)
        result = result.left(qMax<qsizetype>(0, dash - 1));
    // A name already in the remaining caption isn't added twice; an empty name just leaves the
    // caption cut.
    if (!typeName.isEmpty() && !result.contains(typeName))
        result += QStringLiteral(" - ") + typeName;
    return result;
}

} // namespace runval
