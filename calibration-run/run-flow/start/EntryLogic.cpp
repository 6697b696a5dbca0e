/*
 * Runs the logic behind a calibration's entry screen: f_ holds the entries, view_ what the screen
 * shows, and run_ the run that receives them. load() and activate() prepare the screen, next()
 * checks and stores the entries and starts the following step through the hooks, and unload()
 * hands over the cold junction temperature. EntryFormState steers this: 0 is the first pass, 1 a
 * later one, 2 a recalled or resumed calibration, 3 a reopening during the run. storeFields() and
 * RestoreEntryFields() share the numbered slots of CustFields and must agree on them.
 */
#include "calibration-run/run-flow/start/EntryLogic.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/run-flow/start/CertificateTypes.h"
#include "calibration-run/run-flow/start/EntryChecks.h"
#include "common/db/Database.h"
#include "common/files/FileLayer.h"
#include "common/lang/LanguageTable.h"
#include "common/repositories/ResultsRepository.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/settings/SettingsFiles.h"
#include "common/text/ControlChars.h"
#include "common/text/EngValue.h"

#include <cmath>

namespace runval {

namespace {
using common::CR;

// Cuts spaces and null characters from the end only. QString::trimmed() would also take the
// leading blanks and would stop at a null character.
QString trimRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && (s[n - 1] == QLatin1Char(' ') || s[n - 1] == QChar(0)))
        --n;
    return s.left(n);
}

// A room condition as the run keeps it (StoredCondition), shown back in `locale`'s form.
QString shownEnvironment(const QString& stored, const QLocale& locale) {
    return common::text::ShownNumberText(stored.trimmed(), locale);
}
} // namespace

void EntryLogic::InitLang() {
    InitLang(run_.Program.Paths.LanguageDatabasePath, run_.Program.Paths.LanguageName);
}

void EntryLogic::InitLang(const QString& languageDatabasePath, const QString& languageName) {
    texts_.InitLang(languageDatabasePath, languageName);
    // Sets both captions back to their plain texts, so a kind's name that chooseCertificateType()
    // has added to the caption is lost when the language is loaded again.
    view_.nextCaption = texts_.next;
    view_.caption = texts_.calibrationInformation;
}

// The constructor this delegates to only binds the hooks to a reference and calls none of them, so
// noHooks_ need not be ready for use yet.
EntryLogic::EntryLogic(SetUpRun run, common::DialogService& dialogs) : EntryLogic(run, dialogs, noHooks_) {}

// The day is taken once, here, and fillEntryFields() uses it as the calibration date; a screen
// kept open past midnight still offers the earlier day.
EntryLogic::EntryLogic(SetUpRun run, common::DialogService& dialogs, EntryHooks& hooks)
    : run_(run), dialogs_(dialogs), hooks_(hooks), today_(QDate::currentDate()),
      customers_(run.Program.Paths.ResultsPath) {}

void EntryLogic::fail(const QString& context, const QString& description) {
    dialogs_.show(QStringLiteral("A problem has been detected"),
                  QStringLiteral("Runval has detected the following error :") + CR + CR + description + CR +
                      context + CR + CR + QStringLiteral("Click OK to continue"),
                  common::MsgIcon::Exclamation);
}

// Reads the sensors by itself only in the first pass, so that values already entered are not
// replaced when the screen opens again. Without the card or without sensors the buttons are hidden
// in every pass.
void EntryLogic::load() {
    const bool has5051 = RolesUseDioCard(run_.Program.Roles);
    if (run_.Setup.EntryFormState == 0 && has5051 && sensors_) {
        readSensor(0, true);
        // The first reading hides the buttons when it is too low to come from a sensor, and the
        // humidity is then not tried.
        if (view_.sensorButtonsVisible)
            readSensor(1, true);
    } else if (!has5051 || !sensors_) {
        view_.sensorButtonsVisible = false;
    }
    // The procedure is settled already, so there is nothing to go back to, and its manufacturer
    // and model replace those of the unit before fillEntryFields() copies them to the boxes.
    if (run_.Setup.EntryMode == QLatin1String("ProcSearch") || run_.Setup.ProcedureKnown) {
        view_.backVisible = false;
        run_.Setup.Unit.CurManufacturer = run_.Setup.PresetManufacturer;
        run_.Setup.Unit.CurModelNo = run_.Setup.PresetModel;
    }
}

