#include "common/gui/LoginForm.h"

#include "common/gui/Twips.h"

#include <exception>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace common::gui {

namespace {
constexpr int kWidth = 6645 / kTwipsPerPixel;
constexpr int kHeight = 2325 / kTwipsPerPixel;
constexpr int kBelowCentre = 500 / kTwipsPerPixel;

// A key with which the closed list steps to another name: the arrows, paging, Home and End,
// or a typed letter that finds a name (Alt with an arrow opens the list instead).
bool stepsThroughNames(const QKeyEvent& key) {
    if (key.modifiers() & Qt::AltModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return !key.text().isEmpty() && key.text().at(0).isPrint() && key.text() != QLatin1String(" ");
    }
}
} // namespace

LoginForm::LoginForm(LoginContext context, QWidget* parent) : QDialog(parent), ctx_(std::move(context)) {
    setObjectName(QStringLiteral("LoginForm"));
    setModal(true);
    // Fixed border, title only: no system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The controls are built by prepare(), once the user list says the dialog is shown:
    // a laboratory without users never pays for them.
    texts_ = LoginTexts::fromLanguage(lang::LanguageTable());
    setWindowTitle(texts_.Caption);
    setFixedSize(kWidth, kHeight);
}

LoginForm::~LoginForm() = default;

// The box of an error that reaches one of the window's handlers.
common::ErrorBox LoginForm::errorBox() const {
    return {ctx_.dialogs, texts_.Caption, QStringLiteral("Unexpected error")};
}

void LoginForm::buildControls() {
    userNameLab_ = new QLabel(this);
    userNameLab_->setObjectName(QStringLiteral("UserNameLab"));
    userLevelLab_ = new QLabel(this);
    userLevelLab_->setObjectName(QStringLiteral("UserLevelLab"));
    passLab_ = new QLabel(this);
    passLab_->setObjectName(QStringLiteral("PassLab"));

    userCombo_ = new QComboBox(this);
    userCombo_->setObjectName(QStringLiteral("UserCombo"));
    userCombo_->setEditable(false);

    levelLab_ = new QLabel(this);
    levelLab_->setObjectName(QStringLiteral("LevelLab"));
    levelLab_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    levelLab_->setFixedHeight(userCombo_->sizeHint().height());
    levelLab_->setIndent(4);

    passText_ = new QLineEdit(this);
    passText_->setObjectName(QStringLiteral("PassText"));
    passText_->setEnabled(false);

    maskCheck_ = new QCheckBox(this);
    maskCheck_->setObjectName(QStringLiteral("MaskCheck"));
    maskCheck_->setChecked(true);

    okBut_ = new QPushButton(this);
    okBut_->setObjectName(QStringLiteral("OKBut"));
    canBut_ = new QPushButton(this);
    canBut_->setObjectName(QStringLiteral("CanBut"));
    // Enter belongs to OK alone (see eventFilter); no button clicks itself on Enter.
    okBut_->setAutoDefault(false);
    canBut_->setAutoDefault(false);

    adminLab_ = new QLabel(this);
    adminLab_->setObjectName(QStringLiteral("AdminLab"));
    adminLab_->setVisible(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(userNameLab_, 0, 0);
    grid->addWidget(userCombo_, 0, 1, 1, 2);
    grid->addWidget(userLevelLab_, 1, 0);
    grid->addWidget(levelLab_, 1, 1, 1, 2);
    grid->addWidget(passLab_, 2, 0);
    grid->addWidget(passText_, 2, 1);
    grid->addWidget(maskCheck_, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(adminLab_);
    buttons->addStretch(1);
    buttons->addWidget(okBut_);
    buttons->addWidget(canBut_);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    connect(userCombo_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!rendering_)
            common::guard(
                u"LoginForm UserCombo", [&] { onChoice(index); }, errorBox());
    });
    connect(maskCheck_, &QCheckBox::toggled, this, [this] { updateMask(); });
    connect(okBut_, &QPushButton::clicked, this, [this] {
        common::guard(
            u"LoginForm OKBut", [&] { onOk(); }, errorBox());
    });
    connect(canBut_, &QPushButton::clicked, this, [this] {
        common::guard(
            u"LoginForm CanBut", [&] { onCancel(); }, errorBox());
    });

    // The window sees the keys first.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void LoginForm::InitLang() {
    texts_ = LoginTexts::fromLanguage(
        lang::LanguageTable::load(ctx_.LanguageDatabasePath, ctx_.LanguageName, QStringLiteral("Login")));
    applyTexts();
}

