/*
 * Builds the RCD tester page of the procedure wizard and moves its values between widgets and the
 * choices in logic_. The constructor creates each tick box and entry box, stores the pointers in
 * member arrays and fields, and ends with showChoices to display the stored state. From then on
 * readChoices copies the widgets into logic_.choices and showChoices copies them back, so the two
 * must cover the same fields. Object names given during construction are the link to pageCaptions,
 * which pairs them with language keys; a name changed in one place must change in the other.
 */
#include "procedure-editor/wizards/forms/AutoRCD.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stenrow {

namespace {

// The object name is passed in by the caller because the numbered boxes are told apart by it, for
// example AddCheck_2 in pageCaptions.
QCheckBox* check(QWidget* parent, const char* caption, const QString& name) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(name);
    return box;
}

// Seventy pixels is only a starting maximum; a caller may narrow the box afterwards, as the mains
// accuracy box does.
QLineEdit* entry(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(70);
    return e;
}

// An "Accuracy" frame of three boxes: % of reading, % of range, absolute.
QGroupBox* accuracyFrame(QWidget* parent, const char* name, const char* absolute, QLineEdit* read,
                         QLineEdit* range, QLineEdit* zero) {
    // The three entry boxes must already exist, since the frame only takes them over and lays them
    // out. The caller keeps its own pointers to them for reading and showing.
    auto* frame = new QGroupBox(QStringLiteral("Accuracy"), parent);
    frame->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(2);
    const char* captions[] = {"% Of Reading", "% Of Range", absolute};
    const char* names[] = {"ReadLab", "RangeLab", "ZeroLab"};
    QLineEdit* boxes[] = {read, range, zero};
    // One pass handles one column: caption in row 0, entry box in row 1. The label's object name
    // is the frame name plus a suffix, so "Frame1" and "ReadLab" give Frame1ReadLab, a key of
    // pageCaptions. The three arrays run in parallel and must keep the same order.
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromUtf8(captions[i]), frame);
        label->setObjectName(QString::fromLatin1(name) + QString::fromLatin1(names[i]));
        grid->addWidget(label, 0, i);
        // The boxes arrive as children of the page; from here the frame owns them and deletes them
        // with itself.
        boxes[i]->setParent(frame);
        grid->addWidget(boxes[i], 1, i);
    }
    return frame;
}

} // namespace

