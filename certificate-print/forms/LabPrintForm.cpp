/*
 * Configures the label printer and prints a test label. The constructor only builds and connects
 * the controls; Load() must follow to read the stored values and show them. From then on settings_
 * is the working copy that the controls write to, and OK stores it, while the print queue is kept
 * apart and read straight from its box. Serial sending, label drawing and the list of queues are
 * reached through callbacks in the setup, which UseSystemLabelPrinters() fills for the running
 * system.
 */
#include "certificate-print/forms/LabPrintForm.h"

#include "certificate-print/certificate/LabelTestPrint.h"
#include "certificate-print/labels/LabelQueue.h"
#include "certificate-print/labels/SystemLabelPrinters.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/NumberBoxes.h"
#include "common/gui/Twips.h"
#include "common/services/ErrorPolicy.h"

#include <algorithm>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tolmere {

namespace {

using namespace common::settings;

// The models in the order of Option1 to Option5, and the ports of Option6 to Option10.
constexpr std::array<std::int16_t, 5> kModelCodes{SeikoSlp100, SeikoSlp200, SeikoSlp120, SeikoSlp220,
                                                  SeikoSlpPro};
// The position of a text is the id of its button in ports_: 0 is COM1 on Option6, 4 is USB on
// Option10. The click handler and showSettings() both convert through this order.
const QStringList& portTexts() {
    static const QStringList ports{QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                                   QStringLiteral("COM4"), QStringLiteral("USB")};
    return ports;
}

// The values are the button ids in printers_, not the printer codes that are stored;
// printerOptionFor() and printerChosen() convert between the two.
enum PrinterOption { SerialOption = 0, SeikoOption = 1, DymoOption = 2, ZebraOption = 3 };

// The codes named here are matched first. Of the rest, negative ones fall back to the serial
// printer, and zero and above count as a Seiko model, so each code has a button to check.
int printerOptionFor(std::int16_t code) {
    switch (code) {
    case SerialLabelPrinter:
        return SerialOption;
    case DymoLabelPrinter:
        return DymoOption;
    case Zebra90LabelPrinter:
        return ZebraOption;
    default:
        return code < 0 ? SerialOption : SeikoOption;
    }
}

// The id is what the group reports on a click and what button() looks up, so it must match the
// table or enumeration of that group. The button is returned for callers that change it further.
QRadioButton* addOption(QButtonGroup* group, QLayout* layout, QWidget* parent, const QString& name,
                        const QString& caption, int id) {
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(name);
    group->addButton(option, id);
    layout->addWidget(option);
    return option;
}

} // namespace

void LabPrintForm::fitFrame() {
    // The Seiko choice shows the model and label frames: the window grows to show them whole.
    for (QLayout* l : findChildren<QLayout*>())
        l->invalidate();
    // Dropping the cached layouts first matters, because frames have just been shown or hidden and
    // the old hint would still count them as they were. The result also respects the minimum width
    // set in the constructor.
    const QSize wanted = minimumSizeHint().expandedTo(minimumSize());
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // The frame grows by just what the form lacks and never shrinks. A form of 600 x 400 that
        // wants 627 x 520 lacks 27 x 120, so a frame of 608 x 430 becomes 635 x 550.
        frame->resize(frame->size() + wanted.expandedTo(size()) - size());
        // Grown, the frame moves up as far as needed to stay whole inside the main window.
        if (const QWidget* area = frame->parentWidget()) {
            // Both values are in the coordinates of the area. With the frame's bottom at 650 and
            // the area's at 599 the overhang is 51: a frame at y 80 moves to 29, one at y 30 stops
            // at 0 so that its title bar stays in reach.
            const int overhang = frame->geometry().bottom() - area->rect().bottom();
            if (overhang > 0)
                frame->move(frame->x(), std::max(0, frame->y() - overhang));
        }
    } else
        resize(size().expandedTo(wanted));
}

