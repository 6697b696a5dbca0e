/*
 * Builds a register window, a list of slots above the boxes of the slot on show, and moves data
 * between the two. The slot data lives in the TracEditor: showSlot fills the boxes from the
 * editor's view, and the change signals of the boxes carry typing back into it and redraw the
 * slot's list line. The flag loading_ tells the two directions apart: code that fills the boxes
 * from a slot raises it, and the list, field and location handlers then do nothing. While editing,
 * a slot is left only after storeShown succeeds; a refusal keeps it on screen. The constructor
 * only lays out and connects, so Load must run before the window can be used.
 */
#include "setup/app/TracForm.h"

#include "common/gui/WindowFit.h"

#include "common/files/FileLayer.h"
#include "common/gui/Background.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/NumberBoxes.h"
#include "common/gui/Twips.h"
#include "common/helpers/SharedHelpers.h"
#include "common/lang/LanguageTable.h"
#include "common/schema/StandardSlots.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "setup/app/LABFORM.h"
#include "setup/app/SettingsWindows.h"
#include "setup/app/UserRights.h"
#include "setup/core/TemplateEditor.h"
#include "setup/core/TracRules.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <vector>

namespace bramik {

namespace {

// The designed size in twips, turned into pixels. The constructor takes it as a lower bound and
// opens larger when the layout asks for more.
constexpr int kTracWidth = 9400 / common::kTwipsPerPixel;
constexpr int kTracHeight = 6100 / common::kTwipsPerPixel;

// Shared by the list and by the width measurement in columnHeading: both must use the same font,
// or the headings no longer stand over their columns. Where Courier New is absent, the style hint
// asks Qt for another fixed-pitch font.
QFont registerFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(9);
    return font;
}

// A heading over the list, in the window's font; its buddy makes "&&" show as one ampersand.
QLabel* columnHeading(const char* name, const QString& caption, int columns, QWidget* list) {
    // The heading becomes a sibling of the list, so the list must already have its parent when
    // this is called. A column count of 0 leaves the width to the layout, as the Location heading
    // does to take the rest of the row.
    auto* label = new QLabel(caption, list->parentWidget());
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Raised);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(list);
    // As wide as its column of the list's fixed-pitch characters; its caption, in the window's
    // own font, fits inside with its frame whatever the fonts.
    if (columns > 0)
        label->setFixedWidth(
            QFontMetrics(registerFont()).horizontalAdvance(QString(columns, QLatin1Char('X'))));
    return label;
}

// A box of words (a serial, a certificate number, a date), as wide as its field.
QLineEdit* lineBox(const char* name, int maxLength, QWidget* parent) {
    // The limit counts characters and also applies to text set by code: an 18-character
    // certificate number put in a box of 15 loses its last 3.
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    common::gui::MarkTextBox(box);
    return box;
}

// A list to choose from or type into, of words unless the window marks it as a number box.
QComboBox* choiceBox(const char* name, QWidget* parent) {
    // NoInsert keeps Enter from adding the typed text to the choices, so the list holds just what
    // the window puts in it.
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    common::gui::MarkTextBox(box);
    return box;
}

// The register list: a frame in the style's highlight colour inside its border while it has
// the keyboard focus, drawn by the list itself so that every style shows where the keys go
// (some styles mark only the current row, and only after a Tab).
class RegisterList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // The frame is painted after the base class so that it lies over the rows. The pen is 2 pixels
    // wide and centred on its line, so the rectangle is inset by 1, and by 1 more at right and
    // bottom because drawRect reaches one pixel beyond the rectangle's width. In a viewport 200
    // pixels wide the lines run at 1 and 198, and the strokes cover 0 to 199.
    void paintEvent(QPaintEvent* event) override {
        QListWidget::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(viewport());
        painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), kFocusFrameWidth));
        painter.setBrush(Qt::NoBrush);
        const int inset = kFocusFrameWidth / 2;
        painter.drawRect(viewport()->rect().adjusted(inset, inset, -inset - 1, -inset - 1));
    }
    // Gaining or losing focus need not repaint the whole viewport, so both focus handlers ask for
    // it; otherwise parts of the frame could be missing or linger.
    void focusInEvent(QFocusEvent* event) override {
        QListWidget::focusInEvent(event);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QListWidget::focusOutEvent(event);
        viewport()->update();
    }

private:
    static constexpr int kFocusFrameWidth = 2;
};

