/*
 * Shows the dialog in which the operator picks a legacy kind and its folder, then scans that
 * folder or prints its listing. Choosing a kind fills in the prompt and default folder; Scan and
 * PrintAll first store the choice in the shared context, where the later conversion finds it. On
 * success the form closes itself and calls onHandOver with the mode and the list lines, which are
 * empty after printing. Cancel, also used when a scan finds nothing or fails, turns the main menu
 * back on.
 */
#include "procedure-editor/legacy-import/forms/InputForm.h"

#include "common/canvas/PainterCanvas.h"
#include "common/gui/NumberBoxes.h"
#include "common/gui/ScreenKeys.h"
#include "common/gui/TargetPrinter.h"
#include "common/gui/Twips.h"
#include "common/services/ErrorPolicy.h"

#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

namespace stenrow::legacy {

namespace {

// Integer division drops fractions of a pixel, for positions and sizes alike.
QRect twips(int x, int y, int w, int h) {
    const int t = common::kTwipsPerPixel;
    return QRect(x / t, y / t, w / t, h / t);
}

const QString kCaption = QStringLiteral("Convert Procedure(s)");
const QChar kToggle(0x00A6); // "¦" shows or hides Print All

} // namespace

InputForm::InputForm(StenrowContext& ctx, CreateView& view, QWidget* parent)
    : QWidget(parent), ctx_(ctx), view_(view) {
    setObjectName(QStringLiteral("INPUTFRM"));
    setWindowTitle(kCaption);
    setFixedSize(twips(0, 0, 6300, 3300).size());

    auto* frame = new QGroupBox(QStringLiteral("Procedure Type"), this);
    frame->setObjectName(QStringLiteral("Frame3D1"));
    frame->setGeometry(twips(120, 120, 2055, 1575));
    for (int n = 0; n < 3; ++n) {
        // The loop number serves as the Kind, the index into kinds_ and the object name's suffix,
        // so all three follow the order of the enum.
        auto* option = new QRadioButton(QLatin1String(info(static_cast<Kind>(n)).name), frame);
        option->setObjectName(QStringLiteral("PROCTYPE_%1").arg(n));
        option->setGeometry(twips(180, 330 + n * 360, 1755, 300));
        // clicked comes from the operator, not from setChecked, so ChooseKind can check the button
        // without calling itself again.
        connect(option, &QRadioButton::clicked, this, [this, n] { ChooseKind(static_cast<Kind>(n)); });
        kinds_[static_cast<size_t>(n)] = option;
    }
    prompt_ = new QLabel(this);
    prompt_->setObjectName(QStringLiteral("INSTLAB1"));
    prompt_->setWordWrap(true);
    prompt_->setGeometry(twips(2340, 120, 3840, 1095));
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("PATHTEXT"));
    path_->setGeometry(twips(2340, 1320, 3840, 375));
    // Its access key moves to the folder box, as the older dialog's label did.
    prompt_->setBuddy(path_);

    const auto button = [this](const char* name, const QString& caption, const QRect& at,
                               void (InputForm::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(at);
        // The guard keeps an exception from a handler out of Qt's event loop and shows it in a
        // box. The name is captured as a bare pointer, which works because the callers pass string
        // literals.
        connect(b, &QPushButton::clicked, this, [this, slot, name] {
            common::guard(
                QStringLiteral("INPUTFRM ") + QLatin1String(name), [&] { (this->*slot)(); },
                common::ErrorBox{ctx_.dialogs, kCaption, {}});
        });
        return b;
    };
    button("BrowseBut", QStringLiteral("&Browse"), twips(4860, 1860, 1320, 420), &InputForm::Browse);
    auto* ok = button("OKBUT", QStringLiteral("&O.K."), twips(2340, 2700, 1200, 420), &InputForm::Scan);
    ok->setDefault(true);
    common::gui::useDialogKeys(
        this, button("CANBUT", QStringLiteral("&Cancel"), twips(3660, 2700, 1200, 420), &InputForm::Cancel));
    printBut_ =
        button("PRINTBUT", QStringLiteral("&Print All"), twips(4980, 2700, 1200, 420), &InputForm::PrintAll);
    printBut_->hide();

    // Key preview: the dialog sees every key typed into it or its controls first.
    installEventFilter(this);
    // findChildren sees only widgets that already exist, so a control added to the form must be
    // created above this loop to have its keys previewed.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    common::gui::MarkOtherBoxesAsText(this); // the folder of the files to convert
    // Only Cancel turns the menu on again in this form; a successful scan or listing closes the
    // form without doing so.
    view_.DisableMainMenu();
    kinds_[0]->setChecked(true);
    ChooseKind(Kind::General);
}

// Replaces whatever folder was typed or browsed to with the default of the new kind.
void InputForm::ChooseKind(Kind kind) {
    kind_ = kind;
    kinds_[static_cast<size_t>(kind)]->setChecked(true);
    prompt_->setText(QLatin1String(info(kind).folderPrompt));
    path_->setText(QLatin1String(info(kind).defaultFolder));
}

void InputForm::Browse() {
    common::FileRequest request;
    request.mode = common::FileRequest::Mode::Open;
    request.title = QStringLiteral("Select application datapath");
    request.folder = Folder(path_->text()).path();
    request.filter = QStringLiteral("Data Files (*.dat)");
    const std::optional<QString> chosen = ctx_.dialogs->file(request);
    if (!chosen || chosen->isEmpty())
        return;
    // The name returned need not fit the filter, so the ending is tested again, without regard to
    // case.
    if (!chosen->endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive)) {
        ctx_.dialogs->show(QStringLiteral("Invalid file type selected"),
                           QStringLiteral("File type not '.dat'"), common::MsgIcon::Exclamation);
        return;
    }
    // The folder, with its trailing separator, as the older dialog left it.
    const qsizetype cut =
        std::max(chosen->lastIndexOf(QLatin1Char('/')), chosen->lastIndexOf(QLatin1Char('\\')));
    // The file serves only to point at its folder: "/data/CALI3.DAT" leaves "/data/". Folder drops
    // the separator again when it builds its path. Without any separator cut is -1 and the box
    // becomes empty.
    path_->setText(chosen->left(cut + 1));
}

