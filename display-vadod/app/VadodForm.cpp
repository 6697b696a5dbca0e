/*
 * Shows the tool's settings on four tabbed panels and writes them back when OK is pressed. The
 * constructor builds the controls, then load() fills them from VadodMod and fitTexts() sizes the
 * window to its texts. On OK, currentSettings() gathers the controls into one VadodSettings, which
 * is saved as a whole; Close and Escape skip that step. The background picture stands apart: its
 * button has VadodMod change it at once, without waiting for OK. Handlers that do real work run
 * under common::guard, which reports errors in a box.
 */
#include "display-vadod/app/VadodForm.h"

#include "common/gui/WindowFit.h"
#include "display-vadod/app/PassForm.h"
#include "display-vadod/app/ProgramInfo.h"

#include "common/gui/NumberBoxes.h"
#include "common/gui/ScreenKeys.h"
#include "common/services/ErrorPolicy.h"

#include <algorithm>
#include <exception>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zuriv {

namespace {

// The values index panels_, the panel layouts and the tab strip, so their order must match the tab
// captions and panelNames in the constructor.
enum Tab { SettingsTab, UncertaintiesTab, AppearanceTab, AdvancedTab };

// Caption, note and tab of each marker's check box, in MarkerOptions() order.
struct MarkerText {
    const char* caption;
    const char* note; // empty: none
    Tab tab;
};
// Paired with MarkerOptions() and the settings' markers by position alone: an entry moved here
// without the same move there would put a caption on another marker's box. The numbers passed to
// addMarker are these positions too.
constexpr std::array<MarkerText, MarkerCount> MarkerTexts{{
    {"Bypass Uncertainty Calculation", "For 8400/7400 Series calibrators only", UncertaintiesTab},
    {"Debug Mode", "Turns off serial comms for debugging", AdvancedTab},
    {"RS232 Display", "Show RS232 Com screen for 5 seconds", AdvancedTab},
    {"Web Procedure Export", "Enable web procedure export mode (Stenrow)", AdvancedTab},
    {"Write Uncertainties to Procedure Function",
     "Enable auto-calc uncertainties to be written back into procedure", AdvancedTab},
    {"Disable Auto Archive Mode (Bramik)",
     "Disable Auto Archive in Bramik (Traceable Instrument / Uncertainty Template EDIT)", AdvancedTab},
    {"Play Sounds within Runval        (e.g. HV Ramping Up)", "", SettingsTab},
    {"Lock Environmental Settings in Runval",
     "Lock environmental settings in Runval Instrument information screen", AdvancedTab},
}};

QString text(const char* s) {
    return QString::fromUtf8(s);
}

QLabel* note(const QString& s, QWidget* parent) {
    auto* label = new QLabel(s, parent);
    label->setWordWrap(true);
    label->setIndent(20);
    QFont font = label->font();
    font.setItalic(true);
    label->setFont(font);
    return label;
}

// The box of an error that reaches one of the window's handlers; nothing reaches the event loop.
common::ErrorBox errorBox(common::DialogService& dialogs) {
    return {&dialogs, MainCaption(), QStringLiteral("An unexpected error has occurred.")};
}

} // namespace

