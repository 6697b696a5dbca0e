#pragma once
// The five kinds of certificate, their list names and the suffixes of procedure versions.

#include <QString>
#include <QStringList>

namespace runval {

struct CertificateKind {
    QString letter;   // "A".."E"
    QString name;     // as every list shows it
    QString suffix;   // of the procedure's version text; empty for "A"
    QString typeWord; // of the entry screen's "procedure was not found" question
    QString noneWord; // of the main window's "procedure(s) found" question
    QString noneKey;  // the language field of noneWord
};

// The kind of a certificate-type letter; null for any other text.
const CertificateKind* certificateKind(const QString& letter);

// In list order: index 0 "A" .. 4 "E".
const std::vector<CertificateKind>& certificateKinds();
QStringList certificateTypeNames();
// The list index of a letter; any other value gives 0 (the first entry).
int certificateTypeIndex(const QString& letter);
// The letter of a list index; "" outside 0..4.
QString certificateTypeLetter(int index);
// The kind a procedure's version text names by its suffix ("/N", "/C", "/E", "/T", any
// letter case, the version trimmed); "A" for any other version.
QString certificateTypeOfVersion(const QString& version);
// The warning sentence when the chosen procedure's version does not fit the run's kind
// ("A" with "/N", "B" without); empty when no warning is due or the kind is empty.
QString procedureKindWarning(const QString& certificateType, const QString& version);
// The entry screen's caption with the kind's name: the text from " -" on is cut, then
// " - " + name is appended unless the caption already holds it.
QString captionWithCalType(const QString& caption, const QString& typeName);

} // namespace runval
