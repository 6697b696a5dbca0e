#pragma once
// The entry screen's values: its entries as typed, its texts in the laboratory's language
// (table [RVScreen 7], English by default) and the verdict of the checks of its Next.

#include "common/settings/LastCalData.h"

#include <array>
#include <optional>
#include <QString>

namespace runval {

struct EntryFields {
    QString IdentBox, Refbox, ManufBox, Serialbox, ModelBox, CintervalBox;
    QString RoomTempCombo, HumCombo, MainsVCombo, MainsFCombo;
    QString RdateBox, CdateBox, JobText, CalByBox, CustNameCombo;
    std::array<QString, 4> CustAdd;
    int CertTypeCombo = -1; // list index, -1 none chosen
};

// The fields of LastCalData.Txt (common/settings/LastCalData.h).
using common::settings::LastCalField;
namespace LastCalLayout = common::settings::LastCalLayout;

// Texts of the entry screen (table [RVScreen 7] of the language database); English by
// default, replaced field by field by InitLang.
struct EntryTexts {
    bool english = true;

    QString cancel = QStringLiteral("&Cancel");
    QString getTemperature = QStringLiteral("Get &Temperature");
    QString getHumidity = QStringLiteral("Get &Humidity");
    QString viewOrder = QStringLiteral("&View Order");
    QString back = QStringLiteral("<< &Back");
    QString next = QStringLiteral("&Next >>");
    QString addContact = QStringLiteral("A&dd Contact");
    QString instrumentInformation = QStringLiteral("Instrument Information");
    QString environmentalInformation = QStringLiteral("Environmental Information");
    QString calibrationInformation = QStringLiteral("Calibration Information"); // also the caption
    QString certificateType = QStringLiteral("Certificate Type");
    QString customerInformation = QStringLiteral("Customer Information");

    // The labels, in the order of labelKeys().
    enum Label {
        SystemId,
        CustomerReference,
        Manufacturer,
        SerialNumber,
        ModelNumber,
        CalInterval,
        Weeks,
        RoomTemperature,
        MainsVoltage,
        Humidity,
        MainsFrequency,
        DateOfReceipt,
        DateOfCalibration,
        JobNumber,
        TestedBy,
        CustomerName,
        CustomerAddress,
        LabelCount
    };
    std::array<QString, LabelCount> labels;
    static const std::array<const char*, LabelCount>& labelKeys();
    const QString& label(Label l) const { return labels[static_cast<size_t>(l)]; }

    QString serialMsg = QStringLiteral("A serial number is required.");
    QString calIntervalMsg = QStringLiteral("A cal interval is required.");
    QString dateCalMsg = QStringLiteral("The date of calibration is not in a recognised date format.");
    QString dateRecMsg = QStringLiteral("The date of receipt is not in a recognised date format.");
    QString dateCalRecMsg = QStringLiteral("The date of calibration must be >= date of receipt.");
    QString certTypeMsg = QStringLiteral("A certificate type is required.");
    QString correctTitle = QStringLiteral("Calibration Information Warning");
    QString environTempMsg1 = QStringLiteral("Environmental Temperature is set to ");
    QString environTempMsg2 = QStringLiteral("Click OK to change this to 20°C");
    QString environTempTitle = QStringLiteral("Environmental Temperature Warning");
    QString temperatureErrorMsg = QStringLiteral("Temperature sensor error - Please check connections");
    QString humidityErrorMsg = QStringLiteral("Humidity sensor error - Please check connections");
    QString errorMsgTitle = QStringLiteral("Sensor error");
    // Texts whose English form is built differently: the field's text when present.
    std::optional<QString> correctMsg, confirmProcMsg, selectProcMsg, procNotFoundMsg1, procNotFoundMsg2;
    std::array<std::optional<QString>, 5> servTypes;

    EntryTexts();
    void InitLang(const QString& languageDatabasePath, const QString& languageName);

    // The box of refused entries around the lines of `message`.
    QString correctText(const QString& message) const;
    // The procedure list's caption after Next: confirm (a known unit) or select.
    QString procedureListCaption(bool confirm, const QString& instId) const;
    // The question when no procedure fits the unit's model.
    QString procedureNotFoundText(int certificateTypeIndex, const QString& model) const;
};

struct ValidationResult {
    QString message; // empty: the entries are accepted
    int beeps = 0;
    QString focus; // object name of the control that gets the focus
};

} // namespace runval