VadodForm::VadodForm(const VadodMod& mod, common::DialogService& dialogs, PrinterList printers,
                     QWidget* parent)
    : QWidget(parent), mod_(mod), dialogs_(dialogs), printers_(std::move(printers)) {
    setObjectName(QStringLiteral("VadodForm"));
    setWindowTitle(QStringLiteral("Runval Zuriv"));

    auto* outer = new QVBoxLayout(this);
    zynTab_ = new QTabBar(this);
    zynTab_->setObjectName(QStringLiteral("ZynTab"));
    for (const char* tab : {"Settings", "Uncertainties", "Appearance", "Advanced"})
        zynTab_->addTab(text(tab));
    outer->addWidget(zynTab_);

    // The four panels share one place; the tab strip shows one of them.
    auto* stack = new QGridLayout;
    const std::array<const char*, 4> panelNames{"SetPanel", "UncertPanel", "AppPanel", "AdvPanel"};
    std::array<QVBoxLayout*, 4> panelLayouts{};
    for (size_t i = 0; i < panels_.size(); ++i) {
        panels_[i] = new QFrame(this);
        panels_[i]->setObjectName(text(panelNames[i]));
        panels_[i]->setFrameShape(QFrame::StyledPanel);
        panelLayouts[i] = new QVBoxLayout(panels_[i]);
        // A hidden panel keeps its room: the window is as tall as its tallest panel and keeps
        // that height whichever tab is shown.
        QSizePolicy policy = panels_[i]->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        panels_[i]->setSizePolicy(policy);
        // Every panel goes into the same grid cell, so they lie on top of each other until
        // showPanel() hides all but one.
        stack->addWidget(panels_[i], 0, 0);
    }
    outer->addLayout(stack, 1);

    // The boxes are made here in marker order, so that load() and currentSettings() can go through
    // them by index, and are placed later by addMarker in the order each panel wants. The parent
    // is already the right panel.
    for (size_t i = 0; i < MarkerTexts.size(); ++i) {
        const MarkerText& marker = MarkerTexts[i];
        QFrame* panel = panels_[static_cast<size_t>(marker.tab)];
        auto* check = new QCheckBox(text(marker.caption), panel);
        check->setObjectName(text(MarkerOptions()[i].controlName));
        markerChecks_[i] = check;
    }
    auto addMarker = [&](size_t i) {
        QVBoxLayout* layout = panelLayouts[static_cast<size_t>(MarkerTexts[i].tab)];
        layout->addWidget(markerChecks_[i]);
        // An empty note adds no label, as for marker 6, the sounds box.
        if (*MarkerTexts[i].note)
            layout->addWidget(note(text(MarkerTexts[i].note), markerChecks_[i]->parentWidget()));
    };

    // Settings.
    {
        QFrame* panel = panels_[SettingsTab];
        QVBoxLayout* layout = panelLayouts[SettingsTab];
        addMarker(6); // PlaySounds.dat
        welcomeCheck_ = new QCheckBox(QStringLiteral("Show Stenrow Welcome Screen"), panel);
        welcomeCheck_->setObjectName(QStringLiteral("WelcomeCheck"));
        layout->addWidget(welcomeCheck_);
        layout->addWidget(new QLabel(QStringLiteral("Default Printer"), panel));
        printerCombo_ = new QComboBox(panel);
        printerCombo_->setObjectName(QStringLiteral("PrinterCombo"));
        printerCombo_->setEditable(false);
        layout->addWidget(printerCombo_);
        layout->addStretch();
    }
    // Uncertainties.
    {
        QFrame* panel = panels_[UncertaintiesTab];
        QVBoxLayout* layout = panelLayouts[UncertaintiesTab];
        addMarker(0); // BPUnc.dat
        layout->addWidget(new QLabel(QStringLiteral("Uncertainties Noise / Flicker Default"), panel));
        auto* row = new QHBoxLayout;
        uncNoiseText_ = new QLineEdit(panel);
        uncNoiseText_->setObjectName(QStringLiteral("UncNoiseText"));
        // A number of counts, or a text that is no number: no default.
        common::gui::MarkNumberBox(uncNoiseText_, [](const QString& typed) {
            // The refusal is asked first, because NoiseValueToStore also gives no value for a
            // plain text. Only a typed value that is not refused and yields nothing to store
            // counts as words, meaning no default.
            if (const QString refused = NoiseValueRefusal(typed); !refused.isEmpty())
                return common::gui::TakenNumber::refused(refused);
            const std::optional<QString> stored = NoiseValueToStore(typed);
            return stored ? common::gui::TakenNumber::kept(stored, QString())
                          : common::gui::TakenNumber::words();
        });
        row->addWidget(uncNoiseText_);
        row->addWidget(new QLabel(QStringLiteral("x Counts"), panel));
        row->addStretch();
        layout->addLayout(row);
        layout->addStretch();
    }
    // Appearance.
    {
        QFrame* panel = panels_[AppearanceTab];
        QVBoxLayout* layout = panelLayouts[AppearanceTab];
        layout->addWidget(new QLabel(QStringLiteral("Background Pattern"), panel));
        bgImage_ = new QLabel(panel);
        bgImage_->setObjectName(QStringLiteral("BGImage"));
        bgImage_->setFixedSize(200, 150);
        bgImage_->setFrameShape(QFrame::Box);
        // The picture is stretched to the fixed 200 by 150 box, whatever its own proportions.
        bgImage_->setScaledContents(true);
        layout->addWidget(bgImage_);
        // H: C is the Close button's, shown beside it.
        auto* change = new QPushButton(QStringLiteral("C&hange"), panel);
        change->setObjectName(QStringLiteral("BGChangeBut"));
        connect(change, &QPushButton::clicked, this, [this] {
            common::guard(
                u"VadodForm BGChangeBut", [this] { onChangeBackground(); }, errorBox(dialogs_));
        });
        layout->addWidget(change, 0, Qt::AlignLeft);
        layout->addStretch();
    }
    // Advanced.
    {
        QFrame* panel = panels_[AdvancedTab];
        QVBoxLayout* layout = panelLayouts[AdvancedTab];
        // Markers 0 and 6 are placed by their own panels above. A new marker needs an addMarker
        // call on its panel as well as a table entry, or its box belongs to no layout.
        for (size_t i : {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{5}, size_t{7}})
            addMarker(i);
        // The distributor name is carried through unchanged; its box stays hidden.
        auto* distLabel = new QLabel(QStringLiteral("Distributor Name"), panel);
        distLabel->setObjectName(QStringLiteral("DistLabel"));
        distLabel->hide();
        distText_ = new QLineEdit(panel);
        distText_->setObjectName(QStringLiteral("DistText"));
        common::gui::MarkTextBox(distText_);
        // An explicit hide() outlasts the show() of the panel, so the box stays out of sight when
        // the Advanced tab is chosen, while load() still fills it and currentSettings() still
        // reads it.
        distText_->hide();
        layout->addWidget(distLabel);
        layout->addWidget(distText_);
        layout->addStretch();
    }

    auto* buttons = new QHBoxLayout;
    auto* canBut = new QPushButton(QStringLiteral("&Close"), this);
    canBut->setObjectName(QStringLiteral("CanBut"));
    canBut->setToolTip(QStringLiteral("Cancel without saving changes"));
    auto* aboutBut = new QToolButton(this);
    aboutBut->setObjectName(QStringLiteral("AboutBut"));
    aboutBut->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    auto* saveBut = new QPushButton(QStringLiteral("&OK"), this);
    saveBut->setObjectName(QStringLiteral("SaveBut"));
    saveBut->setToolTip(QStringLiteral("Save settings and exit"));
    saveBut->setDefault(true);
    common::gui::useDialogKeys(this); // Escape: keyPressEvent
    buttons->addWidget(canBut);
    buttons->addStretch();
    buttons->addWidget(aboutBut);
    buttons->addStretch();
    buttons->addWidget(saveBut);
    outer->addLayout(buttons);

    connect(canBut, &QPushButton::clicked, this, &QWidget::close);
    connect(saveBut, &QPushButton::clicked, this, [this] {
        common::guard(
            u"VadodForm SaveBut", [this] { onSave(); }, errorBox(dialogs_));
    });
    connect(aboutBut, &QToolButton::clicked, this, [this] {
        common::guard(
            u"VadodForm AboutBut", [this] { onAbout(); }, errorBox(dialogs_));
    });
    // Connected after the tabs were added, since adding the first tab already makes it current and
    // emits this signal.
    connect(zynTab_, &QTabBar::currentChanged, this, [this](int index) { showPanel(index); });

    // Guarded like the button handlers, so that settings which cannot be loaded bring up the error
    // box instead of throwing out of the constructor.
    common::guard(
        u"VadodForm load", [this] { load(); }, errorBox(dialogs_));
    // Comes last because it measures the labels and panel layouts, which must be complete by now.
    fitTexts();
}