// A caption with "&&" that shows one ampersand: a label with a buddy takes "&" as a mnemonic.
QLabel* fieldLabel(const char* name, const QString& caption, QWidget* buddy, QWidget* parent) {
    // The object name matters beyond styling: InitLang lists these names to say which label gets
    // which translated caption, so a renamed label must be renamed there too.
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Creates the widgets, lays them out and connects them, leaving the slots and choice lists to
// Load. The context is kept by reference and must outlive the window, and its Databases pointer is
// dereferenced here, so it must be set beforehand.
TracForm::TracForm(BramikContext& context, QWidget* parent)
    : QWidget(parent), ctx_(context), editor_(*context.Databases, context.DataPath, context.ResultsPath) {
    setObjectName(QStringLiteral("TracForm"));
    setWindowTitle(QStringLiteral("Instrument Traceability"));

    list_ = new RegisterList(this);
    list_->setObjectName(QStringLiteral("INSTLIST"));
    list_->setFont(registerFont());
    list_->setMinimumHeight(110);
    auto* headings = new QHBoxLayout;
    headings->setSpacing(0);
    headings->setContentsMargins(2, 0, 0, 0);
    headings->addWidget(columnHeading("NumHead", QStringLiteral(" No."), 4, list_));
    headings->addWidget(
        columnHeading("ModelHead", QStringLiteral(" Model Number && Description"), 43, list_));
    headings->addWidget(columnHeading("SerHead", QStringLiteral(" Serial Number"), 22, list_));
    headings->addWidget(columnHeading("GPIBHead", QStringLiteral(" GPIB/RS232"), 12, list_));
    headings->addWidget(columnHeading("LocHead", QStringLiteral(" Location"), 0, list_), 1);

    panel_ = new QGroupBox(this);
    panel_->setObjectName(QStringLiteral("SelInstPanel"));
    desc_ = choiceBox("DESCLIST", panel_);
    desc_->lineEdit()->setMaxLength(80);
    serial_ = lineBox("SERTEXT", 20, panel_);
    cert_ = lineBox("CERTEXT", 15, panel_);
    date_ = lineBox("CALDATETEXT", 10, panel_);
    // The interval holds whatever is typed: leaving the slot refuses, naming it, an interval the
    // field's 3 characters cannot hold, where a box of 3 would cut "1040" to "104".
    interval_ = choiceBox("CalIntCombo", panel_);
    // The callback hands the box both the stored form of the typed interval and the message for a
    // text that is no valid period. Unlike the address box below, it refuses nothing itself; the
    // refusal comes when the slot is stored.
    common::gui::MarkNumberBox(interval_, [](const QString& typed) {
        return common::gui::TakenNumber::kept(StoredCalPeriod(typed), CalPeriodProblemMessage(typed).text);
    });
    address_ = choiceBox("GPIBCombo", panel_);
    // CheckAddress decides first, and a text it rejects is refused with the message for that kind
    // of problem. Only an accepted text reaches StoredAddress, with an empty message.
    common::gui::MarkNumberBox(address_, [](const QString& typed) {
        const AddressCheck check = CheckAddress(typed);
        if (check != AddressCheck::Ok)
            return common::gui::TakenNumber::refused(AddressProblemMessage(check, typed).text);
        return common::gui::TakenNumber::kept(StoredAddress(typed), QString());
    });
    value_ = lineBox("VALTEXT", 15, panel_);
    template_ = choiceBox("LabUncertCombo", panel_);

    // The fields from serial number to template; the notice of a linked module covers them.
    auto* fields = new QWidget(panel_);
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(fieldLabel("SerLab", QStringLiteral("Serial Number"), serial_, fields), 0, 0);
    grid->addWidget(fieldLabel("CertLab", QStringLiteral("Certificate Number"), cert_, fields), 0, 1);
    grid->addWidget(fieldLabel("CalDateLab", QStringLiteral("Calibration Date"), date_, fields), 0, 2);
    grid->addWidget(serial_, 1, 0);
    grid->addWidget(cert_, 1, 1);
    grid->addWidget(date_, 1, 2);
    grid->addWidget(fieldLabel("CalIntLab", QStringLiteral("Calibration Interval"), interval_, fields), 2, 0);
    grid->addWidget(fieldLabel("GPIBLab", QStringLiteral("COM Port (COM1 to COM8) or GPIB Address (0 to 30)"),
                               address_, fields),
                    2, 1, 1, 2);
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(interval_, 1);
    auto* weeks = new QLabel(QStringLiteral("Weeks"), fields);
    weeks->setObjectName(QStringLiteral("WeeksLab"));
    intervalRow->addWidget(weeks);
    grid->addLayout(intervalRow, 3, 0);
    grid->addWidget(address_, 3, 1);
    grid->addWidget(
        fieldLabel("ValLab", QStringLiteral("Measured Value (Including Units) [Optional]"), value_, fields),
        4, 0, 1, 2);
    grid->addWidget(
        fieldLabel("UncertLab", QStringLiteral("Uncertainty Template (Optional)"), template_, fields), 4, 2);
    grid->addWidget(value_, 5, 0, 1, 2);
    grid->addWidget(template_, 5, 2);

    infoPanel_ = new QLabel(QStringLiteral("<<< Settings linked to main calibrator >>>"), panel_);
    infoPanel_->setObjectName(QStringLiteral("InfoPanel"));
    infoPanel_->setAlignment(Qt::AlignCenter);
    infoPanel_->setFrameShape(QFrame::Panel);
    infoPanel_->setTextFormat(Qt::PlainText);
    // Page 0 holds the fields and page 1 the notice. showLinked finds this stack by its object
    // name and picks the fields by index 0, so neither the name nor the order of the two pages can
    // change alone.
    auto* cover = new QStackedWidget(panel_);
    cover->setObjectName(QStringLiteral("FieldsCover"));
    cover->addWidget(fields);
    cover->addWidget(infoPanel_);

    // Where the slot's details live; the view-only mirror stands over the options.
    auto* locations = new QWidget(panel_);
    auto* locRow = new QHBoxLayout(locations);
    locRow->setContentsMargins(0, 0, 0, 0);
    // Radio buttons exclude each other within one parent widget. The editable pair and its
    // view-only mirror therefore have separate parents, and checking a button in one pair leaves
    // the other pair as it was.
    local_ = new QRadioButton(QStringLiteral("Local"), locations);
    local_->setObjectName(QStringLiteral("LocOptLocal"));
    server_ = new QRadioButton(QStringLiteral("Server"), locations);
    server_->setObjectName(QStringLiteral("LocOptServer"));
    locRow->addWidget(local_);
    locRow->addWidget(server_);
    viewLocPanel_ = new QWidget(panel_);
    viewLocPanel_->setObjectName(QStringLiteral("ViewLocPanel"));
    auto* viewRow = new QHBoxLayout(viewLocPanel_);
    viewRow->setContentsMargins(0, 0, 0, 0);
    viewLocal_ = new QRadioButton(QStringLiteral("Local"), viewLocPanel_);
    viewLocal_->setObjectName(QStringLiteral("ViewLocOptLocal"));
    viewServer_ = new QRadioButton(QStringLiteral("Server"), viewLocPanel_);
    viewServer_->setObjectName(QStringLiteral("ViewLocOptServer"));
    // The mirror is never clickable; showSlot and AddInstrument set it together with the real
    // options, so it is right whenever Load chooses to show it.
    viewLocal_->setEnabled(false);
    viewServer_->setEnabled(false);
    viewRow->addWidget(viewLocal_);
    viewRow->addWidget(viewServer_);
    viewLocPanel_->hide();

    auto* panelLayout = new QVBoxLayout(panel_);
    auto* descRow = new QHBoxLayout;
    descRow->addWidget(
        fieldLabel("InstLab", QStringLiteral("Instrument Model Number && Description "), desc_, panel_));
    descRow->addStretch(1);
    descRow->addWidget(locations);
    descRow->addWidget(viewLocPanel_);
    panelLayout->addLayout(descRow);
    panelLayout->addWidget(desc_);
    panelLayout->addWidget(cover);

    // The key of the slot roles beside the detail.
    auto* roles = new QVBoxLayout;
    roles->setSpacing(0);
    roles->addWidget(new QLabel(QStringLiteral("Instrument Assignments :"), this));
    for (const QString& role : common::schema::StandardSlotRoles()) {
        auto* label = new QLabel(role, this);
        label->setTextFormat(Qt::PlainText);
        roles->addWidget(label);
    }
    roles->addStretch(1);

    uncert_ = new QPushButton(QStringLiteral("Edit &Uncertainties"), this);
    uncert_->setObjectName(QStringLiteral("UncertBut"));
    download_ = new QPushButton(QStringLiteral("Download"), this);
    download_->setObjectName(QStringLiteral("DownloadBut"));
    download_->hide(); // the calibrator download is reached through code only
    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName(QStringLiteral("OKBut"));
    roles->addWidget(uncert_);
    roles->addWidget(download_);
    roles->addWidget(ok_);

    auto* lower = new QHBoxLayout;
    lower->addWidget(panel_, 1);
    lower->addLayout(roles);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Instruments :"), this));
    layout->addLayout(headings);
    layout->addWidget(list_, 1);
    layout->addLayout(lower);

    // The options stand on the description's row, above its box: Tab reaches them between
    // the list and the description, as they are laid out.
    setTabOrder(list_, local_);
    setTabOrder(local_, server_);
    setTabOrder(server_, desc_);

    // Asked for only now that the layout is complete, because the hint depends on the fonts and
    // captions in it. Each dimension takes the larger of hint and design: a hint wider but lower
    // than the design gives the hint's width and the design's height.
    const QSize hint = sizeHint();
    resize(std::max(kTracWidth, hint.width()), std::max(kTracHeight, hint.height()));

    // Runs for the mouse, the arrow keys and setCurrentRow alike. Row -1, which Qt reports when
    // the list has no current row, names no slot and is skipped.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!loading_ && row >= 0)
            common::guard(u"INSTLIST_Click", [&] { selectSlot(row); });
    });
    // Unlike the other fields, the description is handled while loading_ is set too;
    // descriptionChanged passes the flag on to the editor instead. Code that must not reach this
    // handler blocks the signals of desc_.
    connect(desc_, &QComboBox::editTextChanged, this,
            [this](const QString& t) { common::guard(u"DESCLIST_Change", [&] { descriptionChanged(t); }); });
    // Emitted only when the user picks an entry, not when code changes the box, so filling the
    // list never ends up in descriptionChosen.
    connect(desc_, qOverload<int>(&QComboBox::activated), this,
            [this](int choice) { common::guard(u"DESCLIST_Click", [&] { descriptionChosen(choice); }); });
    // Makes the change handler of a plain field: the given function writes the text into the
    // detail of the slot shown, then the slot's list line is redrawn. Without a slot on show, or
    // while the boxes are being filled, it does nothing; otherwise loading one slot would write
    // its texts back field by field.
    const auto onField = [this](auto store) {
        return [this, store](const QString& typed) {
            TracRegister::Slot* s = editor_.shown();
            if (loading_ || !s)
                return;
            store(s->detail, typed);
            rebuildLine();
        };
    };
    connect(serial_, &QLineEdit::textChanged, this,
            onField([](TraceabilityRecord& r, const QString& t) { r.SERIAL_NO = t; }));
    connect(cert_, &QLineEdit::textChanged, this,
            onField([](TraceabilityRecord& r, const QString& t) { r.CERT_NO = t; }));
    // The date in the locale's short form: the box says which form it wants, stores each date
    // typed in it, and the slot is not left while the box holds a text that is no date.
    date_->setPlaceholderText(common::text::ShortDateForm());
    date_->setToolTip(QStringLiteral("The calibration date as ") + common::text::ShortDateForm());
    // The date goes through the editor rather than straight into the record, because a half-typed
    // date is not yet one. The editor remembers an unreadable text, and storeShown asks it through
    // dateUnread where to put the cursor.
    connect(date_, &QLineEdit::textChanged, this, [this](const QString& typed) {
        if (loading_)
            return;
        editor_.typeDate(typed);
    });
    // The interval: a whole number of weeks is stored as typed; the slot is not left while the
    // box holds any other text.
    connect(interval_, &QComboBox::editTextChanged, this, [this](const QString& typed) {
        if (loading_)
            return;
        editor_.typeInterval(typed);
        rebuildLine();
    });
    // The record gets the stored form of the address, not the typed text. That is why
    // addressAccepted later checks the text in the box and not the record.
    connect(address_, &QComboBox::editTextChanged, this,
            onField([](TraceabilityRecord& r, const QString& t) { r.IEEE_RS232 = StoredAddress(t); }));
    connect(value_, &QLineEdit::textChanged, this,
            onField([](TraceabilityRecord& r, const QString& t) { r.VALUE = t; }));
    connect(template_, &QComboBox::editTextChanged, this,
            onField([](TraceabilityRecord& r, const QString& t) { r.LabProc = t; }));
    // A change of option toggles two buttons, one off and one on. Only the one going on acts, so a
    // single click calls locationChosen once.
    connect(local_, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !loading_)
            common::guard(u"LocOpt_Click", [&] { locationChosen(QStringLiteral("L")); });
    });
    connect(server_, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !loading_)
            common::guard(u"LocOpt_Click", [&] { locationChosen(QStringLiteral("S")); });
    });
    connect(uncert_, &QPushButton::clicked, this,
            [this] { common::guard(u"UncertBut_Click", [&] { CheckUncertFile(); }); });
    connect(ok_, &QPushButton::clicked, this, [this] { common::guard(u"OKBut_Click", [&] { onOk(); }); });
    // Escape leaves as OK does: every way out of the register stores the slot shown.
    UseSettingsKeys(*this, nullptr, ok_);
}

