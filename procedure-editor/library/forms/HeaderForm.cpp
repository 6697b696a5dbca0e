/*
 * Runs the window that edits one procedure's header: it owns the session, stacks two faces over it
 * and moves the user between them. The constructor builds the faces, connects their buttons and
 * loads them; Activate works on the filled boxes, so it comes after that. Leaving a face goes
 * through a check or a save first, and when that fails the user stays where they are. The header
 * is written before the registry, and the test editor opens only after both.
 */
#include "procedure-editor/library/forms/HeaderForm.h"

#include "common/files/FileLayer.h"
#include "common/gui/Background.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/NumberBoxes.h"
#include "common/gui/ScreenKeys.h"
#include "common/gui/Twips.h"
#include "common/helpers/SharedHelpers.h"
#include "common/services/ErrorPolicy.h"
#include "procedure-editor/library/core/HeaderRules.h"
#include "procedure-editor/library/core/ScreenLanguage.h"
#include "procedure-editor/library/forms/HeaderFace.h"
#include "procedure-editor/library/forms/HeaderPanel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>

namespace stenrow {

using common::MsgIcon;

namespace {

const QString kHeaderCaption = QStringLiteral("Procedure Instrument Information");
const QString kLineBreak = QStringLiteral("\r");
// Both the prefilled answer and the mark that a reference is already there: Activate looks for
// exactly this text, case and trailing space included.
const QString kSpecRef = QStringLiteral("Specifications Ref : ");
// The file-error number of a loading step that failed.
constexpr int kFileAccessError = 75;

// One loading step: its failure is shown by the editor's file-error box; Retry runs it again,
// Ignore goes on. False when loading is to end.
bool loadStep(common::DialogService& dialogs, QStringView step, const std::function<QString()>& action) {
    for (;;) {
        QString failure;
        const bool ran = common::guard(
            step, [&] { failure = action(); },
            [&](const common::CaughtError& error) { failure = error.text(); });
        // A step fails by returning a text or by throwing. An error with an empty text would leave
        // failure empty, so ran is needed to tell it from success.
        if (ran && failure.isEmpty())
            return true;
        const int choice = common::helpers::ShowEditorFileError(dialogs, kFileAccessError, failure);
        if (choice == common::helpers::FileErrorRetry)
            continue;
        return choice == common::helpers::FileErrorSkip;
    }
}

} // namespace

HeaderForm::HeaderForm(StenrowContext& ctx, LibraryServices services, CreateView* view, HeaderSession session,
                       QWidget* parent)
    : QWidget(parent), ctx_(ctx), services_(std::move(services)), view_(view), session_(std::move(session)) {
    setObjectName(QStringLiteral("PROCINST"));
    auto* stack = new QStackedLayout(this);
    // The faces get the member session_, not the parameter, which has been moved from. As child
    // widgets they are deleted by the base class after session_ is gone, so their destructors must
    // not use it.
    face_ = new HeaderFace(ctx_, services_, session_, this);
    panel_ = new HeaderPanel(ctx_, session_, this);
    stack->addWidget(face_);
    stack->addWidget(panel_);
    // The window's own buttons: Exit and Next of the face, Back, Next and View of the panel.
    const auto onClick = [this](QWidget* owner, const char* name, auto handler) {
        // The names must be the object names the faces give their buttons; for any other,
        // findChild returns null and the button does nothing.
        connect(owner->findChild<QPushButton*>(QString::fromLatin1(name)), &QPushButton::clicked, this,
                handler);
    };
    onClick(face_, "EXITBUT", [this] { ExitEditor(); });
    onClick(face_, "OKBUT", [this] { NextToPanel(); });
    onClick(panel_, "UncertPrevBut", [this] { BackToMainFace(); });
    onClick(panel_, "ViewTechBut_1", [this] { ViewTechnicalFile(); });
    onClick(panel_, "UNCERTOKBUT", [this] { NextToTestEditor(); });
    // Enter presses the focused or default button of the face shown; Escape is Exit on the
    // main face and Back on the statements panel, which covers the main face and its Exit.
    common::gui::useDialogKeys(this, face_->findChild<QPushButton*>(QStringLiteral("EXITBUT")));
    common::gui::useDialogKeys(panel_, panel_->findChild<QPushButton*>(QStringLiteral("UncertPrevBut")));
    // At least the designed 9400 x 6100 twips, wider where the captions need it.
    resize(sizeHint().expandedTo(QSize(9400 / common::kTwipsPerPixel, 6100 / common::kTwipsPerPixel)));
    common::gui::ApplyBackgroundPicture(this, ctx_.CurrentFolder());
    common::gui::ApplyBackgroundPicture(panel_, ctx_.CurrentFolder());
    // The header's boxes hold names, a version, a date, comments, titles and codes: words.
    common::gui::MarkOtherBoxesAsText(this);
    load();
    // Also done when the loading was cancelled: the destructor enables the menu in either case, so
    // the calls stay paired.
    if (view_)
        view_->DisableMainMenu();
}

// The order matters: the language comes first because the lists take their texts for unselected
// and empty entries from it, and the row comes after the lists it selects from. The chain stops at
// the first step given up: if that is the manufacturers' pick list, the descriptions, fixed lists
// and row are not tried.
void HeaderForm::load() {
    // Wraps a step without a result: it returns the empty text that means success, so such a step
    // fails only by throwing.
    const auto done = [](auto&& step) {
        return [step] {
            step();
            return QString();
        };
    };
    common::DialogService& dialogs = *ctx_.dialogs;
    const bool loaded =
        loadStep(dialogs, u"PROCINST InitLang", done([this] { InitLang(); })) &&
        loadStep(dialogs, u"PROCINST Form_Load",
                 done([this] { panel_->loadLists(face_->texts().notSelected, face_->texts().empty); })) &&
        loadStep(dialogs, u"PROCINST Form_Load", [this] { return face_->loadPickList(true); }) &&
        loadStep(dialogs, u"PROCINST Form_Load", [this] { return face_->loadPickList(false); }) &&
        loadStep(dialogs, u"PROCINST Form_Load", done([this] { face_->loadFixedLists(); })) &&
        loadStep(dialogs, u"PROCINST Form_Load", done([this] {
                     face_->fillFromRow();
                     panel_->fill();
                 }));
    state_.loadCancelled = !loaded;
    setWindowTitle(face_->texts().caption + QStringLiteral(" (Proc ") + QString::number(session_.number()) +
                   QLatin1Char(')'));
    if (!loaded)
        return;
    // The stock button only once every comment list has loaded.
    if (face_->loadCommentLists())
        face_->showStockButton();
}

HeaderForm::~HeaderForm() {
    if (view_)
        view_->EnableMainMenu();
}

QWidget* HeaderForm::Panel() const {
    return panel_;
}

QWidget* HeaderForm::TerminalPanel() const {
    return panel_->TerminalPanel();
}

void HeaderForm::InitLang() {
    const common::lang::LanguageTable lang = screenLanguage(ctx_, QStringLiteral("SRScreen 12"));
    if (!lang.loaded())
        return;
    // Each control takes its key's text; a key the row lacks leaves the English caption.
    std::vector<common::gui::CaptionBinding> bindings;
    for (int k = 0; k < 5; ++k)
        bindings.push_back(
            {QStringLiteral("Comment Line %1").arg(k + 1), QStringLiteral("ComLab_%1").arg(k)});
    for (int k = 0; k < 10; ++k) {
        bindings.push_back({QStringLiteral("UNCERTLINE %1").arg(k + 1), QStringLiteral("ULLab_%1").arg(k)});
        bindings.push_back({QStringLiteral("Instrument %1").arg(k + 1), QStringLiteral("InstLab_%1").arg(k)});
    }
    // The key in the language row, then the control's name. One key may serve two controls, as
    // Next does for a button on each face.
    const std::pair<const char*, const char*> captions[] = {
        {"Import Comments", "ImportBut"},
        {"FindStockCode", "StockBut"},
        {"Reset", "DEFBUT"},
        {"Exit", "EXITBUT"},
        {"Print", "PRINTBUT"},
        {"ViewTech", "ViewTechBut_0"},
        {"Next", "OKBUT"},
        {"PerSpec", "PERSPECOPT"},
        {"PassFail", "PASSOPT"},
        {"Error", "ERROPT"},
        {"Back", "UncertPrevBut"},
        {"ViewTech", "ViewTechBut_1"},
        {"Next", "UNCERTOKBUT"},
        {"Enable", "UUTCheck"},
        {"InstDesc", "Label1"},
        {"Manu", "Label2"},
        {"Model", "Label4"},
        {"Version", "Label3"},
        {"DateCreated", "Label5"},
        {"Date Last Used", "Label11"},
        {"Service", "Label8"},
        {"Column Head", "Label38"},
        {"Applied Value", "LabelTestText"},
        {"Tolerance", "LabelTolText"},
        {"Reading", "LabelReadText"},
        {"Print Options", "Label39"},
        {"Price Codes", "Label60"},
        {"Certificates", "Label56"},
        {"Version", "RepLab"},
        {"UncertState", "Label6"},
        {"UncertMsg", "Label12"},
        {"TraceCalInst", "Label40"},
        {"TraceMsg", "Label57"},
        {"ReservedUUT", "UUTResLab"},
    };
    for (const auto& [key, control] : captions)
        bindings.push_back({QLatin1String(key), QLatin1String(control)});
    common::gui::applyCaptions(this, lang, bindings);
    HeaderFace::Texts& texts = face_->texts();
    const common::lang::LanguageTable::TextField fields[] = {
        {&texts.caption, "ProcInstInfo"},
        {&texts.missingIdentity, "Fill All Instrument"},
        {&texts.commentTooLong, "Line Too Long"},
        {&texts.archiveQuestion, "Archive"},
        {&texts.archiveCaption, "ArchiveTitle"},
        {&texts.notSelected, "Not Selected"},
        {&texts.empty, "Empty"},
    };
    lang.apply(fields);
    texts.resetQuestion = QStringLiteral("Reset all certificate titles ?");
}

// ---------------------------------------------------------------- the main face

void HeaderForm::TypeChosen(int index) {
    face_->TypeChosen(index);
}

void HeaderForm::ResultOption(int digit) {
    face_->ResultOption(digit);
}

void HeaderForm::CommentEdited(int k) {
    face_->CommentEdited(k);
}

void HeaderForm::EditCommentFile(int k) {
    face_->EditCommentFile(k);
}

void HeaderForm::ImportComments() {
    face_->ImportComments();
}

void HeaderForm::ResetTitles() {
    face_->ResetTitles();
}

void HeaderForm::FindStockCode() {
    face_->FindStockCode();
}

void HeaderForm::ViewTechnicalFile() {
    face_->ViewTechnicalFile();
}

void HeaderForm::PrintProcedure() {
    face_->PrintProcedure();
}

// The check runs before the collecting because it may change the manufacturer and model to their
// safe form, which the row should get. Nothing is saved yet.
bool HeaderForm::NextToPanel() {
    if (!face_->identityChecked())
        return false;
    face_->collect();
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(panel_);
    return true;
}

// Collects from the main face even while the statements panel covers it: hidden boxes keep their
// values, and the panel has already written its own choices to the row. Only NextToTestEditor
// passes finishing as true. A failure has had its box here, so callers just return.
bool HeaderForm::saveHeader(bool finishing) {
    face_->collect();
    const auto saved = session_.saveHeader(finishing);
    if (!saved.ok)
        ctx_.dialogs->show(kHeaderCaption,
                           QStringLiteral("The procedure header could not be saved:") + kLineBreak +
                               saved.message,
                           MsgIcon::Exclamation);
    return saved.ok;
}

bool HeaderForm::ExitEditor() {
    if (session_.creating())
        return false;
    TypeChosen(face_->controls().get<QComboBox>(QStringLiteral("TypeCombo"))->currentIndex());
    if (!saveHeader(false))
        return false;
    const auto registry = session_.saveRegistry();
    // One failure is let through, known only by its exact text: if the session worded it
    // differently, the editor would stay open.
    if (!registry.ok) {
        ctx_.dialogs->show(QStringLiteral("Reference file error"), registry.message, MsgIcon::Exclamation);
        // A registry without the procedure's row: the header is saved, the editor closes.
        if (registry.message != QLatin1String("ERROR - Cannot find reference file match"))
            return false;
    }
    // Set before close(), which delivers the close event at once; closeEvent would otherwise take
    // it for the window frame and start the save again.
    state_.closing = true;
    close();
    return true;
}

// ---------------------------------------------------------------- the statements panel

void HeaderForm::StatementChosen(int slot, int entry) {
    panel_->StatementChosen(slot, entry);
}

void HeaderForm::StandardChosen(int box, int entry) {
    panel_->StandardChosen(box, entry);
}

void HeaderForm::UutToggled(bool enabled) {
    panel_->UutToggled(enabled);
}

void HeaderForm::TerminalChosen(int row, bool aux) {
    panel_->TerminalChosen(row, aux);
}

void HeaderForm::ToggleTerminals() {
    panel_->ToggleTerminals();
}

bool HeaderForm::BackToMainFace() {
    if (!saveHeader(false))
        return false;
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(face_);
    return true;
}

bool HeaderForm::NextToTestEditor() {
    if (!saveHeader(true))
        return false;
    // Stricter than Exit: any registry failure stops here, a missing row included, although the
    // header is already written.
    const auto registry = session_.saveRegistry();
    if (!registry.ok) {
        ctx_.dialogs->show(QStringLiteral("Reference file error"), registry.message, MsgIcon::Exclamation);
        return false;
    }
    handOver_ = panel_->handOver();
    if (!services_.OpenTestEditor) {
        ctx_.dialogs->show(
            kHeaderCaption,
            QStringLiteral("The procedure is saved. The test editor is not available in this version."),
            MsgIcon::Information);
        return true;
    }
    // The mode is set before the editor opens, so a newly created procedure is in Edit from here
    // on. Hiding instead of closing keeps the session alive for ReturnFromTestEditor.
    ctx_.CurrentMode = Mode::Edit;
    hide();
    services_.OpenTestEditor(handOver_);
    return true;
}

void HeaderForm::ReturnFromTestEditor() {
    // Makes later calls of Activate skip the archive question.
    state_.returned = true;
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(panel_);
    show();
    // The header editor is the active window again, the keyboard in its first statement line.
    bringForward(this, panel_->controls().get(QStringLiteral("UNCERTLIST_0")));
}

// ---------------------------------------------------------------- activation and closing

void HeaderForm::Activate() {
    auto* specification = face_->controls().get<QComboBox>(QStringLiteral("ComCombo"), 3);
    if (session_.creating() && common::files::markerPresent(ctx_.DataPath(), QStringLiteral("GetVer.dat")) &&
        !specification->currentText().contains(kSpecRef)) {
        common::InputRequest request;
        request.title = QStringLiteral("Procedure Specifications Ref.");
        request.prompt = QStringLiteral("Please enter specifications reference") + kLineBreak +
                         QStringLiteral("(including version/issue)");
        request.defaultText = kSpecRef;
        // A cancelled box leaves the line alone. An answer is cut to kCommentWidth, prefix
        // included, and reaches the row only with the next collect.
        if (const auto answer = ctx_.dialogs->input(request))
            specification->setEditText(answer->left(kCommentWidth));
    }
    // Nothing here records that the question was asked: until the test editor hands the procedure
    // back, each call of Activate that meets these conditions puts it again.
    if (!state_.returned && !session_.creating() && ctx_.CurrentMode != Mode::Create &&
        common::files::markerPresent(ctx_.StartFolder, QStringLiteral("AP.dat")))
        archiveBeforeEditing();
}

void HeaderForm::archiveBeforeEditing() {
    const HeaderFace::Texts& texts = face_->texts();
    if (!ctx_.dialogs->askYesNo(texts.archiveCaption, texts.archiveQuestion))
        return;
    const FormControls& c = face_->controls();
    const QString model = c.get<QLineEdit>(QStringLiteral("infotext_2"))->text().trimmed();
    auto* version = c.get<QLineEdit>(QStringLiteral("infotext_3"));
    // Made safe: the version's "/N" must not name a folder.
    const QString packageName = safeIdentity(
        c.get<QComboBox>(QStringLiteral("MANULIST"))->currentText().trimmed() + QLatin1Char(' ') +
        c.get<QComboBox>(QStringLiteral("DESCLIST"))->currentText().trimmed() + QLatin1Char(' ') + model +
        QStringLiteral(" [") + version->text().trimmed() + QLatin1Char(']'));
    ctx_.Databases->closeAll(); // the package writer reads the procedure's file whole
    // Archive mode covers the package writer alone; Edit follows whether or not the package was
    // written.
    ctx_.CurrentMode = Mode::Archive;
    const bool written =
        services_.SaveProcedure && services_.SaveProcedure(packageName, model, session_.claim());
    ctx_.CurrentMode = Mode::Edit;
    if (!services_.SaveProcedure)
        ctx_.dialogs->show(
            QStringLiteral("Edit Procedure : Archive"),
            QStringLiteral("Procedures cannot be archived in this version: the procedure is opened "
                           "without an archive copy."),
            MsgIcon::Information);
    // Both the writer's report and the file itself are required, so a failed archive keeps the old
    // version number.
    if (written && common::files::exists(ctx_.ArchivePath, packageName + QStringLiteral(".MD_"))) {
        const QString next = IncVersionNo(version->text());
        // A refused version has had its box already; an accepted one stays in the field until the
        // next collect.
        if (face_->versionFits(next)) {
            version->setText(next);
            const QString red = QStringLiteral("background: #C00000; color: white;");
            const QString white = QStringLiteral("background: white; color: black;");
            for (const QString& look : {red, white, red, white}) {
                version->setStyleSheet(look);
                version->repaint();
                // Pauses after red only, since both halves are false once white is set. The four
                // looks take two pauses, 0.4 seconds in all, and white remains.
                if (look != white || version->styleSheet() != white)
                    ctx_.clock->pauseSeconds(0.2);
            }
        }
    }
    if (services_.Status)
        services_.Status(QString());
}

void HeaderForm::closeEvent(QCloseEvent* event) {
    // Exit has already saved when closing is set. A new procedure closes without a save here:
    // ExitEditor refuses while creating, so without the second test the frame could not close it.
    if (!state_.closing && !session_.creating()) {
        // Closed from its frame: as Exit, so no edit is lost.
        if (!ExitEditor()) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
    // One signal for the life of the form. The flag is set before emitting, so a slot that closes
    // the form again causes no second one.
    if (event->isAccepted() && !state_.closedSignalled) {
        state_.closedSignalled = true;
        emit closed();
    }
}

} // namespace stenrow
