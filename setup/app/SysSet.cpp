/*
 * Shows the system settings in one window and passes them between its boxes and a SystemSettings
 * object, which does the loading, checking and saving. The constructor builds the boxes empty, so
 * Load() has to run before the window is used: it fills them through showValues() and keeps a
 * snapshot in loaded_ for Cancel's question. OK reads the boxes back with Shown(), cleans the
 * values, checks them and then saves. A language choice goes to settings_ at once, outside that
 * path. Two flags steer the handlers: viewOnly_ turns off OK, Cancel's question and the unlock
 * key, and PathPromptArmed limits the question about the programs path.
 */
#include "setup/app/SysSet.h"

#include "common/gui/Background.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/NumberBoxes.h"
#include "common/gui/Twips.h"
#include "common/gui/TypedEntries.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "setup/app/SettingsWindows.h"
#include "setup/app/UserRights.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bramik {

namespace {

using common::settings::NumberKind;
constexpr int kSysSetWidth = 9400 / common::kTwipsPerPixel;
constexpr int kSysSetHeight = 6100 / common::kTwipsPerPixel;

// A box of words or a code (a path, the system number, a numbering code), as wide as its field.
QLineEdit* limitedEdit(QWidget* parent, const char* name, int maxLength) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    // The limit also cuts text set by the program, and Shown() reads back what is left, so it must
    // not be smaller than the stored field.
    box->setMaxLength(maxLength);
    common::gui::MarkTextBox(box);
    return box;
}

} // namespace

