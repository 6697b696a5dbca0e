/*
 * Shows the entry screen for a unit and its calibration, and moves data between the controls and
 * EntryLogic, which owns the fields, the lists and the rules. refresh writes the logic's state
 * into the controls and pull reads the typed entries back. An action that needs the entries pulls
 * first, calls the logic and, if the screen stays open, generally refreshes afterwards.
 * loadAndActivate is the starting point after construction: it fills the fields, shows them and
 * places the focus. An event filter on the entries gives Enter its own path through the screen.
 */
#include "calibration-run/run-flow/forms/EntryForm.h"

#include "calibration-run/run-flow/start/CertificateTypes.h"
#include "calibration-run/run-flow/start/EntryChecks.h"
#include "common/gui/FocusReturn.h"
#include "common/gui/NumberBoxes.h"
#include "common/gui/ScreenKeys.h"
#include "common/gui/Twips.h"
#include "common/services/ErrorPolicy.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace runval {

namespace {
using common::kTwipsPerPixel;

// Replacing the items of an editable box would also replace its text with the first new item. With
// "21.5" typed and a new list of 20 and 22, the box would jump to 20, so the text is put back. A
// box that is not editable does not get its selection back here.
void setItems(QComboBox* box, const QStringList& items) {
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    if (box->isEditable())
        box->setEditText(text);
}

// A titled frame of the screen with its grid: labels, controls, units.
std::pair<QGroupBox*, QGridLayout*> entryFrame(QWidget* parent, const char* name, const QString& title) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(1, 1);
    return std::pair{box, grid};
}

// A row of a frame: the label (named after its control, with "Lab" appended), the control
// and, when given, its unit. Returns the row.
int entryRow(QWidget* parent, QGridLayout* grid, const QString& label, QWidget* w, const QString& unit = {}) {
    // An empty QGridLayout already counts one row, so the first entry of a frame lands in row 1
    // and row 0 stays empty.
    const int row = grid->rowCount();
    auto* l = new QLabel(label, parent);
    // The control must have its object name by now: "ManufBox" gives the label "ManufBoxLab".
    l->setObjectName(w->objectName() + QStringLiteral("Lab"));
    grid->addWidget(l, row, 0);
    grid->addWidget(w, row, 1);
    if (!unit.isEmpty()) {
        auto* u = new QLabel(unit, parent);
        u->setObjectName(w->objectName() + QStringLiteral("Unit"));
        grid->addWidget(u, row, 2);
    }
    return row;
}

} // namespace

QLineEdit* EntryForm::edit(const char* name, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    // A maxLength of 0 leaves Qt's own default limit in place.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->installEventFilter(this);
    return e;
}

QComboBox* EntryForm::combo(const char* name, bool editable, int maxLength) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    // A combo box that is not editable has no line edit, so the limit must not be set on it.
    if (editable && maxLength > 0)
        c->lineEdit()->setMaxLength(maxLength);
    c->installEventFilter(this);
    return c;
}

EntryForm::EntryForm(EntryLogic& logic, QWidget* parent) : QWidget(parent), logic_(logic) {
    setObjectName(QStringLiteral("EntryForm"));
    // Loads the language before the captions and labels are read below.
    logic_.InitLang();
    const EntryTexts& texts = logic_.texts();
    setWindowTitle(logic_.view().caption);
    setFixedSize(9400 / kTwipsPerPixel, 6100 / kTwipsPerPixel);
    // The order matters: the layout places controls that must exist, and the tab order is then
    // taken from the finished layout.
    createControls(texts);
    layOut(texts);
    connectActions();
    // Tab walks the frames as they stand (the left column, then the right, each from the top)
    // and then the buttons; Enter keeps its own order through the entries (eventFilter).
    common::gui::tabOrderFromLayout(this);
    common::gui::useDialogKeys(this, exit_,
                               [this] { return common::gui::mayDiscardEntries(typed_, logic_.dialogs()); });
    markNumberBoxes();
}

