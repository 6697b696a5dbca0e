/*
 * Lets the user search for an existing procedure and pick the one that tests are appended to. The
 * dialog has two faces, the search criteria and a results panel laid over them, both built by the
 * constructor; Load then adds the background, the translated captions and the list entries.
 * StartSearch passes the entries to runAppendSearch and either shows a message or fills the
 * results list. Accept hands the chosen name on through the context's CurrentProc and chosen_,
 * while leaving by Exit sets neither.
 */
#include "procedure-editor/wizards/forms/AutoApp.h"

#include "common/gui/Background.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/Twips.h"
#include "common/settings/ListFiles.h"
#include "procedure-editor/library/core/ScreenLanguage.h"
#include "procedure-editor/wizards/core/AppendSearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace stenrow {

using common::MsgIcon;

namespace {

const QColor kSelected(255, 0, 0);
const QColor kClear(0, 0, 0);

// One criterion's widgets: the object names, which InitLang uses to bind captions, and the English
// captions shown without a translation.
struct CriterionFace {
    const char* button;
    const char* caption;
    const char* frame;
    const char* frameCaption;
    const char* entry;
};
// The rows must stand in the order of Criterion, because the enum value is used directly as the
// index here and in the button, frame and entry arrays. The "&" marks the Alt shortcut; "M&odel"
// uses the o because Manufacturer has the M.
const std::array<CriterionFace, kCriterionCount> kFaces{{
    {"NoBut", "&Procedure Number", "NoFrame", "Procedure Number", "NoText"},
    {"VerBut", "&Version Number", "VerFrame", "Procedure Version", "VerText"},
    {"ManuBut", "&Manufacturer", "MANUFRAME", "Manufacturer", "MANUTEXT"},
    {"TypeBut", "&Description", "TYPEFRAME", "Description", "TYPETEXT"},
    {"ModBut", "M&odel Number", "MODFRAME", "Model Number", "MODTEXT"},
    {"IDBut", "Date &Created / Edited", "IDFRAME", "Date Created / Edited", "IDTEXT"},
}};

// Works on a copy of the button's palette, so its other colours stay. The colour is what shows
// whether a criterion is selected.
void setCaptionColour(QPushButton* button, const QColor& colour) {
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, colour);
    button->setPalette(p);
}

// A font sized in pixels reports a point size of -1, and 8 points are taken instead.
QFont fixedPitch(const QFont& base) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(base.pointSize() > 0 ? base.pointSize() : 8);
    return f;
}

} // namespace

AutoApp::AutoApp(StenrowContext& context, QWidget* parent) : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("AutoApp"));
    setWindowTitle(QStringLiteral("Select Procedure [Procedure Builder Wizard Append Mode]"));
    setModal(true);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    // Comes before the panels are built, because buildResultsPanel takes its geometry from the
    // dialog's rectangle.
    setFixedSize(9400 / common::kTwipsPerPixel, 6100 / common::kTwipsPerPixel);
    buildSearchFace();
    buildResultsPanel();
    installEventFilter(this);
    // Must follow both build methods: findChildren returns just the widgets that exist now, and
    // one created later would miss the Enter handling in eventFilter.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

AutoApp::~AutoApp() = default;