void VadodForm::fitTexts() {
    // A wrapped note needs more height the narrower it is: the window starts wide enough for
    // the longest note on two lines and never narrower, and tall enough for every panel.
    int width = 0;
    // Half the text's length on one line, plus the indent and four margins. A note 600 pixels long
    // with an indent of 20 and margins of 10 asks for 300 + 20 + 40 = 360.
    for (const QLabel* label : findChildren<QLabel*>())
        if (label->wordWrap())
            width = std::max(width, label->fontMetrics().horizontalAdvance(label->text()) / 2 +
                                        label->indent() + 4 * layout()->contentsMargins().left());
    setMinimumWidth(std::max(width, layout()->minimumSize().width()));
    const QMargins margins = layout()->contentsMargins();
    // The height is measured at the narrowest width the window can take, where the notes wrap onto
    // the most lines; a wider window needs no more.
    const int panelWidth = minimumWidth() - margins.left() - margins.right();
    int height = 0;
    for (QFrame* panel : panels_)
        height = std::max(height, panel->layout()->totalHeightForWidth(panelWidth));
    // Every panel gets the height of the tallest, not just its own, so that none of them clips its
    // notes.
    for (QFrame* panel : panels_)
        panel->setMinimumHeight(height);
    common::gui::FitToRoom(this);
}

