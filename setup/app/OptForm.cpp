/*
 * Shows the program options as framed check boxes, option buttons and two lists, and stores them
 * when OK is pressed. Load fills the controls from the stored settings, applies the view-only rule
 * and then remembers the shown values; mayDiscard hands these over when Cancel has to decide
 * whether to ask. On the way back, Shown gathers the controls into one OptionsShown, which onOk
 * converts and writes. The status check stands apart: it is written as soon as it is clicked and
 * does not wait for OK. Load has to run once after construction, before the user works with the
 * page.
 */
#include "setup/app/OptForm.h"

#include "common/gui/CaptionApplier.h"
#include "common/gui/NumberBoxes.h"
#include "common/gui/Twips.h"
#include "common/gui/TypedEntries.h"
#include "common/services/ErrorPolicy.h"
#include "common/settings/SettingsFiles.h"
#include "setup/app/SettingsWindows.h"
#include "setup/app/UserRights.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bramik {

namespace {

constexpr int kOptFormWidth = 9400 / common::kTwipsPerPixel;
constexpr int kOptFormHeight = 7065 / common::kTwipsPerPixel;

// The name, "Frame3" for number 3, is what InitLang uses to find the frame. The layout created
// here installs itself on the box, and the helpers below add their controls to it, so every frame
// has to come from this function.
QGroupBox* optionFrame(QWidget* parent, int number, const QString& caption) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QStringLiteral("Frame%1").arg(number));
    new QVBoxLayout(box);
    return box;
}

// The object name is the target of the caption pairs in InitLang; the order of the calls is the
// order on the page.
QCheckBox* checkBox(QGroupBox* frame, const QString& name, const QString& caption) {
    auto* box = new QCheckBox(caption, frame);
    box->setObjectName(name);
    frame->layout()->addWidget(box);
    return box;
}

// A button's id is its place in the list, and that id is the value kept in OptionsShown. The third
// caption of AutoCalOpt becomes "AutoCalOpt_2" with id 2, so moving captions would change what a
// stored number means. The group lets one button be chosen at a time.
QButtonGroup* optionGroup(QGroupBox* frame, const QString& name, const QStringList& captions) {
    auto* group = new QButtonGroup(frame);
    for (int i = 0; i < captions.size(); ++i) {
        auto* option = new QRadioButton(captions[i], frame);
        option->setObjectName(name + QStringLiteral("_%1").arg(i));
        group->addButton(option, i);
        frame->layout()->addWidget(option);
    }
    return group;
}

} // namespace

