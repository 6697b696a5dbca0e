#include "procedure-editor/app/WelcomeForm.h"

#include "common/gui/Twips.h"
#include "common/lang/LanguageTable.h"
#include "common/services/ErrorPolicy.h"
#include "procedure-editor/library/core/EditorSettings.h"

#include <algorithm>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>

namespace stenrow {

namespace {

const QColor kBand(0, 97, 165);
const QColor kNavy(0, 0, 128);

QFrame* shape(QWidget* parent, const QString& name, const QRect& geometry, const QString& style) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setGeometry(geometry);
    f->setStyleSheet(QStringLiteral("QFrame#%1 { %2 }").arg(name, style));
    return f;
}

// The controls on the band: the style's focus frame (a pale tint of the band's own blue) would
// not show there, so the control with the keys is framed in its text's colour as well, white
// round the tick box's caption and dark inside the button.
class BandControlStyle : public QProxyStyle {
public:
    BandControlStyle() : QProxyStyle(QApplication::style()->name()) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        const bool framed = (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
        if (!framed || (element != CE_PushButton && element != CE_CheckBox))
            return;
        const bool button = element == CE_PushButton;
        const QRect frame =
            subElementRect(button ? SE_PushButtonFocusRect : SE_CheckBoxFocusRect, option, widget);
        painter->save();
        painter->setPen(QPen(option->palette.color(button ? QPalette::ButtonText : QPalette::WindowText), 1,
                             Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

// A link of the screen: its text in navy bold, underlined while the pointer is over it. It is
// a control of the screen like its buttons: Tab and its access key give it the keys, a click,
// Enter or Space chooses it, and while it has the keys a dotted frame in its text's colour
// stands round its text.
class WelcomeLink : public QAbstractButton {
public:
    WelcomeLink(const QString& text, QWidget* parent) : QAbstractButton(parent) {
        setText(text);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

    // The room the text takes, with its frame round it.
    QSize sizeHint() const override {
        return fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, text()) +
               QSize(2 * kFrameRoom, 2 * kFrameRoom);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(kNavy);
        QStyleOption option;
        option.initFrom(this);
        const int flags =
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine |
            (style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this) ? Qt::TextShowMnemonic
                                                                             : Qt::TextHideMnemonic);
        const QRect room = rect().adjusted(kFrameRoom, 0, -kFrameRoom, 0);
        QRect drawn;
        painter.drawText(room, flags, text(), &drawn);
        if (!hasFocus())
            return;
        painter.setPen(QPen(kNavy, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // Round the text, inside the widget's edge.
        painter.drawRect(drawn.adjusted(-2, -1, 1, 0).intersected(rect().adjusted(0, 0, -1, -1)));
    }

    // Enter chooses the link as Space does (a dialog gives Enter only to its push buttons).
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            !(event->modifiers() & ~Qt::KeypadModifier)) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        QAbstractButton::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QAbstractButton::focusOutEvent(event);
        update();
    }

private:
    static constexpr int kFrameRoom = 3; // between the text and the widget's edge
};

} // namespace

WelcomeForm::WelcomeForm(StenrowContext& context, WelcomeLinks started, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ctx_(context), started_(std::move(started)) {
    setObjectName(QStringLiteral("WelcomeForm"));
    setWindowTitle(QStringLiteral("Welcome to Stenrow"));
    setFixedSize(WidthPx, HeightPx);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    shape(this, QStringLiteral("Shape1"), QRect(0, 0, WidthPx, HeightPx),
          QStringLiteral("border: 2px solid %1;").arg(kBand.name()));
    constexpr int kBandHeight = 44;
    shape(this, QStringLiteral("Shape2"), QRect(0, HeightPx - kBandHeight, WidthPx, kBandHeight),
          QStringLiteral("background: %1; border: none;").arg(kBand.name()));

    auto* title = new QLabel(QStringLiteral("STENROW"), this);
    title->setObjectName(QStringLiteral("TitleLab"));
    QFont titleFont(QStringLiteral("Arial Black"));
    titleFont.setPointSizeF(20);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(kBand.name()));
    title->setGeometry(24, 14, WidthPx - 48, 40);

    shape(this, QStringLiteral("Shape3"), QRect(36, 196, WidthPx - 72, 44),
          QStringLiteral("background: #d4d4d4; border: 1px solid #a0a0a0;"));

    // Made first, in the order they stand: Tab reaches them before the band's controls, and
    // the screen opens with the keys on the first.
    const struct {
        const char* text;
        double points;
        QRect geometry;
    } links[4] = {
        {"Create a &NEW Procedure", 9.75, QRect(60, 72, 360, 24)},
        {"&Edit an EXISTING Procedure", 9.75, QRect(60, 106, 360, 24)},
        {"&Search for a Procedure", 9.75, QRect(60, 140, 360, 24)},
        {"Start Procedure Builder &Wizard", 12, QRect(60, 204, 380, 28)},
    };
    for (int i = 0; i < 4; ++i) {
        auto* link = new WelcomeLink(QString::fromLatin1(links[i].text), this);
        link->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(links[i].points);
        font.setBold(true);
        link->setFont(font);
        link->setGeometry(links[i].geometry);
        link->setMouseTracking(true);
        link->installEventFilter(this);
        const int index = i + 1;
        connect(link, &QAbstractButton::clicked, this, [this, index] {
            common::guard(QStringLiteral("Label%1").arg(index), [&] { clickLink(index); });
        });
        links_[i] = link;
    }
    setMouseTracking(true);

    check1_ = new QCheckBox(QStringLiteral("Show this screen at startup"), this);
    check1_->setObjectName(QStringLiteral("Check1"));
    // White text on the band; the box itself keeps the style's own drawing.
    QPalette onBand = check1_->palette();
    onBand.setColor(QPalette::WindowText, Qt::white);
    check1_->setPalette(onBand);
    check1_->setGeometry(16, HeightPx - kBandHeight + 12, 260, 22);
    closeBut_ = new QPushButton(QStringLiteral("&Close"), this);
    closeBut_->setObjectName(QStringLiteral("CloseBut"));
    closeBut_->setGeometry(WidthPx - 106, HeightPx - kBandHeight + 9, 90, 26);
    connect(closeBut_, &QPushButton::clicked, this, &QDialog::reject);
    auto* bandStyle = new BandControlStyle;
    bandStyle->setParent(this);
    check1_->setStyle(bandStyle);
    closeBut_->setStyle(bandStyle);

    // Load: over the main window, the language, the box from WS.dat.
    centreOverParent();
    InitLang();
    // Each link as wide as its text needs where the font or the language makes it wider than
    // designed, within the screen.
    for (QAbstractButton* link : links_)
        link->resize(std::min(std::max(link->width(), link->sizeHint().width()), WidthPx - 16 - link->x()),
                     link->height());
    check1_->setChecked(WelcomeSettingTicked(ctx_.CurrentFolder()));
    connect(check1_, &QCheckBox::clicked, this,
            [this](bool ticked) { common::guard(u"Check1", [&] { checkClicked(ticked); }); });
}

void WelcomeForm::InitLang() {
    if (common::lang::isEnglish(ctx_.LangName) || !common::lang::locateLanguageDatabase(ctx_.LangDbFile))
        return;
    const auto table =
        common::lang::LanguageTable::load(ctx_.LangDbFile, ctx_.LangName, QStringLiteral("SRScreen 16"));
    if (!table.loaded())
        return;
    closeBut_->setText(table.text(QStringLiteral("Close"), closeBut_->text()));
    setWindowTitle(table.text(QStringLiteral("Welcome"), windowTitle()));
    check1_->setText(table.text(QStringLiteral("Show At Startup"), check1_->text()));
    const char* const keys[4] = {"Create", "Edit", "Search", "Start Wizard"};
    for (int i = 0; i < 4; ++i)
        links_[i]->setText(table.text(QString::fromLatin1(keys[i]), links_[i]->text()));
}

QAbstractButton* WelcomeForm::link(int index) const {
    return index >= 1 && index <= 4 ? links_[index - 1] : nullptr;
}

void WelcomeForm::setUnderlined(QAbstractButton* link, bool on) {
    QFont font = link->font();
    font.setUnderline(on);
    link->setFont(font);
}

bool WelcomeForm::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < 4; ++i) {
        if (watched != links_[i])
            continue;
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
            for (QAbstractButton* other : links_)
                setUnderlined(other, other == links_[i]);
        } else if (event->type() == QEvent::Leave) {
            setUnderlined(links_[i], false);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void WelcomeForm::clickLink(int index) {
    if (!ctx_.OperatorLevel()) {
        switch (index) {
        case 1:
            pending_ = [this] { CreateNew(); };
            break;
        case 2:
        case 3:
            pending_ = [this] { EditProc(); };
            break;
        case 4:
            pending_ = [this] { started_.openWizards(); };
            break;
        default:
            break;
        }
    }
    accept();
}

void WelcomeForm::runPending() {
    if (auto action = std::move(pending_)) {
        pending_ = {};
        action();
    }
}

void WelcomeForm::CreateNew() {
    started_.createNew();
}

void WelcomeForm::EditProc() {
    started_.editProc();
}

void WelcomeForm::checkClicked(bool ticked) {
    QString error;
    if (!WriteWelcomeSetting(ctx_.CurrentFolder(), ticked, &error))
        common::reportError(u"Check1", error);
    ctx_.WelcomeShown = ticked;
}

void WelcomeForm::centreOverParent() {
    if (QWidget* over = parentWidget()) {
        const QRect r = over->frameGeometry();
        move(r.x() + (r.width() - WidthPx) / 2, r.y() + (r.height() - HeightPx) / 2);
    }
}

// Centred again as it opens: the main window may have been maximised since the screen was made.
void WelcomeForm::showEvent(QShowEvent* event) {
    centreOverParent();
    QDialog::showEvent(event);
}

} // namespace stenrow