TracForm::~TracForm() = default;

// Qt sends a show event each time the window is shown again. placed_ limits the placement to the
// first, so a window the user has moved stays where it is.
void TracForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    // Centred across the main window's work area, 500 twips above its middle.
    PlaceSettingsWindow(*this, -500);
}

void TracForm::reportLoadProblem(const common::repositories::Error& error) {
    ctx_.dialogs->show(
        QStringLiteral("Problem Encountered"),
        QStringLiteral("A problem occurred while loading the Traceable Instruments list : \n\nError ") +
            QString::number(static_cast<int>(error.dbKind)) + QStringLiteral(" : ") + error.message +
            QStringLiteral("\n\nClick OK to continue"),
        common::MsgIcon::Exclamation);
}

// Matches language keys to object names, and one key may serve several widgets. Load calls this
// first, so that the caption prefix is in the editor before the first slot's frame title is built.
void TracForm::InitLang() {
    // English, a missing database or a missing row load nothing: every built-in text stays.
    const auto table = common::lang::LanguageTable::load(ctx_.LanguageDatabasePath, ctx_.LanguageName,
                                                         QStringLiteral("BMScreen 7"));
    // The serial number's key names both its field label and its list heading.
    static const std::vector<common::gui::CaptionBinding> bindings{
        {QStringLiteral("Instrument Traceability"), QString()},
        {QStringLiteral("OK"), QStringLiteral("OKBut")},
        {QStringLiteral("Download"), QStringLiteral("DownloadBut")},
        {QStringLiteral("Inst Model"), QStringLiteral("InstLab")},
        {QStringLiteral("Ser No"), QStringLiteral("SerLab")},
        {QStringLiteral("Cert No"), QStringLiteral("CertLab")},
        {QStringLiteral("Cal Date"), QStringLiteral("CalDateLab")},
        {QStringLiteral("Cal Int"), QStringLiteral("CalIntLab")},
        {QStringLiteral("Weeks"), QStringLiteral("WeeksLab")},
        {QStringLiteral("COM Port"), QStringLiteral("GPIBLab")},
        {QStringLiteral("MeasVal"), QStringLiteral("ValLab")},
        {QStringLiteral("InfoPanelMsg"), QStringLiteral("InfoPanel")},
        {QStringLiteral("Number"), QStringLiteral("NumHead")},
        {QStringLiteral("Model No"), QStringLiteral("ModelHead")},
        {QStringLiteral("Ser No"), QStringLiteral("SerHead")},
        {QStringLiteral("GPIB"), QStringLiteral("GPIBHead")},
    };
    common::gui::applyCaptions(this, table, bindings);
    // Longer texts widen their columns: the window grows so that no caption is cut.
    editor_.setCaptionPrefix(
        table.text(QStringLiteral("Information For"), QStringLiteral("Information For")));
}

