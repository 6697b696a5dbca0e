/*
 * Holds the certificate's fixed wording and picks the text to print for each caption. A constant
 * pairs the key looked up in the language table with the complete English text and with the
 * `before` and `after` strings that dress a translation. CaptionRule keeps a loaded table, and its
 * call operator returns either the English as it stands or before + translation + after. Blanks
 * and punctuation of the English therefore reach other languages only if they are repeated in
 * `before` or `after`.
 */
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
// Blanks on both sides: the translation "von" becomes " von ", spaced like the English " of ".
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
// Key and English differ in case and full stop. Editing the English changes only the printed text;
// editing the key would lose the translation stored under the old one.
const CertCaption PercentOfSpec{"% of Spec", QStringLiteral("% Of Spec."), {}, {}};
const CertCaption Error{"Error", QStringLiteral("Error"), {}, {}};
const CertCaption PassFail{"Pass / Fail", QStringLiteral("Pass/Fail"), {}, {}};
const CertCaption Uncertainties{"Uncertainties", QStringLiteral("Uncertainties"), {}, {}};
// The asterisks are put around a translation here, so the table needs only the bare words;
// asterisks stored there as well would be doubled.
const CertCaption NotTested{"Not Tested", QStringLiteral("***** NOT TESTED *****"), QStringLiteral("***** "),
                            QStringLiteral(" *****")};
const CertCaption TestError{"Test Error", QStringLiteral("***** TEST ERROR *****"), QStringLiteral("***** "),
                            QStringLiteral(" *****")};
const CertCaption Pass{"Pass", QStringLiteral("Pass"), {}, {}};
const CertCaption Fail{"Fail", QStringLiteral("Fail"), {}, {}};
const CertCaption MarginalPass{"Marginal Pass", QStringLiteral("Marginal Pass"), {}, {}};
const CertCaption Fault{"Fault", QStringLiteral("FAULT"), {}, {}};

namespace {
// A caption of the cover: the translation followed by `after`.
CertCaption cover(const char* key, const char* english, const char* after = "") {
    // `before` stays empty for cover captions. The rule returns `english` unchanged, so an ending
    // wanted in both forms has to be written into it as well as into `after`.
    return CertCaption{key, QString::fromUtf8(english), {}, QString::fromUtf8(after)};
}
} // namespace

const CertCaption CoverPage = cover("PAGE", "Page ", " ");
// Shares the key "of" with Of but has no leading blank: "von" gives "von " here and " von " there.
const CertCaption CoverOf = cover("of", "of ", " ");
const CertCaption ApprovedSignatory = cover("Approved Signatory", "Approved Signatory");
// The ending varies by caption: " :" here, " : " with a closing blank for DateReceived and " - "
// for Instrument. Each repeats the ending of its own English text.
const CertCaption Customer = cover("Customer", "Customer :", " :");
const CertCaption DateReceived = cover("Date Received", "Date Received : ", " : ");
const CertCaption Instrument = cover("Instrument", "Instrument - ", " - ");
const CertCaption SystemId = cover("System ID", "System ID :", " :");
const CertCaption Description = cover("Description", "Description :", " :");
const CertCaption Manufacturer = cover("Manufacturer", "Manufacturer :", " :");
const CertCaption ModelNumber = cover("Model Number", "Model Number :", " :");
const CertCaption SerialNumber = cover("Serial Number", "Serial Number :", " :");
const CertCaption ProcedureVersion = cover("Procedure Version", "Procedure Version :", " :");
const CertCaption JobNumber = cover("Job Number", "Job Number : ", " : ");
const CertCaption RefNumber = cover("Ref Number", "Ref. Number : ", " : ");
const CertCaption LastCertificateNumber =
    cover("Last Certificate Number", "Last Certificate Number : ", " : ");