// Builds the controls and connects them but reads no settings; until Load has run, the option
// groups have no choice and both lists are empty.
OptForm::OptForm(BramikContext& context, QWidget* parent)
    : PlacedSettingsWindow(parent, -500), ctx_(context) {
    setObjectName(QStringLiteral("OptForm"));
    setWindowTitle(QStringLiteral("Program Options"));
    resize(kOptFormWidth, kOptFormHeight);

    // The access keys leave the main window's menu bar its own (F, L, H): with OK's O and
    // Cancel's C the letters run out, so one option of the start screens is reached by the
    // arrow keys alone, as two of its neighbours are.
    QGroupBox* start = optionFrame(this, 1, QStringLiteral("Runval Default Startup Screen"));
    startScreen_ =
        optionGroup(start, QStringLiteral("StartScreenOpt"),
                    {QStringLiteral("No Default Screen On Startu&p"),
                     QStringLiteral("Show 'Calibrate An Instrument By Laboratory ID'"),
                     QStringLiteral("Show 'Calibrate An Instrument By &Serial Number'"),
                     QStringLiteral("Show 'Calibrate An Instrument By Pre&vious Certificate Number'"),
                     QStringLiteral("Show 'Calibrate An Instrument By &Job Number'"),
                     QStringLiteral("Show 'Instrument Calibration Priority List'"),
                     QStringLiteral("Show 'Search for a Procedure (Calibrate Instrument)'")});
    QGroupBox* warnings = optionFrame(this, 2, QStringLiteral("Warning Messages"));
    warn_ = checkBox(warnings, QStringLiteral("ShowWarnChk"), QStringLiteral("Show &Warning Messages"));
    QGroupBox* autoCal = optionFrame(this, 3, QStringLiteral("Auto Select Calibration Option"));
    autoCal_ = optionGroup(autoCal, QStringLiteral("AutoCalOpt"),
                           {QStringLiteral("&No Auto Selected Option"), QStringLiteral("Select 'As Fo&und'"),
                            QStringLiteral("Select 'After &Adjustment'")});
    QGroupBox* print = optionFrame(this, 4, QStringLiteral("Print Defaults"));
    // The array index, the number in the object name and the argument of printDefaultClicked are
    // the same: 0 is the dialog, 1 the certificates, 2 the labels.
    printDefault_[0] = checkBox(print, QStringLiteral("PrintDefaultChk_0"),
                                QStringLiteral("Show Certificate Printing Dialo&g"));
    printDefault_[1] =
        checkBox(print, QStringLiteral("PrintDefaultChk_1"), QStringLiteral("Calibration Cer&tificates"));
    printDefault_[2] =
        checkBox(print, QStringLiteral("PrintDefaultChk_2"), QStringLiteral("Calibration La&bels"));
    cofc_ = checkBox(print, QStringLiteral("PrintCofCChk"),
                     QStringLiteral("Print Certificate of Conformance(s)"));
    QGroupBox* lastCal = optionFrame(this, 5, QStringLiteral("Last Calibration Information"));
    lastCal_ = checkBox(lastCal, QStringLiteral("ShowLastCalChk"),
                        QStringLiteral("Show Last Cal. &Inst. Information"));
    QGroupBox* fail = optionFrame(this, 6, QStringLiteral("Test Fail Message Options"));
    failMessage_ = optionGroup(fail, QStringLiteral("FailMsgOpt"),
                               {QStringLiteral("No Test Fail &Message"),
                                QStringLiteral("Test Fail Message (Ignore &Disabled)"),
                                QStringLiteral("Test Fail Message (Ignore &Enabled)")});
    QGroupBox* recall = optionFrame(this, 7, QStringLiteral("Certificate Recall"));
    recall_ = checkBox(recall, QStringLiteral("RecallFuncChk"),
                       QStringLiteral("Enable Certificate &Recall Function"));
    QGroupBox* status = optionFrame(this, 8, QStringLiteral("Instrument Status"));
    status_ = checkBox(status, QStringLiteral("StatCheck"),
                       QStringLiteral("Check status is OK before beginning calibration"));
    QGroupBox* reports = optionFrame(this, 9, QStringLiteral("Report Settings"));
    crystal_ = checkBox(reports, QStringLiteral("CryCheck"), QStringLiteral("Enable Cr&ystal Reports\u00AE"));
    auto* reportRow = new QGridLayout;
    report_ = new QComboBox(reports);
    report_->setObjectName(QStringLiteral("ReportCombo"));
    copies_ = new QComboBox(reports);
    copies_->setObjectName(QStringLiteral("NoCopiesCombo"));
    copies_->setEditable(true);
    // Typed text is not added to the list, which keeps just the numbers showOptions puts there.
    copies_->setInsertPolicy(QComboBox::NoInsert);
    // The box holds whatever is typed: a number of copies it cannot take is refused with a word,
    // never cut to two characters ("100" read as 10).
    common::gui::MarkNumberBox(copies_, [](const QString& typed) {
        // An empty result means the text is no acceptable number of copies. copiesChanged and
        // Shown use the same conversion, so all three agree on what is valid.
        const std::optional<int> copies = CopiesFromText(typed);
        return copies ? common::gui::TakenNumber::number(*copies)
                      : common::gui::TakenNumber::refused(CopiesProblemText(typed));
    });
    reportRow->addWidget(new QLabel(QStringLiteral("Default Report :"), reports), 0, 0);
    reportRow->addWidget(report_, 0, 1);
    reportRow->addWidget(new QLabel(QStringLiteral("Default Number of Copies :"), reports), 1, 0);
    reportRow->addWidget(copies_, 1, 1);
    // The cast works because optionFrame gives every frame a vertical box layout; only that type
    // can take the grid as a nested layout.
    qobject_cast<QVBoxLayout*>(reports->layout())->addLayout(reportRow);

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName(QStringLiteral("OKBut"));
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CanBut"));

    auto* left = new QVBoxLayout;
    for (QWidget* w :
         {static_cast<QWidget*>(start), static_cast<QWidget*>(fail), static_cast<QWidget*>(reports)})
        left->addWidget(w);
    auto* right = new QVBoxLayout;
    for (QGroupBox* w : {warnings, autoCal, print, lastCal, recall, status})
        right->addWidget(w);
    // Takes up the spare height, so the six small frames stay together at the top of their column.
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    // The columns share the width 3 to 2, as far as their contents allow: of 1000 pixels the left
    // one gets about 600.
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    // The clicked signal comes from the user and not from setChecked, so filling the page in
    // showOptions, or setting a tick back in printDefaultClicked, does not start the handler
    // again.
    for (int i = 0; i < 3; ++i)
        connect(printDefault_[static_cast<size_t>(i)], &QCheckBox::clicked, this,
                [this, i] { common::guard(u"PrintDefaultChk_Click", [&] { printDefaultClicked(i); }); });
    // A choice from the list and typing arrive as two different signals and both lead to
    // copiesChanged. Neither is sent by setCurrentText, so the reset to 1 there does not call it
    // again.
    connect(copies_, &QComboBox::activated, this,
            [this] { common::guard(u"NoCopiesCombo_Click", [&] { copiesChanged(); }); });
    connect(copies_->lineEdit(), &QLineEdit::textEdited, this,
            [this] { common::guard(u"NoCopiesCombo_Change", [&] { copiesChanged(); }); });
    connect(status_, &QCheckBox::clicked, this, [this](bool on) {
        common::guard(u"StatCheck_Click", [&] {
            QString error;
            if (!common::settings::SetStatusCheck(ctx_.CurrentFolder(), on, &error)) {
                ctx_.dialogs->show(QString(), error);
                // If the setting could not be written, the box goes back to what is stored, so
                // that it does not show a state that was never saved.
                status_->setChecked(common::settings::StatusCheckOn(ctx_.CurrentFolder()));
            }
        });
    });
    UseSettingsKeys(*this, ok_, cancel_);
    connect(ok_, &QPushButton::clicked, this, [this] { common::guard(u"OKBut_Click", [&] { onOk(); }); });
    connect(cancel_, &QPushButton::clicked, this,
            [this] { common::guard(u"CanBut_Click", [&] { onCancel(); }); });
    // Passes on the same check that onCancel uses, so both put the same question.
    common::gui::askBeforeDiscarding(this, [this] { return mayDiscard(); });
}