SysSet::SysSet(BramikContext& context, QWidget* parent)
    : PlacedSettingsWindow(parent, -500), ctx_(context), settings_(context) {
    setObjectName(QStringLiteral("SysSet"));
    setWindowTitle(QStringLiteral("System Settings"));
    resize(kSysSetWidth, kSysSetHeight);

    // Data paths: the three roots, stock and photo folders, each with its browse button.
    auto* paths = new QGroupBox(QStringLiteral("Data Paths"), this);
    paths->setObjectName(QStringLiteral("Frame1"));
    auto* pathGrid = new QGridLayout(paths);
    const std::pair<const char*, const char*> pathBoxes[] = {{"ProgText", "Programs :"},
                                                             {"ResText", "Certificates :"},
                                                             {"ProcText", "Procedures :"},
                                                             {"StockText", "Stock Data :"},
                                                             {"PhotoText", "Digital Photo's :"}};
    std::array<QLineEdit*, 5> pathEdits{};
    for (int i = 0; i < 5; ++i) {
        // The row number is cast to PathBox, so the rows must stand in the order of its values;
        // the assignments after the loop and the array in onBrowse() rely on the same order.
        const auto box = static_cast<PathBox>(i);
        QLabel* caption = NamedLabel(paths, i == 0 ? "Label1" : "", QLatin1String(pathBoxes[i].second));
        pathEdits[static_cast<size_t>(i)] = limitedEdit(paths, pathBoxes[i].first, pathBoxRule(box).width);
        auto* button = new QPushButton(QStringLiteral("..."), paths);
        button->setObjectName(QStringLiteral("PathBrowse_%1").arg(i));
        // One dot more than the button's text, plus 12 pixels, so that the button stays narrow but
        // does not clip its dots in a larger font.
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 12);
        browse_[static_cast<size_t>(i)] = button;
        pathGrid->addWidget(caption, i, 0);
        pathGrid->addWidget(pathEdits[static_cast<size_t>(i)], i, 1);
        pathGrid->addWidget(button, i, 2);
        // box is captured by value because the loop variable is gone by the time the button is
        // clicked.
        connect(button, &QPushButton::clicked, this,
                [this, box] { common::guard(u"PathBrowse_Click", [&] { onBrowse(box); }); });
        if (i == 0)
            progLabel_ = caption;
    }
    prog_ = pathEdits[0];
    res_ = pathEdits[1];
    proc_ = pathEdits[2];
    stock_ = pathEdits[3];
    photo_ = pathEdits[4];
    browse_[0]->setVisible(false);
    browse_[0]->setEnabled(false);

    auto* misc = new QGroupBox(QStringLiteral("Miscellaneous Information"), this);
    misc->setObjectName(QStringLiteral("Frame2"));
    auto* miscGrid = new QGridLayout(misc);
    system_ = limitedEdit(misc, "testrigtext", 4);
    // The limit and the address hold whatever is typed: OK refuses, with a word, a text their
    // fields cannot take, where a box of the field's width would cut "1000" to "100".
    marginal_ = new QLineEdit(misc);
    marginal_->setObjectName(QStringLiteral("marpastext"));
    common::gui::MarkNumberBox(marginal_, [](const QString& typed) {
        return common::gui::TakenNumber::kept(StoredMarginalPass(typed), MarginalPassProblem(typed).text);
    });
    dio_ = new QLineEdit(misc);
    dio_->setObjectName(QStringLiteral("Text3"));
    common::gui::MarkNumberBox(dio_, [](const QString& typed) {
        return common::gui::TakenNumber::kept(StoredDioAddress(typed), DioAddressProblem(typed).text);
    });
    QLabel* dioLabel = NamedLabel(misc, "DIOLab", QStringLiteral("DIO Card Address"));
    miscGrid->addWidget(NamedLabel(misc, "SysNoLab", QStringLiteral("System Number")), 0, 0);
    miscGrid->addWidget(system_, 0, 1);
    miscGrid->addWidget(NamedLabel(misc, "MarPasLab", QStringLiteral("Marginal Pass Limit")), 1, 0);
    miscGrid->addWidget(marginal_, 1, 1);
    // The limit the run judges by, said as the box reads: a laboratory that never set one
    // sees that it has none.
    marginalInForce_ = NamedLabel(misc, "MarPasInForce", MarginalPassInForceText(QString()));
    marginalInForce_->setWordWrap(true);
    // Room for its longest words, so that the frames below stay where they are as it changes.
    marginalInForce_->setMinimumHeight(2 * marginalInForce_->fontMetrics().lineSpacing());
    miscGrid->addWidget(marginalInForce_, 2, 0, 1, 2);
    miscGrid->addWidget(dioLabel, 3, 0);
    miscGrid->addWidget(dio_, 3, 1);
    // The address box is hidden but still takes part: showValues() fills it and Shown() reads it,
    // so OK passes the stored address on instead of blanking it.
    dio_->setVisible(false);
    dioLabel->setVisible(false);

    auto* gpib = new QGroupBox(QStringLiteral("GPIB Card Information"), this);
    gpib->setObjectName(QStringLiteral("Frame3"));
    auto* gpibLayout = new QVBoxLayout(gpib);
    // The three buttons share one parent, which is what makes Qt treat them as exclusive; moved to
    // different parents, two could be checked together.
    brainBoxes_ = new QRadioButton(QStringLiteral("Brain Boxes"), gpib);
    brainBoxes_->setObjectName(QStringLiteral("IEEEBBOpt"));
    nationalInstruments_ = new QRadioButton(QStringLiteral("National Instruments"), gpib);
    nationalInstruments_->setObjectName(QStringLiteral("IEEENIOpt"));
    noCard_ = new QRadioButton(QStringLiteral("None"), gpib);
    noCard_->setObjectName(QStringLiteral("IEEENoneOpt"));
    gpibLayout->addWidget(brainBoxes_);
    gpibLayout->addWidget(nationalInstruments_);
    gpibLayout->addWidget(noCard_);

    auto* numbering = new QGroupBox(QStringLiteral("Auto Numbering Information"), this);
    numbering->setObjectName(QStringLiteral("Frame4"));
    auto* numberGrid = new QGridLayout(numbering);
    const std::pair<const char*, const char*> numberBoxes[] = {
        {"IDNumText", "Last Used System ID :"},          {"NamCertText", "UKAS Certificate Number"},
        {"StanCertText", "Standard Certificate Number"}, {"CCNumText", "C of C Certificate Number"},
        {"ESNumText", "Electrical Safety Test Number"},  {"TRNumText", "Test Report Certificate Number"}};
    numberGrid->addWidget(
        NamedLabel(numbering, "CertNoLab", QStringLiteral("Last Used Certificate Numbers :")), 1, 0, 1, 2);
    for (int i = 0; i < common::settings::NumberKindCount; ++i) {
        numbers_[static_cast<size_t>(i)] =
            limitedEdit(numbering, numberBoxes[i].first, common::settings::NumberWidth);
        // The system ID takes row 0 and the heading for the certificate numbers row 1, so i = 1
        // goes to row 2 and i = 5 to row 6.
        const int row = i == 0 ? 0 : i + 1;
        numberGrid->addWidget(NamedLabel(numbering, "", QLatin1String(numberBoxes[i].second)), row, 0);
        numberGrid->addWidget(numbers_[static_cast<size_t>(i)], row, 1);
    }

    auto* language = new QGroupBox(QStringLiteral("Language Setting"), this);
    language->setObjectName(QStringLiteral("Frame5"));
    auto* languageLayout = new QVBoxLayout(language);
    lang_ = new QComboBox(language);
    lang_->setObjectName(QStringLiteral("LangCombo"));
    QLabel* hint =
        NamedLabel(language, "LangMsg",
                   QStringLiteral("To change the language, select from the list then restart the program."));
    hint->setWordWrap(true);
    languageLayout->addWidget(lang_);
    languageLayout->addWidget(hint);

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName(QStringLiteral("OKBut"));
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CanBut"));

    auto* left = new QVBoxLayout;
    left->addWidget(misc);
    left->addWidget(gpib);
    auto* right = new QVBoxLayout;
    right->addWidget(language);
    right->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left);
    middle->addWidget(numbering, 1);
    middle->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paths);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    setProgramsUnlocked(false);
    // Run after all the boxes above exist, since findChildren() finds just those made so far; a
    // widget added below this loop would not pass its keys to eventFilter().
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    UseSettingsKeys(*this, ok_, cancel_);
    // textEdited comes from the user's editing and not from setText(), so filling the box in
    // showValues() or onBrowse() does not raise the question about the path.
    connect(prog_, &QLineEdit::textEdited, this,
            [this] { common::guard(u"ProgText_Change", [&] { onProgTextEdited(); }); });
    // textChanged, unlike textEdited, also follows setText(), so the limit in force is right after
    // loading as well as while typing.
    connect(marginal_, &QLineEdit::textChanged, this,
            [this](const QString& typed) { marginalInForce_->setText(MarginalPassInForceText(typed)); });
    connect(dio_, &QLineEdit::textEdited, this,
            [this] { common::guard(u"Text3_Change", [&] { onDioEdited(); }); });
    // activated reports the user's choice alone. With currentIndexChanged, filling the list in
    // LoadLanguages() would already count as choosing a language.
    connect(lang_, &QComboBox::activated, this,
            [this] { common::guard(u"LangCombo_Click", [&] { onLanguageChosen(); }); });
    connect(ok_, &QPushButton::clicked, this, [this] { common::guard(u"OKBut_Click", [&] { onOk(); }); });
    connect(cancel_, &QPushButton::clicked, this,
            [this] { common::guard(u"CanBut_Click", [&] { onCancel(); }); });
    common::gui::askBeforeDiscarding(this, [this] { return mayDiscard(); });
}

