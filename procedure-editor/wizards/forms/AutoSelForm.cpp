/*
 * Shows the menu of instrument kinds and records which wizard was picked. One table, kButtons,
 * drives the buttons, their captions, their translation and the lookup from button to wizard. The
 * caller constructs the dialog and calls Load, which places it and translates it; a click then
 * runs Choose, which stores the wizard and accepts, while Close clears the choice and rejects. The
 * caller reads the result from Chosen.
 */
#include "procedure-editor/wizards/forms/AutoSelForm.h"

#include "common/gui/Background.h"
#include "common/gui/PaintedIcon.h"
#include "common/gui/Twips.h"
#include "procedure-editor/wizards/core/WizardTexts.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

namespace stenrow {

namespace {

// Positions and sizes below are given in twips and divided by this to get pixels. The division is
// on integers, so fractions are dropped.
constexpr int kTwips = common::kTwipsPerPixel;
constexpr int kButtonSize = 1335;

// One row of the menu. The index, not the position in the table, identifies a button: it selects
// the picture, the slot in buttons_ and the object names.
struct ChooserButton {
    int index;
    const char* label;
    const char* key; // of the label in the language table
    std::optional<Wizard> wizard;
    int left, top; // twips; the hidden button lies outside the visible area
};
// Listed in the order the buttons appear on screen, row by row, so indices 9 and 10 come before 2.
// Every index from 0 to 10 must occur exactly once, because it addresses an array of
// kChooserButtons elements.
const std::array<ChooserButton, kChooserButtons> kButtons{{
    {0, "MULTIMETER", "Multimeter", Wizard::Meter, 765, 900},
    {1, "OSCILLOSCOPE", "Oscilloscope", Wizard::Scope, 2445, 900},
    {9, "POWER SUPPLY", "Power Supply", Wizard::PowerSupply, 4125, 900},
    {10, "PROCESS CONTROL METERS", "PCM", Wizard::ProcessControl, 5805, 900},
    {2, "CONTINUITY && INSULATION TESTER", "CIT", Wizard::ContinuityInsulation, 765, 3000},
    {3, "RCD TESTER", "RCD", Wizard::Rcd, 2445, 3000},
    {4, "PORTABLE APPLIANCE TESTER", "PAT", Wizard::Pat, 4125, 3000},
    {5, "LOOP TESTER", "Loop Tester", Wizard::Loop, 5805, 3000},
    {6, "PRESSURE INDICATOR", "PI", Wizard::PressureIndicator, 1620, 5100},
    {7, "PRESSURE TRANSMITTER", "PT", Wizard::PressureTransmitter, 5040, 5100},
    {8, "SWITCH", "", std::nullopt, 9000, 9000},
}};

// A picture of the instrument kind: its case, and on it a display showing what it measures;
// drawn for `scale` device pixels to one.
QPixmap picture(int index, qreal scale) {
    // Twelve pixels less than the button, the same figure the constructor uses for the icon size.
    // At 15 twips to the pixel, 1335 gives 89 and the picture is 77 pixels square.
    constexpr int size = kButtonSize / kTwips - 12;
    // The index is part of the name so that each kind has a name of its own.
    return common::gui::paintedPicture(QStringLiteral("stenrow wizard kind %1").arg(index), size, scale,
                                       [index](QPainter& p) {
        p.setPen(QPen(QColor(40, 40, 40), 2));
        p.setBrush(QColor(235, 200, 60));
        p.drawRoundedRect(QRectF(6, 4, size - 12, size - 8), 6, 6);
        p.setBrush(QColor(200, 225, 200));
        const QRectF display(12, 10, size - 24, size / 2.5);
        p.drawRect(display);
        QFont f = p.font();
        f.setBold(true);
        f.setPointSize(9);
        p.setFont(f);
        // Indexed by button index, so it needs one text for each of the eleven kinds. The entry
        // for 1 is a placeholder, as that display gets a trace instead.
        const char* shown[] = {"8.888V", "", "Ω  MΩ", "IΔn", "PAT", "Zs", "bar", "4-20", "", "+ 0V -", "mA"};
        if (index == 1) { // a trace
            QPainterPath trace;
            for (int x = 0; x <= display.width(); ++x) {
                // Two full sine periods across the display, with a swing of a third of its height.
                // The sine is subtracted because y grows downwards: an eighth of the way across it
                // equals 1 and the trace is at its highest.
                const double y =
                    display.center().y() - std::sin(x / display.width() * 6.283 * 2) * display.height() / 3;
                // The first point only moves the pen; a line there would start from the path's
                // origin at (0, 0).
                x == 0 ? trace.moveTo(display.left() + x, y) : trace.lineTo(display.left() + x, y);
            }
            // Without this the path would be filled with the display's green.
            p.setBrush(Qt::NoBrush);
            p.drawPath(trace);
        } else {
            p.drawText(display, Qt::AlignCenter, QString::fromUtf8(shown[index]));
        }
        // The terminals or the dial below the display.
        p.setBrush(QColor(60, 60, 60));
        // Buttons 6 and 7, the pressure kinds, get a round dial with a pointer; the others get two
        // terminals, dark on the left and red on the right.
        if (index == 6 || index == 7) {
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(size / 2.0, size * 0.72), size / 6.0, size / 6.0);
            p.drawLine(QPointF(size / 2.0, size * 0.72), QPointF(size / 2.0 + size / 9.0, size * 0.64));
        } else {
            p.drawEllipse(QPointF(size * 0.3, size * 0.75), 5, 5);
            p.setBrush(QColor(200, 30, 30));
            p.drawEllipse(QPointF(size * 0.7, size * 0.75), 5, 5);
        }
                                       });
}

} // namespace