// Fills the screen in layers, each of which may overwrite the one before: the last run's room
// conditions, the temperature lock, then the entries of the certificate, the earlier pass or the
// last run. The certificate type and the operator's name come last, since they depend on what the
// layers left.
void EntryLogic::activate() {
    if (run_.Setup.EntryFormState == 1) {
        view_.cancelEnabled = false;
        view_.nextCaption = QStringLiteral("&OK");
        view_.backVisible = false;
    }
    view_.intervalList = {QStringLiteral("13"), QStringLiteral("26"), QStringLiteral("52"),
                          QStringLiteral("104")};
    view_.calByList = hooks_.loadSignatories();
    // Has to come first: the lock compares the room temperature set here, and the customer list
    // and fillEntryFields() read the last run's record loaded here.
    loadLastRunEntries();
    const bool envLocked = lockEnvironment();
    QString customerError;
    // A customer list that cannot be read is reported, but the rest of the screen is still filled.
    if (!customers_.load(run_.Program.Paths.ResultsPath, lastRun_, &customerError))
        fail(QStringLiteral("while loading the customer list."), customerError);
    const int state = run_.Setup.EntryFormState;
    fillEntryFields();
    // The lock's warning promised 20 °C: the entries filled from a certificate or restored
    // above do not take that back.
    if (envLocked)
        f_.RoomTempCombo = QStringLiteral("20");
    // fillEntryFields() has just locked the serial number, as it does for a RunKind other than 0,
    // so this exception has to follow it.
    if (state == 0 && run_.Setup.RunKind == 2)
        view_.serialEnabled = true;
    // A run whose type is not chosen yet shows none, so that the operator chooses it.
    f_.CertTypeCombo =
        run_.Setup.CertificateType.isEmpty() ? -1 : certificateTypeIndex(run_.Setup.CertificateType);
    // Only an empty box gets the current user, so a name taken from a certificate, the last run or
    // an earlier pass is kept.
    if (!run_.Program.CurrentUserName.isEmpty() && run_.Setup.RunKind != 2 && f_.CalByBox.isEmpty())
        f_.CalByBox = run_.Program.CurrentUserName;
}

void EntryLogic::loadLastRunEntries() {
    // An error is only reported; the boxes are still set below from whatever the record gives.
    if (const auto error = lastRun_.load(run_.Program.Paths.ResultsPath))
        fail(QStringLiteral("while loading the last calibration data."), *error);
    // This array, envBoxes and view_.envLists run in parallel, so an index must mean the same
    // condition in each of them: 0 temperature, 1 humidity, 2 mains voltage, 3 mains frequency.
    const LastCalField envFields[4] = {LastCalLayout::RoomTemp, LastCalLayout::Humidity,
                                       LastCalLayout::MainsV, LastCalLayout::MainsF};
    QString* envBoxes[4] = {&f_.RoomTempCombo, &f_.HumCombo, &f_.MainsVCombo, &f_.MainsFCombo};
    for (int i = 0; i < 4; ++i) {
        const QString value = shownEnvironment(lastRun_.value(envFields[i]), locale_);
        view_.envLists[static_cast<size_t>(i)] = {QString(), value};
        *envBoxes[i] = value;
    }
}

// Returns whether the lock is on, because activate() has to set the temperature once more after
// the other entries are filled.
bool EntryLogic::lockEnvironment() {
    const bool envLocked = common::settings::LockEnvOn(run_.Program.Paths.DataPath);
    if (envLocked) {
        // Compares the text and not the number, so "20.0" brings the warning as well. The message
        // quotes the old value and is therefore shown before the box is overwritten.
        if (f_.RoomTempCombo != QLatin1String("20")) {
            dialogs_.show(texts_.environTempTitle,
                          texts_.environTempMsg1 + f_.RoomTempCombo + QStringLiteral("°C") + CR + CR +
                              texts_.environTempMsg2,
                          common::MsgIcon::Exclamation);
            f_.RoomTempCombo = QStringLiteral("20");
        }
        view_.envEnabled = false;
    }
    return envLocked;
}