// Hides QWidget::show() inside this class, so a plain show() without arguments does not compile
// here. ctx_.dialogs is used unchecked and has to be set before the window is.
void SysSet::show(const SettingsProblem& problem) {
    ctx_.dialogs->show(problem.title, problem.text, problem.icon);
}

// Used by Load() for the stored values and by onOk() for the cleaned ones. It fires no textEdited,
// so onProgTextEdited() and onDioEdited() do not run from here, but the text on the limit in force
// follows.
void SysSet::showValues(const SystemSettingsValues& values) {
    prog_->setText(values.ProgText);
    res_->setText(values.ResText);
    proc_->setText(values.ProcText);
    stock_->setText(values.StockText);
    photo_->setText(values.PhotoText);
    system_->setText(values.SystemNo);
    marginal_->setText(common::text::ShownNumberText(values.MarginalPass));
    dio_->setText(values.DioCard);
    for (int i = 0; i < common::settings::NumberKindCount; ++i)
        numbers_[static_cast<size_t>(i)]->setText(values.Numbers[static_cast<NumberKind>(i)]);
    switch (GpibCardFromStored(values.IeeeCard)) {
    case GpibCard::BrainBoxes:
        brainBoxes_->setChecked(true);
        break;
    case GpibCard::NationalInstruments:
        nationalInstruments_->setChecked(true);
        break;
    case GpibCard::None:
        noCard_->setChecked(true);
        break;
    }
}

