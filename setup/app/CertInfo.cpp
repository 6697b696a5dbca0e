/*
 * Builds a settings window in which each text box is tied to one text field of a single database
 * record. The constructor fills a list of box and field pairs; loading walks it to fill the boxes,
 * and OK walks it the other way to fill a new record and store it. Loading ends by noting the
 * values shown, against which Cancel later judges whether there is anything to lose. View-only
 * mode hides OK, makes its handler do nothing and lets the window close without a question.
 */
#include "setup/app/CertInfo.h"

#include "common/gui/CaptionApplier.h"
#include "common/gui/NumberBoxes.h"
#include "common/gui/Twips.h"
#include "common/gui/TypedEntries.h"
#include "common/repositories/SetupRepository.h"
#include "common/services/ErrorPolicy.h"
#include "setup/app/SettingsWindows.h"
#include "setup/app/UserRights.h"
#include "setup/core/SystemSettings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace bramik {

namespace {

using Row = common::repositories::InitializeRecord;
constexpr int kCertInfoWidth = 9400 / common::kTwipsPerPixel;
constexpr int kCertInfoHeight = 6100 / common::kTwipsPerPixel;

} // namespace

CertInfo::CertInfo(BramikContext& context, QWidget* parent)
    : PlacedSettingsWindow(parent, -500), ctx_(context) {
    setObjectName(QStringLiteral("CertInfo"));
    setWindowTitle(QStringLiteral("Certificate Settings"));
    resize(kCertInfoWidth, kCertInfoHeight);

    // Makes a box and enters it in `bound_` with its field. Load and onOk reach the boxes through
    // that list alone, so an input made without `bind` would be neither filled nor stored. `width`
    // is counted in characters and must cover what the field can hold, since QLineEdit applies its
    // maximum length to text set by the program as well.
    const auto bind = [this](QWidget* parent, const char* name, common::repositories::Text Row::*field,
                             int width) {
        auto* box = new QLineEdit(parent);
        box->setObjectName(QLatin1String(name));
        box->setMaxLength(width);
        // Names, addresses, and the conditions' uncertainties printed as typed: no program reads
        // a number from them.
        common::gui::MarkTextBox(box);
        bound_.push_back({field, box});
        return box;
    };

    auto* lab = new QGroupBox(QStringLiteral("Laboratory Information"), this);
    lab->setObjectName(QStringLiteral("Frame1"));
    auto* labGrid = new QGridLayout(lab);
    labGrid->addWidget(NamedLabel(lab, "LabNoLab", QStringLiteral("Laboratory Number")), 0, 0);
    labGrid->addWidget(bind(lab, "labnotext", &Row::LAB_NO, 10), 0, 1);
    labGrid->addWidget(NamedLabel(lab, "CertTitLab", QStringLiteral("Certificate Title")), 1, 0);
    labGrid->addWidget(bind(lab, "certtittext", &Row::CERT_TITLE, 60), 1, 1);
    labGrid->addWidget(NamedLabel(lab, "LabAddLab", QStringLiteral("Laboratory Address")), 2, 0);
    const std::pair<const char*, common::repositories::Text Row::*> address[] = {
        {"labadd1text", &Row::LAB_ADDRESS1},
        {"labadd2text", &Row::LAB_ADDRESS2},
        {"labadd3text", &Row::LAB_ADDRESS3},
        {"labadd4text", &Row::LAB_ADDRESS4},
        {"labadd5text", &Row::LAB_ADDRESS5}};
    // The five lines fill rows 2 to 6 of the box column, with the one address label beside the
    // first of them: the fourth line (i = 3) lands in row 5.
    for (int i = 0; i < 5; ++i)
        labGrid->addWidget(bind(lab, address[i].first, address[i].second, 60), 2 + i, 1);

    // Signatories 1 to 3 on the first row, 4 and 5 on the second.
    auto* sigs = new QGroupBox(QStringLiteral("Signatories"), this);
    sigs->setObjectName(QStringLiteral("Frame2"));
    auto* sigGrid = new QGridLayout(sigs);
    // The order here gives each signatory its number and place, and the box names do not follow
    // it: `Text5` holds SIG2 while `sig2text` holds SIG3. Go by the field, not the name, when
    // changing a pair.
    const std::pair<const char*, common::repositories::Text Row::*> signatories[] = {
        {"sig1text", &Row::SIG1},
        {"Text5", &Row::SIG2},
        {"sig2text", &Row::SIG3},
        {"Text4", &Row::SIG4},
        {"sig3text", &Row::SIG5}};
    for (int i = 0; i < 5; ++i) {
        // Three signatories to a row, each taking two grid columns, number then box. For i = 4
        // that is row 1, columns 2 and 3, with the label "5)".
        sigGrid->addWidget(new QLabel(QStringLiteral("%1)").arg(i + 1), sigs), i / 3, (i % 3) * 2);
        sigGrid->addWidget(bind(sigs, signatories[i].first, signatories[i].second, 15), i / 3,
                           (i % 3) * 2 + 1);
    }

    auto* uncerts = new QGroupBox(QStringLiteral("Uncertainties"), this);
    uncerts->setObjectName(QStringLiteral("Frame3"));
    auto* uncGrid = new QGridLayout(uncerts);
    // Each entry gives the label's object name, its English caption, the box's object name, the
    // record field and the unit shown after the box.
    const std::tuple<const char*, const char*, const char*, common::repositories::Text Row::*, const char*>
        rows[] = {{"TempLab", "Temperature", "temptext", &Row::TEMP_UNCERT, "\u00B0C"},
                  {"HumLab", "Relative Humidity", "humtext", &Row::HUM_UNCERT, "%"},
                  {"MainsVLab", "Mains Voltage", "mvolttext", &Row::MAINS_V_UNCERT, "V"},
                  {"MainsFLab", "Mains Frequency", "mfreqtext", &Row::MAINS_F_UNCERT, "Hz"}};
    int row = 0;
    for (const auto& [labelName, caption, boxName, field, unit] : rows) {
        uncGrid->addWidget(NamedLabel(uncerts, labelName, QLatin1String(caption)), row, 0);
        uncGrid->addWidget(new QLabel(QStringLiteral("\u00B1"), uncerts), row, 1);
        uncGrid->addWidget(bind(uncerts, boxName, field, 4), row, 2);
        // The degree sign is more than one byte in a UTF-8 literal, so the unit is read with
        // fromUtf8; as Latin-1 it would show a stray character before it.
        uncGrid->addWidget(new QLabel(QString::fromUtf8(unit), uncerts), row, 3);
        ++row;
    }

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName(QStringLiteral("EXITBUT"));
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CanBut"));
    auto* lower = new QHBoxLayout;
    lower->addWidget(sigs, 1);
    lower->addWidget(uncerts);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lab);
    layout->addLayout(lower);
    layout->addStretch(1);
    layout->addLayout(buttons);

    UseSettingsKeys(*this, ok_, cancel_);
    connect(ok_, &QPushButton::clicked, this, [this] { common::guard(u"EXITBUT_Click", [&] { onOk(); }); });
    connect(cancel_, &QPushButton::clicked, this,
            [this] { common::guard(u"CanBut_Click", [&] { onCancel(); }); });
    // Gives the closing from outside the same test as the Cancel button, so both follow one rule
    // about unsaved edits.
    common::gui::askBeforeDiscarding(this, [this] { return mayDiscard(); });
}