void LoginForm::applyTexts() {
    setWindowTitle(texts_.Caption);
    if (!userCombo_)
        return;
    canBut_->setText(texts_.CancelCaption);
    okBut_->setText(texts_.OkCaption);
    maskCheck_->setText(texts_.MaskCaption);
    userNameLab_->setText(texts_.UserNameLabel);
    userLevelLab_->setText(texts_.UserLevelLabel);
    passLab_->setText(texts_.PasswordLabel);
    adminLab_->setText(texts_.AdminOnlyText);
}

void LoginForm::placeOnScreen() {
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2 + kBelowCentre);
}

bool LoginForm::prepare() {
    finished_ = false;
    placeOnScreen();
    InitLang();
    logic_ = std::make_unique<LoginFormLogic>(ctx_, texts_);
    ctx_.userList.reset(); // a later prepare() reads the list afresh
    bool show = false;
    common::guard(
        u"LoginForm load", [&] { show = logic_->open(); }, errorBox());
    if (!show) {
        finished_ = true;
        return false;
    }
    if (!userCombo_) {
        buildControls();
        applyTexts();
    }
    render();
    return true;
}

LoginOutcome LoginForm::run() {
    if (!prepare())
        return outcome();
    exec();
    return outcome();
}

LoginOutcome LoginForm::outcome() const {
    return logic_ ? logic_->outcome() : LoginOutcome::Open;
}

void LoginForm::render() {
    if (!logic_ || !userCombo_)
        return;
    rendering_ = true;
    userCombo_->clear();
    userCombo_->addItems(logic_->entries());
    userCombo_->setCurrentIndex(logic_->selectedIndex());
    levelLab_->setText(logic_->levelText());
    passText_->setEnabled(logic_->passwordEnabled());
    passText_->setText(logic_->passwordText());
    okBut_->setEnabled(logic_->okEnabled());
    updateMask();
    // A name chosen from the list gives the password box the keys; one the arrow keys reached
    // in the closed box leaves them there, so that the next arrow goes on through the names
    // (Tab then goes on to the password).
    if (logic_->wantsPasswordFocus() && passText_->isEnabled() && !browsing_)
        passText_->setFocus(Qt::OtherFocusReason);
    rendering_ = false;
}

void LoginForm::updateMask() {
    // The mask hides what is typed; the no-password text of a disabled box stays readable.
    const bool masked = maskCheck_->isChecked() && passText_->isEnabled();
    passText_->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void LoginForm::onChoice(int index) {
    if (!logic_ || finished_)
        return;
    logic_->choose(index);
    render();
}

void LoginForm::onOk() {
    if (!logic_ || finished_ || !okBut_ || !okBut_->isEnabled())
        return;
    if (!logic_->ok(passText_->text())) {
        // The dialog stays open with the typed text; without a name the list takes the keys.
        if (logic_->selectedIndex() < 0)
            userCombo_->setFocus(Qt::OtherFocusReason);
        return;
    }
    passText_->clear();
    finish(QDialog::Accepted);
    if (ctx_.options.afterLogin)
        ctx_.options.afterLogin();
}

void LoginForm::onCancel() {
    if (!logic_ || finished_) {
        finish(QDialog::Rejected);
        return;
    }
    if (logic_->cancel()) {
        if (passText_)
            passText_->clear();
        finish(QDialog::Rejected);
    }
}

void LoginForm::finish(int result) {
    finished_ = true;
    QDialog::done(result);
}

void LoginForm::reject() {
    common::guard(
        u"LoginForm Escape", [&] { onCancel(); }, errorBox());
}

void LoginForm::closeEvent(QCloseEvent* event) {
    if (finished_) {
        event->accept();
        return;
    }
    event->ignore();
    common::guard(
        u"LoginForm close", [&] { onCancel(); }, errorBox());
}

bool LoginForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == userCombo_) {
        // What the next choice of the closed box comes from: a key or the wheel that steps
        // through the names, or anything else (a click, the keys that open the list).
        if (event->type() == QEvent::KeyPress)
            browsing_ = stepsThroughNames(*static_cast<QKeyEvent*>(event));
        else if (event->type() == QEvent::Wheel)
            browsing_ = true;
        else if (event->type() == QEvent::MouseButtonPress)
            browsing_ = false;
    }
    if (event->type() == QEvent::KeyPress && !QApplication::activePopupWidget()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && okBut_->isEnabled()) {
            common::guard(
                u"LoginForm Enter", [&] { onOk(); }, errorBox());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace common::gui