// The order matters. InitLang loads the table that the discard question needs later. The report
// list has to be filled before a report is chosen, because a list that cannot be edited only
// accepts a text it contains. The values are remembered last, so that filling the page does not
// count as a change by the user.
void OptForm::Load() {
    InitLang();
    showOptions(ShowOptions(common::settings::ReadProgramOptions(ctx_.CurrentFolder())));
    status_->setChecked(common::settings::StatusCheckOn(ctx_.CurrentFolder()));
    LoadReports();
    report_->setCurrentText(common::settings::ReadDefaultReportName(ctx_.labPaths()));
    viewOnly_ = ApplyViewOnlyRule(*this, ctx_);
    loaded_ = ShownValues(*this);
}

// The table is kept in a member because mayDiscard needs it again after the captions are set.
void OptForm::InitLang() {
    table_ = common::lang::LanguageTable::load(ctx_.LanguageDatabasePath, ctx_.LanguageName,
                                               QStringLiteral("BMScreen 4"));
    // Built on the first call and shared by later windows; the pairs hold names and no pointers,
    // so they do not depend on one particular window.
    static const std::vector<common::gui::CaptionBinding> bindings = [] {
        std::vector<common::gui::CaptionBinding> b{
            {QStringLiteral("Program Options"), QString()},
            {QStringLiteral("Cancel"), QStringLiteral("CanBut")},
            {QStringLiteral("OK"), QStringLiteral("OKBut")},
            {QStringLiteral("Runval Default Startup Screen"), QStringLiteral("Frame1")},
            {QStringLiteral("Show Warning Messages"), QStringLiteral("Frame2")},
            {QStringLiteral("Auto Select Calibration Option"), QStringLiteral("Frame3")},
            {QStringLiteral("Print Defaults"), QStringLiteral("Frame4")},
            {QStringLiteral("Show Last Cal Info"), QStringLiteral("Frame5")},
            {QStringLiteral("Test Fail Message Options"), QStringLiteral("Frame6")},
            {QStringLiteral("Certificate Recall"), QStringLiteral("Frame7")},
            {QStringLiteral("Label Printer Type"), QStringLiteral("Frame8")},
            {QStringLiteral("CofC"), QStringLiteral("PrintCofCChk")},
            {QStringLiteral("Show Last Cal"), QStringLiteral("ShowLastCalChk")},
            {QStringLiteral("Show Warning"), QStringLiteral("ShowWarnChk")},
            {QStringLiteral("Enable Recall"), QStringLiteral("RecallFuncChk")}};
        // Each pattern is completed with the position of the key, so "After Adj", third in its
        // list, goes to "AutoCalOpt_2". The keys must stay in the same order as the captions in
        // the constructor.
        const std::pair<QString, QStringList> groups[] = {
            {QStringLiteral("StartScreenOpt_%1"),
             {QStringLiteral("No Default"), QStringLiteral("Lab ID"), QStringLiteral("Ser No"),
              QStringLiteral("Prev Cert"), QStringLiteral("Job No"), QStringLiteral("Priority"),
              QStringLiteral("Search")}},
            {QStringLiteral("PrintDefaultChk_%1"),
             {QStringLiteral("Show Dialog"), QStringLiteral("Cal Cert"), QStringLiteral("Labels")}},
            {QStringLiteral("FailMsgOpt_%1"),
             {QStringLiteral("No Msg"), QStringLiteral("Ignore Disabled"), QStringLiteral("Ignore Enabled")}},
            {QStringLiteral("AutoCalOpt_%1"),
             {QStringLiteral("No Auto"), QStringLiteral("As Found"), QStringLiteral("After Adj")}}};
        for (const auto& [pattern, keys] : groups)
            for (int i = 0; i < keys.size(); ++i)
                b.push_back({keys[i], pattern.arg(i)});
        return b;
    }();
    common::gui::applyCaptions(this, table_, bindings);
}