// The order matters: captions first, then the record into the boxes, then the view-only rule, and
// last the snapshot of what is shown.
bool CertInfo::Load() {
    InitLang();
    common::repositories::SetupRepository setup(*ctx_.Databases, ctx_.CurrentFolder(),
                                                common::db::Database::Mode::ReadWrite);
    const auto loaded = setup.initialize();
    if (!loaded) {
        ctx_.dialogs->show(QString(), loaded.error().message);
        // The close waits for the next turn of the event loop, so that Load has returned false to
        // its caller before the window goes.
        QTimer::singleShot(0, this, [this] { CloseSettingsWindow(*this); });
        return false;
    }
    // A field with no value shows as an empty box.
    for (const Bound& b : bound_)
        b.box->setText(((*loaded).*(b.field)).value_or(QString()));
    // ApplyViewOnlyRule knows OK as OKBut: this window's OK is EXITBUT.
    viewOnly_ = ApplyViewOnlyRule(*this, ctx_);
    if (viewOnly_) {
        // Cancel takes the place of the hidden OK as the one button left.
        cancel_->setGeometry(ok_->geometry());
        ok_->setVisible(false);
    }
    // Must come after the boxes are filled; taken earlier, the loaded texts themselves would look
    // like edits to Cancel.
    loaded_ = ShownValues(*this);
    return true;
}

