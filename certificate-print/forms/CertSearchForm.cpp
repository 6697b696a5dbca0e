/*
 * Runs the certificate search window: six buttons switch criteria on and off, each with its own
 * entry box, and two check boxes pick the kinds of certificate. Which criteria are active is kept
 * in criteria_, while the typed texts and ticks live only in the controls; criteria() joins the
 * two when a search starts. The search first asks for texts still missing, then reads a first page
 * of results, and either reports an error, reports that nothing matched, or hands the list to the
 * hooks. The arrays of buttons, frames, entries and captions share one index, the numeric value of
 * a Criterion, and the code relies on that order throughout.
 */
#include "certificate-print/forms/CertSearchForm.h"

#include "common/gui/FocusReturn.h"
#include "common/gui/NumberBoxes.h"
#include "common/gui/ScreenKeys.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/ControlChars.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolmere {

using common::MsgIcon;

namespace {

// The first, second and fourth fields become Qt object names; the frame caption is the English
// title, which applyLanguage() may replace.
struct CriterionControls {
    const char* button;
    const char* frame;
    const char* frameCaption;
    const char* text;
    const char* keyedCaption; // the button's English caption with its access key
};

// A row's position is its Criterion value: build() casts the row index to Criterion, and
// keyedButtonCaption() compares the same index with criterionButtonCaptions(). Moving a row
// without the enumeration and those captions would attach a button to the wrong criterion.
const std::array<CriterionControls, kCriterionCount>& criterionControls() {
    static const std::array<CriterionControls, kCriterionCount> controls{{
        {"SCatBut0", "IDFRAME", "Enter a System ID", "IDTEXT", "By System &ID >"},
        {"SCatBut1", "CERTFRAME", "Enter a Certificate Number", "CERTTEXT", "By Cert &Number >"},
        {"SCatBut2", "CALFRAME", "Enter a Calibration Date", "CALTEXT", "By Calibration &Date >"},
        {"SCatBut3", "INSTFRAME", "Enter an instrument Model Number", "INSTTEXT", "By &Model Number >"},
        {"SCatBut4", "SERFRAME", "Enter an instrument Serial Number", "SERTEXT", "By Se&rial Number >"},
        {"SCatBut5", "CUSTFRAME", "Enter a Customer Name", "CUSTTEXT", "By C&ustomer Name >"},
    }};
    return controls;
}

// A criterion's button shows its caption with its access key (none of Start Search's S or
// Close's C); a translated caption shows as the language gives it. The caption without the
// key names the criterion in the box of missing ones.
QString keyedButtonCaption(int i, const QString& caption) {
    const char* keyed = criterionControls()[static_cast<size_t>(i)].keyedCaption;
    return caption == criterionButtonCaptions()[static_cast<size_t>(i)] ? QString::fromLatin1(keyed)
                                                                        : caption;
}

// The text colour that marks an active criterion.
void markActive(QPushButton* button, bool active) {
    // An empty style sheet removes the red again and leaves the button to its inherited style.
    button->setStyleSheet(active ? QStringLiteral("color: rgb(255, 0, 0);") : QString());
}

} // namespace

// The order matters: build() reads buttonCaptions_ for the button texts, and applyLanguage()
// writes to controls that exist only after build(). The repository and the dialog service are held
// by reference, so they must outlive the window; hooks may be null.
CertSearchForm::CertSearchForm(common::repositories::ResultsRepository& results,
                               common::DialogService& dialogs, Hooks* hooks,
                               const common::lang::LanguageTable& language, QWidget* parent)
    : QWidget(parent), results_(results), dialogs_(dialogs), hooks_(hooks) {
    setObjectName(QStringLiteral("SELPROC"));
    setWindowTitle(QStringLiteral("Search for certificate(s)"));
    buttonCaptions_ = criterionButtonCaptions();
    build();
    applyLanguage(language);
}