void AutoApp::buildSearchFace() {
    auto* outer = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Search By"), this);
    heading->setObjectName(QStringLiteral("SearchByLab"));
    outer->addWidget(heading);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns, 1);
    auto* buttons = new QVBoxLayout;
    auto* frames = new QVBoxLayout;
    for (int i = 0; i < kCriterionCount; ++i) {
        const CriterionFace& face = kFaces[static_cast<size_t>(i)];
        auto* button = new QPushButton(QString::fromUtf8(face.caption), this);
        button->setObjectName(QString::fromLatin1(face.button));
        setCaptionColour(button, kClear);
        buttons->addWidget(button);
        criterionButtons_[static_cast<size_t>(i)] = button;
        // Captured by value in the click handler, which runs long after this loop has ended.
        const auto criterion = static_cast<Criterion>(i);
        connect(button, &QPushButton::clicked, this, [this, criterion] { ToggleCriterion(criterion); });

        auto* frame = new QGroupBox(QString::fromUtf8(face.frameCaption), this);
        frame->setObjectName(QString::fromLatin1(face.frame));
        auto* frameLayout = new QHBoxLayout(frame);
        auto* entry = new QLineEdit(frame);
        entry->setObjectName(QString::fromLatin1(face.entry));
        frameLayout->addWidget(entry, 1);
        if (criterion == Criterion::Manufacturer || criterion == Criterion::Description) {
            auto* list = new QListWidget(frame);
            list->setObjectName(criterion == Criterion::Manufacturer ? QStringLiteral("MANULIST")
                                                                     : QStringLiteral("TYPELIST"));
            list->setSortingEnabled(true);
            list->setMaximumHeight(60);
            frameLayout->addWidget(list, 1);
            // A pick fills the entry, but typing does not move the list. When the list loses its
            // current item the text arrives empty: the manufacturer entry then keeps what was
            // typed, while the description entry is emptied.
            connect(list, &QListWidget::currentTextChanged, this, [entry, criterion](const QString& text) {
                if (!text.isEmpty() || criterion == Criterion::Description)
                    entry->setText(text);
            });
            (criterion == Criterion::Manufacturer ? manuList_ : typeList_) = list;
            // The limit also cuts texts set from the list, so a longer description picked there
            // arrives with its first 40 characters.
            if (criterion == Criterion::Description)
                entry->setMaxLength(40);
        }
        // Stays hidden until ToggleCriterion selects the criterion.
        frame->hide();
        frames->addWidget(frame);
        frames_[static_cast<size_t>(i)] = frame;
        entries_[static_cast<size_t>(i)] = entry;
    }
    buttons->addStretch();
    frames->addStretch();
    columns->addLayout(buttons);
    columns->addLayout(frames, 1);

    auto* ticks = new QHBoxLayout;
    namOpt_ = new QCheckBox(QStringLiteral("Accredited"), this);
    namOpt_->setObjectName(QStringLiteral("NAMOPT"));
    comOpt_ = new QCheckBox(QStringLiteral("Standard"), this);
    comOpt_->setObjectName(QStringLiteral("COMOPT"));
    namOpt_->setChecked(true);
    comOpt_->setChecked(true);
    // At least one stays ticked.
    for (QCheckBox* box : {namOpt_, comOpt_}) {
        // The clicked signal comes after the box has changed and is not sent by setChecked, so
        // ticking the box again does not call this handler again. With only Standard ticked, a
        // click on it clears both for a moment and Standard is ticked again.
        connect(box, &QCheckBox::clicked, this, [this, box] {
            if (!namOpt_->isChecked() && !comOpt_->isChecked())
                box->setChecked(true);
        });
    }
    ticks->addWidget(namOpt_);
    ticks->addWidget(comOpt_);
    auto* ticksTip = new QLabel(QStringLiteral("Select Accredited, Standard or both."), this);
    ticksTip->setObjectName(QStringLiteral("Label2"));
    ticks->addWidget(ticksTip);
    ticks->addStretch();
    findBut_ = new QPushButton(QStringLiteral("&Start Search"), this);
    findBut_->setObjectName(QStringLiteral("FINDBUT"));
    // Kept because StartSearch overwrites the button's text while it runs and needs the caption to
    // put back.
    findCaption_ = findBut_->text();
    auto* exitBut = new QPushButton(QStringLiteral("&Exit"), this);
    exitBut->setObjectName(QStringLiteral("EXITBUT"));
    ticks->addWidget(findBut_);
    ticks->addWidget(exitBut);
    outer->addLayout(ticks);
    auto* tip =
        new QLabel(QStringLiteral("Select the search criteria, then Start Search (or press Enter)."), this);
    tip->setObjectName(QStringLiteral("TipText"));
    outer->addWidget(tip);
    connect(findBut_, &QPushButton::clicked, this, [this] { StartSearch(); });
    connect(exitBut, &QPushButton::clicked, this, [this] { reject(); });
}

