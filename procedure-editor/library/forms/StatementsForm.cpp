/*
 * Runs a window that edits numbered statement lines one at a time, a list on the left and boxes
 * for the chosen line on the right. lines_ holds the rows in the order of the list, and shown_ is
 * the position whose title and text are in the boxes, or -1 for none. Choosing, adding, searching
 * and closing go through saveShown first, and a failed save stops the action with the boxes as
 * they are. busy_ is on while code changes the list or the boxes, so that the signals this causes
 * are not taken for the user's. Activate fills the window; the constructor only builds it.
 */
#include "procedure-editor/library/forms/StatementsForm.h"

#include "common/files/FileLayer.h"
#include "common/gui/NumberBoxes.h"
#include "common/gui/Twips.h"
#include "common/schema/Creators.h"
#include "procedure-editor/library/core/UncertStatements.h"

#include <QCloseEvent>
#include <QDir>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace stenrow {

using common::MsgIcon;

namespace {
const QString kStatementsCaption = QStringLiteral("Uncertainty Statements");
const QString kUncertsFor = QStringLiteral("Uncertainties For");

// The text wraps because the window has a fixed size and the hints are longer than their column is
// wide.
QLabel* statementsLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    return l;
}
QPushButton* statementsButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}
} // namespace

// The widgets are children of the form, so Qt deletes them with it and the raw pointers need no
// cleanup. No line is read here: until Activate runs, lines_ is empty and shown_ is -1.
StatementsForm::StatementsForm(StenrowContext& ctx, LibraryServices services, CreateView* view,
                               QWidget* parent)
    : QWidget(parent), ctx_(ctx), services_(std::move(services)), view_(view),
      repo_(*ctx.Databases, ctx.Paths.StandardUncertsFolder()) {
    setObjectName(QStringLiteral("PUNCFRM"));
    setWindowTitle(kStatementsCaption);
    setFixedSize(9400 / common::kTwipsPerPixel, 6100 / common::kTwipsPerPixel);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("INSTLIST"));
    QFont listFont(QStringLiteral("Arial"));
    listFont.setPointSizeF(9.75);
    list_->setFont(listFont);
    list_->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));

    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("DESCTEXT"));
    title_->setMaxLength(20);
    statement_ = new QLineEdit(this);
    statement_->setObjectName(QStringLiteral("Text1"));
    statement_->setMaxLength(80);
    current_ = statementsLabel(this, "Label1", QStringLiteral("Currently Selected :-"));
    current_->setWordWrap(false);
    lineNo_ = statementsLabel(this, "LineNoLab", QString());
    heading_ = statementsLabel(this, "UNCERTLINELAB", kUncertsFor + QLatin1Char(' '));

    auto* info = new QVBoxLayout;
    info->addWidget(statementsLabel(
        this, "Label3",
        QStringLiteral("To edit statements or the uncertainty statement name, click on the required "
                       "statement line from the list.")));
    info->addWidget(statementsLabel(
        this, "Label5",
        QStringLiteral("Note:- The first ten items have fixed titles, if a custom line is required "
                       "lines 11+ should be used.")));
    auto* selected = new QGridLayout;
    selected->addWidget(current_, 0, 0);
    selected->addWidget(statementsLabel(this, "Label7", QStringLiteral("Line :")), 0, 1, Qt::AlignRight);
    selected->addWidget(lineNo_, 0, 2);
    selected->addWidget(title_, 1, 0, 1, 3);
    selected->addWidget(heading_, 2, 0, 1, 3);
    selected->addWidget(statement_, 3, 0, 1, 3);
    info->addLayout(selected);
    info->addStretch();

    auto* body = new QHBoxLayout;
    body->addWidget(list_, 1);
    body->addLayout(info, 1);

    // The ampersands give the buttons their Alt keys: A, S and E. A new caption needs a letter of
    // its own.
    auto* add = statementsButton(this, "AddBut", QStringLiteral("&Add New Line"));
    auto* search = statementsButton(this, "SearchBut", QStringLiteral("&Search For Procedures"));
    auto* exit = statementsButton(this, "EXITBUT", QStringLiteral("&Exit"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(search);
    buttons->addStretch();
    buttons->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // Clearing a list reports row -1, and a row already in the boxes needs no reload; both are
    // passed over here, as are changes made while busy_ is on.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!busy_ && row >= 0 && row != shown_)
            SelectLine(row);
    });
    // textChanged also fires when code sets the text, not just on typing, which is why
    // titleChanged looks at busy_.
    connect(title_, &QLineEdit::textChanged, this, &StatementsForm::titleChanged);
    connect(add, &QPushButton::clicked, this, &StatementsForm::AddLine);
    connect(search, &QPushButton::clicked, this, &StatementsForm::SearchForProcedures);
    connect(exit, &QPushButton::clicked, this, &StatementsForm::ExitForm);
    // A statement's title and its text: words.
    common::gui::MarkOtherBoxesAsText(this);

    // Paired with the destructor, which gives the menus back however the form goes away.
    if (view_)
        view_->DisableMainMenu();
}