// Fills the window in a fixed order: captions, the view-only mode, slots and choices, then the
// first slot. A failed load of the register is reported but does not stop the rest; the list then
// shows whatever entries the register holds.
void TracForm::Load() {
    InitLang();
    common::gui::ApplyBackgroundPicture(this, ctx_.CurrentFolder());
    editor_.setViewOnly(OpensViewOnly(ctx_));
    TracRegister& reg = editor_.reg();
    // Raised while the list is refilled and the options are reset, so that neither counts as a
    // choice by the user. It must be down again before the first row is selected below, since that
    // selection is what shows the slot.
    loading_ = true;
    list_->clear();
    local_->setChecked(true);
    viewLocal_->setChecked(true);
    server_->setEnabled(reg.serverAvailable());
    bool linkedWithoutServer = false;
    if (const auto loaded = reg.load(&linkedWithoutServer); !loaded)
        reportLoadProblem(loaded.error());
    for (int i = 0; i < static_cast<int>(reg.entries().size()); ++i)
        list_->addItem(reg.listLine(i));
    interval_->clear();
    interval_->addItems(CalPeriodChoices());
    address_->clear();
    address_->addItems(AddressChoices());
    loading_ = false;
    if (linkedWithoutServer)
        ctx_.dialogs->show(
            QStringLiteral("Traceable Instruments Linked to SERVER, But System Setting is now LOCAL"),
            QStringLiteral(
                "Warning - One or more instruments are linked to the SERVER, but the system is now set "
                "for LOCAL access. \n\nThese instruments will be left set as SERVER, but the LOCAL "
                "Traceability data will be displayed.\n\nPlease check the Certificates path - this may "
                "have been altered since the instruments were linked to the SERVER.\n\nAlternatively, "
                "set these instruments back to LOCAL."),
            common::MsgIcon::Information);
    LoadUncList();
    // Selecting row 0 goes through the list's signal to selectSlot and on to showSlot. An empty
    // register has no row to select, so the detail is disabled until AddInstrument, through
    // showSlot, enables it again.
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    else
        panel_->setEnabled(false); // nothing to show or edit until a slot is added
    // The keys go to the list when the window opens: the arrows choose a slot at once.
    list_->setFocus(Qt::OtherFocusReason);

    if (!editor_.viewOnly()) {
        emit registerCommandsShown(true);
        return;
    }
    // The mirror takes the place of the real options, and the eight boxes are disabled. The list
    // stays enabled, so a view-only user can still move from slot to slot.
    viewLocPanel_->show();
    local_->parentWidget()->hide();
    for (QWidget* box : std::initializer_list<QWidget*>{desc_, serial_, cert_, date_, interval_, address_,
                                                        value_, template_})
        box->setEnabled(false);
    // Added after InitLang, so that it follows whichever title is then in force.
    setWindowTitle(windowTitle() + QStringLiteral(" [VIEW ONLY]"));
    emit viewOnlyShown();
}