// The folder is stored as typed; the scan and ConvertLegacySlot each build a Folder from this same
// text and so reach the same place.
void InputForm::takeChoice() {
    ctx_.CurrentMode = info(kind_).mode;
    ctx_.LegacyFolder = path_->text();
}

void InputForm::Scan() {
    takeChoice();
    view_.SetBusy(true);
    const ScanResult result = ScanLegacyFolder(kind_, ctx_.LegacyFolder, *ctx_.dialogs);
    view_.SetBusy(false);
    if (result.outcome.kind != WalkOutcome::Kind::Done) {
        // ScanLegacyFolder has already shown the box for this outcome.
        Cancel();
        return;
    }
    // finish only schedules the deletion, so kind_ and onHandOver can still be used below.
    finish();
    if (onHandOver)
        onHandOver(info(kind_).mode, result.lines());
}

void InputForm::PrintAll() {
    takeChoice();
    common::gui::TargetPrinter chosen(printTarget, QLatin1String(info(kind_).listingHeading));
    if (const QString problem = chosen.problem(); !problem.isEmpty()) {
        ctx_.dialogs->show(QStringLiteral("Stenrow"), problem, common::MsgIcon::Exclamation);
        return;
    }
    QPrinter& printer = chosen.printer();
    printer.setPageSize(QPageSize(QPageSize::A4));
    // With the full page the origin is the corner of the paper, not of the printable area, so the
    // listing's positions count from the paper's edge.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        ctx_.dialogs->show(QStringLiteral("Stenrow"),
                           QStringLiteral("The printer could not start the listing."),
                           common::MsgIcon::Exclamation);
        return;
    }
    common::canvas::PainterCanvas canvas(painter);
    canvas.setFont(QStringLiteral("Courier New"), 9);
    view_.SetBusy(true);
    const bool printed = PrintLegacyList(kind_, ctx_.LegacyFolder, *ctx_.dialogs, canvas);
    view_.SetBusy(false);
    // A listing stopped by an error is still ended, so that the pages printed so far come out.
    painter.end();
    // Sending comes after painter.end(), once the document is complete. If it is refused, the form
    // stays open for another try.
    if (QString refused; !chosen.send(&refused)) {
        ctx_.dialogs->show(QStringLiteral("Stenrow"), refused, common::MsgIcon::Exclamation);
        return;
    }
    // PrintLegacyList has shown its error box, and the form stays open so that the folder can be
    // corrected.
    if (!printed)
        return;
    finish();
    if (onHandOver)
        onHandOver(info(kind_).mode, {});
}

void InputForm::Cancel() {
    view_.EnableMainMenu();
    finish();
}

// Runs inside a button's clicked signal, so the form must not be deleted at once, with the button
// still in use; deleteLater waits for the event loop. finished_ makes a second call before then do
// nothing.
void InputForm::finish() {
    if (finished_)
        return;
    finished_ = true;
    hide();
    // Inside an MDI area the surrounding window has to be closed too, or its empty frame would
    // remain.
    if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
        parentWidget()->close();
    deleteLater();
}

bool InputForm::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first because the cast holds only for key events. Comparing the text
    // instead of a key code works on any keyboard layout that can type the character.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->text() != QString(kToggle))
        return QWidget::eventFilter(watched, event);
    togglePrint();
    // The text box takes the character as typed; any other control would pass it on to the
    // dialog, which has seen it here already.
    return !qobject_cast<QLineEdit*>(watched);
}

void InputForm::togglePrint() {
    // isVisible is also false while the form itself is hidden, but a key press reaches the form
    // only when it is shown.
    printBut_->setVisible(!printBut_->isVisible());
}

} // namespace stenrow::legacy
