/*
 * Runs the common frame of a wizard page: header, build options, the Build and Exit buttons, and
 * the traffic between controls and page logic. Load() prepares the window once, with captions,
 * manufacturers and box marks. Build() reads the controls into the page, runs the build with this
 * window as its host, and shows the page's fields again. Number boxes are checked singly by
 * takeNumber(), which tries the text on the whole page. `typed_` remembers the state from which
 * changes count as unsaved, and `closed_` keeps the closing steps from running twice.
 */
#include "procedure-editor/wizards/forms/WizardForm.h"

#include "common/gui/Background.h"
#include "common/gui/ScreenKeys.h"
#include "common/gui/Twips.h"
#include "common/settings/ListFiles.h"
#include "common/text/NumberReading.h"
#include "procedure-editor/wizards/forms/AutoApp.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace stenrow {

namespace {

constexpr int kEntryWidth = 10; // MODTEXT and VERTEXT

// The captions every page has, by object name and key.
const std::pair<const char*, const char*> kCommonCaptions[] = {
    {"BuildOpt_0", "New"},      {"BuildOpt_1", "Append"},        {"UNCERTCHK", "Use Uncertainties"},
    {"EXITBUT", "Exit"},        {"BUILDBUT", "Build Procedure"}, {"ManuLab", "Manufacturer"},
    {"ModLab", "Model Number"}, {"VerLab", "Version Number"},
};

// Check boxes, options and push buttons are all QAbstractButtons, so the first cast covers them.
// The present caption is passed along with the key; a widget of any other kind is left alone.
void applyCaption(QWidget* widget, const wizards::WizardTexts& texts, const char* key) {
    const QString k = QString::fromUtf8(key);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(texts.text(k, button->text()));
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(texts.text(k, label->text()));
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(texts.text(k, group->title()));
}

} // namespace