// Takes one of two ways. A RunKind other than 0 starts from the stored certificate and leaves
// serial number and manufacturer locked; otherwise, or when the screen is opened again, the
// entries come from the run, with the last run filling gaps if that option is on.
void EntryLogic::fillEntryFields() {
    f_.IdentBox = QLatin1Char(' ') + run_.Setup.Unit.CurInstId;
    const int state = run_.Setup.EntryFormState;
    const bool showLast = run_.Program.Options.OptShowLastCal == 1;
    // Reopened during the run (3), the screen shows the run's own entries, as after the first
    // pass: the stored certificate's values would replace the date and entries of this run.
    const bool restored = state == 1 || state == 3;
    if (!restored && run_.Setup.RunKind != 0) {
        // Must come before the filling below, which adds the last run's values only where the
        // certificate left a box empty.
        hooks_.loadExistingCertificate(run_.Setup.Unit.CurCertNo);
        // A recalled certificate keeps its own date and entries. In the other modes this is a new
        // calibration, so today's date replaces the one just loaded.
        if (state == 0 && run_.Setup.EntryMode != QLatin1String("Recall")) {
            f_.CdateBox = common::text::ShortDate(today_, locale_);
            if (showLast) {
                const auto fill = [this](QString& box, LastCalField field) {
                    if (box.isEmpty())
                        box = lastRun_.value(field).trimmed();
                };
                fill(f_.ManufBox, LastCalLayout::Manufacturer);
                fill(f_.ModelBox, LastCalLayout::Model);
                fill(f_.CalByBox, LastCalLayout::TestedBy);
                fill(f_.CintervalBox, LastCalLayout::Interval);
            } else {
                // Without the option the earlier operator's name is not carried over; activate()
                // may then put the current user here, except for RunKind 2.
                f_.CalByBox.clear();
            }
        }
        view_.serialEnabled = false;
        view_.manufEnabled = false;
    } else {
        f_.ManufBox =
            run_.Setup.ProcedureKnown ? run_.Setup.PresetManufacturer : run_.Setup.Unit.CurManufacturer;
        f_.ModelBox = run_.Setup.ProcedureKnown ? run_.Setup.PresetModel : run_.Setup.Unit.CurModelNo;
        if (restored) {
            // This also sets manufacturer and model again, from the unit, so the values chosen
            // just above last only on the way without a restore.
            RestoreEntryFields();
            if (run_.Setup.RunKind != 0) {
                view_.serialEnabled = false;
                view_.manufEnabled = false;
            }
        } else {
            f_.CdateBox = common::text::ShortDate(today_, locale_);
            if (showLast) {
                // The last run's manufacturer is used only if the unit brings none; the model
                // below follows the same rule.
                if (run_.Setup.Unit.CurManufacturer.isEmpty())
                    f_.ManufBox = lastRun_.value(LastCalLayout::Manufacturer).trimmed();
                if (run_.Setup.Unit.CurModelNo.isEmpty())
                    f_.ModelBox = lastRun_.value(LastCalLayout::Model).trimmed();
                f_.CalByBox = lastRun_.value(LastCalLayout::TestedBy).trimmed();
                f_.CintervalBox = lastRun_.value(LastCalLayout::Interval).trimmed();
            } else {
                f_.CintervalBox.clear();
                f_.Refbox.clear();
                f_.CalByBox.clear();
            }
            for (auto& a : f_.CustAdd)
                a.clear();
            // The serial number is carried over only when the unit was searched by it; in the
            // other modes the box starts empty so that it has to be typed.
            f_.Serialbox = run_.Setup.EntryMode == QLatin1String("SerialSearch")
                               ? run_.Setup.Unit.CurSerialNo.trimmed()
                               : QString();
            f_.RdateBox.clear();
        }
    }
}

ValidationResult EntryLogic::validate() const {
    return EntryChecks(texts_, locale_).validate(f_);
}