// The leading blank entry lets the user choose no template. Names are appended to what the list
// already holds, so a second call would show each of them twice.
void TracForm::LoadUncList() {
    template_->addItem(QString());
    template_->addItems(templateNames(ctx_.UncertaintyTemplatesFolder));
}

// With a clock the two rounds take 4 waits of 0.2 s, 0.8 s in all. Without one the colours change
// with no pause between them. Either way the box ends with black text on white, set by a style
// sheet that stays on it.
void TracForm::FlashGPIB() {
    const auto paint = [this](const char* back, const char* fore) {
        address_->setStyleSheet(QStringLiteral("QComboBox { background-color: %1; color: %2; }")
                                    .arg(QLatin1String(back), QLatin1String(fore)));
    };
    for (int i = 0; i < 2; ++i) {
        paint("red", "white");
        if (ctx_.clock)
            ctx_.clock->waitWithEvents(0.2);
        paint("white", "black");
        if (ctx_.clock)
            ctx_.clock->waitWithEvents(0.2);
    }
}

// Works from the description in the box: its file-safe form plus ".mdb" is looked up in the
// uncertainties folder, and the file is created when it is not found. The editor opens only once
// the file exists; a failed creation ends with a message.
void TracForm::CheckUncertFile() {
    QString description = desc_->currentText();
    const QString name = common::helpers::SafeFileName(description);
    // A blank description names no file either.
    if (common::schema::HasNoUncertaintyFile(name) || name.trimmed().isEmpty()) {
        ctx_.dialogs->show(QStringLiteral("Check / Create Uncertainty Database"),
                           QStringLiteral("Could not determine instrument - please ensure a description is "
                                          "entered\n\ne.g. 8441A Multi-Product Calibrator."),
                           common::MsgIcon::Information);
        return;
    }
    if (!common::files::resolve(ctx_.UncertaintiesFolder, name + QStringLiteral(".mdb"))) {
        emit actionText(QStringLiteral("Creating ") + name + QStringLiteral(" Uncertainty File..."));
        const auto made = common::schema::CreateUncertaintyFile(ctx_.UncertaintiesFolder, name,
                                                                [this](int p) { emit progress(p); });
        // Clears the status text before the outcome is looked at, so that it does not remain after
        // a failure either.
        emit actionText(QString());
        if (!made.ok) {
            ctx_.dialogs->show(QStringLiteral("Check / Create Uncertainty Database"),
                               QStringLiteral("The uncertainty file could not be created:\n\n") + made.path +
                                   QStringLiteral("\n\n") + made.message,
                               common::MsgIcon::Exclamation);
            return;
        }
    }
    // The editor is a child window of the main window beside the register, without a close box;
    // view-only when the register is, or when the user may not edit now.
    const bool viewOnly = OpensViewOnly(ctx_) || editor_.viewOnly();
    // The editor gets the description as well as the file name derived from it, since the two can
    // differ.
    auto* editor = new LABFORM(ctx_, description, name, viewOnly);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // In the main window's work area this form sits inside a QMdiSubWindow, which is its parent
    // and leads to the area the editor must join. With any other parent there is no area to join.
    auto* own = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (QMdiArea* area = own ? own->mdiArea() : nullptr) {
        QMdiSubWindow* sub =
            area->addSubWindow(editor, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // The contents are loaded before the window is placed and shown, so that its size is
        // worked out from the filled editor. The frame width counts twice, for left and right: a
        // frame of 4 adds 8 to the width.
        editor->Load();
        // Its designed size where the area has room, never smaller than its contents ask.
        common::gui::PlaceInArea(
            sub, 500,
            editor->size() + QSize(2 * sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth), 30));
        sub->show();
        area->setActiveSubWindow(sub);
    } else {
        editor->Load();
    }
}