StatementsForm::~StatementsForm() {
    if (view_)
        view_->EnableMainMenu();
}

void StatementsForm::Activate() {
    // Only a missing file is created here. Another read error falls through to fillList, which
    // shows it, and a file that turns out to exist already counts as success.
    if (const auto missing = repo_.check(); !missing && missing.error().fileMissing()) {
        const QString folder = ctx_.Paths.StandardUncertsFolder();
        common::files::makeFolders(folder);
        const auto made = common::schema::CreateStandardUncerts(folder);
        if (!made.ok && !made.alreadyExists)
            ctx_.dialogs->show(kStatementsCaption,
                               QStringLiteral("The uncertainty statements file could not be created:\r") +
                                   made.message,
                               MsgIcon::Exclamation);
    }
    fillList();
    if (!lines_.empty())
        SelectLine(0);
}

// Replaces lines_ and the list together, so that a list row and an index into lines_ mean the same
// line. Callers with edits to keep must run saveShown before this.
void StatementsForm::fillList() {
    auto lines = repo_.lines();
    if (!lines) {
        ctx_.dialogs->show(kStatementsCaption,
                           QStringLiteral("The uncertainty statements could not be read:\r") +
                               lines.error().message,
                           MsgIcon::Exclamation);
        return; // the list stays as it was
    }
    // The width comes from the number of lines and is worked out once, so the rows of one filling
    // share it.
    lines_ = std::move(lines).value();
    const int width = statementListWidth(static_cast<int>(lines_.size()));
    const QSignalBlocker block(list_);
    busy_ = true;
    list_->clear();
    for (const auto& line : lines_)
        list_->addItem(statementListLine(line, width));
    busy_ = false;
    // The boxes still hold the text of the old selection. Left at its old value, shown_ would let
    // the next saveShown compare that text with whatever line now has this position, and store it
    // there.
    shown_ = -1;
}

// Returns true when nothing is shown or nothing was changed, so callers can read false as "a save
// was tried and failed". The boxes are compared with the copy in lines_, which keeps merely
// browsing the list from writing rows.
bool StatementsForm::saveShown() {
    if (shown_ < 0 || shown_ >= static_cast<int>(lines_.size()))
        return true;
    auto& line = lines_[static_cast<size_t>(shown_)];
    const QString title = title_->text();
    const QString statement = statement_->text();
    if (common::repositories::text(line.LINE_DESCRIPTION) == title &&
        common::repositories::text(line.UNCERT) == statement)
        return true;
    const auto stored = repo_.store(line.number(), title, statement);
    if (!stored) {
        ctx_.dialogs->show(kStatementsCaption,
                           QStringLiteral("Line ") + QString::number(line.number() + 1) +
                               QStringLiteral(" could not be saved; it is still shown:\r") +
                               stored.error().message,
                           MsgIcon::Exclamation);
        return false;
    }
    // The copy in memory follows the stored row, otherwise the next call would see a difference
    // and write again. It is changed only after the store succeeded, so a failed save is retried
    // next time.
    line.LINE_DESCRIPTION = title.isEmpty() ? std::nullopt : std::optional<QString>(title);
    line.UNCERT = statement.isEmpty() ? std::nullopt : std::optional<QString>(statement);
    return true;
}