// Slot 1 takes the customer's name, 2 to 5 the address, 6 to 16 the remaining entries.
// RestoreEntryFields() reads the same numbers and LoadExistingCertificate() reads 9 to 12, so a
// slot that moves has to move there too.
void EntryLogic::storeFields() {
    auto& c = run_.Setup.CustFields;
    c[1] = f_.CustNameCombo;
    for (size_t k = 0; k < 4; ++k)
        c[2 + k] = f_.CustAdd[k];
    c[6] = f_.Serialbox;
    c[7] = f_.Refbox;
    c[8] = f_.CintervalBox;
    // The room's conditions are kept as numbers are stored, with "."; a text that is no number
    // stays as typed.
    c[9] = StoredCondition(f_.RoomTempCombo, locale_);
    c[10] = StoredCondition(f_.HumCombo, locale_);
    c[11] = StoredCondition(f_.MainsVCombo, locale_);
    c[12] = StoredCondition(f_.MainsFCombo, locale_);
    // The dates are typed in the locale's form and kept in the one form the files store.
    c[13] = common::text::StoredDateOfTyped(f_.RdateBox, locale_);
    c[14] = common::text::StoredDateOfTyped(f_.CdateBox, locale_);
    c[15] = f_.CalByBox;
    c[16] = f_.JobText;
    // The unit gets a copy of serial and job number. Manufacturer and model have no slot in
    // CustFields, so the unit is the only place from which RestoreEntryFields() can bring them
    // back.
    run_.Setup.Unit.CurSerialNo = f_.Serialbox;
    run_.Setup.Unit.CurJobNo = f_.JobText;
    run_.Setup.Unit.CurModelNo = f_.ModelBox;
    run_.Setup.Unit.CurManufacturer = f_.ManufBox;
}

// The reverse of storeFields(), which must have run before. Numbers and dates go back from the
// stored form to the locale's: in German 21,5 is stored as 21.5 and shown as 21,5 again.
void EntryLogic::RestoreEntryFields() {
    const auto& c = run_.Setup.CustFields;
    f_.CustNameCombo = c[1].trimmed();
    FillCustomerAddress();
    f_.Serialbox = c[6].trimmed();
    f_.Refbox = c[7].trimmed();
    f_.CintervalBox = c[8].trimmed();
    f_.RoomTempCombo = shownEnvironment(c[9], locale_);
    f_.HumCombo = shownEnvironment(c[10], locale_);
    f_.MainsVCombo = shownEnvironment(c[11], locale_);
    f_.MainsFCombo = shownEnvironment(c[12], locale_);
    f_.RdateBox = common::text::ShownDate(c[13].trimmed(), locale_);
    f_.CdateBox = common::text::ShownDate(c[14].trimmed(), locale_);
    f_.CalByBox = c[15].trimmed();
    f_.JobText = c[16].trimmed();
    f_.ManufBox = run_.Setup.Unit.CurManufacturer;
    f_.ModelBox = run_.Setup.Unit.CurModelNo;
}

void EntryLogic::FillCustomerAddress() {
    // Line k of the address is in slot 2 + k, because slot 1 holds the name.
    for (size_t k = 0; k < 4; ++k)
        f_.CustAdd[k] = run_.Setup.CustFields[2 + k];
}

