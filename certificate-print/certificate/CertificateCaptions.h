#pragma once
// The captions of the certificate's pages: table `Certificate` of the language database,
// one row per language. A caption is the row's text of its key with the caption's fixed
// texts around it, or its English text when the language is English, the database, row or
// field is missing, or the field is Null or empty.

#include "common/lang/LanguageTable.h"

#include <QString>

namespace tolmere {

struct CertCaption {
    const char* key;
    QString english;
    QString before; // printed before a translation
    QString after;  // printed after a translation
};

namespace captions {
// The page header.
extern const CertCaption CertificateOfCalibration;
extern const CertCaption ElectricalTestCertificate;
extern const CertCaption IssuedBy;
extern const CertCaption DateOfIssue;
extern const CertCaption CertificateNumber; // in the page box
extern const CertCaption Page;
extern const CertCaption Of;
extern const CertCaption Pages;
extern const CertCaption AccreditedLabNo;
extern const CertCaption AsFoundResults;
extern const CertCaption AfterAdjustmentResults;
extern const CertCaption TestTitle;
extern const CertCaption Tolerance;
extern const CertCaption AppliedValue;
extern const CertCaption Reading;
extern const CertCaption PercentOfSpec;
extern const CertCaption Error;
extern const CertCaption PassFail;
extern const CertCaption Uncertainties;
// The result lines.
extern const CertCaption NotTested;
extern const CertCaption TestError;
extern const CertCaption Pass;
extern const CertCaption Fail;
extern const CertCaption MarginalPass;
extern const CertCaption Fault;
// The cover.
extern const CertCaption CoverPage;
extern const CertCaption CoverOf;
extern const CertCaption ApprovedSignatory;
extern const CertCaption Customer;
extern const CertCaption DateReceived;
extern const CertCaption Instrument;
extern const CertCaption SystemId;
extern const CertCaption Description;
extern const CertCaption Manufacturer;
extern const CertCaption ModelNumber;
extern const CertCaption SerialNumber;
extern const CertCaption ProcedureVersion;
extern const CertCaption JobNumber;
extern const CertCaption RefNumber;
extern const CertCaption LastCertificateNumber;
extern const CertCaption LastCalDate;
extern const CertCaption EnvironmentalConditions;
extern const CertCaption Temperature;
extern const CertCaption RelativeHumidity;
extern const CertCaption MainsVoltage;
extern const CertCaption MainsFrequency;
extern const CertCaption Comments;
extern const CertCaption CalibrationInformation;
extern const CertCaption CalInfo[6];
extern const CertCaption TraceabilityInformation;
extern const CertCaption InstrumentDescriptionColumn;
extern const CertCaption SerialNumberColumn;
extern const CertCaption CertificateNumberColumn;
extern const CertCaption CalDateColumn;
extern const CertCaption CalPeriodColumn;
extern const CertCaption CalibratedBy;
extern const CertCaption DateOfCalibration;
extern const CertCaption UkasFooter[4];
extern const CertCaption StdFooter[4];
} // namespace captions

class CaptionRule {
public:
    // Every caption in English.
    CaptionRule() = default;
    explicit CaptionRule(common::lang::LanguageTable table) : table_(std::move(table)) {}
    // The `Certificate` row of `languageName` in the language database at `path`.
    static CaptionRule load(const QString& languageDatabasePath, const QString& languageName);

    QString operator()(const CertCaption& caption) const;
    // The row's text of the caption's key, empty included; nullopt when Null or missing.
    std::optional<QString> translation(const CertCaption& caption) const;

private:
    common::lang::LanguageTable table_;
};

} // namespace tolmere