// Saves the old line, reads the new one, fills the boxes and only then moves shown_; the order
// matters because saveShown writes the boxes to whatever line shown_ names.
bool StatementsForm::SelectLine(int position) {
    if (position < 0 || position >= static_cast<int>(lines_.size()))
        return false;
    busy_ = true;
    if (!saveShown()) {
        // The user's click has already moved the highlight. It goes back to the line still in the
        // boxes, with signals blocked so that this does not start another selection.
        const QSignalBlocker block(list_);
        list_->setCurrentRow(shown_);
        busy_ = false;
        return false;
    }
    current_->setText(QStringLiteral("Currently Selected :-"));
    title_->setEnabled(true);
    // The row is read afresh so that the boxes show what is stored now; if that fails, the copy
    // from the last filling serves instead, without a message.
    auto found = repo_.line(lines_[static_cast<size_t>(position)].number());
    const auto& line = found ? found.value() : lines_[static_cast<size_t>(position)];
    lines_[static_cast<size_t>(position)] = line;
    // With busy_ on, this changes the heading but no list item. The highlight may still be on the
    // previous line, whose item would otherwise get the new title.
    title_->setText(common::repositories::text(line.LINE_DESCRIPTION));
    statement_->setText(common::repositories::text(line.UNCERT));
    lineNo_->setText(QString::number(line.number() + 1));
    shown_ = position;
    {
        const QSignalBlocker block(list_);
        list_->setCurrentRow(position);
    }
    busy_ = false;
    // Called by hand now that the row is highlighted and busy_ is off: the title just read may
    // differ from the one in the list, and this brings the item up to date.
    titleChanged(title_->text());
    statement_->setFocus();
    return true;
}

// Rewrites the highlighted item as the title is typed, without storing anything; the row itself
// waits for saveShown.
void StatementsForm::titleChanged(const QString& title) {
    if (!busy_) {
        if (auto* item = list_->currentItem())
            item->setText(retitledListLine(item->text(), title));
    }
    heading_->setText(kUncertsFor + QLatin1Char(' ') + (title.isEmpty() ? kNoTitle : title));
}

// The save comes first because fillList forgets which line was shown. The new line is then taken
// to be the last of the list; should the refill fail, the last line of the old list is selected.
void StatementsForm::AddLine() {
    if (!saveShown())
        return;
    const auto added = repo_.addLine();
    if (!added) {
        ctx_.dialogs->show(kStatementsCaption,
                           QStringLiteral("No line could be added:\r") + added.error().message,
                           MsgIcon::Exclamation);
        return;
    }
    fillList();
    SelectLine(static_cast<int>(lines_.size()) - 1);
}

// Saving first makes the stored line agree with the list text handed to the search. item(shown_)
// exists because the list and lines_ are filled together.
void StatementsForm::SearchForProcedures() {
    if (shown_ < 0 || !saveShown())
        return;
    const auto& line = lines_[static_cast<size_t>(shown_)];
    FindUncertLineUse(ctx_, services_,
                      common::repositories::StandardUncertRepository::lineCode(line.number()),
                      list_->item(shown_)->text());
}

void StatementsForm::ExitForm() {
    if (!saveShown())
        return;
    // Tells closeEvent that the line is already saved, so that it is not saved a second time.
    closing_ = true;
    close();
}

void StatementsForm::closeEvent(QCloseEvent* event) {
    // Reached with closing_ off when the window is closed other than by Exit. A failed save then
    // refuses the close, and the typed text stays in the boxes.
    if (!closing_ && !saveShown()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace stenrow