// Works in a strict order: refuse wrong entries, ask about shortened ones, store, then start the
// next step. Both early returns come before storeFields(), so a refused or reconsidered screen
// changes nothing in the run and stays open.
void EntryLogic::next() {
    view_.focus.clear();
    const ValidationResult check = validate();
    if (!check.message.isEmpty()) {
        // Not every refusal asks for a beep, so the number can be smaller than the number of lines
        // in the message.
        for (int i = 0; i < check.beeps; ++i)
            hooks_.beep();
        dialogs_.show(texts_.correctTitle, texts_.correctText(check.message), common::MsgIcon::Information);
        view_.focus = check.focus;
        return;
    }
    // The next run is offered what the last run's record holds: an entry it would shorten is
    // told while it can still be changed.
    if (const ValidationResult shortened = EntryChecks(texts_, locale_).lastRunShortened(f_);
        !shortened.message.isEmpty() &&
        !dialogs_.askYesNo(texts_.correctTitle,
                           QStringLiteral("The last run's record (LastCalData.Txt), from which the next run "
                                          "fills this screen, would keep these entries shortened:") +
                               common::CR + shortened.message + common::CR +
                               QStringLiteral("Go on with them shortened there? Click No to change them."),
                           common::MsgIcon::Exclamation, 1)) {
        // The operator chose to change the entries, so the focus goes to the first one that would
        // be shortened.
        view_.focus = shortened.focus;
        return;
    }
    // From here on the run holds the entries. This has to precede the hooks, and the
    // RestoreEntryFields() below relies on it when no procedure is accepted.
    storeFields();
    if (run_.Setup.EntryFormState == 0)
        hooks_.leaveSearchOverScreen();
    // A recalled or resumed calibration leaves the first pass for state 2, which goes to the
    // review without a search for a procedure. The test for state 0 above has to come first, or
    // the search screen would not be left in these modes.
    if (run_.Setup.EntryFormState == 0 && (run_.Setup.EntryMode == QLatin1String("Recall") ||
                                           run_.Setup.EntryMode == QLatin1String("ResumeCal")))
        run_.Setup.EntryFormState = 2;
    const bool has5051 = RolesUseDioCard(run_.Program.Roles);
    switch (run_.Setup.EntryFormState) {
    case 0:
        if (has5051)
            hooks_.init5051();
        if (run_.Setup.EntryMode != QLatin1String("ProcSearch") && !run_.Setup.ProcedureKnown) {
            // Set only after the mode has been tested above, because the test needs the mode in
            // which the screen was opened.
            run_.Setup.EntryMode = QStringLiteral("SELPROC");
            const int listed = hooks_.searchProcedures();
            const QString& id = run_.Setup.Unit.CurInstId;
            if (listed > 0) {
                hooks_.setProcedureListCaption(texts_.procedureListCaption(run_.Setup.RunKind != 0, id));
            } else {
                // Nothing matched, so the operator is asked whether to go on. Yes opens the
                // procedure search menu; No closes the list and returns to this screen.
                const QString text = texts_.procedureNotFoundText(
                    certificateTypeIndex(run_.Setup.CertificateType), f_.ModelBox);
                if (!dialogs_.askYesNo(QStringLiteral("No procedure match found"), text,
                                       common::MsgIcon::Exclamation)) {
                    hooks_.closeProcedureList();
                    RestoreEntryFields();
                    // Leaves before the end of the function, so the screen is not marked closed
                    // and EntryFormState stays 0: the next press of Next searches again.
                    return;
                }
                hooks_.setProcedureListCaption(texts_.procedureListCaption(false, id));
                hooks_.popupProcSearchMenu();
            }
        } else {
            run_.Setup.EntryMode = QStringLiteral("SELPROC");
            if (run_.Setup.AddAfterAdjMode) {
                // The hook runs with CalSection already at 2 but RunKind still at its former
                // value, so swapping these lines would change what it finds in the run.
                run_.Setup.CalSection = 2;
                hooks_.startAfterAdjustment();
                run_.Setup.RunKind = 2;
            } else {
                hooks_.showCalibrationOptions();
            }
        }
        break;
    case 1:
        run_.Setup.EntryMode = QStringLiteral("SELPROC");
        hooks_.showReview();
        break;
    case 2:
        run_.Setup.EntryMode = QStringLiteral("SELPROC");
        if (has5051)
            hooks_.init5051();
        hooks_.setMenuState(QStringLiteral("ENTERCAL"));
        hooks_.showReview();
        break;
    default:
        // 3, reopened during the run: the entries are stored and the run goes on.
        break;
    }
    view_.closed = true;
    // Whatever the step was, the next opening counts as a later pass: activate() then offers OK
    // without Cancel and Back, and fillEntryFields() restores the entries stored above.
    run_.Setup.EntryFormState = 1;
}

// The mode in which the unit was found decides which screen comes back; a mode not named here
// leads to the start screen. The entries are not stored on this way.
void EntryLogic::back() {
    const QString& mode = run_.Setup.EntryMode;
    if (mode == QLatin1String("SerialSearch") || mode == QLatin1String("CertSearch") ||
        mode == QLatin1String("IdentNo") || mode == QLatin1String("NewIdent") ||
        mode == QLatin1String("JobSearch")) {
        hooks_.showIdEntry();
    } else if (mode == QLatin1String("InstPriority")) {
        hooks_.buildPriorityLists();
    } else {
        hooks_.showStartScreen();
    }
    view_.closed = true;
}

void EntryLogic::cancel() {
    // Set ahead of the branches, so the screen closes on the early return too.
    view_.closed = true;
    if (run_.Setup.EntryFormState == 3) {
        // Reopened during the run: the run goes on with its entries as they were, and the
        // review's later reopening of this screen is pass 1 again.
        run_.Setup.EntryFormState = 1;
        return;
    }
    if (run_.Setup.EntryFormState == 0)
        hooks_.showStartScreen();
    // This does not depend on the pass: with AddAfterAdjMode set the menu is switched in states 0,
    // 1 and 2 alike.
    if (run_.Setup.AddAfterAdjMode)
        hooks_.setMenuState(QStringLiteral("EXITCAL"));
}