// The list is emptied first, so a second call does not show each report twice.
void OptForm::LoadReports() {
    report_->clear();
    report_->addItems(ReportNames(ctx_.ReportsFolder));
}

// The three numbers must be ids that exist, 0 to 6 for the start screen and 0 to 2 for the other
// two groups, because button() returns null for any other.
void OptForm::showOptions(const OptionsShown& shown) {
    startScreen_->button(shown.StartScreen)->setChecked(true);
    autoCal_->button(shown.AutoCal)->setChecked(true);
    failMessage_->button(shown.FailMessage)->setChecked(true);
    warn_->setChecked(shown.ShowWarnings);
    printDefault_[0]->setChecked(shown.PrintDialog);
    printDefault_[1]->setChecked(shown.Certificates);
    printDefault_[2]->setChecked(shown.Labels);
    // Without the print dialog these three cannot be changed, but they keep their ticks, and Shown
    // still reads them.
    for (QCheckBox* box : {printDefault_[1], printDefault_[2], cofc_})
        box->setEnabled(shown.PrintDialog);
    lastCal_->setChecked(shown.ShowLastCal);
    recall_->setChecked(shown.Recall);
    cofc_->setChecked(shown.PrintCofC);
    crystal_->setChecked(shown.CrystalReports);
    // Emptied and refilled with 1 to kMaxCopies on each call. The box is editable, so a stored
    // number outside that range is still shown as text.
    copies_->clear();
    for (int i = 1; i <= kMaxCopies; ++i)
        copies_->addItem(QString::number(i));
    copies_->setCurrentText(QString::number(shown.Copies));
}

