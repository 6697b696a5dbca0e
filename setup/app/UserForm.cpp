/*
 * Shows users as lines of a list, with fields below for the selected one, and passes each edit to
 * admin_, which stores pending edits when another user is shown, one is added or deleted, or the
 * window closes. List row n stands for users()[n], and the handlers rely on that match.
 * ListLoading is set while code fills the list or the fields, so that the handlers ignore those
 * changes. Load() must run after construction to fill the levels and the lines.
 */
#include "setup/app/UserForm.h"

#include "common/gui/Background.h"
#include "common/gui/NumberBoxes.h"
#include "common/gui/Twips.h"
#include "common/services/ErrorPolicy.h"
#include "setup/app/SettingsWindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace bramik {

namespace {

using common::kTwipsPerPixel;
constexpr int kFormWidth = 9400 / kTwipsPerPixel;
constexpr int kFormHeight = 6100 / kTwipsPerPixel;
constexpr int kNameBoxLength = 20;

// The list and its headings line up by character count, so the style hint asks for another
// fixed-pitch font where Courier New is missing.
QFont fixedPitch() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(9);
    return font;
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Raised);
    label->setFont(fixedPitch());
    return label;
}

} // namespace

UserForm::UserForm(BramikContext& context, QWidget* parent)
    : PlacedSettingsWindow(parent, -500), ctx_(context), admin_(context.ResultsPath) {
    setObjectName(QStringLiteral("UserForm"));
    setWindowTitle(QStringLiteral("User Access Permissions"));
    resize(kFormWidth, kFormHeight);
    setMinimumSize(kFormWidth, kFormHeight);

    // The headings stand over the list's columns of 23, 23 and 40 characters.
    const int charWidth = QFontMetrics(fixedPitch()).horizontalAdvance(QLatin1Char('X'));
    auto* headings = new QHBoxLayout;
    headings->setSpacing(0);
    headings->setContentsMargins(2, 0, 0, 0);
    QLabel* nameHeading = heading(QStringLiteral(" User Name"), this);
    nameHeading->setFixedWidth(23 * charWidth);
    QLabel* levelHeading = heading(QStringLiteral(" User Level"), this);
    levelHeading->setFixedWidth(23 * charWidth);
    headings->addWidget(nameHeading);
    headings->addWidget(levelHeading);
    headings->addWidget(heading(QStringLiteral("  Password"), this), 1);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("UserList"));
    list_->setFont(fixedPitch());
    // The ID at the end of each line is the line's key, not a column to read: no sideways scrolling.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wide enough for a whole line, so that a new user's line (blank but for its ID) shows
    // its ID rather than being cut short.
    const int textMargin = list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
    // The sample line has a five-digit ID, 32767. To its width come the text margin and the frame
    // on both sides and the vertical scroll bar, which would otherwise take its room from the end
    // of the line.
    list_->setMinimumWidth(QFontMetrics(list_->font()).horizontalAdvance(UserListLine({}, {}, true, 32767)) +
                           2 * (textMargin + list_->frameWidth()) +
                           list_->verticalScrollBar()->sizeHint().width());
    // The list holding the keys is framed as a box holding them is, even when it has no line.
    list_->setStyleSheet(QStringLiteral("QListWidget:focus { border: 2px solid palette(highlight); }"));

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("UserNameText"));
    name_->setMaxLength(kNameBoxLength);
    level_ = new QComboBox(this);
    level_->setObjectName(QStringLiteral("UserLevelCombo"));
    // Editable so that showUser() can show a stored level that is not among the entries; NoInsert
    // keeps typed text from becoming an entry.
    level_->setEditable(true);
    level_->setInsertPolicy(QComboBox::NoInsert);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("PasswordText"));
    password_->setEchoMode(QLineEdit::Password);
    for (QWidget* words : std::initializer_list<QWidget*>{name_, level_, password_})
        common::gui::MarkTextBox(words);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("User Name"), this), 0, 0);
    fields->addWidget(new QLabel(QStringLiteral("User Level"), this), 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Password (Optional)"), this), 0, 2);
    fields->addWidget(name_, 1, 0);
    fields->addWidget(level_, 1, 1);
    fields->addWidget(password_, 1, 2);

    add_ = new QPushButton(QStringLiteral("&Add User"), this);
    add_->setObjectName(QStringLiteral("AddBut"));
    delete_ = new QPushButton(QStringLiteral("&Delete a User"), this);
    delete_->setObjectName(QStringLiteral("DelBut"));
    exit_ = new QPushButton(QStringLiteral("&Close"), this);
    exit_->setObjectName(QStringLiteral("EXITBUT"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    buttons->addStretch(1);
    buttons->addWidget(exit_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(headings);
    layout->addWidget(list_, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    setTabOrder(list_, name_);
    setTabOrder(name_, level_);
    setTabOrder(level_, password_);
    setTabOrder(password_, add_);
    setTabOrder(add_, delete_);
    setTabOrder(delete_, exit_);

    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!ListLoading)
            common::guard(u"UserList_Click", [&] { showUser(row); });
    });
    // textEdited reports typing and not setText(), so showing a user does not count as an edit.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int index = shownIndex();
        if (ListLoading || index < 0)
            return;
        admin_.setName(index, text);
        rewriteLine();
    });
    connect(level_, qOverload<int>(&QComboBox::activated), this, [this](int choice) {
        const int index = shownIndex();
        if (ListLoading || index < 0)
            return;
        admin_.setLevel(index, level_->itemText(choice));
        rewriteLine();
    });
    // A level is chosen from the list only: typed text gives way to the level shown. The text
    // the box sets itself for a level chosen (before it reports the choice) stays.
    connect(level_, &QComboBox::editTextChanged, this, [this](const QString&) {
        const int index = shownIndex();
        // isModified() turns true with typing and false again when code sets the text.
        if (ListLoading || index < 0 || !level_->lineEdit()->isModified())
            return;
        const QString shown = admin_.users()[static_cast<size_t>(index)].UserLevel;
        if (level_->currentText() != shown) {
            // Without the blocker, putting the level back would report another text change and run
            // this handler inside itself.
            const QSignalBlocker block(level_);
            level_->setEditText(shown);
        }
    });
    connect(password_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int index = shownIndex();
        if (ListLoading || index < 0)
            return;
        admin_.setPassword(index, text);
        rewriteLine();
    });
    connect(add_, &QPushButton::clicked, this, [this] { common::guard(u"AddBut_Click", [&] { onAdd(); }); });
    connect(delete_, &QPushButton::clicked, this,
            [this] { common::guard(u"DelBut_Click", [&] { onDelete(); }); });
    connect(exit_, &QPushButton::clicked, this,
            [this] { common::guard(u"EXITBUT_Click", [&] { onExit(); }); });
    // Escape leaves as Close does.
    UseSettingsKeys(*this, nullptr, exit_);
}