// The numbers are trimmed here while the other boxes are returned as they stand. With no card
// button checked the result is the code for None.
SystemSettingsValues SysSet::Shown() const {
    SystemSettingsValues values;
    values.ProgText = prog_->text();
    values.ResText = res_->text();
    values.ProcText = proc_->text();
    values.StockText = stock_->text();
    values.PhotoText = photo_->text();
    values.SystemNo = system_->text();
    values.MarginalPass = marginal_->text();
    values.DioCard = dio_->text();
    for (int i = 0; i < common::settings::NumberKindCount; ++i)
        values.Numbers[static_cast<NumberKind>(i)] = numbers_[static_cast<size_t>(i)]->text().trimmed();
    values.IeeeCard = GpibCardCode(brainBoxes_->isChecked()            ? GpibCard::BrainBoxes
                                   : nationalInstruments_->isChecked() ? GpibCard::NationalInstruments
                                                                       : GpibCard::None);
    return values;
}

// The order matters. The captions and table_ come first, as Cancel's question uses the table; the
// values are filled in before any problem is shown, so the user sees the boxes the message speaks
// of. The snapshot in loaded_ comes last, after the address may have been dropped, the language
// selected and the view-only rule applied, so that none of these counts as a change made by the
// user.
void SysSet::Load() {
    InitLang();
    common::gui::ApplyBackgroundPicture(this, ctx_.CurrentFolder());
    PathPromptArmed = false;
    const std::vector<SettingsProblem> problems = settings_.Load();
    showValues(settings_.Loaded());
    for (const SettingsProblem& problem : problems)
        show(problem);
    // A stored address that is not a number is shown once and dropped.
    if (auto problem = DioAddressTyped(dio_->text().trimmed())) {
        show(*problem);
        dio_->clear();
    }
    PathPromptArmed = true;
    // Fills the list before the current language is selected; the other way round, clearing the
    // list would lose the selection.
    LoadLanguages();
    lang_->setCurrentText(ctx_.LanguageName);
    viewOnly_ = ApplyViewOnlyRule(*this, ctx_);
    loaded_ = ShownValues(*this);
}

void SysSet::InitLang() {
    table_ = common::lang::LanguageTable::load(ctx_.LanguageDatabasePath, ctx_.LanguageName,
                                               QStringLiteral("BMScreen 6"));
    // The second text of a pair is an object name set in the constructor, so renaming a widget
    // there means changing it here too, or its caption is no longer found. The list is built once,
    // on the first call, and then kept for all windows of this class.
    static const std::vector<common::gui::CaptionBinding> bindings{
        {QStringLiteral("System Settings"), QString()},
        {QStringLiteral("Cancel"), QStringLiteral("CanBut")},
        {QStringLiteral("OK"), QStringLiteral("OKBut")},
        {QStringLiteral("Drive Directory Information"), QStringLiteral("Frame1")},
        {QStringLiteral("Miscellaneous Information"), QStringLiteral("Frame2")},
        {QStringLiteral("GPIB Card Information"), QStringLiteral("Frame3")},
        {QStringLiteral("Auto Numbering Information"), QStringLiteral("Frame4")},
        {QStringLiteral("Language Setting"), QStringLiteral("Frame5")},
        {QStringLiteral("LangMsg"), QStringLiteral("LangMsg")},
        {QStringLiteral("DIO Card Address"), QStringLiteral("DIOLab")},
        {QStringLiteral("System Number"), QStringLiteral("SysNoLab")},
        {QStringLiteral("Marginal Pass Limit"), QStringLiteral("MarPasLab")},
        {QStringLiteral("Programs"), QStringLiteral("Label1")},
    };
    common::gui::applyCaptions(this, table_, bindings);
}

void SysSet::LoadLanguages() {
    std::optional<SettingsProblem> problem;
    const QStringList names = settings_.LoadLanguages(&problem);
    if (problem)
        show(*problem);
    // The list is replaced even after a problem, with whatever names came back. Adding to an
    // emptied box selects its first entry, so the caller has to select the current language
    // afterwards.
    lang_->clear();
    lang_->addItems(names);
}

bool SysSet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && !viewOnly_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Compares the typed character and not the key code, so the key may sit anywhere on the
        // keyboard. It works as a toggle: a second press locks the box again.
        if (key->text() == QString(QChar(kUnlockKey)))
            setProgramsUnlocked(!prog_->isEnabled());
    }
    return QWidget::eventFilter(watched, event); // the key is typed as well
}

// Locking stops editing but leaves the path in the box, where Shown() still reads it, so OK works
// the same in both states. The browse button is hidden as well as disabled, since it would be a
// second way to change the path.
void SysSet::setProgramsUnlocked(bool unlocked) {
    prog_->setEnabled(unlocked);
    progLabel_->setEnabled(unlocked);
    QPalette palette = prog_->palette();
    palette.setColor(QPalette::Base, unlocked ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0));
    // Locked, the path stays readable on its grey.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(Qt::black));
    prog_->setPalette(palette);
    browse_[0]->setVisible(unlocked);
    browse_[0]->setEnabled(unlocked);
}

