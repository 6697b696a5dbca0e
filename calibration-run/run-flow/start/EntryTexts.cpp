/*
 * Supplies the entry screen's wording, in English or from a language table, and builds the longer
 * messages from it. Construction sets the English texts, and InitLang then puts the table's texts
 * over them. The three builders at the end work on what those two steps left: where an optional
 * field holds no text, they use an English sentence written here. They only read the object, so
 * their result follows the latest InitLang.
 */
#include "calibration-run/run-flow/start/EntryTexts.h"

#include "calibration-run/run-flow/start/CertificateTypes.h"
#include "common/lang/LanguageTable.h"
#include "common/text/ControlChars.h"

namespace runval {

using common::CR;

// The order must match the enum Label, because labels are filled and read by position. A key
// missing at the end would still compile and leave a null pointer there.
const std::array<const char*, EntryTexts::LabelCount>& EntryTexts::labelKeys() {
    static const std::array<const char*, LabelCount> keys = {
        "System ID",           "Customer Reference", "Manufacturer",    "Serial Number",
        "Model Number",        "Cal Interval",       "Weeks",           "Room Temperature",
        "Mains Voltage",       "Humidity",           "Mains Frequency", "Date of Receipt",
        "Date of Calibration", "Job Number",         "Tested By",       "Customer Name",
        "Customer Address"};
    return keys;
}

EntryTexts::EntryTexts() {
    for (size_t i = 0; i < labels.size(); ++i)
        labels[i] = QString::fromLatin1(labelKeys()[i]);
    // These two English labels differ from their lookup keys, so they are set after the loop,
    // which would otherwise overwrite them.
    labels[CustomerReference] = QStringLiteral("Customer Ref.");
    labels[CalInterval] = QStringLiteral("Cal. Interval");
}

void EntryTexts::InitLang(const QString& languageDatabasePath, const QString& languageName) {
    *this = EntryTexts();
    // The reset above comes first so that a second call keeps nothing of the earlier language,
    // even when this load fails.
    const auto lang =
        common::lang::LanguageTable::load(languageDatabasePath, languageName, QStringLiteral("RVScreen 7"));
    if (!lang.loaded())
        return;
    english = false;
    const common::lang::LanguageTable::TextField fields[] = {
        {&cancel, "Cancel"},
        {&getTemperature, "Get Temperature"},
        {&getHumidity, "Get Humidity"},
        {&viewOrder, "View Order"},
        {&back, "back"},
        {&next, "Next"},
        {&addContact, "Add Contact"},
        {&instrumentInformation, "Instrument Information"},
        {&environmentalInformation, "Environmental Information"},
        {&calibrationInformation, "Calibration Information"},
        {&certificateType, "Certificate Type"},
        {&customerInformation, "Customer Information"},
        {&serialMsg, "SerialMsg"},
        {&calIntervalMsg, "CalIntervalMsg"},
        {&dateCalMsg, "DateCalMsg"},
        {&dateRecMsg, "DateRecMsg"},
        {&dateCalRecMsg, "DateCalRecMsg"},
        {&certTypeMsg, "CertTypeMsg"},
        {&correctTitle, "CorrectMsgTitle"},
        {&environTempMsg1, "EnvironTempMsg1"},
        {&environTempMsg2, "EnvironTempMsg2"},
        {&environTempTitle, "EnvironTempMsgTitle"},
        {&temperatureErrorMsg, "TemperatureErrorMsg"},
        {&humidityErrorMsg, "HumidityErrorMsg"},
        {&errorMsgTitle, "ErrorMsgTitle"},
    };
    lang.apply(fields);
    // The lookup uses the key, not the English label: "Cal Interval" finds the text that replaces
    // "Cal. Interval".
    for (size_t i = 0; i < labels.size(); ++i)
        labels[i] = lang.text(QString::fromLatin1(labelKeys()[i]), labels[i]);
    correctMsg = lang.value(QStringLiteral("CorrectMsg"));
    confirmProcMsg = lang.value(QStringLiteral("ConfirmProcMsg"));
    selectProcMsg = lang.value(QStringLiteral("SelectProcMsg"));
    procNotFoundMsg1 = lang.value(QStringLiteral("ProcNotFoundMsg1"));
    procNotFoundMsg2 = lang.value(QStringLiteral("ProcNotFoundMsg2"));
    // Table names count from 1, so index 0 takes ServType1 and index 4 takes ServType5.
    for (size_t i = 0; i < servTypes.size(); ++i)
        servTypes[i] = lang.value(QStringLiteral("ServType%1").arg(i + 1));
}

QString EntryTexts::correctText(const QString& message) const {
    if (correctMsg)
        return *correctMsg + QLatin1Char(' ') + CR + CR + message;
    return QStringLiteral("Please correct the following :") + CR + CR + message;
}

QString EntryTexts::procedureListCaption(bool confirm, const QString& instId) const {
    const std::optional<QString>& field = confirm ? confirmProcMsg : selectProcMsg;
    // Only the closing quote is added here, so the table's text has to bring the opening one, as
    // the English does: 'A1'.
    if (field)
        return *field + QLatin1Char(' ') + instId + QLatin1Char('\'');
    return (confirm ? QStringLiteral("Please confirm the procedure for instrument '")
                    : QStringLiteral("Please select a procedure for instrument '")) +
           instId + QLatin1Char('\'');
}

QString EntryTexts::procedureNotFoundText(int certificateTypeIndex, const QString& model) const {
    // An index outside 0 to 4, such as -1 for no choice, counts as type 0, which keeps both array
    // lookups below in range.
    const int type = certificateTypeIndex >= 0 && certificateTypeIndex < 5 ? certificateTypeIndex : 0;
    const auto& servType = servTypes[static_cast<size_t>(type)];
    // All three texts must be present, otherwise the whole question is English, never a mix of
    // languages. No space is put after the type word, so the texts must carry it.
    if (servType && procNotFoundMsg1 && procNotFoundMsg2)
        return *servType + *procNotFoundMsg1 + QLatin1Char(' ') + model + QStringLiteral("'.") + CR + CR +
               *procNotFoundMsg2;
    return certificateKinds()[static_cast<size_t>(type)].typeWord +
           QStringLiteral("procedure was not found for instrument model '") + model + QStringLiteral("'.") +
           CR + CR + QStringLiteral("Do you want to search for another procedure?");
}

} // namespace runval