// Inside an MDI area the subwindow is what has to be closed; on its own, the form is the window.
void LabPrintForm::closeWindow() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

// The setup is moved into setup_, so everything below reads the member and not the emptied
// parameter.
LabPrintForm::LabPrintForm(LabPrintSetup setup, QWidget* parent) : QWidget(parent), setup_(std::move(setup)) {
    setObjectName(QStringLiteral("LabPrintForm"));
    setWindowTitle(QStringLiteral("Configure Label Printer"));

    auto* kinds = new QVBoxLayout;
    printers_ = new QButtonGroup(this);
    addOption(printers_, kinds, this, QStringLiteral("PrinterOpt_0"),
              QStringLiteral("S&tandard Serial Printer (ASCII Output)"), SerialOption);
    addOption(printers_, kinds, this, QStringLiteral("PrinterOpt_1"),
              QStringLiteral("S&eiko Smart Label Printer\u00AE [Label Code : SLP-TMRL]"), SeikoOption);
    addOption(printers_, kinds, this, QStringLiteral("PrinterOpt_2"),
              QStringLiteral("DYMO 300/400 Series Printer"), DymoOption);
    // The Zebra button is created in either case and merely hidden outside the setup utility, so
    // showSettings() finds a button for a stored Zebra code too.
    addOption(printers_, kinds, this, QStringLiteral("PrinterOpt_3"), QStringLiteral("Zebra-90"), ZebraOption)
        ->setVisible(setup_.SetupUtility);

    portFrame_ = new QGroupBox(QStringLiteral("Port"), this);
    portFrame_->setObjectName(QStringLiteral("PortFrame"));
    auto* portLayout = new QVBoxLayout(portFrame_);
    ports_ = new QButtonGroup(this);
    for (int i = 0; i < portTexts().size(); ++i)
        addOption(ports_, portLayout, portFrame_, QStringLiteral("Option%1").arg(6 + i), portTexts()[i], i);

    modelFrame_ = new QGroupBox(QStringLiteral("Printer Model"), this);
    modelFrame_->setObjectName(QStringLiteral("ModelFrame"));
    auto* modelLayout = new QVBoxLayout(modelFrame_);
    models_ = new QButtonGroup(this);
    // The names stand in the order of kModelCodes, since the id given to each button is the index
    // into that table.
    const char* modelNames[] = {"SLP 100", "SLP 200", "SLP 120", "SLP 220", "SLP Pro"};
    for (int i = 0; i < 5; ++i)
        addOption(models_, modelLayout, modelFrame_, QStringLiteral("Option%1").arg(1 + i),
                  QLatin1String(modelNames[i]), i);

    labelFrame_ = new QGroupBox(QStringLiteral("Label Configuration"), this);
    labelFrame_->setObjectName(QStringLiteral("LabelFrame"));
    auto* labelGrid = new QGridLayout(labelFrame_);
    logo_ = new QLineEdit(labelFrame_);
    logo_->setObjectName(QStringLiteral("LogoText"));
    logo_->setMaxLength(LabelPrinterSettings::TextWidth);
    footer_ = new QLineEdit(labelFrame_);
    footer_->setObjectName(QStringLiteral("LabFootText"));
    footer_->setMaxLength(LabelPrinterSettings::TextWidth);
    common::gui::MarkTextBox(logo_);
    common::gui::MarkTextBox(footer_);
    barCode_ = new QCheckBox(QStringLiteral("Include &Barcode on Label [Code128]"), labelFrame_);
    barCode_->setObjectName(QStringLiteral("BarCheck"));
    auto* logoLabel = new QLabel(QStringLiteral("Company Logo Path (Standard Certificates)"), labelFrame_);
    logoLabel->setObjectName(QStringLiteral("LogoLab"));
    auto* footerLabel = new QLabel(QStringLiteral("Label Footer"), labelFrame_);
    footerLabel->setObjectName(QStringLiteral("FootTextLab"));
    browse_ = new QPushButton(QStringLiteral("..."), labelFrame_);
    browse_->setObjectName(QStringLiteral("LoadBut"));
    browse_->setToolTip(QStringLiteral("Choose the logo bitmap"));
    browse_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    browse_->setMaximumWidth(browse_->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 3);
    browse_->setVisible(!setup_.SetupUtility);
    auto* logoRow = new QHBoxLayout;
    logoRow->addWidget(logo_, 1);
    logoRow->addWidget(browse_);
    labelGrid->addWidget(logoLabel, 0, 0);
    labelGrid->addLayout(logoRow, 1, 0);
    labelGrid->addWidget(footerLabel, 2, 0);
    labelGrid->addWidget(footer_, 3, 0);
    labelGrid->addWidget(barCode_, 4, 0);

    // The preview: a white label with the sample lines.
    auto* preview = new QFrame(labelFrame_);
    preview->setObjectName(QStringLiteral("LabelPreview"));
    preview->setFrameShape(QFrame::Box);
    preview->setStyleSheet(QStringLiteral("#LabelPreview { background: white; }"));
    auto* previewLayout = new QHBoxLayout(preview);
    previewLogo_ = new QLabel(preview);
    previewLogo_->setObjectName(QStringLiteral("LogoImage"));
    previewLogo_->setFixedSize(48, 48);
    previewLogo_->setScaledContents(true);
    auto* lines = new QVBoxLayout;
    for (const char* line : {"Serial No.   : xxxxxxxxxx", "Cert No.     : xxxxxxxxxx",
                             "Calibrated : xxxxxxxxxx", "Cal. Due     : xxxxxxxxxx"})
        lines->addWidget(new QLabel(QLatin1String(line), preview));
    previewBar_ = new QLabel(QStringLiteral("|||| ||| || |||| | |||"), preview);
    previewBar_->setObjectName(QStringLiteral("BarCodeBar"));
    previewSystemId_ = new QLabel(QStringLiteral("System ID:  xxxxxxxxxx"), preview);
    previewFooter_ = new QLabel(preview);
    previewFooter_->setObjectName(QStringLiteral("FootLab"));
    lines->addWidget(previewBar_);
    lines->addWidget(previewSystemId_);
    lines->addWidget(previewFooter_);
    previewLayout->addWidget(previewLogo_, 0, Qt::AlignTop);
    previewLayout->addLayout(lines, 1);
    // The preview takes the second column beside all five rows of the entries.
    labelGrid->addWidget(preview, 0, 1, 5, 1);

    hint_ = new QLabel(common::gui::labelText(QStringLiteral(
                           "Use the '&Print Test Label' button to test the label printer settings")),
                       this);
    hint_->setObjectName(QStringLiteral("LabelMsg"));
    hint_->setWordWrap(true);
    print_ = new QPushButton(QStringLiteral("&Print Test Label"), this);
    print_->setObjectName(QStringLiteral("PrintBut"));
    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName(QStringLiteral("OKBut"));
    close_ = new QPushButton(QStringLiteral("&Cancel"), this);
    close_->setObjectName(QStringLiteral("CloseBut"));
    setMinimumWidth(9400 / common::kTwipsPerPixel);

    // Seiko and DYMO labels are drawn here and printed on a print queue of this system.
    queueLabel_ = new QLabel(QStringLiteral("Print &Queue"), this);
    queueLabel_->setObjectName(QStringLiteral("QueueLab"));
    queue_ = new QComboBox(this);
    queue_->setObjectName(QStringLiteral("QueueCombo"));
    queue_->setEditable(true);
    common::gui::MarkTextBox(queue_);
    // The empty first line lets the default queue be picked from the list again after another was
    // chosen.
    queue_->addItem(QString());
    // Without a callback the list holds just the empty line; the box is editable, so a queue name
    // can still be typed.
    queue_->addItems(setup_.ListQueues ? setup_.ListQueues() : QStringList());
    queue_->setToolTip(QStringLiteral("Empty: the system's default print queue"));
    queueLabel_->setBuddy(queue_);
    auto* queueRow = new QHBoxLayout;
    queueRow->addWidget(queueLabel_);
    queueRow->addWidget(queue_, 1);
    kinds->addLayout(queueRow);
    kinds->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addLayout(kinds, 1);
    top->addWidget(modelFrame_);
    top->addWidget(portFrame_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hint_, 1);
    buttons->addWidget(print_);
    buttons->addWidget(ok_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(labelFrame_, 1);
    layout->addLayout(buttons);

    // idClicked comes from a user's click and not from setChecked(), for this group and the two
    // below. showSettings() can therefore check buttons without changing the settings, but has to
    // call printerChosen() itself.
    connect(printers_, &QButtonGroup::idClicked, this,
            [this](int id) { common::guard(u"PrinterOpt_Click", [&] { printerChosen(id); }); });
    connect(ports_, &QButtonGroup::idClicked, this,
            [this](int id) { settings_.LabelPrinterPort = portTexts()[id]; });
    connect(models_, &QButtonGroup::idClicked, this,
            [this](int id) { settings_.LabelPrinterCode = kModelCodes[static_cast<size_t>(id)]; });
    // Unlike idClicked, textChanged also fires on setText(), so a path set by showSettings() or
    // onBrowseLogo() passes through here as well. The picture is loaded anew on each change; a
    // path that gives no picture leaves the preview empty but visible.
    connect(logo_, &QLineEdit::textChanged, this, [this](const QString& text) {
        settings_.LabelLogoPath = text.trimmed();
        const QPixmap picture(settings_.LabelLogoPath);
        previewLogo_->setPixmap(picture);
        previewLogo_->setVisible(!settings_.LabelLogoPath.isEmpty());
    });
    connect(footer_, &QLineEdit::textChanged, this, [this](const QString& text) {
        settings_.LabelFooterText = text;
        previewFooter_->setText(text);
    });
    connect(barCode_, &QCheckBox::toggled, this, [this](bool on) {
        // Ticked is stored as -1 and cleared as 0, and showSettings() ticks the box for -1 alone.
        settings_.LabelBarCode = on ? -1 : 0;
        previewBar_->setVisible(on);
        previewSystemId_->setVisible(on);
    });
    connect(browse_, &QPushButton::clicked, this,
            [this] { common::guard(u"LoadBut_Click", [&] { onBrowseLogo(); }); });
    connect(print_, &QPushButton::clicked, this,
            [this] { common::guard(u"PrintBut_Click", [&] { onPrintTestLabel(); }); });
    connect(ok_, &QPushButton::clicked, this, [this] { common::guard(u"OKBut_Click", [&] { onOk(); }); });
    connect(close_, &QPushButton::clicked, this,
            [this] { common::guard(u"CloseBut_Click", [&] { onCancel(); }); });
}

// Call once after construction. The language comes first because the view-only part below replaces
// the Close caption and extends the window title, and both must be applied to the translated
// texts.
void LabPrintForm::Load() {
    InitLang();
    // Settings that cannot be read are replaced by the defaults, so the window opens all the same.
    settings_ = ReadLabelPrinterSettings(setup_.DataPath).value_or(LabelPrinterSettings{});
    queue_->setCurrentText(ReadLabelQueue(setup_.DataPath));
    showSettings();
    if (!setup_.ViewOnly)
        return;
    // View only locks what would change the settings. The test print is not disabled, and
    // printerChosen() still decides whether its button shows.
    for (QAbstractButton* option : printers_->buttons())
        option->setEnabled(false);
    for (QGroupBox* frame : {portFrame_, modelFrame_, labelFrame_})
        frame->setEnabled(false);
    queue_->setEnabled(false);
    ok_->setVisible(false);
    close_->setText(QStringLiteral("&Close"));
    setWindowTitle(windowTitle() + QStringLiteral(" [VIEW ONLY]"));
}

void LabPrintForm::InitLang() {
    // The table is kept as a member because onCancel() takes its question from it later.
    table_ = common::lang::LanguageTable::load(setup_.LanguageDatabasePath, setup_.LanguageName,
                                               QStringLiteral("BMScreen 2"));
    static const std::vector<common::gui::CaptionBinding> bindings{
        {QStringLiteral("Configure Label Printer"), QString()},
        {QStringLiteral("Cancel"), QStringLiteral("CloseBut")},
        {QStringLiteral("OK"), QStringLiteral("OKBut")},
        {QStringLiteral("Print Test Label"), QStringLiteral("PrintBut")},
        {QStringLiteral("Port"), QStringLiteral("PortFrame")},
        {QStringLiteral("Label Configuration"), QStringLiteral("LabelFrame")},
        {QStringLiteral("Printer Model"), QStringLiteral("ModelFrame")},
        {QStringLiteral("Standard Printer"), QStringLiteral("PrinterOpt_0")},
        {QStringLiteral("Seiko Printer"), QStringLiteral("PrinterOpt_1")},
        {QStringLiteral("CompLogo"), QStringLiteral("LogoLab")},
        {QStringLiteral("Label Footer"), QStringLiteral("FootTextLab")},
        {QStringLiteral("LabelMsg"), QStringLiteral("LabelMsg")},
    };
    common::gui::applyCaptions(this, table_, bindings);
    // The barcode caption is set apart from the bindings because the code's name is added to the
    // translated text.
    if (const auto barCode = table_.value(QStringLiteral("BarCode")))
        barCode_->setText(*barCode + QStringLiteral(" [Code 128]"));
}

void LabPrintForm::showSettings() {
    // While this is set, printerChosen() arranges the frames but leaves the printer code alone.
    loading_ = true;
    // A copy is needed because filling the controls writes back into settings_ through their
    // signals: the logo path is trimmed and the barcode value reduced to -1 or 0. Line by line the
    // controls are filled from the copy, which is put back at the end.
    const LabelPrinterSettings stored = settings_;
    const int option = printerOptionFor(stored.LabelPrinterCode);
    printers_->button(option)->setChecked(true);
    printerChosen(option);
    // A code that is not in the table checks no model button.
    for (int i = 0; i < static_cast<int>(kModelCodes.size()); ++i)
        if (kModelCodes[static_cast<size_t>(i)] == stored.LabelPrinterCode)
            models_->button(i)->setChecked(true);
    // A port text of no option shows COM1 and is kept as read unless a port is chosen.
    const qsizetype port = portTexts().indexOf(stored.LabelPrinterPort);
    ports_->button(port < 0 ? 0 : static_cast<int>(port))->setChecked(true);
    logo_->setText(stored.LabelLogoPath);
    footer_->setText(stored.LabelFooterText);
    barCode_->setChecked(stored.LabelBarCode == -1);
    // Puts back what was read, so that showing settings does not alter them. A stored barcode
    // value of 1, for example, shows as not ticked but is saved as 1 again unless the box is used.
    settings_ = stored;
    // Set directly because toggled fires only on a change: a box that was clear and stays clear
    // sends nothing, and the preview's bars would remain visible. The logo below needs the same
    // for an empty path.
    previewBar_->setVisible(barCode_->isChecked());
    previewSystemId_->setVisible(barCode_->isChecked());
    previewLogo_->setVisible(!stored.LabelLogoPath.isEmpty());
    loading_ = false;
}

// Does two jobs: shows the controls that suit the printer, then records its code. The queue
// belongs to Seiko and DYMO, the model and label frames to Seiko, the port to all but DYMO, and
// the test print to serial and Seiko.
void LabPrintForm::printerChosen(int option) {
    const bool seiko = option == SeikoOption;
    modelFrame_->setVisible(seiko);
    portFrame_->setVisible(option != DymoOption);
    labelFrame_->setVisible(seiko);
    queueLabel_->setVisible(seiko || option == DymoOption);
    queue_->setVisible(seiko || option == DymoOption);
    hint_->setVisible(seiko);
    print_->setVisible(option == SerialOption || seiko);
    // Has to come after the visibility changes, as the wanted size depends on which frames are
    // shown.
    fitFrame();
    if (loading_)
        return;
    switch (option) {
    case SerialOption:
        settings_.LabelPrinterCode = SerialLabelPrinter;
        break;
    case SeikoOption:
        // A Seiko model already set is kept, so clicking the option again does not reset it. A
        // code left by another kind of printer says nothing of a model, so the first one is taken
        // and its button checked to match.
        if (!IsSeikoCode(settings_.LabelPrinterCode)) {
            settings_.LabelPrinterCode = SeikoSlp100;
            models_->button(0)->setChecked(true);
        }
        break;
    case DymoOption:
        settings_.LabelPrinterCode = DymoLabelPrinter;
        break;
    case ZebraOption:
        settings_.LabelPrinterCode = Zebra90LabelPrinter;
        break;
    }
}

void LabPrintForm::onOk() {
    if (setup_.ViewOnly)
        return;
    // The path is converted on a copy, so if saving fails the window and settings_ still hold it
    // as it was entered.
    LabelPrinterSettings stored = settings_;
    stored.LabelLogoPath = LogoPathToStore(stored.LabelLogoPath);
    QString error;
    // The queue is written only once the settings are stored. If the queue then fails, the
    // settings are already saved, and pressing OK again writes both anew.
    if (!WriteLabelPrinterSettings(setup_.DataPath, stored, &error) ||
        !WriteLabelQueue(setup_.DataPath, Queue(), &error)) {
        setup_.dialogs->show(QString(),
                             QStringLiteral("An error occurred while saving the printer settings :\n\n") +
                                 error + QStringLiteral("\n\nSave Label Printer Settings"));
        return; // the choice stays on the window to be saved again
    }
    closeWindow();
}

// Cancel, Escape and a close request from the window system all end up here. The question is asked
// whether or not something was changed; view only has nothing to discard and closes at once.
void LabPrintForm::onCancel() {
    if (!setup_.ViewOnly) {
        QString title = QStringLiteral("Discard Label Settings");
        QString text =
            QStringLiteral("This will discard any changes made to the label settings.\n\nAre You Sure ?");
        // The English text already ends with its question, while the table keeps message and
        // question apart, so here they are joined with a blank line between them.
        if (table_.loaded()) {
            title = table_.text(QStringLiteral("Discard Changes"), title);
            text = table_.text(QStringLiteral("DiscardMsg"), text) + QStringLiteral("\n\n") +
                   table_.text(QStringLiteral("Are You Sure"), QStringLiteral("Are You Sure ?"));
        }
        if (!setup_.dialogs->askYesNo(title, text, common::MsgIcon::Exclamation))
            return;
    }
    closeWindow();
}

void LabPrintForm::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is masked out so that it does not count as a modifier; Escape with Shift,
    // Ctrl or Alt goes to the base class.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        common::guard(u"LabPrintForm Escape", [&] { onCancel(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void LabPrintForm::closeEvent(QCloseEvent* event) {
    // The close of OK and Cancel goes through; the window manager's asks first, once its own
    // event is over.
    if (!event->spontaneous()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    // Ignoring the event keeps the window open until the question is answered. With the form as
    // the timer's context, the call is dropped if the form is destroyed first.
    QTimer::singleShot(0, this, [this] { common::guard(u"LabPrintForm close", [&] { onCancel(); }); });
}

// Prints with the settings as they stand in the window, saved or not. The progress, status, serial
// and kit callbacks are tested before use; Today and the dialogs are not, so the owner must have
// set them.
void LabPrintForm::onPrintTestLabel() {
    const auto progress = [this](int value) {
        if (setup_.SetProgress)
            setup_.SetProgress(value);
    };
    const auto status = [this](const QString& text) {
        if (setup_.SetStatus)
            setup_.SetStatus(text);
    };
    progress(0);
    status(QStringLiteral("Printing label"));
    QString error;
    QString hint;
    // The comparison takes in codes below the serial one too, in keeping with the fallback of
    // printerOptionFor() for negative codes.
    if (settings_.LabelPrinterCode <= SerialLabelPrinter) {
        hint = QStringLiteral("Please check the comm. port selection\nand/or the serial printer.");
        if (!setup_.SendSerial) {
            error = QStringLiteral("No serial port is available to this program.");
        } else if (setup_.SendSerial(SerialTestLabelPort(settings_.LabelPrinterPort),
                                     SerialTestLabel(setup_.Today()), &error)) {
            progress(100);
            // The box below opens for any text in error, so whatever a successful send may have
            // left there is removed.
            error.clear();
        }
    } else if (setup_.MakeSeikoKit) {
        // The kit lives for this one label and is made for the queue now in the box, even if that
        // was not saved yet.
        const std::unique_ptr<SeikoKit> kit = setup_.MakeSeikoKit(Queue());
        // Drawing starts only if the label could be started. Both calls are given the dialogs for
        // their own messages, and error stays empty on this branch, so the box below does not
        // open.
        if (StartSlpLabel(*kit, settings_, *setup_.dialogs))
            DrawSeikoTestLabel(*kit, settings_, setup_.Today(), *setup_.dialogs, progress);
    } else {
        hint = kSeikoLabelHint;
        error = QStringLiteral("The Seiko Smart Label Printer library is not available on this system.");
    }
    if (!error.isEmpty())
        setup_.dialogs->show(
            QStringLiteral("Error Printing Label"),
            QStringLiteral("A problem occurred while attempting to print a calibration label :\n\n") + error +
                QStringLiteral("\n\n") + hint,
            common::MsgIcon::Exclamation);
    // Reached after success and failure alike, so the owner's progress and status are cleared in
    // both cases.
    progress(0);
    status(QString());
}

// The callbacks keep a reference to the process service, so a service passed in must outlive the
// setup and each form that received a copy of it.
void UseSystemLabelPrinters(LabPrintSetup& setup, common::ProcessService* processes) {
    common::ProcessService& spool = ProcessesOrSystem(processes);
    // The sender is made from the data path at this moment, so DataPath must be filled in before
    // this function is called; a later change would not reach it.
    setup.SendSerial = ComPortSender(setup.DataPath);
    setup.MakeSeikoKit = [&spool](const QString& queue) -> std::unique_ptr<SeikoKit> {
        return std::make_unique<PainterLabelKit>(CupsSpooler(queue, spool));
    };
    setup.ListQueues = [&spool] { return CupsQueues(spool); };
}

// Saving and test printing both read the queue here, so they agree on the trimmed name; an empty
// one stands for the system's default queue.
QString LabPrintForm::Queue() const {
    return queue_->currentText().trimmed();
}

void LabPrintForm::onBrowseLogo() {
    common::FileRequest request;
    request.title = QStringLiteral("Company Logo");
    // The dialog opens where the current logo lies: for /data/img/logo.bmp that is /data/img.
    // Without a logo it opens in the data folder.
    request.folder = settings_.LabelLogoPath.isEmpty() ? setup_.DataPath
                                                       : QFileInfo(settings_.LabelLogoPath).absolutePath();
    request.filter = QStringLiteral("Bitmaps (*.bmp);;All files (*)");
    // Setting the text is enough, since the handler of textChanged updates settings_ and the
    // preview. Without a chosen file the old path stays.
    if (const auto chosen = setup_.dialogs->file(request))
        logo_->setText(*chosen);
}

} // namespace tolmere