// Reads the controls without changing them; it is the counterpart of showOptions, and a new option
// has to be added to both.
OptionsShown OptForm::Shown() const {
    OptionsShown shown;
    // checkedId gives -1 when nothing in the group is chosen; that becomes 0, the first option.
    shown.StartScreen = std::max(0, startScreen_->checkedId());
    shown.AutoCal = std::max(0, autoCal_->checkedId());
    shown.FailMessage = std::max(0, failMessage_->checkedId());
    shown.ShowWarnings = warn_->isChecked();
    shown.PrintDialog = printDefault_[0]->isChecked();
    shown.Certificates = printDefault_[1]->isChecked();
    shown.Labels = printDefault_[2]->isChecked();
    shown.ShowLastCal = lastCal_->isChecked();
    shown.Recall = recall_->isChecked();
    shown.PrintCofC = cofc_->isChecked();
    shown.CrystalReports = crystal_->isChecked();
    // Text that is no valid number of copies counts as 1, the same value copiesChanged puts into
    // the box.
    shown.Copies = CopiesFromText(copies_->currentText()).value_or(1);
    return shown;
}

// Runs after Qt has already switched the clicked box. Box 0 only enables or disables the other
// three; boxes 1 and 2 watch each other.
void OptForm::printDefaultClicked(int box) {
    if (box == 0) {
        for (QCheckBox* other : {printDefault_[1], printDefault_[2], cofc_})
            other->setEnabled(printDefault_[0]->isChecked());
        return;
    }
    // At least one of certificates and labels stays chosen.
    QCheckBox* clicked = printDefault_[static_cast<size_t>(box)];
    // If the labels are off and the user clears the certificates, box is 1, other is the labels
    // box, and the certificates tick is put back. With the labels on, clearing the certificates is
    // accepted.
    QCheckBox* other = printDefault_[box == 1 ? 2 : 1];
    if (!other->isChecked())
        clicked->setChecked(true);
}

void OptForm::copiesChanged() {
    if (CopiesFromText(copies_->currentText()))
        return;
    // The message is shown before the reset because it quotes the text still standing in the box.
    ctx_.dialogs->show(QStringLiteral("Default Number Of Copies"), CopiesProblemText(copies_->currentText()),
                       common::MsgIcon::Information);
    copies_->setCurrentText(QStringLiteral("1"));
}

// In view-only mode OK does nothing, so nothing can be written even if the button is reached.
void OptForm::onOk() {
    if (viewOnly_)
        return;
    QString error;
    // The report name is written only after the options have been stored; at most one step fails,
    // and error describes that one.
    if (!common::settings::WriteProgramOptions(ctx_.CurrentFolder(), StoreOptions(Shown()), &error) ||
        !common::settings::WriteDefaultReportName(ctx_.ResultsPath, report_->currentText(), &error))
        ctx_.dialogs->show(QString(), error);
    CloseSettingsWindow(*this);
}

// View-only needs no question, since nothing could have been changed. Otherwise the decision is
// made from the values remembered by Load and, for the wording, the language table.
bool OptForm::mayDiscard() {
    return viewOnly_ ||
           CancelMayClose(ctx_, *this, loaded_, table_,
                          {QStringLiteral("This will discard any changes made to the program options."),
                           QStringLiteral("Discard Option Changes")});
}

void OptForm::onCancel() {
    // A refusal leaves the window open with everything that was entered.
    if (mayDiscard())
        CloseSettingsWindow(*this);
}

} // namespace bramik