// Asks the editor to store the slot on show and returns false when it refuses, which callers must
// treat as "stay here". After the message, the cursor goes to the box with the unreadable text,
// selected so that typing replaces it. The date comes first: if both date and interval are
// unreadable, the interval has its turn at the next attempt.
bool TracForm::storeShown() {
    if (const auto refused = editor_.storeShown()) {
        ctx_.dialogs->show(refused->title, refused->text, refused->icon);
        if (editor_.dateUnread()) {
            date_->setFocus(Qt::OtherFocusReason);
            date_->selectAll();
        } else if (editor_.intervalUnread()) {
            interval_->setFocus(Qt::OtherFocusReason);
            interval_->lineEdit()->selectAll();
        }
        return false;
    }
    return true;
}

// Stores the slot on show, then shows the one asked for. The index may be that of the slot already
// shown: locationChosen uses this to store it and read it again. Each call stores at most once, as
// the two tests below exclude each other.
void TracForm::selectSlot(int index) {
    // The details shown so far are stored first; a refused store keeps them on screen.
    const int shownIndex = editor_.shownIndex();
    if (shownIndex != index && !storeShown()) {
        // The list has already moved to the new row, so it is moved back. With slot 2 shown and
        // row 5 clicked, a refusal selects row 2 again, and loading_ keeps that step from calling
        // selectSlot once more.
        loading_ = true;
        list_->setCurrentRow(shownIndex);
        loading_ = false;
        return;
    }
    // A refused store keeps the slot's texts on screen to be mended.
    if (shownIndex == index && !storeShown())
        return;
    showSlot(index);
}

