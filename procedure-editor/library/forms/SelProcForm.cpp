/*
 * Runs the procedure search window, whose two child faces fill the same area and take turns being
 * shown. A search turns the entries into registry criteria, reads the rows and hands them to the
 * results face; accepting passes the chosen lines to the acceptance object, whose answer decides
 * whether the window stays, closes or waits behind the header editor. Load has to run before the
 * mode is applied, because the show and activation events do nothing with it until the loaded flag
 * is set. One event filter over the controls handles Enter, Escape and the percent key for both
 * faces.
 */
#include "procedure-editor/library/forms/SelProcForm.h"

#include "common/gui/Background.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/LinePrinting.h"
#include "common/gui/Twips.h"
#include "common/helpers/SharedHelpers.h"
#include "common/repositories/RegistryRepository.h"
#include "common/services/ErrorPolicy.h"
#include "common/services/PrinterDialog.h"
#include "common/text/ControlChars.h"
#include "procedure-editor/library/core/ProcedureUpkeep.h"
#include "procedure-editor/library/core/ScreenLanguage.h"
#include "procedure-editor/library/forms/SelProcFaces.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <utility>

namespace stenrow {

namespace repos = common::repositories;
using common::MsgIcon;

SelProcForm::SelProcForm(StenrowContext& context, CreateView& main, ChosenProcedureOperations& operations,
                         QWidget* parent)
    : QWidget(parent), ctx_(context), main_(main), accept_(context, main, *this, operations) {
    setObjectName(QStringLiteral("SELPROC"));
    setWindowTitle(QStringLiteral("Procedure Selection"));
    // Closing leaves the object alive, so its lifetime stays with whoever created it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    const int k = common::kTwipsPerPixel;
    // The sizes are in twips and the integer division drops the fraction: at 15 twips a pixel,
    // 9400 by 6100 would give 626 by 406 pixels. The size is fixed, so the faces laid over it
    // below need no later resizing.
    setFixedSize(9400 / k, 6100 / k);
    // The window was laid out for small captions.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    search_ = new SelProcSearchFace(this);
    results_ = new SelProcResultsFace(this);
    search_->setGeometry(rect());
    results_->setGeometry(rect());
    results_->hide();
    // Buttons are looked up by name here, so a face must have made them by now. With this window
    // as the context, the connections end when it is destroyed.
    const auto onClick = [this](const FormControls& controls, const char* name, auto action) {
        connect(controls.get<QPushButton>(QString::fromLatin1(name)), &QPushButton::clicked, this, action);
    };
    onClick(search_->controls(), "FINDBUT", [this] { StartSearch(); });
    onClick(search_->controls(), "EXITBUT", [this] { ExitSearch(); });
    onClick(results_->controls(), "PrintBut", [this] { PrintList(); });
    onClick(results_->controls(), "SERRESEXITBUT", [this] { ExitResults(); });
    onClick(results_->controls(), "SERRESCANBUT", [this] { ReSearch(); });
    onClick(results_->controls(), "SERRESACCALLBUT", [this] { Accept(true); });
    onClick(results_->controls(), "SERRESACCBUT", [this] { Accept(false); });
    onClick(results_->controls(), "UpdateBut", [this] { UpdateProcedure(); });
    connect(results_->controls().get<QListView>(QStringLiteral("QLIST")), &QListView::doubleClicked, this,
            [this] { Accept(false); });
    // Comes after both faces are built, since it reaches only controls that exist at the time. A
    // pick list made later arrives through controlMade and is watched then.
    watchKeys(this);
    connect(search_, &SelProcSearchFace::controlMade, this, &SelProcForm::watchKeys);
}

// findChildren goes down through every level, so nested entries and buttons are covered too.
// Watching a control a second time does not make the filter run twice for it.
void SelProcForm::watchKeys(QWidget* control) {
    control->installEventFilter(this);
    for (QWidget* child : control->findChildren<QWidget*>())
        child->installEventFilter(this);
}

SelProcForm::~SelProcForm() = default;

// The loaded flag is set last, so that Activate, when an event calls it, finds the language row
// already read.
void SelProcForm::Load() {
    main_.DisableMainMenu();
    common::gui::ApplyBackgroundPicture(this, ctx_.CurrentFolder());
    InitLang();
    search_->setPickListSource(ctx_.ResultsPath(), [this] { return registeredManufacturers(); });
    accept_.ResetExportFolder();
    state_.loaded = true;
}

// The caller gets an empty list on any failure and cannot tell it from a registry without names. A
// missing file passes silently; other errors are reported.
QStringList SelProcForm::registeredManufacturers() const {
    repos::RegistryRepository registry(*ctx_.Databases, ctx_.ProcPath());
    auto names = registry.manufacturers(*ctx_.Manufacturers);
    if (names)
        return std::move(names).value();
    // The list keeps the laboratory's own names: Start Search reads the registry again and
    // says in its box what fails, a missing registry too.
    if (!names.error().fileMissing())
        common::reportError(u"SELPROC MANULIST", names.error().message);
    return {};
}

void SelProcForm::InitLang() {
    lang_ = screenLanguage(ctx_, QStringLiteral("SRScreen 14"));
    // Set before the early return, so the acceptance object works with the same table as this
    // window even when no language row was loaded.
    accept_.Language = lang_;
    if (!lang_.loaded())
        return;
    // Each control takes its key's text; a key the row lacks leaves the English caption.
    std::vector<common::gui::CaptionBinding> bindings;
    // The order must follow the values of Criterion, because the index is cast to it below: for i
    // = 2, ManuBut and MANUFRAME both get the key of criterion 2. A further criterion needs an
    // entry in both arrays, or the loop reads past their ends.
    const char* buttons[] = {"NoBut", "VerBut", "ManuBut", "TypeBut", "ModBut", "IDBut"};
    const char* frames[] = {"NoFrame", "VerFrame", "MANUFRAME", "TYPEFRAME", "MODFRAME", "IDFRAME"};
    for (int i = 0; i < kCriterionCount; ++i) {
        const QString key = criterionKey(static_cast<Criterion>(i));
        bindings.push_back({key, QLatin1String(buttons[i])});
        bindings.push_back({key, QLatin1String(frames[i])});
    }
    // Each pair is the language key, then the control's name. A key may serve several controls, as
    // Exit does for the exit buttons of both faces.
    const std::pair<const char*, const char*> captions[] = {
        {"Number", "HeadPanel_0"},
        {"Description", "HeadPanel_1"},
        {"Manufacturer", "HeadPanel_2"},
        {"Model Number", "HeadPanel_3"},
        {"Version Number", "HeadPanel_4"},
        {"Standard", "COMOpt"},
        {"Accreditation", "NAMOpt"},
        {"Start Search", "FINDBUT"},
        {"Exit", "EXITBUT"},
        {"Exit", "SERRESEXITBUT"},
        {"Print List", "PrintBut"},
        {"Re-Search", "SERRESCANBUT"},
        {"Accept All", "SERRESACCALLBUT"},
        {"Accept", "SERRESACCBUT"},
        {"ProcSRes", "SERRESTITLE"},
        {"SearchTip1", "MultiLab_0"},
        {"SearchTip2", "MultiLab_1"},
        {"Please Wait", "Label11"},
        {"Procedure Progress", "CONVSTATPANEL"},
        {"Order By", "SSPanel2"},
        {"Search By", "Label3"},
        {"SearchTip", "Label2"},
        {"Tip", "AddTipText"},
    };
    for (const auto& [key, control] : captions)
        bindings.push_back({QLatin1String(key), QLatin1String(control)});
    common::gui::applyCaptions(this, lang_, bindings);
    // Must follow applyCaptions. Without it the end of a search would put the English caption back
    // on FINDBUT.
    search_->keepLanguageCaptions();
}

// Runs again at each activation, because the mode lives in the shared context and may have changed
// meanwhile. A mode without a caption leaves the title, lists and buttons as they were.
void SelProcForm::Activate() {
    const Mode mode = ctx_.CurrentMode;
    const QString caption = searchCaption(mode, lang_);
    if (caption.isEmpty())
        return;
    setWindowTitle(caption);
    results_->showForMode(mode);
}

// Brings a window that is already loaded into the current mode. It repeats the menu and export
// folder steps of Load but keeps the language, the entries and the face shown.
void SelProcForm::TakeMode() {
    const Mode mode = ctx_.CurrentMode;
    main_.DisableMainMenu();
    accept_.ResetExportFolder();
    // The one-procedure update is offered in Edit mode only, as in a window opened anew.
    if (mode != Mode::Edit)
        Button(QStringLiteral("UpdateBut"))->hide();
    Activate();
    bringForward(this, ResultsShown() ? static_cast<QWidget*>(ShownList())
                                      : search_->controls().get(QStringLiteral("FINDBUT")));
}

// ---------------------------------------------------------------- the search face

void SelProcForm::ToggleCriterion(Criterion criterion) {
    search_->ToggleCriterion(criterion);
}

bool SelProcForm::CriterionSelected(Criterion criterion) const {
    return search_->CriterionSelected(criterion);
}

void SelProcForm::SetEntry(Criterion criterion, const QString& text) {
    search_->SetEntry(criterion, text);
}

void SelProcForm::SetTicks(bool standard, bool accredited) {
    search_->SetTicks(standard, accredited);
}

void SelProcForm::SetOrder(Criterion order) {
    search_->SetOrder(order);
}

SearchEntries SelProcForm::Entries() const {
    return search_->Entries();
}

// Old results are dropped before anything is checked, so a search that stops early leaves none
// behind. Incomplete entries end it before the registry is read.
void SelProcForm::StartSearch() {
    results_->clear();
    const SearchEntries entries = Entries();
    if (const auto missing = missingEntries(entries, lang_)) {
        ctx_.dialogs->show(missing->title, missing->text, MsgIcon::Exclamation);
        return;
    }
    search_->showSearching(lang_.text(QStringLiteral("Searching"), QStringLiteral("Searching")) +
                           QStringLiteral("..."));
    repos::RegistryRepository registry(*ctx_.Databases, ctx_.ProcPath());
    std::shared_ptr<const repos::RegistryListings> rows;
    // Retry repeats the whole lookup with the same entries. Any other answer leaves the loop with
    // rows still null, which is how a failure is told from a search that found nothing.
    for (;;) {
        auto found =
            registry.findListings(registryCriteria(entries), registryOrder(entries.order), *ctx_.SearchRows);
        if (found) {
            rows = std::move(found).value();
            break;
        }
        // A missing file is passed on as 53 and any other failure as 75.
        const int choice = common::helpers::ShowEditorFileError(
            *ctx_.dialogs, found.error().fileMissing() ? 53 : 75, found.error().message);
        if (choice != common::helpers::FileErrorRetry)
            break;
    }
    // Both ways out of the loop come through here, so FINDBUT has its own caption again before a
    // message box opens or the face changes.
    search_->showSearchDone();
    if (!rows)
        return; // the window keeps its state
    if (rows->empty()) {
        ctx_.sounds->beep();
        const SearchMessage box = noMatchMessage(entries, ctx_.CurrentMode, lang_);
        ctx_.dialogs->show(box.title, box.text, MsgIcon::Information);
        return;
    }
    results_->showRows(std::move(rows), lang_, orderCaption(entries.order, lang_));
    // The face has to be visible before ShownList is asked: that picks MSQLIST only when it is
    // visible, and would otherwise answer QLIST and send the keyboard there.
    showResults(true);
    ShownList()->setFocus();
}

// The welcome screen follows only if the context says it is in use; leaving from the results face
// does not bring it up.
void SelProcForm::ExitSearch() {
    closeWindow(ctx_.WelcomeShown);
}

void SelProcForm::showResults(bool results) {
    search_->setVisible(!results);
    results_->setVisible(results);
}

// ---------------------------------------------------------------- the results face

bool SelProcForm::ResultsShown() const {
    // Asks for the face's own hidden flag, not isVisible, so the answer is right even while the
    // whole window is not on screen.
    return !results_->isHidden();
}

QListView* SelProcForm::ShownList() const {
    return results_->ShownList();
}

QStringList SelProcForm::ShownLines() const {
    return results_->ShownLines();
}

std::vector<ChosenLine> SelProcForm::ChosenLines() const {
    return results_->ChosenLines();
}

std::vector<ChosenLine> SelProcForm::AllLines() const {
    return results_->AllLines();
}

// Enter and a double click come here as well as the buttons, so the face and the Accept button are
// checked first. This keeps a key from starting a second run while the results are disabled.
void SelProcForm::Accept(bool all) {
    if (!ResultsShown() || !Button(QStringLiteral("SERRESACCBUT"))->isEnabled())
        return;
    AcceptEnd end = AcceptEnd::KeepOpen;
    const bool ran = common::guard(all ? u"SELPROC SERRESACCALLBUT" : u"SELPROC SERRESACCBUT",
                                   [&] { end = accept_.run(all ? AllLines() : ChosenLines(), all); });
    // A run that broke off may have left the status text, the progress and the disabled list
    // behind, so all three are reset and the window stays open for another try.
    if (!ran) {
        main_.SetStatusText(QString());
        main_.SetProgress(0);
        EnableResultList();
        return;
    }
    switch (end) {
    case AcceptEnd::KeepOpen:
        break;
    case AcceptEnd::CloseSearch:
        closeWindow(false);
        break;
    case AcceptEnd::BehindHeaderEditor:
        // Only the list is hidden and the window stays open. ReturnFromHeaderEditor goes through
        // Activate, which sets the lists for the mode again.
        results_->controls().get(QStringLiteral("QLIST"))->hide();
        break;
    }
}

// The criteria and entries are not touched, so the last search can be refined instead of typed
// anew.
void SelProcForm::ReSearch() {
    showResults(false);
    results_->clear();
    // The keyboard goes on where the search face starts.
    if (QWidget* find = search_->controls().get(QStringLiteral("FINDBUT")))
        find->setFocus();
}

void SelProcForm::ExitResults() {
    closeWindow(false);
}

// Prints all the lines shown, not just the chosen ones. Answering no, or choosing no printer, ends
// it without a message.
void SelProcForm::PrintList() {
    if (!ctx_.dialogs->askYesNo(QStringLiteral("Print List"), QStringLiteral("Print list?")))
        return;
    const auto target =
        common::choosePrinter(*ctx_.dialogs, QStringLiteral("Print List"), common::PrinterChoice{});
    if (!target)
        return;
    std::vector<common::traceability::ReportLine> lines;
    for (const QString& line : ShownLines())
        lines.push_back({line, 10, false});
    if (QString problem; !common::gui::printLines(*target, QStringLiteral("Procedure List"), lines, &problem))
        ctx_.dialogs->show(QStringLiteral("Print List"),
                           QStringLiteral("The list could not be printed :") + common::CR + common::CR +
                               problem,
                           MsgIcon::Exclamation);
}

// With several lines chosen only the first counts. With none chosen the update is called without a
// number; a chosen line that yields no number ends the action instead.
void SelProcForm::UpdateProcedure() {
    common::guard(u"SELPROC UpdateBut", [&] {
        const std::vector<ChosenLine> chosen = ChosenLines();
        std::optional<int> number;
        if (!chosen.empty()) {
            number = chosenProcedureNumber(*ctx_.dialogs, chosen.front());
            if (!number)
                return;
        }
        UpdateOneProcedure(ctx_, main_, number);
    });
}

// Activate comes before ShownList is asked, since it settles which list is visible for the mode.
void SelProcForm::ReturnFromHeaderEditor() {
    EnableResultList();
    Activate();
    // The search comes forward as the active window of the main window, the keyboard in its
    // list.
    bringForward(this, ShownList());
}

// Shows the results face without a search having run, for the legacy import, and leaves the
// keyboard where it is.
void SelProcForm::ShowDataSets(const QStringList& lines) {
    results_->showDataSets(lines, lang_);
    showResults(true);
}

void SelProcForm::EnableResultList() {
    // Enabled first, because a disabled list cannot take the focus. The exchange clears the flag,
    // so a second call does not pull the keyboard back again.
    results_->enableList(true);
    // The keys back in the list that had them (disabled, it handed them on to Print List).
    if (std::exchange(state_.listHadKeys, false) && ShownList()->isVisible())
        ShownList()->setFocus();
}

void SelProcForm::DisableResultList() {
    // Read before disabling, which takes the focus away. The old value is kept so that repeated
    // calls do not lose it: the first call with the focus sets true, and a second finds no focus
    // but still leaves true.
    state_.listHadKeys = state_.listHadKeys || ShownList()->hasFocus();
    results_->enableList(false);
}

void SelProcForm::ShowConversionText(const QString& text) {
    results_->showConversionText(text);
}

// Searches both faces and gives null when no push button has that name. Accept and TakeMode use
// the result unchecked, so the names they pass must match the controls.
QPushButton* SelProcForm::Button(const QString& name) const {
    return findChild<QPushButton*>(name);
}

// Runs once for a window object, as nothing here clears the closing flag. onShowWelcome is read
// after onClosed, so that callback must leave this object alive until the function returns.
void SelProcForm::closeWindow(bool welcome) {
    if (state_.closing)
        return;
    state_.closing = true;
    main_.EnableMainMenu();
    hide();
    // Closed before the welcome screen, which may open a new search.
    if (onClosed)
        onClosed();
    if (welcome && onShowWelcome)
        common::guard(u"SELPROC WelcomeForm", [&] { onShowWelcome(); });
}

bool SelProcForm::eventFilter(QObject* watched, QEvent* event) {
    // The window sees every key before its controls (which then get it too); a key that a
    // control passes on to its parent is seen once, at the control that had it first: the one
    // the window system gave it to (a key passed on is no longer the system's), or the control
    // with the keys for a key sent to it. The keys' place is not asked of a key passed on: a box
    // the key opened may have closed by then and left no control with them.
    if (event->type() == QEvent::KeyPress) {
        const bool first = event->spontaneous() || watched == QApplication::focusWidget();
        const auto* key = static_cast<QKeyEvent*>(event);
        if (first && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (ResultsShown())
                Accept(false);
            else
                StartSearch();
        } else if (first && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // Escape is the Exit of the face shown.
            QPushButton* exit =
                Button(ResultsShown() ? QStringLiteral("SERRESEXITBUT") : QStringLiteral("EXITBUT"));
            // A hidden or disabled Exit does not answer to Escape; the key then goes on to the
            // control. When it does answer, true stops the key there, as the click may have closed
            // the window.
            if (exit && exit->isVisible() && exit->isEnabled()) {
                exit->click();
                return true;
            }
        } else if (first && key->text() == QLatin1String("%")) {
            // Compares the typed text, not a key code, so it works wherever the keyboard layout
            // puts the sign. The control still receives the character.
            results_->toggleUpdateButton();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SelProcForm::changeEvent(QEvent* event) {
    // The event comes on losing activation as well as on gaining it, so the window's present state
    // is asked.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && state_.loaded)
        Activate();
    QWidget::changeEvent(event);
}

void SelProcForm::showEvent(QShowEvent* event) {
    if (state_.loaded)
        Activate();
    QWidget::showEvent(event);
    if (!state_.shown) {
        // Opened, the search is the main window's active window with the keyboard on Start
        // Search (or in the list of results already shown); once the command that opened it
        // (a menu's, whose bar gives the keyboard back when it closes) has ended.
        state_.shown = true;
        // The face is looked at when the timer fires, so results shown in the meantime get the
        // keyboard. With this window as context, nothing runs if it is destroyed first.
        QTimer::singleShot(0, this, [this] {
            bringForward(this, ResultsShown() ? static_cast<QWidget*>(ShownList())
                                              : search_->controls().get(QStringLiteral("FINDBUT")));
        });
    }
}

} // namespace stenrow