void CertSearchForm::build() {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kCriterionCount; ++i) {
        const auto& c = criterionControls()[static_cast<size_t>(i)];
        auto* button = new QPushButton(keyedButtonCaption(i, buttonCaptions_[static_cast<size_t>(i)]), this);
        button->setObjectName(QLatin1String(c.button));
        auto* frame = new QGroupBox(QLatin1String(c.frameCaption), this);
        frame->setObjectName(QLatin1String(c.frame));
        auto* text = new QLineEdit(frame);
        text->setObjectName(QLatin1String(c.text));
        // A search pattern: its digits are matched as text (certificate and job numbers, dates).
        common::gui::MarkTextBox(text);
        (new QHBoxLayout(frame))->addWidget(text);
        // A frame stays hidden until toggleCriterion() shows it.
        frame->hide();
        grid->addWidget(button, i, 0);
        grid->addWidget(frame, i, 1);
        // These arrays only point at the widgets; their Qt parents own and delete them.
        buttons_[static_cast<size_t>(i)] = button;
        frames_[static_cast<size_t>(i)] = frame;
        texts_[static_cast<size_t>(i)] = text;
        // The index is captured by value because the loop variable is gone by the time the button
        // is clicked.
        connect(button, &QPushButton::clicked, this, [this, i] {
            common::guard(QStringLiteral("SELPROC SCatBut_Click"),
                          [&] { toggleCriterion(static_cast<Criterion>(i)); });
        });
    }
    texts_[static_cast<size_t>(Criterion::CertNumber)]->setMaxLength(40);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* types = new QHBoxLayout;
    accredited_ = new QCheckBox(QStringLiteral("Accredited"), this);
    accredited_->setObjectName(QStringLiteral("NAMOPT"));
    standard_ = new QCheckBox(QStringLiteral("Standard"), this);
    standard_->setObjectName(QStringLiteral("COMOPT"));
    for (QCheckBox* box : {accredited_, standard_}) {
        box->setChecked(true);
        types->addWidget(box);
        // The signal is clicked, not toggled, because typeBoxClicked() and startAnew() tick boxes
        // from code, and setChecked() does not emit clicked. The handler therefore never calls
        // itself again.
        connect(box, &QCheckBox::clicked, this, [this, box] { typeBoxClicked(box); });
    }
    typeTip_ = new QLabel(QStringLiteral("Select Accredited, Standard or both."), this);
    typeTip_->setObjectName(QStringLiteral("TypeTip"));
    types->addWidget(typeTip_, 1);
    layout->addLayout(types);

    tip_ =
        new QLabel(QStringLiteral("Tip : Select criteria to search by clicking on one or more button(s).\n"
                                  "To view all certificates, click start search without selecting a search "
                                  "criteria."),
                   this);
    tip_->setObjectName(QStringLiteral("Tip"));
    tip_->setWordWrap(true);
    layout->addWidget(tip_);

    auto* buttons = new QHBoxLayout;
    find_ = new QPushButton(QStringLiteral("&Start Search"), this);
    find_->setObjectName(QStringLiteral("FINDBUT"));
    exit_ = new QPushButton(QStringLiteral("&Close"), this);
    exit_->setObjectName(QStringLiteral("EXITBUT"));
    buttons->addStretch(1);
    buttons->addWidget(find_);
    buttons->addWidget(exit_);
    layout->addLayout(buttons);
    // findClicked() has its own guard, so callers from outside get it too; exitClicked() has none
    // and is wrapped at its connection below.
    connect(find_, &QPushButton::clicked, this, [this] { findClicked(); });
    connect(exit_, &QPushButton::clicked, this,
            [this] { common::guard(QStringLiteral("SELPROC EXITBUT_Click"), [&] { exitClicked(); }); });
    // Enter starts the search, unless the keys are on a button, which it presses (Close
    // closes); Escape closes the window.
    find_->setDefault(true);
    common::gui::useDialogKeys(this, exit_);
}

// Without a loaded table the function returns at once and the English texts set by build() and the
// member initialisers stay.
void CertSearchForm::applyLanguage(const common::lang::LanguageTable& t) {
    if (!t.loaded())
        return;
    setWindowTitle(t.text(QStringLiteral("SearchCert"), windowTitle()));
    // Both lists run parallel to the first five criteria. The sixth, the customer name, has no key
    // here, so its button and frame keep their English captions.
    const char* keys[] = {"System ID", "Cert No", "Cal Date", "ModNo", "SerialNo"};
    const char* prompts[] = {"IDPrompt", "CertPrompt", "CalDatePrompt", "ModelPrompt", "SerialPrompt"};
    for (size_t i = 0; i < 5; ++i) {
        // A found text gets the arrow of the English captions: a value "Abc" gives the caption
        // "Abc >". A missing one leaves the caption as it was, and keyedButtonCaption() then still
        // supplies the access key.
        if (const auto v = t.value(QLatin1String(keys[i])))
            buttonCaptions_[i] = *v + QStringLiteral(" >");
        buttons_[i]->setText(keyedButtonCaption(static_cast<int>(i), buttonCaptions_[i]));
        frames_[i]->setTitle(t.text(QLatin1String(prompts[i]), frames_[i]->title()));
    }
    accredited_->setText(t.text(QStringLiteral("Accreditation"), accredited_->text()));
    standard_->setText(t.text(QStringLiteral("Standard"), standard_->text()));
    exit_->setText(t.text(QStringLiteral("Close"), exit_->text()));
    tip_->setText(t.text(QStringLiteral("Tip"), tip_->text()));
    typeTip_->setText(t.text(QStringLiteral("TypeTip"), typeTip_->text()));
    if (const auto v = t.value(QStringLiteral("SearchErrMsg")))
        missingHeader_ = *v + QStringLiteral(" :");
    missingTitle_ = t.text(QStringLiteral("Unspec Search"), missingTitle_);
    noMatchText_ = t.text(QStringLiteral("No Cert Match"), noMatchText_);
    // With a loaded table the English title is dropped, so the box for no matches is shown with an
    // empty title.
    noMatchTitle_.clear();
    if (const auto v = t.value(QStringLiteral("Searching")))
        searching_ = *v + QStringLiteral("...");
    // The caption is stored as well as shown because search() replaces it on the button while
    // reading and needs it to put back.
    idleCaption_ = t.text(QStringLiteral("Start Search"), idleCaption_);
    find_->setText(idleCaption_);
}