// `page` is only stored here, not used, because it is a member of the derived window and not yet
// constructed.
WizardForm::WizardForm(StenrowContext& context, CreateView& main, wizards::WizardPage& page,
                       const wizards::WizardSlots& row, QWidget* parent)
    : QWidget(parent), ctx_(context), main_(main), page_(page), row_(row) {
    setObjectName(row.form);
    setWindowTitle(row.caption);
    setMinimumSize(9400 / common::kTwipsPerPixel, 6100 / common::kTwipsPerPixel);
    // Kept as the floor below which KeepControlsWhole() never takes the minimum size.
    designed_ = minimumSize();

    auto* outer = new QVBoxLayout(this);
    header_ = new QWidget(this);
    auto* grid = new QGridLayout(header_);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto label = [this](const QString& text, const char* name) {
        auto* l = new QLabel(text, header_);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    manuText_ = new QComboBox(header_);
    manuText_->setObjectName(QStringLiteral("MANUTEXT"));
    manuText_->setEditable(true);
    manuText_->setInsertPolicy(QComboBox::NoInsert);
    manuText_->setMinimumContentsLength(20);
    auto* modText = pagecontrols::entry(header_, QStringLiteral("MODTEXT"));
    auto* verText = pagecontrols::entry(header_, QStringLiteral("VERTEXT"));
    for (QLineEdit* entry : {modText, verText}) {
        // entry() caps the width at its default of 70; this lifts the cap so the boxes can fill
        // their grid columns.
        entry->setMaximumWidth(QWIDGETSIZE_MAX);
        entry->setMaxLength(kEntryWidth);
    }
    grid->addWidget(label(QStringLiteral("Manufacturer"), "ManuLab"), 0, 0);
    grid->addWidget(label(QStringLiteral("Model Number"), "ModLab"), 0, 1);
    grid->addWidget(label(QStringLiteral("Version Number"), "VerLab"), 0, 2);
    grid->addWidget(manuText_, 1, 0);
    grid->addWidget(modText, 1, 1);
    grid->addWidget(verText, 1, 2);

    auto* options = new QHBoxLayout;
    auto* newOpt = pagecontrols::option(this, QStringLiteral(" New"), QStringLiteral("BuildOpt_0"));
    newOpt->setChecked(true);
    auto* appendOpt = pagecontrols::option(this, QStringLiteral("Append"), QStringLiteral("BuildOpt_1"));
    auto* uncertChk =
        pagecontrols::check(this, QStringLiteral("Use Uncertainty Statements"), QStringLiteral("UNCERTCHK"));
    uncertChk->setChecked(true);
    options->addWidget(newOpt);
    options->addWidget(appendOpt);
    options->addSpacing(20);
    options->addWidget(uncertChk);
    options->addStretch();
    // Connected after New was checked above, so the initial choice does not call SetAppend()
    // during construction.
    connect(newOpt, &QRadioButton::toggled, this, [this](bool on) { SetAppend(!on); });

    body_ = new QVBoxLayout;
    auto* buttons = new QHBoxLayout;
    buildBut_ = new QPushButton(QStringLiteral("&Build Procedure"), this);
    buildBut_->setObjectName(QStringLiteral("BUILDBUT"));
    auto* exitBut = new QPushButton(QStringLiteral("&Exit"), this);
    exitBut->setObjectName(QStringLiteral("EXITBUT"));
    buttons->addStretch();
    buttons->addWidget(buildBut_);
    buttons->addWidget(exitBut);
    connect(buildBut_, &QPushButton::clicked, this, [this] { Build(); });
    connect(exitBut, &QPushButton::clicked, this, [this] { Exit(); });

    outer->addWidget(header_);
    outer->addLayout(options);
    outer->addLayout(body_, 1);
    outer->addLayout(buttons);
    // Escape's question, asked too when the main window closes over the page.
    common::gui::askBeforeDiscarding(
        this, [this] { return !ctx_.dialogs || common::gui::mayDiscardEntries(typed_, *ctx_.dialogs); });
}

WizardForm::~WizardForm() = default;

void WizardForm::Load() {
    if (loaded_)
        return;
    // Set before the menu is disabled; closeEvent() reads it to decide whether the menu has to be
    // enabled again.
    loaded_ = true;
    main_.DisableMainMenu();
    common::gui::ApplyBackgroundPicture(this, ctx_.CurrentFolder());
    // The page's own controls were made after Build and Exit: Tab follows the layout.
    common::gui::tabOrderFromLayout(this);
    InitLang();
    // The list is read once; the text typed or chosen stays.
    if (const auto items =
            common::settings::readListFile(ctx_.ResultsPath(), QStringLiteral("Manufacturers.txt"))) {
        // A null QString equals an empty one, so removeAll drops the blank lines of the file.
        QStringList sorted = *items;
        sorted.removeAll(QString());
        sorted.sort(Qt::CaseInsensitive);
        manuText_->addItems(sorted);
    }
    // Filling the empty combo selected its first manufacturer; both calls are needed to begin with
    // no choice and no text.
    manuText_->setCurrentIndex(-1);
    manuText_->setEditText(QString());
    markBoxes();
}

// Gives one line for a number that cannot be read and an empty list otherwise, so callers can
// append the result directly.
QStringList WizardForm::unreadNumber(const QWidget* box) {
    const common::text::NumberReading read =
        common::text::ReadTypedNumber(common::gui::TypedText(box), common::text::AfterNumber::Unit);
    if (!read.refused())
        return {};
    return {wizards::validationLine(read.refusal())};
}

// The order matters: the header's boxes are marked as text first, so the loop skips them along
// with the page's word boxes. What remains becomes a number box, checked through takeNumber(), and
// the last call covers boxes still unmarked.
void WizardForm::markBoxes() {
    for (QWidget* box :
         {static_cast<QWidget*>(manuText_), header_->findChild<QWidget*>(QStringLiteral("MODTEXT")),
          header_->findChild<QWidget*>(QStringLiteral("VERTEXT"))})
        common::gui::MarkTextBox(box);
    const QStringList words = wordBoxes();
    for (QWidget* box : common::gui::TypingBoxes(this)) {
        if (common::gui::IsTextBox(box) || words.contains(box->objectName()))
            continue;
        common::gui::MarkNumberBox(
            box, [this, box](const QString&) { return takeNumber(box); }, boxUnit(box->objectName()));
    }
    common::gui::MarkOtherBoxesAsText(this);
}

// Tests one box by validating the whole page twice, with the box empty and with its typed text,
// and blames the box only for the lines that its text adds.
common::gui::TakenNumber WizardForm::takeNumber(QWidget* box) {
    const QString typed = common::gui::TypedText(box);
    const auto put = [box](const QString& text) {
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->setText(text);
        else if (auto* list = qobject_cast<QComboBox*>(box))
            list->setEditText(text);
    };
    const wizards::WizardTexts texts = wizards::WizardTexts::load(ctx_, row_.languageTable);
    const auto check = [&](const QString& text) {
        put(text);
        readPage();
        return page_.validate(texts);
    };
    // The baseline: complaints present even with the box empty belong to other boxes or to missing
    // input. If empty gives A and B, and typed gives A and C, only C is refused.
    const QStringList blank = check(QString());
    const QStringList lines = check(typed) + unreadNumber(box);
    const QString* field = links_.fieldOf(box);
    // Copied now, because validate() may have rewritten the field and the readPage() below
    // overwrites it with the typed text.
    const QString kept = field ? *field : typed;
    // Ends the trial: box and fields hold the typed text again, whatever the verdict.
    put(typed);
    readPage();
    QString refusal;
    for (const QString& line : lines)
        if (!blank.contains(line))
            refusal += line;
    if (!refusal.isEmpty())
        return common::gui::TakenNumber::refused(refusal);
    // A box the check stored holds its one form; one it left as typed the page reads as typed.
    if (kept != typed)
        return common::gui::TakenNumber::kept(kept, QString());
    const common::text::NumberReading read =
        common::text::ReadTypedNumber(typed, common::text::AfterNumber::Unit);
    return read.whole() ? common::gui::TakenNumber::number(read.value) : common::gui::TakenNumber::words();
}

// The common captions are applied first and the page's own after them. An entry with an empty name
// sets the window title, and a name shared by several widgets captions them all.
void WizardForm::InitLang() {
    const auto texts = wizards::WizardTexts::load(ctx_, row_.languageTable);
    std::vector<Caption> captions(std::begin(kCommonCaptions), std::end(kCommonCaptions));
    for (const Caption& c : pageCaptions())
        captions.push_back(c);
    for (const auto& [name, key] : captions) {
        if (QString::fromLatin1(name).isEmpty()) {
            setWindowTitle(texts.text(QString::fromUtf8(key), windowTitle()));
            continue;
        }
        for (QWidget* widget : findChildren<QWidget*>(QString::fromLatin1(name)))
            applyCaption(widget, texts, key);
    }
}

// The header names a new procedure, so it is hidden while appending. Checking Append unchecks New,
// whose toggled signal calls this again with true; the comparison then finds the option already
// set and the recursion ends.
void WizardForm::SetAppend(bool append) {
    header_->setVisible(!append);
    auto* appendOpt = findChild<QRadioButton*>(QStringLiteral("BuildOpt_1"));
    if (appendOpt->isChecked() != append)
        appendOpt->setChecked(append);
}

void WizardForm::linkHeader() {
    // The page (a member of the derived window) is whole only once the window is: its entries
    // are linked at the first reading or showing, never while the frame is being made.
    if (headerLinked_)
        return;
    headerLinked_ = true;
    auto& entries = page_.entries;
    // The order carries the meaning: index 0 (New) is stored as false and index 1 (Append) as
    // true.
    links_.choice({findChild<QRadioButton*>(QStringLiteral("BuildOpt_0")),
                   findChild<QRadioButton*>(QStringLiteral("BuildOpt_1"))},
                  entries.append);
    links_.combo(manuText_, entries.manufacturer);
    links_.text(findChild<QLineEdit*>(QStringLiteral("MODTEXT")), entries.model);
    links_.text(findChild<QLineEdit*>(QStringLiteral("VERTEXT")), entries.version);
    links_.check(findChild<QCheckBox*>(QStringLiteral("UNCERTCHK")), entries.useUncertainties);
}

// The linked controls are read before readChoices(), so a page's own reading can rely on their
// fields being current.
void WizardForm::readPage() {
    linkHeader();
    links_.read();
    readChoices();
}

void WizardForm::showPage() {
    linkHeader();
    links_.show();
    showChoices();
}

// Reads the page first, then gathers a line for each number box whose text cannot be read, so the
// build gets these together with the fields.
wizards::WizardBuildOutcome WizardForm::Build(const BuildOptions& options) {
    readPage();
    page_.unreadBoxes.clear();
    for (QWidget* box : common::gui::TypingBoxes(this))
        if (common::gui::NumberBoxMarkOf(box))
            page_.unreadBoxes << unreadNumber(box);
    // Keeps a second click from starting another build while this one runs.
    buildBut_->setEnabled(false);
    const auto outcome = wizards::RunWizardBuild(ctx_, page_, *this, options);
    // Brings the controls into line with the fields as the build left them.
    showPage();
    typed_.mark(); // what was typed is in the procedure built
    // The build can close the window through ClosePage(); the button then stays disabled.
    if (!closed_)
        buildBut_->setEnabled(true);
    return outcome;
}

void WizardForm::KeepControlsWhole() {
    // The frames shown or hidden lay themselves out first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The larger value counts in each direction: a designed 600 x 400 and a layout needing 650 x
    // 300 give 650 x 400.
    setMinimumSize(designed_.expandedTo(layout()->totalMinimumSize()));
}

void WizardForm::Exit() {
    close();
}

void WizardForm::SetStatusText(const QString& text) {
    main_.SetStatusText(text);
}

void WizardForm::SetProgress(int value) {
    main_.SetProgress(value);
}

// repaint() draws at once, where update() would wait for the event loop, which a running build may
// hold up.
void WizardForm::Repaint() {
    repaint();
}

// A `chooseTarget` callback, when set, replaces the search dialog. Otherwise exec() blocks until
// the dialog closes, and only then is its choice read.
std::optional<QString> WizardForm::ChooseAppendTarget() {
    if (chooseTarget)
        return chooseTarget();
    AutoApp search(ctx_, this);
    search.Load();
    search.exec();
    return search.Chosen();
}

void WizardForm::ClosePage() {
    close();
}

// Plain Escape acts as a click on Exit, but only while that button is enabled; other keys go to
// the base class. Declining the question uses up the key and leaves the page open.
void WizardForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (auto* exit = findChild<QPushButton*>(QStringLiteral("EXITBUT")); exit && exit->isEnabled()) {
            // The question can run its own event loop, in which the window and its button may be
            // destroyed; the QPointer turns null then.
            const QPointer<QPushButton> asked(exit);
            if (ctx_.dialogs && !common::gui::mayDiscardEntries(typed_, *ctx_.dialogs))
                return;
            if (asked)
                asked->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool WizardForm::event(QEvent* event) {
    // The base class handles the event first, so that what a page fills in while showing is part
    // of the marked state.
    const bool done = QWidget::event(event);
    // The page as it first shows and takes the keys, filled (a page fills its lists as it shows
    // or is activated), is unchanged.
    if ((event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) && !marked_) {
        // Show marks but leaves the flag false, so the first activation marks once more and sets
        // it. Later shows and activations no longer reset what counts as typed.
        marked_ = event->type() == QEvent::WindowActivate;
        typed_.mark();
    }
    return done;
}

void WizardForm::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        // Set before the calls below, so a close() made from within `onClosed` does not run them
        // again.
        closed_ = true;
        // Only a page that went through Load() disabled the main menu, so only such a page enables
        // it.
        if (loaded_)
            main_.EnableMainMenu();
        if (onClosed)
            onClosed();
    }
    event->accept();
}

} // namespace stenrow