// Index 0 reads the temperature, any other the humidity. An automatic reading, made when the
// screen loads, stays silent if it is too low; one asked for by the operator ends in a value or a
// message.
void EntryLogic::readSensor(int index, bool automatic) {
    if (!sensors_)
        return;
    const bool temperature = index == 0;
    const auto sensor =
        temperature ? EnvironmentSensors::Sensor::Temperature : EnvironmentSensors::Sensor::Humidity;
    // A sensor that fails reads 0 V; its error is reported.
    double volts = 0;
    common::guard(u"Environment sensor", [&] { volts = sensors_->readVolts(sensor).value_or(0.0); });
    // The reading as the meter's text shows it, to two decimals.
    const double value = common::text::RoundHalfAway(volts, 2);
    // One volt stands for 20 degrees or for 40 percent humidity: 1.234 V is rounded to 1.23 and
    // gives 24.6 degrees, and 1.13 V gives 45.2 percent.
    const double result = value * (temperature ? 20.0 : 40.0);
    // A failed sensor counts as 0 V and so ends here when read automatically, with the buttons
    // hidden and no message. This test has to come first, since the next one would accept a result
    // between 1 and 2.
    if (automatic && result < 2) {
        view_.sensorButtonsVisible = false;
    } else if (result > 1 && result <= (temperature ? 50.0 : 100.0)) {
        (temperature ? f_.RoomTempCombo : f_.HumCombo) = QString::number(static_cast<float>(result));
    } else {
        // The output is zeroed before the message box is shown and not only after it; the call at
        // the end serves the other branches.
        sensors_->zeroOutput();
        dialogs_.show(texts_.errorMsgTitle,
                      temperature ? texts_.temperatureErrorMsg : texts_.humidityErrorMsg,
                      common::MsgIcon::Exclamation);
    }
    // Reached by each branch, so no reading leaves the output set.
    sensors_->zeroOutput();
}

// An index outside the list, such as -1, empties the run's certificate type and leaves the caption
// alone; the test below also keeps it from reading past the list of kinds.
void EntryLogic::chooseCertificateType(int index) {
    f_.CertTypeCombo = index;
    run_.Setup.CertificateType = certificateTypeLetter(index);
    const auto& names = certificateKinds();
    if (index >= 0 && index < static_cast<int>(names.size()))
        view_.caption = captionWithCalType(view_.caption, names[static_cast<size_t>(index)].name);
}

void EntryLogic::chooseCustomer(int index) {
    // Name and address are written straight into the entries, so a choice replaces what was typed
    // there.
    customers_.choose(index, lastRun_, f_.CustNameCombo, f_.CustAdd);
}

void EntryLogic::addContact() {
    customers_.addContact(f_.CustNameCombo, f_.CustAdd, dialogs_);
}

// Reads the box and not the stored slot, so the cold junction follows what the screen last showed
// even if it was left without storing.
void EntryLogic::unload() {
    // The cold junction the calibrators are sent: the room temperature as a number in its one
    // form, whatever the locale it was typed in.
    run_.Setup.ColdJunctionTemp = StoredCondition(f_.RoomTempCombo, locale_);
}

} // namespace runval