void CertInfo::InitLang() {
    // The table is kept as a member because mayDiscard hands it on for the wording of its
    // question.
    table_ = common::lang::LanguageTable::load(ctx_.LanguageDatabasePath, ctx_.LanguageName,
                                               QStringLiteral("BMScreen 1"));
    // Each pair is a language key and the object name of the control it captions; an empty name
    // means the window's own title. The key "Close" captions the OK button, whose object name is
    // EXITBUT.
    static const std::vector<common::gui::CaptionBinding> bindings{
        {QStringLiteral("Certificate Settings"), QString()},
        {QStringLiteral("Laboratory Information"), QStringLiteral("Frame1")},
        {QStringLiteral("Signatories"), QStringLiteral("Frame2")},
        {QStringLiteral("Uncertainties"), QStringLiteral("Frame3")},
        {QStringLiteral("Cancel"), QStringLiteral("CanBut")},
        {QStringLiteral("Close"), QStringLiteral("EXITBUT")},
        {QStringLiteral("Cert Title"), QStringLiteral("CertTitLab")},
        {QStringLiteral("Lab Add"), QStringLiteral("LabAddLab")},
        {QStringLiteral("Lab No"), QStringLiteral("LabNoLab")},
        {QStringLiteral("Temperature"), QStringLiteral("TempLab")},
        {QStringLiteral("Rel Humid"), QStringLiteral("HumLab")},
        {QStringLiteral("Mains V"), QStringLiteral("MainsVLab")},
        {QStringLiteral("Mains F"), QStringLiteral("MainsFLab")},
    };
    common::gui::applyCaptions(this, table_, bindings);
}

void CertInfo::onOk() {
    // Tested here as well as by hiding the button, so that no other way into this handler can
    // store anything.
    if (viewOnly_)
        return;
    // Starts from a blank record, not the one loaded: a field without a box would be passed to
    // saveInitialize with its default value. A field that had no value when loaded now carries an
    // empty text.
    Row row;
    for (const Bound& b : bound_)
        row.*(b.field) = b.box->text();
    common::repositories::SetupRepository setup(*ctx_.Databases, ctx_.CurrentFolder(),
                                                common::db::Database::Mode::ReadWrite);
    if (const auto saved = setup.saveInitialize(row); !saved) {
        const SettingsProblem box = DetectedErrorBox(saved.error().message);
        ctx_.dialogs->show(box.title, box.text, box.icon);
        return; // the edits stay on the window
    }
    CloseSettingsWindow(*this);
}

bool CertInfo::mayDiscard() {
    // View-only comes first, because with nothing to lose the question is skipped altogether.
    return viewOnly_ ||
           CancelMayClose(ctx_, *this, loaded_, table_,
                          {QStringLiteral("This will discard any changes made to the certificate settings."),
                           QStringLiteral("Discard Changes"), QStringLiteral("DiscMsg")});
}

void CertInfo::onCancel() {
    if (mayDiscard())
        CloseSettingsWindow(*this);
}

} // namespace bramik