const CertCaption LastCalDate = cover("Last Cal Date", "Last Calibration Date : ", " : ");
const CertCaption EnvironmentalConditions = cover("Environmental Conditions", "Environmental Conditions");
const CertCaption Temperature = cover("Temperature", "Temperature : ", " : ");
const CertCaption RelativeHumidity = cover("Relative Humidity", "Relative Humidity : ", " : ");
const CertCaption MainsVoltage = cover("Mains Voltage", "Mains Voltage : ", " : ");
const CertCaption MainsFrequency = cover("Mains Frequency", "Mains Frequency : ", " : ");
// The two forms end differently: the English prints as the bare word, while a translation such as
// "Kommentare" prints as "Kommentare : ".
const CertCaption Comments = cover("Comments", "Comments", " : ");
const CertCaption CalibrationInformation = cover("Calibration Information", "Calibration Information");
// Six lines of one running text, broken in mid-sentence. Each is looked up on its own, so a table
// that translates only some of them gives a paragraph in mixed languages, and a translation has to
// be divided over the same six keys.
const CertCaption CalInfo[6] = {
    cover("CalInfo1", "The instrument was calibrated against laboratory standards whose values are traceable "
                      "to recognised National"),
    cover("CalInfo2", "Standards. The uncertainty limits quoted refer to the measured values only, with no "
                      "account being taken of the"),
    cover("CalInfo3", "instruments ability to maintain its calibration."),
    cover("CalInfo4", "The reported expanded uncertainty is based on a standard uncertainty multiplied by a "
                      "coverage factor k=2, providing"),
    cover("CalInfo5",
          "a level of confidence of approximately 95%. The uncertainty evaluation has been carried "
          "out in accordance with"),
    cover("CalInfo6", "UKAS requirements."),
};
const CertCaption TraceabilityInformation = cover("Traceability Information", "Traceability Information");
const CertCaption InstrumentDescriptionColumn = cover("Instrument description", "Instrument description");
// Shares its table entry with SerialNumber; only the ending differs, so "Seriennummer" prints
// plain here and as "Seriennummer :" there.
const CertCaption SerialNumberColumn = cover("Serial Number", "Serial number");
const CertCaption CertificateNumberColumn = cover("Certificate Number", "Certificate number");
const CertCaption CalDateColumn = cover("Cal Date", "Cal. Date");
const CertCaption CalPeriodColumn = cover("Cal Period", "Cal. Period");
const CertCaption CalibratedBy = cover("Calibrated By", "Calibrated By : ", " : ");
const CertCaption DateOfCalibration = cover("Date of Calibration", "Date of Calibration : ", " : ");
// Continuous text under separate keys, as with CalInfo. The line breaks sit where the literals
// end, and nothing here rewraps them, so rewording one line changes its printed width.
const CertCaption UkasFooter[4] = {
    cover("UKASFooter1", "This certificate is issued in accordance with the laboratory accreditation "
                         "requirements of the United Kingdom Accreditation Service. It provides"),
    cover("UKASFooter2", "traceability of measurement to recognised national standards, and to the units of "
                         "measurement realised at the National Physical Laboratory or other"),
    cover("UKASFooter3", "recognised national standards laboratories. This certificate may not be reproduced "
                         "other than in full, except with the prior written approval of the"),
    cover("UKASFooter4", "issuing laboratory."),
};
const CertCaption StdFooter[4] = {
    cover("StdFooter1",
          "This certificate provides traceability of measurement to recognised National Standards, "
          "and to the units of measurement realised at the National Physical"),
    cover("StdFooter2", "Laboratory or other recognised National Standards laboratories."),
    cover("StdFooter3", "Copyright of this certificate is owned by the issuing laboratory and may not be "
                        "reproduced except with the prior written approval of the issuing laboratory."),
    cover("StdFooter4", "This certificate complies with the requirements of BS EN ISO 10012:2003."),
};
} // namespace captions

// The returned rule keeps the loaded table, so later lookups need neither the path nor the
// language name; another language takes a new rule.
CaptionRule CaptionRule::load(const QString& languageDatabasePath, const QString& languageName) {
    return CaptionRule(
        common::lang::LanguageTable::load(languageDatabasePath, languageName, QStringLiteral("Certificate")));
}

// Gives the table's value without `before` or `after`. No fallback to English happens here, and
// the value is not tested for being empty as it is in operator(), so a caller has to handle both
// cases.
std::optional<QString> CaptionRule::translation(const CertCaption& caption) const {
    return table_.value(QString::fromLatin1(caption.key));
}

QString CaptionRule::operator()(const CertCaption& caption) const {
    const auto translated = table_.value(QString::fromLatin1(caption.key));
    // A missing key and an empty entry both fall back to the English, returned whole. For Pages,
    // "Seiten" gives " Seiten", and no entry gives " Pages".
    if (!translated || translated->isEmpty())
        return caption.english;
    return caption.before + *translated + caption.after;
}

} // namespace tolmere