// ListLoading covers the filling, so a half-filled list does not reach showUser(), and it is
// cleared before selectRow(0), whose signal must get through. The levels go in first because
// showUser() picks one by its index. A failed load is reported and no row is selected.
void UserForm::Load() {
    common::gui::ApplyBackgroundPicture(this, ctx_.CurrentFolder());
    ListLoading = true;
    level_->clear();
    level_->addItems(UserLevels());
    list_->clear();
    const UserAdmin::Outcome loaded = admin_.load();
    for (const UserAdmin::User& u : admin_.users())
        list_->addItem(UserListLine(u.UserName, u.UserLevel, u.hasPassword, u.ID));
    setFieldsEnabled(!admin_.users().empty());
    ListLoading = false;
    if (!loaded.ok()) {
        report(loaded);
        return;
    }
    if (!admin_.users().empty())
        selectRow(0);
}

// Serves as an index into the list and into admin_.users() alike, and is -1 when no line is
// selected, which callers test first. Sorting the list would break the match.
int UserForm::shownIndex() const {
    return list_->currentRow();
}

// setCurrentRow() gives no signal when the row is already current, so the fields would not be
// refilled without the direct call.
void UserForm::selectRow(int row) {
    if (list_->currentRow() == row)
        showUser(row);
    else
        list_->setCurrentRow(row); // runs showUser through the list's signal
}

// A row of -1 empties the fields, as after the last user is deleted. The password box is blanked
// on each call, so a stored password is not shown.
void UserForm::showUser(int row) {
    // The edits of the user shown before are stored as the choice changes; a refusal keeps
    // them pending until the rules hold.
    if (admin_.hasPendingChanges())
        admin_.store();
    ListLoading = true;
    password_->clear();
    if (row >= 0 && row < static_cast<int>(admin_.users().size())) {
        const UserAdmin::User& u = admin_.users()[static_cast<size_t>(row)];
        name_->setText(u.UserName);
        // The lookup ignores surrounding blanks, and an unknown level gives -1. The text is set
        // afterwards, because a change of index would replace it, and so shows the level just as
        // it is stored.
        level_->setCurrentIndex(static_cast<int>(UserLevels().indexOf(u.UserLevel.trimmed())));
        level_->setEditText(u.UserLevel);
    } else {
        name_->clear();
        level_->setEditText(QString());
    }
    ListLoading = false;
}