AutoRCD::AutoRCD(StenrowContext& context, CreateView& main, QWidget* parent)
    : PageForm(context, main, Wizard::Rcd, parent) {
    using namespace wizards;
    auto* grid = new QGridLayout;
    body()->addLayout(grid);

    auto* currents = new QGroupBox(QStringLiteral("Trip Current Tests @ 200ms"), this);
    currents->setObjectName(QStringLiteral("CurrFrame"));
    auto* currentsLayout = new QVBoxLayout(currents);
    auto* boxes = new QGridLayout;
    // Six boxes to a row: index 7 lands in row 7 / 6 = 1, column 7 % 6 = 1. The index is also the
    // position in currChecks_ and the number in the object name, so all three stay in step.
    for (int i = 0; i < kRcdTripCurrents; ++i) {
        currChecks_[static_cast<size_t>(i)] = check(currents, kRcdCurrentCaptions[static_cast<size_t>(i)],
                                                    QStringLiteral("CurrCheck_%1").arg(i));
        boxes->addWidget(currChecks_[static_cast<size_t>(i)], i / 6, i % 6);
    }
    currentsLayout->addLayout(boxes);
    auto* allRow = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("Select All"), currents);
    all->setObjectName(QStringLiteral("CurrAllBut"));
    // Passing this as the context object makes Qt drop the connection when the page is destroyed,
    // so the lambda cannot run on a deleted page.
    connect(all, &QPushButton::clicked, this, [this] { SelectAllCurrents(); });
    // These must be created before accuracyFrame is called, because it receives the pointers by
    // value and uses them at once.
    currRead_ = entry(this, "CurrRead");
    currRng_ = entry(this, "CurrRng");
    currZero_ = entry(this, "CurrZero");
    allRow->addWidget(accuracyFrame(currents, "Frame1", "± Absolute (mA)", currRead_, currRng_, currZero_));
    allRow->addWidget(all, 0, Qt::AlignBottom);
    currentsLayout->addLayout(allRow);
    grid->addWidget(currents, 0, 0);

    auto* multipliers = new QGroupBox(QStringLiteral("Current Multiplier Tests 30mA @ 200ms"), this);
    multipliers->setObjectName(QStringLiteral("MultFrame"));
    auto* multLayout = new QHBoxLayout(multipliers);
    // The multipliers continue the same array and numbering where the trip currents stop. That
    // lets readChoices and showChoices treat both groups in one loop, while SelectAllCurrents
    // stops at the boundary between them.
    for (int i = kRcdTripCurrents; i < kRcdCurrents; ++i) {
        currChecks_[static_cast<size_t>(i)] = check(multipliers, kRcdCurrentCaptions[static_cast<size_t>(i)],
                                                    QStringLiteral("CurrCheck_%1").arg(i));
        multLayout->addWidget(currChecks_[static_cast<size_t>(i)]);
    }
    grid->addWidget(multipliers, 1, 0);

    auto* times = new QGroupBox(QStringLiteral("Trip Time Tests"), this);
    times->setObjectName(QStringLiteral("TimeFrame"));
    auto* timeLayout = new QVBoxLayout(times);
    auto* timeBoxes = new QGridLayout;
    for (int i = 0; i < kRcdTimes; ++i) {
        timeChecks_[static_cast<size_t>(i)] =
            check(times, kRcdTimeCaptions[static_cast<size_t>(i)], QStringLiteral("TimeCheck_%1").arg(i));
        // Two boxes to a row: index 3 goes to row 1, column 1.
        timeBoxes->addWidget(timeChecks_[static_cast<size_t>(i)], i / 2, i % 2);
    }
    timeLayout->addLayout(timeBoxes);
    timeRead_ = entry(this, "TimeRead");
    timeRng_ = entry(this, "TimeRng");
    timeZero_ = entry(this, "TimeZero");
    timeLayout->addWidget(accuracyFrame(times, "Frame2", "± Absolute (ms)", timeRead_, timeRng_, timeZero_));
    grid->addWidget(times, 0, 1);

    auto* checks = new QGroupBox(QStringLiteral("Additional Checks"), this);
    checks->setObjectName(QStringLiteral("AddFrame"));
    auto* checkLayout = new QGridLayout(checks);
    checkLayout->setVerticalSpacing(2);
    for (int i = 0; i < kRcdChecks; ++i)
        addChecks_[static_cast<size_t>(i)] =
            check(checks, kRcdCheckCaptions[static_cast<size_t>(i)], QStringLiteral("AddCheck_%1").arg(i));
    // Box 0 shares its row with the mains accuracy entry, so it is placed apart from the loop that
    // lays out the others.
    checkLayout->addWidget(addChecks_[0], 0, 0);
    auto* mains = new QHBoxLayout;
    voltAcc_ = entry(checks, "VoltAccText");
    // Overrides the wider limit set by entry, so that the box fits between its sign and its unit.
    voltAcc_->setMaximumWidth(40);
    auto* accuracy = new QLabel(QStringLiteral("Accuracy"), checks);
    accuracy->setObjectName(QStringLiteral("VoltAccLab"));
    // Of the labels in this row only the word carries an object name, matching the VoltAccLab row
    // in pageCaptions.
    mains->addWidget(accuracy);
    mains->addWidget(new QLabel(QStringLiteral("±"), checks));
    mains->addWidget(voltAcc_);
    mains->addWidget(new QLabel(QStringLiteral("V"), checks));
    mains->addStretch();
    checkLayout->addLayout(mains, 0, 1);
    // Starts at 1 because box 0 already has its place. Each remaining box takes the row of its own
    // index and spans both columns.
    for (int i = 1; i < kRcdChecks; ++i)
        checkLayout->addWidget(addChecks_[static_cast<size_t>(i)], i, 0, 1, 2);
    grid->addWidget(checks, 1, 1);

    // Has to come last: it dereferences every widget pointer the constructor sets.
    showChoices();
}