void AutoApp::buildResultsPanel() {
    resultsPanel_ = new QWidget(this);
    resultsPanel_->setObjectName(QStringLiteral("SERRESPANEL"));
    // A child widget does not paint its own background by default, so the search face would show
    // through the panel.
    resultsPanel_->setAutoFillBackground(true);
    resultsPanel_->setGeometry(rect());
    auto* layout = new QVBoxLayout(resultsPanel_);
    auto* title = new QLabel(QStringLiteral(" Procedure Search Results"), resultsPanel_);
    title->setObjectName(QStringLiteral("SERRESTITLE"));
    layout->addWidget(title);
    const QFont fixed = fixedPitch(font());
    // Created before the headings, whose positions depend on its frame width, although it is added
    // to the layout below them.
    qList_ = new QListWidget(resultsPanel_);
    // The headings over the list's columns: each starts where its column's text starts (the
    // columns are 4, 30, 20, 10 and 10 characters wide, each after "¦ "), in a smaller font
    // so that a heading wider than its column stays clear of the next.
    auto* headings = new QWidget(resultsPanel_);
    headings->setObjectName(QStringLiteral("Headings"));
    const QFontMetrics columns(fixed);
    QFont headingFont = font();
    headingFont.setPointSize(7);
    headings->setFixedHeight(QFontMetrics(headingFont).height() + 2);
    // The column is a character position: the widths before it plus two for each separator. So 4 +
    // 2 = 6, 6 + 30 + 2 = 38, 38 + 20 + 2 = 60 and 60 + 10 + 2 = 72. A change to the width of a
    // result line's column has to be carried through here.
    const struct {
        const char* text;
        int column;
    } heads[] = {{"No.", 0},
                 {"Instrument Description", 6},
                 {"Manufacturer", 38},
                 {"Model Number", 60},
                 {"Version Number", 72}};
    int headIndex = 0;
    for (const auto& h : heads) {
        auto* label = new QLabel(QString::fromLatin1(h.text), headings);
        // The names run from HeadPanel_0 to HeadPanel_4 in the order of the headings, and InitLang
        // binds its keys to them.
        label->setObjectName(QStringLiteral("HeadPanel_%1").arg(headIndex++));
        label->setFont(headingFont);
        // Measured in the list's fixed-pitch font, not in the heading's smaller one; otherwise the
        // headings would drift away from their columns.
        label->move(qList_->frameWidth() + 2 + columns.horizontalAdvance(QString(h.column, QLatin1Char('0'))),
                    0);
    }
    layout->addWidget(headings);
    qList_->setObjectName(QStringLiteral("QLIST"));
    qList_->setFont(fixed);
    qList_->setSelectionMode(QAbstractItemView::SingleSelection);
    qList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(qList_, 1);
    auto* row = new QHBoxLayout;
    matchLab_ = new QLabel(resultsPanel_);
    matchLab_->setObjectName(QStringLiteral("MATCHLAB"));
    row->addWidget(matchLab_);
    row->addStretch();
    // Names, captions and the three connections below go together by index: 0 accepts, 1 returns
    // to the search, 2 leaves.
    const char* names[] = {"SERRESACCBUT", "SERRESCANBUT", "SERRESEXITBUT"};
    const char* captions[] = {"&Accept", "&Re-Search", "&Exit"};
    for (size_t i = 0; i < resultButtons_.size(); ++i) {
        resultButtons_[i] = new QPushButton(QString::fromUtf8(captions[i]), resultsPanel_);
        resultButtons_[i]->setObjectName(QString::fromLatin1(names[i]));
        row->addWidget(resultButtons_[i]);
    }
    layout->addLayout(row);
    connect(resultButtons_[0], &QPushButton::clicked, this, [this] { Accept(); });
    connect(resultButtons_[1], &QPushButton::clicked, this, [this] { ReSearch(); });
    connect(resultButtons_[2], &QPushButton::clicked, this, [this] { reject(); });
    resultsPanel_->hide();
}