void VadodForm::keyPressEvent(QKeyEvent* event) {
    // Escape is the Close button: the window closes without saving.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Other keys go on to the base class; swallowing them here would keep them from the normal key
    // handling.
    QWidget::keyPressEvent(event);
}

void VadodForm::load() {
    setWindowTitle(MainCaption());
    const VadodSettings s = mod_.LoadSettings(printers_);
    uncNoiseText_->setText(s.uncNoiseText);
    for (size_t i = 0; i < markerChecks_.size(); ++i)
        markerChecks_[i]->setChecked(s.markers[i]);
    distText_->setText(s.distributorName);
    welcomeCheck_->setChecked(s.welcome);
    // Emptied first, so that loading again would not list the printers twice.
    printerCombo_->clear();
    printerCombo_->addItems(printers_.names);
    // The index is -1, no printer chosen, both for an empty name and for one that is not in the
    // list: with printers A and B, a stored "B" selects 1 and a stored "C" selects -1.
    printerCombo_->setCurrentIndex(s.printerName.isEmpty() ? -1 : printers_.names.indexOf(s.printerName));
    if (const auto picture = mod_.BackgroundPicture())
        showPicture(*picture);
    zynTab_->setCurrentIndex(SettingsTab);
    // Called directly because the strip emits currentChanged only on a real change: the Settings
    // tab is already current after construction, so the line above would leave all four panels
    // showing.
    showPanel(SettingsTab);
}

void VadodForm::showPanel(int index) {
    for (QFrame* panel : panels_)
        panel->hide();
    // QTabBar reports -1 when it has no current tab; then no panel is shown. The check also comes
    // before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(panels_.size()))
        return;
    QFrame* panel = panels_[static_cast<size_t>(index)];
    panel->show();
    panel->raise();
}

// The reverse of load(): it must read back each value load() sets, or saving would replace that
// setting with the default of VadodSettings. The noise text is handed on as typed.
VadodSettings VadodForm::currentSettings() const {
    VadodSettings s;
    s.uncNoiseText = uncNoiseText_->text();
    for (size_t i = 0; i < markerChecks_.size(); ++i)
        s.markers[i] = markerChecks_[i]->isChecked();
    s.distributorName = distText_->text();
    s.welcome = welcomeCheck_->isChecked();
    // No selection is passed on as an empty name, the same form load() turns into index -1.
    s.printerName = printerCombo_->currentIndex() < 0 ? QString() : printerCombo_->currentText();
    return s;
}

void VadodForm::onSave() {
    // Checked before SaveSettings is called, so a refused number stops the whole save and not just
    // its own field.
    if (const QString refused = NoiseValueRefusal(uncNoiseText_->text()); !refused.isEmpty()) {
        // Nothing is saved: a number typed in a form it cannot be read in is not taken for no
        // default at all.
        dialogs_.show(MainCaption(), refused, common::MsgIcon::Exclamation);
        // The tab is changed first: that shows the Uncertainties panel through showPanel(), and a
        // box on a hidden panel could not take the focus yet.
        zynTab_->setCurrentIndex(UncertaintiesTab);
        uncNoiseText_->setFocus();
        return;
    }
    const SaveReport report = mod_.SaveSettings(currentSettings());
    if (!report.ok()) {
        // The window stays open so that nothing typed is lost; what was written stays written.
        dialogs_.show(MainCaption(),
                      QStringLiteral("The following settings could not be saved:\n\n") +
                          report.failures.join(QLatin1Char('\n')),
                      common::MsgIcon::Exclamation);
        return;
    }
    // Reached only when the report holds no failure, and set before close() so that it is already
    // true while the window closes.
    saved_ = true;
    close();
}

void VadodForm::onAbout() {
    // Lives on the stack: exec() returns once OK accepts the dialog or it is dismissed, and the
    // form is destroyed with the function.
    PassForm about(PassForm::Mode::About, this);
    about.exec();
}

void VadodForm::onChangeBackground() {
    const BackgroundChange change = mod_.ChangeBackground(dialogs_);
    // Any outcome other than Replaced leaves the preview as it was.
    if (change.outcome == BackgroundChange::Outcome::Replaced)
        showPicture(change.picture);
}

void VadodForm::showPicture(const QByteArray& bytes) {
    QPixmap pixmap;
    // Bytes that Qt cannot decode as an image leave the previous picture in place instead of
    // blanking the preview.
    if (pixmap.loadFromData(bytes))
        bgImage_->setPixmap(pixmap);
}

} // namespace zuriv