namespace runval {

// Fills the entries from the results database. The number works both ways: for a recall it selects
// the certificate, otherwise the unit's last calibration is taken and the number is set to the
// certificate found there, if it has one.
void EntryLogic::LoadExistingCertificate(QString& number) {
    using common::repositories::CalibrationRecord;
    using common::repositories::Text;
    common::repositories::ResultsRepository results(*run_.Program.Databases, run_.Program.Paths.ResultsPath);
    const auto failed = [this] {
        dialogs_.show(QStringLiteral("Error Loading Existing Certificate"),
                      QStringLiteral("Information from an existing certificate could not be loaded."),
                      common::MsgIcon::Exclamation);
    };
    const bool recall = run_.Setup.EntryMode == QLatin1String("Recall");
    const auto row = recall ? results.certificate(run_.Setup.Unit.CurInstId, number)
                            : results.lastCalibration(run_.Setup.Unit.CurInstId);
    // Serial number, manufacturer and model come from the run's unit and not from the calibration
    // row, so they can be shown when there is no row.
    const auto identity = [this] {
        f_.Serialbox = trimRight(run_.Setup.Unit.CurSerialNo);
        f_.ManufBox = trimRight(run_.Setup.Unit.CurManufacturer);
        f_.ModelBox = trimRight(run_.Setup.Unit.CurModelNo);
    };
    // The customer stored with the unit: its name and four address lines.
    const auto storedCustomer = [this, &results] {
        // A column without a value leaves its box as it is, and false means that the unit itself
        // could not be read.
        const auto unit = results.instrument(run_.Setup.Unit.CurInstId);
        if (!unit)
            return false;
        const auto& i = unit.value();
        if (i.Cust_Name)
            f_.CustNameCombo = trimRight(*i.Cust_Name);
        // The array holds pointers to optional texts, hence the two stars below: one for the
        // pointer, one for the value. The value may be read only after the test.
        const Text* address[4] = {&i.Cust_Add1, &i.Cust_Add2, &i.Cust_Add3, &i.Cust_Add4};
        for (size_t k = 0; k < 4; ++k)
            if (*address[k])
                f_.CustAdd[k] = **address[k];
        return true;
    };
    if (!row) {
        // A registered unit that was never calibrated has no row yet: its identity and its
        // stored customer are all there is to show, and nothing is wrong.
        if (!recall && row.notFound() && !row.error().fileMissing()) {
            identity();
            // The result is ignored on purpose: for a unit without a calibration a missing
            // customer is no error.
            storedCustomer();
            return;
        }
        failed();
        return;
    }
    const CalibrationRecord& cal = row.value();
    // A job row may have no certificate yet, and the caller's number then stays as it was.
    if (!recall && cal.Cert_No)
        number = *cal.Cert_No;
    const auto value = [](const Text& t) { return t.value_or(QString()); };
    identity();

    // The order is that of slots 9 to 12 in CustFields and of the two source arrays below, so one
    // index picks the same condition in each.
    QString* env[4] = {&f_.RoomTempCombo, &f_.HumCombo, &f_.MainsVCombo, &f_.MainsFCombo};
    if (!cal.Cert_No) {
        // A job row without a certificate: the entries typed so far, else the last run's.
        const LastCalField lastFields[4] = {LastCalLayout::RoomTemp, LastCalLayout::Humidity,
                                            LastCalLayout::MainsV, LastCalLayout::MainsF};
        for (size_t i = 0; i < 4; ++i) {
            // Slot 9 + i holds what storeFields() kept for this condition: i = 0 is the
            // temperature in slot 9, i = 3 the mains frequency in slot 12. The last run's value
            // stands in only where that slot is blank.
            const QString typed = run_.Setup.CustFields[9 + i].trimmed();
            *env[i] = shownEnvironment(typed.isEmpty() ? lastRun_.value(lastFields[i]) : typed, locale_);
        }
    } else {
        const Text* stored[4] = {&cal.Temp, &cal.Humidity, &cal.MVolt, &cal.MFreq};
        for (size_t i = 0; i < 4; ++i)
            *env[i] = shownEnvironment(value(*stored[i]), locale_);
    }
    f_.CintervalBox = value(cal.Cal_Int);
    f_.Refbox = trimRight(value(cal.Cust_Ref));
    f_.CdateBox = common::text::ShownDate(value(cal.Cal_Date), locale_);
    f_.RdateBox = common::text::ShownDate(value(cal.Rec_Date), locale_);
    f_.CalByBox = trimRight(value(cal.Cal_By));
    f_.JobText = trimRight(value(cal.Job_no));
    // Goes to the run and not to the box: activate() works out CertTypeCombo from it after
    // fillEntryFields(). A row without a type empties it, so the operator has to choose one.
    run_.Setup.CertificateType = value(cal.Calibration_Required);
    // The save stored each reading with the laboratory's uncertainty after a "+".
    for (QString* box : env)
        if (const qsizetype plus = box->indexOf(QLatin1Char('+')); plus >= 0)
            box->truncate(plus);

    // Comes last, so that the other entries are already filled and stay on the screen when the
    // customer cannot be read and the message appears.
    if (!storedCustomer())
        failed();
}

} // namespace runval