// Not called by the constructor, so the owner calls it before showing the dialog. A list file that
// cannot be read leaves its list empty, and the entry can still be typed. Items are added to what
// the lists hold, so a second call would repeat them.
void AutoApp::Load() {
    common::gui::ApplyBackgroundPicture(this, ctx_.CurrentFolder());
    InitLang();
    const auto fill = [this](QListWidget* list, const char* file) {
        if (const auto items = common::settings::readListFile(ctx_.ResultsPath(), QString::fromLatin1(file)))
            list->addItems(*items);
    };
    fill(manuList_, "Manufacturers.txt");
    fill(typeList_, "Descriptions.txt");
}

void AutoApp::InitLang() {
    lang_ = screenLanguage(ctx_, QStringLiteral("SRScreen 14"));
    // Without the language table the English captions given at construction stay.
    if (!lang_.loaded())
        return;
    std::vector<common::gui::CaptionBinding> bindings;
    for (int i = 0; i < kCriterionCount; ++i) {
        const CriterionFace& face = kFaces[static_cast<size_t>(i)];
        const QString key = criterionKey(static_cast<Criterion>(i));
        // One key serves both the button and its frame, so the two get the same translation.
        bindings.push_back({key, QLatin1String(face.button)});
        bindings.push_back({key, QLatin1String(face.frame)});
    }
    const std::pair<const char*, const char*> captions[] = {
        {"Standard", "COMOPT"},          {"Accreditation", "NAMOPT"},
        {"Start Search", "FINDBUT"},     {"Exit", "EXITBUT"},
        {"Exit", "SERRESEXITBUT"},       {"Re-Search", "SERRESCANBUT"},
        {"Accept", "SERRESACCBUT"},      {"TipText", "TipText"},
        {"SearchTip", "Label2"},         {"ProcSRes", "SERRESTITLE"},
        {"Search By", "SearchByLab"},    {"Number", "HeadPanel_0"},
        {"Description", "HeadPanel_1"},  {"Manufacturer", "HeadPanel_2"},
        {"Model Number", "HeadPanel_3"}, {"Version Number", "HeadPanel_4"},
    };
    for (const auto& [key, control] : captions)
        bindings.push_back({QLatin1String(key), QLatin1String(control)});
    common::gui::applyCaptions(this, lang_, bindings);
    // Read again after the captions are applied; otherwise StartSearch would put the English
    // caption back after a search.
    findCaption_ = findBut_->text();
}

// Deselecting hides the frame but keeps its text, which is there again when the criterion is next
// selected.
void AutoApp::ToggleCriterion(Criterion criterion) {
    const auto i = static_cast<size_t>(criterion);
    selected_[i] = !selected_[i];
    setCaptionColour(criterionButtons_[i], selected_[i] ? kSelected : kClear);
    frames_[i]->setVisible(selected_[i]);
    if (selected_[i])
        entries_[i]->setFocus();
}

bool AutoApp::CriterionSelected(Criterion criterion) const {
    return selected_[static_cast<size_t>(criterion)];
}

// Sets the text alone; the criterion has to be selected separately through ToggleCriterion.
void AutoApp::SetEntry(Criterion criterion, const QString& text) {
    entries_[static_cast<size_t>(criterion)]->setText(text);
}

// Keeps the rule that one box stays ticked, since setChecked does not run the click handler: with
// both arguments false, Standard is ticked.
void AutoApp::SetTicks(bool standard, bool accredited) {
    comOpt_->setChecked(standard || !accredited);
    namOpt_->setChecked(accredited);
}