// Searches by index because the table is not sorted by it. A result of nullopt does not tell a row
// without a wizard from an index that is not in the table.
std::optional<Wizard> chooserWizard(int index) {
    for (const auto& b : kButtons)
        if (b.index == index)
            return b.wizard;
    return std::nullopt;
}

AutoSelForm::AutoSelForm(StenrowContext& context, QWidget* parent) : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("AutoSelForm"));
    setWindowTitle(QStringLiteral("Procedure Builder Wizard"));
    setModal(true);
    // With CustomizeWindowHint only the listed decorations are kept, so the title bar has no close
    // button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::CustomizeWindowHint);
    setFixedSize(7635 / kTwips, 7455 / kTwips);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    auto* heading = new QLabel(QStringLiteral("Please select an instrument type..."), this);
    heading->setObjectName(QStringLiteral("Label2"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSize(10);
    heading->setFont(bold);
    heading->setGeometry(765 / kTwips, 240 / kTwips, 5500 / kTwips, 400 / kTwips);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    const qreal scale = common::gui::pictureScale();
    // Scaled in device pixels, then marked with the ratio so it is laid out at logical size. At a
    // scale of 2 the pixmap is 64 pixels square and shows as 32.
    QPixmap shown = picture(0, scale).scaled(QSize(32, 32) * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    shown.setDevicePixelRatio(scale);
    image->setPixmap(shown);
    image->setGeometry(6400 / kTwips, 120 / kTwips, 36, 36);

    const int side = kButtonSize / kTwips;
    for (const auto& b : kButtons) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("AutoBut_%1").arg(b.index));
        button->setGeometry(b.left / kTwips, b.top / kTwips, side, side);
        // The chooser's buttons are never disabled: one picture for every mode, at each scale.
        button->setIcon(common::gui::paintedIcon([index = b.index](bool, qreal scale) { return picture(index, scale); }));
        button->setIconSize(QSize(side - 12, side - 12));
        // The table writes the ampersand doubled, as button captions need it; a plain label shows
        // it singly.
        auto* label =
            new QLabel(QString::fromUtf8(b.label).replace(QLatin1String("&&"), QLatin1String("&")), this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(b.index));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        const int labelWidth = 1620 / kTwips;
        // Centres the wider label under its button. At 15 twips to the pixel the first button
        // starts at 51 and is 89 wide, the label is 108 wide, so it starts at 51 + 44 - 54 = 41.
        label->setGeometry(b.left / kTwips + side / 2 - labelWidth / 2, b.top / kTwips + side + 4, labelWidth,
                           560 / kTwips);
        // A row without a wizard still gets its button and label, only hidden, so Button returns a
        // valid pointer for its index and InitLang can look up labels by number.
        if (!b.wizard) {
            button->hide();
            label->hide();
        }
        buttons_[static_cast<size_t>(b.index)] = button;
        const int index = b.index;
        connect(button, &QPushButton::clicked, this, [this, index] { Choose(index); });
    }
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("CloseBut"));
    close->setGeometry((7635 / kTwips - 100) / 2, 6800 / kTwips, 100, 26);
    connect(close, &QPushButton::clicked, this, [this] { CloseChooser(); });
}

AutoSelForm::~AutoSelForm() = default;

// Call before showing the dialog. Without a window to centre on, the position is left alone, but
// background and language are still applied. The size used for centring was fixed by the
// constructor.
void AutoSelForm::Load(QWidget* over) {
    if (over) {
        const QRect r = over->geometry();
        move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2 + 500 / kTwips);
    }
    common::gui::ApplyBackgroundPicture(this, ctx_.CurrentFolder());
    InitLang();
}

// Each current text is passed as the fallback. The widgets are found by the object names given in
// the constructor and used without a null test, so the names must match in both places.
void AutoSelForm::InitLang() {
    const auto texts = wizards::WizardTexts::load(ctx_, QStringLiteral("SRScreen 17"));
    setWindowTitle(texts.text(QStringLiteral("Wizard"), windowTitle()));
    auto* close = findChild<QPushButton*>(QStringLiteral("CloseBut"));
    close->setText(texts.text(QStringLiteral("Close"), close->text()));
    auto* heading = findChild<QLabel*>(QStringLiteral("Label2"));
    heading->setText(texts.text(QStringLiteral("Please Select"), heading->text()));
    for (const auto& b : kButtons) {
        // A row with no key keeps the label it was built with.
        if (!*b.key)
            continue;
        auto* label = findChild<QLabel*>(QStringLiteral("Label1_%1").arg(b.index));
        label->setText(texts.text(QString::fromUtf8(b.key), label->text()));
    }
}

// The choice is stored before accept, so it is already in place when the dialog ends and its
// signals reach the caller. The dialog is accepted even if the index has no wizard, so callers
// must test the optional.
void AutoSelForm::Choose(int index) {
    chosen_ = chooserWizard(index);
    accept();
}

void AutoSelForm::CloseChooser() {
    // Drops a choice left from an earlier use of the same dialog, so Chosen is empty after Close.
    chosen_.reset();
    reject();
    // Runs after reject, so the modal chooser is already closed when the welcome screen comes up.
    // The callback is tested because calling an empty std::function throws.
    if (ctx_.WelcomeShown && onShowWelcome)
        onShowWelcome();
}

} // namespace stenrow