void EntryForm::markNumberBoxes() {
    // What Next takes from the interval and the room's conditions: the entries' check names
    // a text it refuses; one it passes is kept in its one form (StoredCondition).
    for (QComboBox* box : {interval_, roomTemp_, hum_, mainsV_, mainsF_})
        common::gui::MarkNumberBox(box, [this](const QString& typed) {
            // The check reads the logic's fields and not the boxes, so the typed text has to be
            // pulled in first.
            pull();
            // The desktop's locale as it stands, as the check reads the entries.
            logic_.setLocale(QLocale());
            const ValidationResult check = logic_.validate();
            // validate looks at the whole screen, so its message may be about another entry. It
            // counts against this box when it quotes the box's text: for " 1040 " the message must
            // contain "1040" in double quotes. Otherwise the text is kept and the message is
            // passed along.
            if (check.message.contains(QLatin1Char('"') + typed.trimmed() + QLatin1Char('"')))
                return common::gui::TakenNumber::refused(check.message);
            return common::gui::TakenNumber::kept(StoredCondition(typed, QLocale()), check.message);
        });
    // The unit's identity, dates, job, engineer, customer: words.
    common::gui::MarkOtherBoxesAsText(this);
}

void EntryForm::createControls(const EntryTexts& texts) {
    ident_ = edit("IdentBox", 0);
    // The system ID is just displayed, and pull does not read it back.
    ident_->setEnabled(false);
    ref_ = edit("Refbox", 20);
    manuf_ = edit("ManufBox", 20);
    serial_ = edit("Serialbox", 0);
    model_ = edit("ModelBox", 20);
    // The interval holds whatever is typed: Next refuses, naming it, one of no whole number of
    // weeks from 1 to 999, where a box of 3 characters would cut "1040" to "104".
    interval_ = combo("CintervalBox", true, 0);
    roomTemp_ = combo("RoomTempCombo", true, 0);
    mainsV_ = combo("MainsVCombo", true, 0);
    hum_ = combo("HumCombo", true, 0);
    mainsF_ = combo("MainsFCombo", true, 0);
    rdate_ = edit("RdateBox", 10);
    cdate_ = edit("CdateBox", 10);
    job_ = edit("JobText", 10);
    calBy_ = combo("CalByBox", true, 20);
    certType_ = combo("CertTypeCombo", false, 0);
    custName_ = combo("CustNameCombo", true, 80);
    // Indexes 0 to 3 become the names CustAdd1Box to CustAdd4Box. The temporary name lives until
    // edit returns, and edit makes its own copy of it.
    for (int k = 0; k < 4; ++k)
        custAdd_[static_cast<size_t>(k)] =
            edit(QStringLiteral("CustAdd%1Box").arg(k + 1).toLatin1().constData(), 40);
    order_ = edit("OrderText", 10);
    order_->hide();
    const auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    addCust_ = button(QStringLiteral("AddCustBut"), texts.addContact);
    orderBut_ = button(QStringLiteral("OrderBut"), texts.viewOrder);
    orderBut_->hide();
    // The index is also the sensor number passed to readSensor: 0 for temperature, 1 for humidity.
    envBut_[0] = button(QStringLiteral("EnvBut_0"), texts.getTemperature);
    envBut_[1] = button(QStringLiteral("EnvBut_1"), texts.getHumidity);
    exit_ = button(QStringLiteral("ExitBut"), texts.cancel);
    prev_ = button(QStringLiteral("PrevBut"), texts.back);
    cont_ = button(QStringLiteral("ContBut"), texts.next);
    // Enter in an entry without a next entry of its own (eventFilter) goes on as Next does.
    cont_->setDefault(true);

    // Two columns of frames that keep their width whatever the boxes hold (a long customer
    // name or the list's separator line does not push the other column aside).
    for (QComboBox* c : {interval_, roomTemp_, mainsV_, hum_, mainsF_, calBy_, certType_, custName_}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(4);
        c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    for (QLineEdit* e : {ident_, ref_, manuf_, serial_, model_, rdate_, cdate_, job_})
        e->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    for (QLineEdit* e : custAdd_)
        e->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QVBoxLayout* EntryForm::leftColumn(const EntryTexts& texts) {
    using L = EntryTexts::Label;
    // The controls were created as children of the screen. Adding them to a frame's grid makes the
    // frame their parent, and findChild in onNext still reaches them because it searches nested
    // children too.
    auto [instrument, instrumentGrid] = entryFrame(this, "InstFrame", texts.instrumentInformation);
    entryRow(this, instrumentGrid, texts.label(L::SystemId), ident_);
    entryRow(this, instrumentGrid, texts.label(L::Manufacturer), manuf_);
    entryRow(this, instrumentGrid, texts.label(L::ModelNumber), model_);
    entryRow(this, instrumentGrid, texts.label(L::SerialNumber), serial_);
    entryRow(this, instrumentGrid, texts.label(L::CustomerReference), ref_);
    entryRow(this, instrumentGrid, texts.label(L::CalInterval), interval_, texts.label(L::Weeks));

    auto [calibration, calibrationGrid] = entryFrame(this, "CalFrame", texts.calibrationInformation);
    entryRow(this, calibrationGrid, texts.label(L::DateOfReceipt), rdate_);
    entryRow(this, calibrationGrid, texts.label(L::DateOfCalibration), cdate_);
    entryRow(this, calibrationGrid, texts.label(L::JobNumber), job_);
    entryRow(this, calibrationGrid, texts.label(L::TestedBy), calBy_);

    // Created without a parent; layOut takes it over when it adds it to the columns.
    auto* left = new QVBoxLayout;
    left->addWidget(instrument);
    left->addWidget(calibration);
    left->addStretch();
    return left;
}

QVBoxLayout* EntryForm::rightColumn(const EntryTexts& texts) {
    using L = EntryTexts::Label;
    auto [environment, environmentGrid] = entryFrame(this, "EnvFrame", texts.environmentalInformation);
    // The row numbers are kept so that the two sensor buttons can go beside the units, in column 3
    // of the same rows.
    const int temperatureRow =
        entryRow(this, environmentGrid, texts.label(L::RoomTemperature), roomTemp_, QString::fromUtf8("°C"));
    const int humidityRow =
        entryRow(this, environmentGrid, texts.label(L::Humidity), hum_, QStringLiteral("%RH"));
    entryRow(this, environmentGrid, texts.label(L::MainsVoltage), mainsV_, QStringLiteral("Volts"));
    entryRow(this, environmentGrid, texts.label(L::MainsFrequency), mainsF_, QStringLiteral("Hz"));
    environmentGrid->addWidget(envBut_[0], temperatureRow, 3);
    environmentGrid->addWidget(envBut_[1], humidityRow, 3);

    auto [certificate, certificateGrid] = entryFrame(this, "CertTypeFrame", texts.certificateType);
    // A single control without a label, so it bypasses entryRow and spans the label and control
    // columns.
    certificateGrid->addWidget(certType_, 0, 0, 1, 2);

    auto [customer, customerGrid] = entryFrame(this, "CustFrame", texts.customerInformation);
    entryRow(this, customerGrid, texts.label(L::CustomerName), custName_);
    // One label beside the four address lines.
    auto* addressLabel = new QLabel(texts.label(L::CustomerAddress), this);
    addressLabel->setObjectName(QStringLiteral("CustAddLab"));
    addressLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Read once, before the address lines add rows. The customer name is in row 1, so the address
    // lines take rows 2 to 5, the label spans those four, and the contact row is row 6.
    const int firstAddressRow = customerGrid->rowCount();
    customerGrid->addWidget(addressLabel, firstAddressRow, 0, 4, 1);
    for (int k = 0; k < 4; ++k)
        customerGrid->addWidget(custAdd_[static_cast<size_t>(k)], firstAddressRow + k, 1);
    auto* contactRow = new QHBoxLayout;
    contactNote_ = new QLabel(this);
    contactNote_->setObjectName(QStringLiteral("AddCustLab"));
    contactRow->addWidget(contactNote_, 1);
    contactRow->addWidget(addCust_);
    customerGrid->addLayout(contactRow, firstAddressRow + 4, 0, 1, 2);

    auto* right = new QVBoxLayout;
    right->addWidget(environment);
    right->addWidget(certificate);
    right->addWidget(customer);
    right->addStretch();
    return right;
}

void EntryForm::layOut(const EntryTexts& texts) {
    auto* columns = new QHBoxLayout;
    // Equal stretch factors give both columns the same share of the width.
    columns->addLayout(leftColumn(texts), 1);
    columns->addLayout(rightColumn(texts), 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exit_);
    buttons->addStretch();
    buttons->addWidget(orderBut_);
    buttons->addWidget(prev_);
    buttons->addWidget(cont_);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 4, 6, 6);
    page->setSpacing(2);
    // The stretch goes to the columns, so spare height opens above the buttons and keeps them at
    // the bottom.
    page->addLayout(columns, 1);
    page->addLayout(buttons);
}

void EntryForm::connectActions() {
    // A failing step is skipped; the screen stays usable.
    connect(cont_, &QPushButton::clicked, this,
            [this] { common::guard(u"EntryForm ContBut", [this] { onNext(); }); });
    connect(prev_, &QPushButton::clicked, this, [this] {
        common::guard(u"EntryForm PrevBut", [this] {
            // The entries are stored in the logic before it goes back, so that it works with the
            // text as it stands on the screen.
            pull();
            logic_.back();
            close();
        });
    });
    connect(exit_, &QPushButton::clicked, this, [this] {
        common::guard(u"EntryForm ExitBut", [this] {
            // Nothing is pulled here, so text typed since the last pull does not reach the logic.
            // If cancel throws, close is skipped and the screen stays open.
            logic_.cancel();
            close();
        });
    });
    for (int i = 0; i < 2; ++i)
        connect(envBut_[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] {
            common::guard(u"EntryForm EnvBut", [this, i] {
                // Without this pull, the refresh after the reading would overwrite newly typed
                // entries with the older fields.
                pull();
                logic_.readSensor(i);
                refresh();
            });
        });
    // The activated signal comes from a choice by the user, so setCurrentIndex in refresh does not
    // lead back here. The choice can change the caption, which is why the title is set again.
    connect(certType_, &QComboBox::activated, this, [this](int index) {
        common::guard(u"EntryForm CertTypeCombo", [this, index] {
            logic_.chooseCertificateType(index);
            setWindowTitle(logic_.view().caption);
        });
    });
    connect(custName_, &QComboBox::activated, this, [this](int index) {
        common::guard(u"EntryForm CustNameCombo", [this, index] {
            // The other entries are saved first, because the refresh rewrites every box and not
            // just the customer's.
            pull();
            logic_.chooseCustomer(index);
            refresh();
        });
    });
    connect(addCust_, &QPushButton::clicked, this, [this] {
        common::guard(u"EntryForm AddCustBut", [this] {
            pull();
            logic_.addContact();
            refresh();
            // The note is set separately, since refresh does not touch it.
            contactNote_->setText(logic_.customers().contactNote);
        });
    });
}

void EntryForm::loadAndActivate() {
    common::guard(u"EntryForm load", [this] {
        // If load throws, activate is skipped, but the refresh below still shows whatever the
        // fields hold.
        logic_.load();
        logic_.activate();
    });
    refresh();
    // The keys start where the engineer types first: the first of the unit's manufacturer, model
    // and serial number, as they stand on the screen, still empty; with all three filled, the
    // serial number where it can be typed in, else (a known unit's fixed serial) the first entry
    // of the screen that may change.
    QWidget* first = nullptr;
    // Needs the refresh above, as it reads the boxes' texts and enabled states. With the
    // manufacturer filled and the model blank, the model gets the focus; a blank box that is
    // disabled is passed over.
    for (QLineEdit* box : {manuf_, model_, serial_})
        if (box->isEnabled() && box->text().trimmed().isEmpty()) {
            first = box;
            break;
        }
    if (!first)
        first = serial_->isEnabled() ? serial_ : common::gui::firstControl(this);
    if (first)
        first->setFocus();
    // Taken after the refresh, when the loaded values are already in the boxes, so that they
    // belong to the marked state.
    typed_.mark();
}

void EntryForm::refresh() {
    refreshing_ = true;
    const EntryFields& f = logic_.fields();
    setWindowTitle(logic_.view().caption);
    // Lists go in before the texts further down, so each editable box ends with the field's value,
    // whether or not the list contains it.
    setItems(interval_, logic_.view().intervalList);
    setItems(calBy_, logic_.view().calByList);
    setItems(custName_, logic_.customers().items);
    // The order must follow the logic's envLists: temperature, humidity, mains voltage, mains
    // frequency. It differs from the order in which the boxes are created.
    QComboBox* env[4] = {roomTemp_, hum_, mainsV_, mainsF_};
    for (size_t i = 0; i < 4; ++i)
        setItems(env[i], logic_.view().envLists[i]);
    // The certificate types are added once, and before setCurrentIndex below, which needs the
    // items to be there.
    if (certType_->count() == 0)
        certType_->addItems(certificateTypeNames());
    ident_->setText(f.IdentBox);
    ref_->setText(f.Refbox);
    manuf_->setText(f.ManufBox);
    serial_->setText(f.Serialbox);
    model_->setText(f.ModelBox);
    interval_->setEditText(f.CintervalBox);
    roomTemp_->setEditText(f.RoomTempCombo);
    hum_->setEditText(f.HumCombo);
    mainsV_->setEditText(f.MainsVCombo);
    mainsF_->setEditText(f.MainsFCombo);
    rdate_->setText(f.RdateBox);
    cdate_->setText(f.CdateBox);
    job_->setText(f.JobText);
    calBy_->setEditText(f.CalByBox);
    custName_->setEditText(f.CustNameCombo);
    for (size_t k = 0; k < 4; ++k)
        custAdd_[k]->setText(f.CustAdd[k]);
    certType_->setCurrentIndex(f.CertTypeCombo);
    for (QWidget* w : env)
        w->setEnabled(logic_.view().envEnabled);
    serial_->setEnabled(logic_.view().serialEnabled);
    manuf_->setEnabled(logic_.view().manufEnabled);
    for (auto* b : envBut_)
        b->setVisible(logic_.view().sensorButtonsVisible);
    prev_->setVisible(logic_.view().backVisible);
    exit_->setEnabled(logic_.view().cancelEnabled);
    cont_->setText(logic_.view().nextCaption);
    certType_->setEnabled(logic_.view().certTypeEnabled);
    refreshing_ = false;
}

// The counterpart of refresh: an entry added to one must be added to the other, or its typed text
// is lost at the next refresh. The system ID is left out because it cannot be edited.
void EntryForm::pull() {
    EntryFields& f = logic_.fields();
    f.Refbox = ref_->text();
    f.ManufBox = manuf_->text();
    f.Serialbox = serial_->text();
    f.ModelBox = model_->text();
    f.CintervalBox = interval_->currentText();
    f.RoomTempCombo = roomTemp_->currentText();
    f.HumCombo = hum_->currentText();
    f.MainsVCombo = mainsV_->currentText();
    f.MainsFCombo = mainsF_->currentText();
    f.RdateBox = rdate_->text();
    f.CdateBox = cdate_->text();
    f.JobText = job_->text();
    f.CalByBox = calBy_->currentText();
    f.CustNameCombo = custName_->currentText();
    for (size_t k = 0; k < 4; ++k)
        f.CustAdd[k] = custAdd_[k]->text();
    // The index is -1 when no type is chosen.
    f.CertTypeCombo = certType_->currentIndex();
}

void EntryForm::onNext() {
    pull();
    logic_.next();
    // A named control means that the logic wants an entry corrected. The method returns without a
    // refresh, so the boxes keep what was typed, and it returns even if no control has that name.
    if (!logic_.view().focus.isEmpty()) {
        if (auto* w = findChild<QWidget*>(logic_.view().focus))
            w->setFocus();
        return;
    }
    refresh();
    if (logic_.view().closed) {
        // The logic is unloaded before the window closes; if unload throws, the window stays open.
        logic_.unload();
        close();
    }
}

bool EntryForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves the focus along the entry order, down the unit's entries from the
            // manufacturer, passing over an entry that is fixed.
            const std::pair<QObject*, QWidget*> moves[] = {
                {manuf_, model_},  {model_, serial_}, {serial_, interval_}, {interval_, ref_},
                {ref_, roomTemp_}, {rdate_, cdate_},  {cdate_, calBy_}};
            const auto next = [&moves](const QObject* from) -> QWidget* {
                for (const auto& [at, to] : moves)
                    if (at == from)
                        return to;
                return nullptr;
            };
            // The line edit inside the interval box stands for the box itself, as the moves list
            // just the box.
            const QObject* from = watched == interval_->lineEdit() ? interval_ : watched;
            QWidget* to = next(from);
            // From the model with a fixed serial number, this goes on to the interval. The moves
            // form no circle, so the search ends at an enabled entry or at null.
            while (to && !to->isEnabled())
                to = next(to);
            if (to) {
                to->setFocus();
                // Swallows the key, so that moving the focus does not also press the default Next
                // button. Entries with no onward move, such as the room temperature, fall through
                // to the normal handling.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace runval