// Builds the line from what admin_ holds and not from the fields, so an edit must be passed to
// admin_ first.
void UserForm::rewriteLine() {
    const int index = shownIndex();
    if (index < 0)
        return;
    const UserAdmin::User& u = admin_.users()[static_cast<size_t>(index)];
    list_->item(index)->setText(UserListLine(u.UserName, u.UserLevel, u.hasPassword, u.ID));
}

// Add User is left out, since it must work on an empty list.
void UserForm::setFieldsEnabled(bool enabled) {
    delete_->setEnabled(enabled);
    name_->setEnabled(enabled);
    level_->setEnabled(enabled);
    password_->setEnabled(enabled);
}

// admin_ either gives the new user's index or fills refused with the reason, and then no line is
// added.
void UserForm::onAdd() {
    if (admin_.hasPendingChanges())
        admin_.store();
    UserAdmin::Outcome refused;
    const auto index = admin_.add(&refused);
    if (!index) {
        report(refused);
        return;
    }
    // With the list's signal ignored, showUser() runs once, from the call below, when the line and
    // the selection are in place.
    ListLoading = true;
    const UserAdmin::User& u = admin_.users()[static_cast<size_t>(*index)];
    list_->addItem(UserListLine(u.UserName, u.UserLevel, u.hasPassword, u.ID));
    list_->setCurrentRow(*index);
    ListLoading = false;
    showUser(*index);
    setFieldsEnabled(true);
    name_->setFocus();
}

void UserForm::onDelete() {
    const int index = shownIndex();
    if (index < 0)
        return;
    const QString name = admin_.users()[static_cast<size_t>(index)].UserName;
    if (!ctx_.dialogs->askYesNo(QStringLiteral("Delete User"), QStringLiteral("Delete user '") + name +
                                                                   QStringLiteral("' -\nAre You Sure?")))
        return;
    admin_.remove(index);
    ListLoading = true;
    // takeItem() hands the item over to the caller, who has to delete it.
    delete list_->takeItem(index);
    // Selects the line that moves up, or the new last one. Deleting row 4 of rows 0 to 4 gives
    // min(4, 3) = 3; deleting the one user left gives min(0, -1) = -1, which empties and disables
    // the fields.
    const int next = std::min(index, list_->count() - 1);
    list_->setCurrentRow(next);
    ListLoading = false;
    if (admin_.hasPendingChanges())
        admin_.store();
    showUser(next);
    setFieldsEnabled(list_->count() > 0);
}

// Passes success through without a message, so a caller can return the result directly.
bool UserForm::report(const UserAdmin::Outcome& outcome) {
    if (outcome.ok())
        return true;
    const UserAdminMessage message = UserAdminProblemMessage(outcome);
    ctx_.dialogs->show(message.title, message.text,
                       outcome.problem == UserAdmin::Problem::DatabaseError ? common::MsgIcon::Critical
                                                                            : common::MsgIcon::Exclamation);
    return false;
}

// With showAdministratorRule false, a missing administrator is not announced, but the result is
// still false, so the caller sees the refusal.
bool UserForm::StoreEdits(bool showAdministratorRule) {
    const UserAdmin::Outcome stored = admin_.store();
    if (stored.ok())
        return true;
    if (stored.problem == UserAdmin::Problem::NoAdministrator && !showAdministratorRule)
        return false;
    return report(stored);
}

void UserForm::onExit() {
    if (!StoreEdits(true))
        return;
    // A table that came without an administrator is not left so by Close either.
    if (const UserAdmin::Outcome rule = admin_.check(); rule.problem == UserAdmin::Problem::NoAdministrator) {
        report(rule);
        return;
    }
    // Tells closeEvent() that the edits are already stored, so it does not store them a second
    // time.
    closing_ = true;
    CloseSettingsWindow(*this);
}

void UserForm::closeEvent(QCloseEvent* event) {
    // Every way of closing stores the edits first, and a refusal keeps the window open.
    if (!closing_ && !StoreEdits(true)) {
        // An ignored close event keeps the window open in Qt, so the refused edits can be
        // corrected.
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace bramik
