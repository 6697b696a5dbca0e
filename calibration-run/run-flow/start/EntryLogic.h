#pragma once
// The entry screen EntryForm ("Calibration Information"): the instrument, environment,
// calibration, certificate-type and customer entries of a run, their defaults from the last
// run (LastCalData.Txt), the LockEnv.dat rule, the checks of Next and the customer list.
// The form EntryForm shows this state and passes its events here.

#include "calibration-run/context/RunSetup.h"
#include "calibration-run/run-flow/start/EntryCustomers.h"
#include "calibration-run/run-flow/start/EntryTexts.h"
#include "calibration-run/run-flow/start/LastRunRecord.h"

#include "common/settings/LastCalData.h"

#include <array>
#include <optional>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace common {
class DialogService;
class Clock;
} // namespace common

namespace runval {

// The room sensors read through the 5051's meter (the instrument layer). A laboratory
// without a 5051 has none, and the entry screen works without them.
class EnvironmentSensors {
public:
    enum class Sensor { Temperature = 0, Humidity = 1 };
    virtual ~EnvironmentSensors() = default;
    // Sets the meter to 2 V DC, selects the sensor and reads it, in volts; nullopt when the
    // meter gives no reading.
    virtual std::optional<double> readVolts(Sensor sensor) = 0;
    // Zero5051Output.
    virtual void zeroOutput() = 0;
};

// Steps of other screens that the entry screen calls. Each is the owner's to define: a step
// left out does not compile, where an empty default would leave a button doing nothing.
class EntryHooks {
public:
    virtual ~EntryHooks() = default;
    // Sig1..Sig5, empty ones left out.
    virtual QStringList loadSignatories() = 0;
    // Fills the screen from a certificate.
    virtual void loadExistingCertificate(const QString& certNo) = 0;
    // Next, pass 0: SearchProcedures by the unit's stored procedure, then by model; returns
    // the number of procedures listed in SELPROC.
    virtual int searchProcedures() = 0;
    // Next, pass 0, once the entries are checked and before the mode is read: a search of the
    // main window's menus made over this screen and still open is left, the unit's mode and
    // certificate type as they were before it.
    virtual void leaveSearchOverScreen() = 0;
    virtual void setProcedureListCaption(const QString& caption) = 0;
    virtual void popupProcSearchMenu() = 0;
    virtual void closeProcedureList() = 0;
    virtual void showCalibrationOptions() = 0; // CalOpt1
    virtual void startAfterAdjustment() = 0;   // PositionRunStart and LoadCurrentTest
    virtual void showReview() = 0;             // EndForm
    virtual void setMenuState(const QString& word) = 0;
    virtual void showStartScreen() = 0;
    virtual void showIdEntry() = 0; // Back: IDEntry in the layout of EntryMode, with the key
    virtual void buildPriorityLists() = 0;
    virtual void init5051() = 0; // STATFORM, DioZeroFineSearch, DioGainFineSearch
    virtual void beep() = 0;
};

// The entry screen alone, without other screens: every step does nothing (the screen's own
// checks and entries still work).
class NoEntryHooks : public EntryHooks {
public:
    QStringList loadSignatories() override { return {}; }
    void loadExistingCertificate(const QString& /*certNo*/) override {}
    int searchProcedures() override { return 0; }
    void leaveSearchOverScreen() override {}
    void setProcedureListCaption(const QString& /*caption*/) override {}
    void popupProcSearchMenu() override {}
    void closeProcedureList() override {}
    void showCalibrationOptions() override {}
    void startAfterAdjustment() override {}
    void showReview() override {}
    void setMenuState(const QString& /*word*/) override {}
    void showStartScreen() override {}
    void showIdEntry() override {}
    void buildPriorityLists() override {}
    void init5051() override {}
    void beep() override {}
};

// What the entry form shows besides the entries: its lists, which controls are enabled or
// visible, its captions, and whether the screen has closed.
struct EntryView {
    QStringList intervalList, calByList;
    std::array<QStringList, 4> envLists; // room temperature, humidity, mains voltage, mains frequency
    bool envEnabled = true, serialEnabled = true, manufEnabled = true;
    bool sensorButtonsVisible = true, backVisible = true, cancelEnabled = true;
    bool certTypeEnabled = true; // a recalled certificate's As Found section keeps its type
    QString nextCaption = QStringLiteral("&Next >>");
    QString caption = QStringLiteral("Calibration Information");
    bool closed = false;
    // After a Next that stayed on the screen for an entry to change: that entry's control.
    QString focus;
};

class EntryLogic {
public:
    // Without other screens: every hook does nothing.
    EntryLogic(SetUpRun run, common::DialogService& dialogs);
    // `hooks` outlives the logic.
    EntryLogic(SetUpRun run, common::DialogService& dialogs, EntryHooks& hooks);

    // The screen's texts in the run's language (RunContext::Paths); English until called.
    void InitLang();
    void InitLang(const QString& languageDatabasePath, const QString& languageName);
    const EntryTexts& texts() const { return texts_; }

    common::DialogService& dialogs() { return dialogs_; }
    EntryFields& fields() { return f_; }
    const EntryFields& fields() const { return f_; }
    void setSensors(EnvironmentSensors* sensors) { sensors_ = sensors; }
    void setLocale(const QLocale& locale) { locale_ = locale; }
    void setToday(const QDate& today) { today_ = today; }

    EntryView& view() { return view_; }
    const EntryView& view() const { return view_; }

    // Fills the screen from the unit's certificate `number` (EntryMode "Recall") or from its
    // last Calibrations row, whose number then replaces `number` when it has one; the
    // environment of a job row without a certificate comes from the typed entries or the last
    // run's record. A failure shows "Error Loading Existing Certificate"; what was filled stays.
    void LoadExistingCertificate(QString& number);

    // Load: the automatic sensor reads of a 5051 lab, Back hidden for a known procedure.
    void load();
    // Activate: lists, last run's data, LockEnv.dat, customer list, defaults by pass.
    void activate();
    // The checks of Next on the entries as they stand (EntryChecks).
    ValidationResult validate() const;
    // Next: the checks (box on failure), the question when the last run's record would keep an
    // entry shortened (No stays for it to be changed), then the run globals and the hand-over.
    void next();
    void back();
    void cancel();
    // Sensor buttons (index 0 temperature, 1 humidity).
    void readSensor(int index, bool automatic = false);
    // The certificate type list's choice.
    void chooseCertificateType(int index);
    // The customer name box's choice of item `index`.
    void chooseCustomer(int index);
    // Add Contact.
    void addContact();
    void unload();

    void RestoreEntryFields();
    void FillCustomerAddress();

    EntryCustomers& customers() { return customers_; }

private:
    // The steps of activate(): the last run's entries (the environment and the customer),
    // the environment lock (true when on), the customer list, the fields by how the screen
    // was opened.
    void loadLastRunEntries();
    bool lockEnvironment();
    void fillEntryFields();
    void storeFields();
    void fail(const QString& context, const QString& description);

    SetUpRun run_;
    common::DialogService& dialogs_;
    NoEntryHooks noHooks_;
    EntryHooks& hooks_;
    EnvironmentSensors* sensors_ = nullptr;
    QLocale locale_;
    QDate today_;
    EntryFields f_;
    EntryView view_;
    EntryCustomers customers_;
    LastRunRecord lastRun_;
    EntryTexts texts_;
};

} // namespace runval