// Puts one slot's data in the boxes without storing the previous one; callers do that first. It
// always leaves loading_ false, so a caller that needs the flag afterwards must raise it again.
void TracForm::showSlot(int index) {
    std::optional<common::repositories::Error> problem;
    const TracSlotView view = editor_.show(index, &problem);
    panel_->setEnabled(true);
    uncert_->show();
    server_->setEnabled(view.serverEnabled);
    value_->setEnabled(view.valueEnabled);

    loading_ = true;
    {
        // Clearing and refilling the choices changes the edit text, and the description's handler
        // runs even while loading_ is set. Blocking the signals keeps those passing texts from
        // reaching the editor as descriptions.
        const QSignalBlocker block(desc_);
        desc_->clear();
        desc_->addItems(view.descriptions);
    }
    if (problem)
        reportLoadProblem(*problem);
    (view.onServer ? server_ : local_)->setChecked(true);
    (view.onServer ? viewServer_ : viewLocal_)->setChecked(true);
    serial_->setText(view.serial);
    cert_->setText(view.certificate);
    date_->setText(view.date);
    interval_->setEditText(view.interval);
    address_->setEditText(view.address);
    value_->setText(view.value);
    template_->setEditText(view.uncertaintyTemplate);
    // Not blocked, so a changed text runs descriptionChanged, which marks it for the editor as not
    // typed by the user.
    desc_->setEditText(view.description);
    // The linked state, list line and title come last because descriptionChanged sets the same
    // three; set here, the values of the view prevail.
    showLinked(view.linked);
    list_->item(index)->setText(view.line);
    panel_->setTitle(view.caption);
    loading_ = false;
}

// Passes the text to the editor, with a flag saying whether the user typed it. The answer may be
// nothing to do, a text to put back, or an accepted change whose line, title and linked state are
// then shown. A text put back is set with signals blocked, or the correction would come in here as
// a new edit.
void TracForm::descriptionChanged(const QString& typed) {
    const auto edit = editor_.describe(typed, !loading_);
    if (!edit)
        return;
    if (edit->restore) {
        const QSignalBlocker block(desc_);
        desc_->setEditText(*edit->restore);
        return;
    }
    rebuildLine();
    panel_->setTitle(edit->caption);
    showLinked(edit->linked);
}

// A linked slot shows the notice in place of its fields and loses the button for editing
// uncertainties.
void TracForm::showLinked(bool linked) {
    if (auto* cover = findChild<QStackedWidget*>(QStringLiteral("FieldsCover")))
        cover->setCurrentWidget(linked ? static_cast<QWidget*>(infoPanel_) : cover->widget(0));
    uncert_->setVisible(!linked);
}

// Handles an entry picked from the list. A separator is no instrument: picking one brings back the
// description read from the slot's own line in the register list.
void TracForm::descriptionChosen(int choice) {
    if (!editor_.shown() || editor_.viewOnly())
        return;
    QString entry = desc_->itemText(choice);
    if (common::schema::IsSlotListSeparator(entry))
        entry = RegisterLineDescription(list_->item(editor_.shownIndex())->text());
    // The earlier value is kept and put back, not simply set to false, so that a call made during
    // loading does not end it early. The signals are blocked because descriptionChanged is called
    // directly below and would otherwise run twice for one choice.
    const bool was = loading_;
    loading_ = true;
    {
        const QSignalBlocker block(desc_);
        desc_->setEditText(entry);
    }
    descriptionChanged(entry);
    loading_ = was;
}

// List rows and register indexes are the same numbers, so the index of the slot shown also names
// its line. With no slot shown there is nothing to redraw.
void TracForm::rebuildLine() {
    if (editor_.shown())
        list_->item(editor_.shownIndex())->setText(editor_.shownLine());
}