// Nothing is freed by hand, since the widgets are descendants of the page and Qt deletes them with
// it.
AutoRCD::~AutoRCD() = default;

// Each row holds an object name and then its language key. Several names may share one key, as the
// two accuracy frames do. The trip current, multiplier and trip time boxes have no rows here.
std::vector<WizardForm::Caption> AutoRCD::pageCaptions() const {
    return {{"", "RCD Title"},
            {"Frame1", "Accuracy"},
            {"Frame2", "Accuracy"},
            {"VoltAccLab", "Accuracy"},
            {"AddCheck_0", "Mains Voltage"},
            {"AddCheck_1", "PEPN Indicator Check"},
            {"AddCheck_2", "Display Control Check"},
            {"AddCheck_3", "180 Check"},
            {"CurrAllBut", "Select All"},
            {"CurrFrame", "Trip Current Tests"},
            {"MultFrame", "Current Multiplier Tests"},
            {"TimeFrame", "Trip Time Tests"},
            {"AddFrame", "Additional Checks"},
            {"Frame1ReadLab", "% Of Reading"},
            {"Frame2ReadLab", "% Of Reading"},
            {"Frame1RangeLab", "% Of Range"},
            {"Frame2RangeLab", "% Of Range"},
            {"Frame1ZeroLab", "absolute mA"},
            {"Frame2ZeroLab", "absolute ms"}};
}

// Ticks the trip currents only and leaves the multipliers, which sit later in the same array, as
// they are. It sets the boxes and not the stored choices; readChoices carries the ticks over.
void AutoRCD::SelectAllCurrents() {
    for (int i = 0; i < wizards::kRcdTripCurrents; ++i)
        currChecks_[static_cast<size_t>(i)]->setChecked(true);
}

// The loops run over the widget arrays, so the arrays in choices must be at least as long. Entry
// texts are stored exactly as typed, with no conversion to numbers and no range check here.
void AutoRCD::readChoices() {
    auto& c = logic_.choices;
    for (size_t i = 0; i < currChecks_.size(); ++i)
        c.CurrCheck[i] = currChecks_[i]->isChecked();
    for (size_t i = 0; i < timeChecks_.size(); ++i)
        c.TimeCheck[i] = timeChecks_[i]->isChecked();
    for (size_t i = 0; i < addChecks_.size(); ++i)
        c.AddCheck[i] = addChecks_[i]->isChecked();
    c.CurrRead = currRead_->text();
    c.CurrRng = currRng_->text();
    c.CurrZero = currZero_->text();
    c.TimeRead = timeRead_->text();
    c.TimeRng = timeRng_->text();
    c.TimeZero = timeZero_->text();
    c.VoltAccText = voltAcc_->text();
}

// The reverse of readChoices. It overwrites whatever the widgets hold, so edits not yet read into
// logic_.choices are lost.
void AutoRCD::showChoices() {
    const auto& c = logic_.choices;
    for (size_t i = 0; i < currChecks_.size(); ++i)
        currChecks_[i]->setChecked(c.CurrCheck[i]);
    for (size_t i = 0; i < timeChecks_.size(); ++i)
        timeChecks_[i]->setChecked(c.TimeCheck[i]);
    for (size_t i = 0; i < addChecks_.size(); ++i)
        addChecks_[i]->setChecked(c.AddCheck[i]);
    currRead_->setText(c.CurrRead);
    currRng_->setText(c.CurrRng);
    currZero_->setText(c.CurrZero);
    timeRead_->setText(c.TimeRead);
    timeRng_->setText(c.TimeRng);
    timeZero_->setText(c.TimeZero);
    voltAcc_->setText(c.VoltAccText);
}

} // namespace stenrow