void SysSet::onProgTextEdited() {
    if (!PathPromptArmed)
        return;
    PathPromptArmed = false; // asked once per opening
    const bool change = ctx_.dialogs->askYesNo(
        QStringLiteral("Change Program Files Path"),
        QStringLiteral("Changing the program files path should only be attempted if all\n"
                       "files are moved to the new location.\n\n"
                       "Are you sure you want to change the programs path ?"),
        common::MsgIcon::Exclamation);
    // Refusing brings back the path as loaded, not the text just before the keystroke, so a folder
    // picked earlier with the browse button goes too. Accepting leaves the typed text, and further
    // typing is not questioned.
    if (!change)
        prog_->setText(settings_.Loaded().ProgText);
}

// Runs on every edit, so a refused character empties the whole box at once. Accepted text is put
// back without its outer spaces: "12 " becomes "12". Neither clear() nor setText() fires
// textEdited, so the handler does not call itself.
void SysSet::onDioEdited() {
    const QString trimmed = dio_->text().trimmed();
    if (auto problem = DioAddressTyped(trimmed)) {
        show(*problem);
        dio_->clear();
    } else if (trimmed != dio_->text()) {
        dio_->setText(trimmed);
    }
}

// The choice is handed over at once and Cancel does not take it back. If it is refused, the list
// returns to the language still held in the context, without firing activated again.
void SysSet::onLanguageChosen() {
    if (auto problem = settings_.ChooseLanguage(lang_->currentText())) {
        show(*problem);
        lang_->setCurrentText(ctx_.LanguageName);
    }
}

void SysSet::onBrowse(PathBox box) {
    const PathBoxRule& rule = pathBoxRule(box);
    QLineEdit* target =
        std::array<QLineEdit*, 5>{prog_, res_, proc_, stock_, photo_}[static_cast<size_t>(box)];
    // The user picks a file, and the folder is then derived from it, so the request opens in the
    // folder the box now shows.
    common::FileRequest request;
    request.mode = common::FileRequest::Mode::Open;
    request.title = rule.browseTitle;
    request.filter = rule.browseFilter;
    request.folder = target->text();
    const auto chosen = ctx_.dialogs->file(request);
    if (!chosen)
        return;
    const BrowseResult result = FolderOfChosenFile(box, *chosen);
    if (result.refusal) {
        show(*result.refusal);
        return;
    }
    // Reached with no refusal, where folder must hold a value, as it is read unchecked. For the
    // programs box this setText() raises no question about the path.
    target->setText(*result.folder);
}

// Each step may stop the save and leave the window open: missing roots, a failed check, a failed
// write. The window closes after a successful save, or without saving when the user answers yes to
// the question about incomplete roots.
void SysSet::onOk() {
    if (viewOnly_)
        return;
    SystemSettingsValues values = Shown();
    SystemSettings::StripTrailingBackslashes(values);
    // The cleaned paths go back into the boxes, so that what the user sees during any message
    // below is what gets checked and saved.
    showValues(values);
    if (!SystemSettings::RootsComplete(values)) {
        const SettingsProblem question = SystemSettings::IncompleteRootsQuestion();
        if (ctx_.dialogs->askYesNo(question.title, question.text, question.icon))
            CloseSettingsWindow(*this);
        return;
    }
    if (auto problem = settings_.Check(values)) {
        show(*problem);
        return;
    }
    // Compared before Save() takes over the new values. This is a notice and not a question:
    // saving goes on after it.
    if (settings_.NumberingRelinked(values))
        show(SystemSettings::RelinkNotice(values.ResText.trimmed()));
    if (auto problem = settings_.Save(values)) {
        show(*problem);
        return;
    }
    CloseSettingsWindow(*this);
}

// View-only windows close without a question, as nothing in them can be saved. Otherwise the
// values now shown are weighed against loaded_, so a window that was not touched closes at once
// too.
bool SysSet::mayDiscard() {
    return viewOnly_ ||
           CancelMayClose(ctx_, *this, loaded_, table_,
                          {QStringLiteral("This will discard any changes made to the system settings."),
                           QStringLiteral("Discard Changes")});
}

void SysSet::onCancel() {
    if (mayDiscard())
        CloseSettingsWindow(*this);
}

} // namespace bramik