// Nothing is reread when the editor does not take the letter. Otherwise selectSlot gets the index
// already shown, so it stores that slot and fills the boxes afresh; showSlot sets the options
// under loading_, which keeps this from being called again.
void TracForm::locationChosen(const QString& letter) {
    if (!editor_.setLocation(letter))
        return;
    rebuildLine();
    selectSlot(editor_.shownIndex()); // stores the letter and reads the details from their source now
}

// Checks the address before the window closes; a change of slot goes through storeShown alone. The
// message comes first and the flashing after it, when the box is no longer behind a dialog.
bool TracForm::addressAccepted() {
    const QString address = address_->currentText();
    const AddressCheck check = CheckAddress(address);
    if (check == AddressCheck::Ok)
        return true;
    const AddressMessage message = AddressProblemMessage(check, address);
    ctx_.dialogs->show(message.title, message.text, common::MsgIcon::Information);
    FlashGPIB();
    return false;
}

// The address is tested before the store, so a bad address gives one message and stores nothing.
// View-only skips both. closing_ is set before the close request because closeEvent would
// otherwise check and store a second time.
void TracForm::onOk() {
    if (!editor_.viewOnly() && (!addressAccepted() || !storeShown()))
        return;
    closing_ = true;
    CloseSettingsWindow(*this);
}

// Serves the ways out that do not pass through onOk. Ignoring the event keeps the window open, and
// the register commands are withdrawn only once closing is certain; view-only never offered them,
// so it withdraws none.
void TracForm::closeEvent(QCloseEvent* event) {
    // Every way of closing checks the address and stores the slot shown.
    if (!closing_ && !editor_.viewOnly() && (!addressAccepted() || !storeShown())) {
        event->ignore();
        return;
    }
    if (!editor_.viewOnly())
        emit registerCommandsShown(false);
    event->accept();
}

// Stores the slot on show first, because showing the new one replaces the contents of the boxes.
// If that store is refused, or the register cannot add a slot, the list stays as it was.
void TracForm::AddInstrument() {
    if (editor_.viewOnly())
        return;
    if (!storeShown())
        return;
    const auto added = editor_.reg().add();
    if (!added) {
        reportLoadProblem(added.error());
        return;
    }
    // The new row is selected under loading_ so that selectSlot does not run and store again;
    // showSlot is called directly instead. The new line goes at the end of the list, which must be
    // the index the register returned.
    loading_ = true;
    list_->addItem(editor_.reg().listLine(added.value()));
    list_->setCurrentRow(added.value());
    loading_ = false;
    showSlot(added.value());
    // showSlot has lowered the flag, so it is raised again: setting the options to Local must not
    // count as a choice of location.
    loading_ = true;
    local_->setChecked(true);
    viewLocal_->setChecked(true);
    loading_ = false;
}

// The boxes are emptied without loading_, on purpose for the data: each change signal carries the
// empty text into the slot, so screen and record are cleared together. When the editor declines,
// nothing is touched.
void TracForm::ClearInstrument() {
    if (!editor_.clear(desc_->currentText(), *ctx_.dialogs))
        return;
    desc_->setEditText(QString());
    for (QLineEdit* box : {serial_, cert_, date_, value_})
        box->clear();
    interval_->setEditText(QString());
    address_->setEditText(QString());
}

// The signal is sent only when the editor reports a copy made, so a declined copy announces
// nothing.
void TracForm::CopyInstrument() {
    if (editor_.copy(shownTexts(), ctx_.RegisterCopy, *ctx_.dialogs))
        emit copyBufferChanged();
}

// The texts are matched to the buffer's members by position and all have the same type, so a wrong
// order would compile and swap fields silently. Location and uncertainty template are not among
// them.
InstrumentCopyBuffer TracForm::shownTexts() const {
    return {
        desc_->currentText().trimmed(), serial_->text().trimmed(),          cert_->text().trimmed(),
        date_->text().trimmed(),        interval_->currentText().trimmed(), address_->currentText().trimmed(),
        value_->text().trimmed()};
}

// Works on its own copy of the buffer, so the texts pasted are those held when the command began,
// even if the shared buffer changes while a dialog is open. As in ClearInstrument, the boxes are
// set without loading_, and their change signals bring the texts into the slot.
void TracForm::PasteInstrument() {
    const InstrumentCopyBuffer buffer = ctx_.RegisterCopy;
    if (!editor_.paste(shownTexts(), !desc_->currentText().isEmpty(), buffer, *ctx_.dialogs))
        return;
    desc_->setEditText(buffer.description);
    serial_->setText(buffer.serial);
    cert_->setText(buffer.certificate);
    date_->setText(buffer.date);
    interval_->setEditText(buffer.interval);
    address_->setEditText(buffer.address);
    value_->setText(buffer.value);
}

} // namespace bramik