// The texts of unselected criteria are copied as well, untrimmed; the selected flags tell which
// criteria were chosen.
SearchEntries AutoApp::Entries() const {
    SearchEntries e;
    e.selected = selected_;
    for (size_t i = 0; i < entries_.size(); ++i)
        e.texts[i] = entries_[i]->text();
    e.standard = comOpt_->isChecked();
    e.accredited = namOpt_->isChecked();
    return e;
}

// Runs the search on the calling thread and shows its outcome. The old results go first, so the
// list holds the targets of the latest search alone.
void AutoApp::StartSearch() {
    qList_->clear();
    findBut_->setText(lang_.text(QStringLiteral("Searching"), QStringLiteral("Searching")) +
                      QStringLiteral("..."));
    // Painted at once, because the search blocks the event loop and an ordinary update would show
    // only after it had finished.
    findBut_->repaint();
    const auto found = wizards::runAppendSearch(ctx_, Entries(), lang_);
    findBut_->setText(findCaption_);
    for (const auto& target : found.targets) {
        auto* item = new QListWidgetItem(target.line, qList_);
        // The procedure name travels with the item, so Accept does not have to take it out of the
        // formatted line. The list owns the item through the parent given above.
        item->setData(Qt::UserRole, target.procName);
    }
    // A message from the search ends it on the search face, even if targets came with it; the beep
    // is for a search that found none.
    if (found.box) {
        if (found.targets.empty() && ctx_.sounds)
            ctx_.sounds->beep();
        ctx_.dialogs->show(found.box->title, found.box->text, found.icon);
        return;
    }
    // A translation gets a blank in front, while the English text brings its own: three targets
    // give "3 Match(es) Found.".
    const auto match = lang_.value(QStringLiteral("Match"));
    matchLab_->setText(QString::number(qList_->count()) +
                       (match ? QLatin1Char(' ') + *match : QStringLiteral(" Match(es) Found.")));
    resultsPanel_->setGeometry(rect());
    resultsPanel_->show();
    resultsPanel_->raise();
    // Needed after an earlier Accept, which leaves the list and buttons disabled once it succeeds.
    enableResults(true);
    qList_->setFocus();
}

void AutoApp::enableResults(bool on) {
    qList_->setEnabled(on);
    for (QPushButton* b : resultButtons_)
        b->setEnabled(on);
}

// Ends the dialog with the selected procedure, or shows a message and stays on the results. The
// controls are disabled first so that they take no clicks while the message is open.
void AutoApp::Accept() {
    enableResults(false);
    QListWidgetItem* item = qList_->currentItem();
    // An item can be current without being selected, so both are checked. No item, an unselected
    // one and one without a name all end in the same message.
    const QString procName = item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
    if (procName.isEmpty()) {
        ctx_.dialogs->show(wizards::kNoSelectionTitle, wizards::kNoSelectionText, MsgIcon::Exclamation);
        enableResults(true);
        return;
    }
    // Both are set before accept(), which ends the dialog, so the name is in place when the caller
    // carries on.
    ctx_.CurrentProc = procName;
    chosen_ = procName;
    accept();
}

// The criteria, entries and ticks are left alone, so the user can adjust the last search instead
// of starting afresh.
void AutoApp::ReSearch() {
    resultsPanel_->hide();
    qList_->clear();
}

bool AutoApp::ResultsShown() const {
    // isVisible() would also be false while the dialog itself is not on screen; isHidden()
    // reflects the panel's own state.
    return !resultsPanel_->isHidden();
}

// Gives Enter one meaning wherever the focus is, even on an Exit button: accept on the results,
// search otherwise.
bool AutoApp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (ResultsShown())
                Accept();
            else
                StartSearch();
            // Consuming the key keeps QDialog from also clicking its default button, and keeps the
            // press from passing on to a parent widget, whose filter would act on it a second
            // time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace stenrow
