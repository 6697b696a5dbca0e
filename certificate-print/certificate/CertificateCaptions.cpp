#include "certificate-print/certificate/CertificateCaptions.h"

namespace tolmere {

namespace captions {
const CertCaption CertificateOfCalibration{
    "Certificate of Calibration", QStringLiteral("CERTIFICATE OF CALIBRATION"), {}, {}};
const CertCaption ElectricalTestCertificate{
    "Electrical Test Certificate", QStringLiteral("ELECTRICAL TEST CERTIFICATE"), {}, {}};
const CertCaption IssuedBy{"Issued By", QStringLiteral("Issued By  "), {}, QStringLiteral("  ")};
const CertCaption DateOfIssue{"Date of Issue", QStringLiteral("Date of Issue  "), {}, QStringLiteral("  ")};
const CertCaption CertificateNumber{
    "Certificate Number", QStringLiteral("Certificate Number  "), {}, QStringLiteral("  ")};
const CertCaption Page{"PAGE", QStringLiteral("Page "), {}, QStringLiteral(" ")};
const CertCaption Of{"of", QStringLiteral(" of "), QStringLiteral(" "), QStringLiteral(" ")};
const CertCaption Pages{"Pages", QStringLiteral(" Pages"), QStringLiteral(" "), {}};
const CertCaption AccreditedLabNo{"Accredited Lab No",
                                  QStringLiteral("UKAS Accredited Calibration Laboratory No. "),
                                  {},
                                  QStringLiteral(" ")};
const CertCaption AsFoundResults{"As Found Results", QStringLiteral("AS FOUND RESULTS"), {}, {}};
const CertCaption AfterAdjustmentResults{
    "After Adjustment Results", QStringLiteral("AFTER ADJUSTMENT RESULTS"), {}, {}};
const CertCaption TestTitle{"Test Title", QStringLiteral("Test Title"), {}, {}};
const CertCaption Tolerance{"Tolerance", QStringLiteral("Tolerance"), {}, {}};
const CertCaption AppliedValue{"Applied Value", QStringLiteral("Applied Value"), {}, {}};
const CertCaption Reading{"Reading", QStringLiteral("Reading"), {}, {}};
const CertCaption PercentOfSpec{"% of Spec", QStringLiteral("% Of Spec."), {}, {}};
const CertCaption Error{"Error", QStringLiteral("Error"), {}, {}};
const CertCaption PassFail{"Pass / Fail", QStringLiteral("Pass/Fail"), {}, {}};
const CertCaption Uncertainties{"Uncertainties", QStringLiteral("Uncertainties"), {}, {}};
const CertCaption NotTested{"Not Tested", QStringLiteral("***** NOT TESTED *****"), QStringLiteral("***** "),
                            QStringLiteral(" *****")};
const CertCaption TestError{"Test Error", QStringLiteral("***** TEST ERROR *****"), QStringLiteral("***** "),
                            QStringLiteral(" *****")};
const CertCaption Pass{"Pass", QStringLiteral("Pass"), {}, {}};
const CertCaption Fail{"Fail", QStringLiteral("Fail"), {}, {}};
const CertCaption MarginalPass{"Marginal Pass", QStringLiteral("Marginal Pass"), {}, {}};
} // namespace captions

CaptionRule CaptionRule::load(const QString& languageDatabasePath, const QString& languageName) {
    return CaptionRule(
        common::lang::LanguageTable::load(languageDatabasePath, languageName, QStringLiteral("Certificate")));
}

QString CaptionRule::operator()(const CertCaption& caption) const {
    const auto translated = table_.value(QString::fromLatin1(caption.key));
    if (!translated || translated->isEmpty())
        return caption.english;
    return caption.before + *translated + caption.after;
}

} // namespace tolmere