// Flips one criterion and brings its button colour and frame into line, so the three cannot
// disagree as long as changes go through here.
void CertSearchForm::toggleCriterion(Criterion c) {
    const auto i = static_cast<size_t>(c);
    auto& entry = criteria_[c];
    entry.active = !entry.active;
    markActive(buttons_[i], entry.active);
    frames_[i]->setVisible(entry.active);
    // Only switching on empties the entry. Text of a criterion that was switched off stays in its
    // hidden box until then, and criteria() still copies it, with active false.
    if (entry.active) {
        texts_[i]->clear();
        texts_[i]->setFocus();
    }
}

// Active criteria are switched off through toggleCriterion() so that colour and frame follow. That
// path does not empty the entry, hence the separate clear() for each one.
void CertSearchForm::startAnew() {
    for (int i = 0; i < kCriterionCount; ++i) {
        const auto c = static_cast<Criterion>(i);
        if (criteria_[c].active)
            toggleCriterion(c);
        texts_[static_cast<size_t>(i)]->clear();
    }
    accredited_->setChecked(true);
    standard_->setChecked(true);
    buttons_.front()->setFocus(Qt::OtherFocusReason);
}

// Ticks the clicked box again if the click left both empty. With only Accredited ticked, clicking
// it changes nothing; Standard has to be ticked before Accredited can be cleared.
void CertSearchForm::typeBoxClicked(QCheckBox* clicked) {
    // One of the two always stays checked.
    if (!accredited_->isChecked() && !standard_->isChecked())
        clicked->setChecked(true);
}

// Works on a copy: criteria_ itself supplies just the active flags here, and the texts and both
// kinds are read from the controls on each call.
SearchCriteria CertSearchForm::criteria() const {
    SearchCriteria c = criteria_;
    for (size_t i = 0; i < c.entries.size(); ++i)
        c.entries[i].text = texts_[i]->text();
    c.accredited = accredited_->isChecked();
    c.standard = standard_->isChecked();
    return c;
}

void CertSearchForm::findClicked() {
    common::guard(QStringLiteral("SELPROC FINDBUT_Click"), [&] { search(); });
}

void CertSearchForm::search() {
    // One snapshot serves the check, the query and the list's caption, so all three speak of the
    // same search.
    const SearchCriteria c = criteria();
    const auto missing = c.missing();
    if (!missing.empty()) {
        // The box names the criteria by buttonCaptions_, the captions without access keys.
        dialogs_.show(missingTitle_, missingCriteriaText(missingHeader_, missing, buttonCaptions_),
                      MsgIcon::Exclamation);
        // The keys go to what is to be filled in, wherever they were when the search started.
        common::gui::giveFocusBack(texts_[static_cast<size_t>(missing.front())]);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    find_->setText(searching_);
    // The read below blocks the event loop, so the new caption has to be painted now or it would
    // not be seen.
    find_->repaint();
    // The first certificate found tells whether any matched; the list reads its first page at
    // once and the rest while it is used.
    auto pages = results_.certificatePages(c.toSearch(), kept_, 1);
    // Caption and cursor are put back before the result is looked at, so none of the boxes below
    // opens under the wait cursor. Override cursors form a stack, so the one set above needs
    // exactly one restore.
    find_->setText(idleCaption_);
    QApplication::restoreOverrideCursor();
    if (!pages) {
        dialogs_.show(QStringLiteral("Problem Reading Database"),
                      QStringLiteral("Error :") + common::CR + pages.error().message, MsgIcon::Exclamation);
        return;
    }
    // The pages are moved into the list, so they must not be used after this line. The flag tells
    // the list whether a customer name was among the active criteria.
    const CertificateList certificates(std::move(pages).value(), c[Criterion::CustomerName].active);
    if (certificates.empty()) {
        dialogs_.show(noMatchTitle_, noMatchText_, MsgIcon::Information);
        return;
    }
    // Without hooks the list found is simply dropped at the end of the function.
    if (hooks_)
        hooks_->showList(certificates, c.captionSuffix());
}

// The hooks are told before the window closes, while it is still open.
void CertSearchForm::exitClicked() {
    if (hooks_)
        hooks_->closed();
    close();
}

} // namespace tolmere
