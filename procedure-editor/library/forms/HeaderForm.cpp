#include "procedure-editor/library/forms/HeaderForm.h"

#include "common/files/FileLayer.h"
#include "common/gui/Background.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/ScreenKeys.h"
#include "common/gui/Twips.h"
#include "common/helpers/SharedHelpers.h"
#include "common/schema/UncertaintySelection.h"
#include "common/services/ErrorPolicy.h"
#include "common/settings/ListFiles.h"
#include "common/text/EngValue.h"
#include "procedure-editor/library/core/HeaderRules.h"
#include "procedure-editor/library/core/ScreenLanguage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace stenrow {

using common::MsgIcon;
using common::repositories::Text;
using common::repositories::text;

namespace {

const QString kCaption = QStringLiteral("Procedure Instrument Information");
const QString kCR = QStringLiteral("\r");
const QString kNotSelected = QStringLiteral("** Not Selected **");
const QString kSpecRef = QStringLiteral("Specifications Ref : ");
// The file-error number of a loading step that failed.
constexpr int kFileAccessError = 75;

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}
QPushButton* button(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}
QLineEdit* edit(QWidget* parent, const QString& name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
}
QComboBox* combo(QWidget* parent, const QString& name, bool editable) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}
Text held(const QString& value, const Text& before) {
    // An empty box leaves a Null field Null.
    if (value.isEmpty() && !before)
        return std::nullopt;
    return value;
}

struct TerminalRow {
    const char* name;
    const char* main;
    const char* aux;
};
const std::array<TerminalRow, 8> kTerminalOptions{{{"D.C. Voltage", "DCVMAIN", "DCVAUX"},
                                                   {"D.C. Current", "DCIMAIN", "DCIAUX"},
                                                   {"A.C. Voltage", "ACVMAIN", "ACVAUX"},
                                                   {"A.C. Current", "ACIMAIN", "ACIAUX"},
                                                   {"Resistance", "RESMAIN", "RESAUX"},
                                                   {"Capacitance", "CAPMAIN", "CAPAUX"},
                                                   {"Inductance", "INDMAIN", "INDAUX"},
                                                   {"Frequency + Mark/Space", "FREQMAIN", "FREQAUX"}}};

} // namespace

HeaderForm::HeaderForm(StenrowContext& ctx, LibraryServices services, CreateView* view, HeaderSession session,
                       QWidget* parent)
    : QWidget(parent), ctx_(ctx), services_(std::move(services)), view_(view), session_(std::move(session)) {
    setObjectName(QStringLiteral("PROCINST"));
    texts_.archiveQuestion =
        QStringLiteral("This procedure is about to be opened for editing.") + kCR + kCR +
        QStringLiteral("Do you want to archive a copy of this procedure before it is modified?") + kCR +
        QStringLiteral("(This will automatically increment the version number).") + kCR + kCR +
        QStringLiteral("Click YES to archive or NO to continue without archiving.");
    auto* stack = new QStackedLayout(this);
    buildMainFace();
    buildPanel();
    stack->addWidget(face_);
    stack->addWidget(panel_);
    // At least the designed 9400 x 6100 twips, wider where the captions need it.
    resize(sizeHint().expandedTo(QSize(9400 / common::kTwipsPerPixel, 6100 / common::kTwipsPerPixel)));
    common::gui::ApplyBackgroundPicture(this, ctx_.CurrentFolder());
    common::gui::ApplyBackgroundPicture(panel_, ctx_.CurrentFolder());
    load();
    if (view_)
        view_->DisableMainMenu();
}

bool HeaderForm::loadStep(QStringView step, const std::function<QString()>& action) {
    for (;;) {
        QString failure;
        const bool ran = common::guard(
            step, [&] { failure = action(); },
            [&](const common::CaughtError& error) { failure = error.text(); });
        if (ran && failure.isEmpty())
            return true;
        const int choice = common::helpers::ShowEditorFileError(*ctx_.dialogs, kFileAccessError, failure);
        if (choice == common::helpers::FileErrorRetry)
            continue;
        if (choice == common::helpers::FileErrorSkip)
            return true;
        loadCancelled_ = true;
        return false;
    }
}

void HeaderForm::load() {
    const auto done = [](auto&& step) {
        return [step] {
            step();
            return QString();
        };
    };
    const bool loaded =
        loadStep(u"PROCINST InitLang", done([this] { InitLang(); })) &&
        loadStep(u"PROCINST Form_Load", done([this] { loadStatementLists(); })) &&
        loadStep(u"PROCINST Form_Load",
                 [this] { return loadPickList(manuList_, QStringLiteral("Manufacturers.txt")); }) &&
        loadStep(u"PROCINST Form_Load",
                 [this] { return loadPickList(descList_, QStringLiteral("Descriptions.txt")); }) &&
        loadStep(u"PROCINST Form_Load", done([this] { loadFixedLists(); })) &&
        loadStep(u"PROCINST Form_Load", done([this] { fillFromRow(); }));
    setWindowTitle(texts_.caption + QStringLiteral(" (Proc ") + QString::number(session_.number()) +
                   QLatin1Char(')'));
    if (!loaded)
        return;
    // The stock button only once every comment list has loaded.
    if (loadCommentLists())
        stockBut_->setVisible(!ctx_.StockDbFile.isEmpty());
}

HeaderForm::~HeaderForm() {
    if (view_)
        view_->EnableMainMenu();
}

void HeaderForm::InitLang() {
    lang_ = screenLanguage(ctx_, QStringLiteral("SRScreen 12"));
    if (!lang_.loaded())
        return;
    // Each control takes its key's text; a key the row lacks leaves the English caption.
    std::vector<common::gui::CaptionBinding> bindings;
    for (int k = 0; k < 5; ++k)
        bindings.push_back(
            {QStringLiteral("Comment Line %1").arg(k + 1), QStringLiteral("ComLab_%1").arg(k)});
    for (int k = 0; k < 10; ++k) {
        bindings.push_back({QStringLiteral("UNCERTLINE %1").arg(k + 1), QStringLiteral("ULLab_%1").arg(k)});
        bindings.push_back({QStringLiteral("Instrument %1").arg(k + 1), QStringLiteral("InstLab_%1").arg(k)});
    }
    const std::pair<const char*, const char*> captions[] = {
        {"Import Comments", "ImportBut"},
        {"FindStockCode", "StockBut"},
        {"Reset", "DEFBUT"},
        {"Exit", "EXITBUT"},
        {"Print", "PRINTBUT"},
        {"ViewTech", "ViewTechBut_0"},
        {"Next", "OKBUT"},
        {"PerSpec", "PERSPECOPT"},
        {"PassFail", "PASSOPT"},
        {"Error", "ERROPT"},
        {"Back", "UncertPrevBut"},
        {"ViewTech", "ViewTechBut_1"},
        {"Next", "UNCERTOKBUT"},
        {"Enable", "UUTCheck"},
        {"InstDesc", "Label1"},
        {"Manu", "Label2"},
        {"Model", "Label4"},
        {"Version", "Label3"},
        {"DateCreated", "Label5"},
        {"Date Last Used", "Label11"},
        {"Service", "Label8"},
        {"Column Head", "Label38"},
        {"Applied Value", "LabelTestText"},
        {"Tolerance", "LabelTolText"},
        {"Reading", "LabelReadText"},
        {"Print Options", "Label39"},
        {"Price Codes", "Label60"},
        {"Certificates", "Label56"},
        {"Version", "RepLab"},
        {"UncertState", "Label6"},
        {"UncertMsg", "Label12"},
        {"TraceCalInst", "Label40"},
        {"TraceMsg", "Label57"},
        {"ReservedUUT", "UUTResLab"},
    };
    for (const auto& [key, control] : captions)
        bindings.push_back({QLatin1String(key), QLatin1String(control)});
    common::gui::applyCaptions(this, lang_, bindings);
    const common::lang::LanguageTable::TextField fields[] = {
        {&texts_.caption, "ProcInstInfo"},
        {&texts_.missingIdentity, "Fill All Instrument"},
        {&texts_.commentTooLong, "Line Too Long"},
        {&texts_.archiveQuestion, "Archive"},
        {&texts_.archiveCaption, "ArchiveTitle"},
        {&texts_.notSelected, "Not Selected"},
        {&texts_.empty, "Empty"},
    };
    lang_.apply(fields);
    texts_.resetQuestion = QStringLiteral("Reset all certificate titles ?");
}

void HeaderForm::buildMainFace() {
    face_ = new QWidget(this);
    face_->setObjectName(QStringLiteral("MainFace"));
    auto* grid = new QGridLayout;
    int row = 0;
    descList_ = combo(face_, QStringLiteral("DESCLIST"), true);
    descList_->lineEdit()->setMaxLength(40);
    manuList_ = combo(face_, QStringLiteral("MANULIST"), true);
    manuList_->lineEdit()->setMaxLength(20);
    model_ = edit(face_, QStringLiteral("infotext_2"), 10);
    version_ = edit(face_, QStringLiteral("infotext_3"), 10);
    typeCombo_ = combo(face_, QStringLiteral("TypeCombo"), false);
    dateCombo_ = combo(face_, QStringLiteral("DateCombo"), true);
    lastUsed_ = label(face_, QStringLiteral("Label10"), QString());
    notes_ = edit(face_, QStringLiteral("CommText"), 255);
    grid->addWidget(label(face_, QStringLiteral("Label1"), QStringLiteral("Instrument Description")), row, 0);
    grid->addWidget(descList_, row++, 1, 1, 3);
    grid->addWidget(label(face_, QStringLiteral("Label2"), QStringLiteral("Manufacturer")), row, 0);
    grid->addWidget(manuList_, row, 1);
    grid->addWidget(label(face_, QStringLiteral("Label4"), QStringLiteral("Model Number")), row, 2);
    grid->addWidget(model_, row++, 3);
    grid->addWidget(label(face_, QStringLiteral("Label3"), QStringLiteral("Version Number")), row, 0);
    grid->addWidget(version_, row, 1);
    grid->addWidget(label(face_, QStringLiteral("Label56"), QStringLiteral("Certificate Type")), row, 2);
    grid->addWidget(typeCombo_, row++, 3);
    grid->addWidget(label(face_, QStringLiteral("Label5"), QStringLiteral("Date Created / Edited")), row, 0);
    grid->addWidget(dateCombo_, row, 1);
    grid->addWidget(label(face_, QStringLiteral("Label11"), QStringLiteral("Last Used")), row, 2);
    grid->addWidget(lastUsed_, row++, 3);
    grid->addWidget(label(face_, QStringLiteral("Label8"), QStringLiteral("Verified")), row, 0);
    grid->addWidget(notes_, row++, 1, 1, 3);
    for (int k = 0; k < 5; ++k) {
        comments_[static_cast<size_t>(k)] = combo(face_, QStringLiteral("ComCombo_%1").arg(k), true);
        auto* more = button(face_, QStringLiteral("ComBut_%1").arg(k), QStringLiteral("..."));
        more->setMaximumWidth(28);
        auto* line = new QHBoxLayout;
        line->addWidget(comments_[static_cast<size_t>(k)], 1);
        line->addWidget(more);
        grid->addWidget(
            label(face_, QStringLiteral("ComLab_%1").arg(k), QStringLiteral("Comment Line %1").arg(k + 1)),
            row, 0);
        grid->addLayout(line, row++, 1, 1, 3);
        connect(more, &QPushButton::clicked, this, [this, k] { EditCommentFile(k); });
        connect(comments_[static_cast<size_t>(k)], &QComboBox::editTextChanged, this,
                [this, k] { CommentEdited(k); });
    }

    auto* titles = new QGroupBox(QStringLiteral("Column Headings"), face_);
    titles->setObjectName(QStringLiteral("Label38"));
    testTitle_ = edit(titles, QStringLiteral("TESTEXT"), 14);
    tolTitle_ = edit(titles, QStringLiteral("TOLTEXT"), 14);
    readTitle_ = edit(titles, QStringLiteral("READTEXT"), 14);
    auto* tl = new QGridLayout(titles);
    tl->addWidget(label(titles, QStringLiteral("LabelTestText"), QStringLiteral("Applied Value Title")), 0,
                  0);
    tl->addWidget(testTitle_, 0, 1);
    tl->addWidget(label(titles, QStringLiteral("LabelTolText"), QStringLiteral("Tolerance Title")), 1, 0);
    tl->addWidget(tolTitle_, 1, 1);
    tl->addWidget(label(titles, QStringLiteral("LabelReadText"), QStringLiteral("Reading Title")), 2, 0);
    tl->addWidget(readTitle_, 2, 1);

    auto* options = new QGroupBox(QStringLiteral("Print Options"), face_);
    options->setObjectName(QStringLiteral("Label39"));
    perSpec_ = new QRadioButton(QStringLiteral("% of Spec."), options);
    perSpec_->setObjectName(QStringLiteral("PERSPECOPT"));
    error_ = new QRadioButton(QStringLiteral("Error"), options);
    error_->setObjectName(QStringLiteral("ERROPT"));
    error_->hide();
    passFail_ = new QRadioButton(QStringLiteral("Pass / Fail"), options);
    passFail_->setObjectName(QStringLiteral("PASSOPT"));
    auto* ol = new QVBoxLayout(options);
    ol->addWidget(perSpec_);
    ol->addWidget(error_);
    ol->addWidget(passFail_);
    connect(perSpec_, &QRadioButton::clicked, this, [this] { ResultOption(1); });
    connect(error_, &QRadioButton::clicked, this, [this] { ResultOption(2); });
    connect(passFail_, &QRadioButton::clicked, this, [this] { ResultOption(3); });

    auto* other = new QGroupBox(QStringLiteral("Price / Stock Code"), face_);
    other->setObjectName(QStringLiteral("Label60"));
    stock_ = edit(other, QStringLiteral("StockText"), 40);
    stockBut_ = button(other, QStringLiteral("StockBut"), QStringLiteral("&Find Stock Code"));
    stockBut_->hide(); // shown once the form has loaded
    repLab_ = label(other, QStringLiteral("RepLab"), QStringLiteral("Report Filename"));
    repCombo_ = combo(other, QStringLiteral("RepCombo"), true);
    repCombo_->lineEdit()->setMaxLength(80);
    repLab_->setVisible(ctx_.OptCrystalReports == 1);
    repCombo_->setVisible(ctx_.OptCrystalReports == 1);
    auto* sl = new QGridLayout(other);
    sl->addWidget(stock_, 0, 0);
    sl->addWidget(stockBut_, 0, 1);
    sl->addWidget(repLab_, 1, 0, 1, 2);
    sl->addWidget(repCombo_, 2, 0, 1, 2);

    auto* groups = new QHBoxLayout;
    groups->addWidget(titles);
    groups->addWidget(options);
    groups->addWidget(other);

    auto* importBut = button(face_, QStringLiteral("ImportBut"), QStringLiteral("&Import Comments"));
    auto* defBut = button(face_, QStringLiteral("DEFBUT"), QStringLiteral("&Reset To Default"));
    auto* printBut = button(face_, QStringLiteral("PRINTBUT"), QStringLiteral("&Print Procedure"));
    auto* viewBut = button(face_, QStringLiteral("ViewTechBut_0"), QStringLiteral("&View Technical File"));
    exitBut_ = button(face_, QStringLiteral("EXITBUT"), QStringLiteral("E&xit"));
    exitBut_->setEnabled(!session_.creating());
    auto* okBut = button(face_, QStringLiteral("OKBUT"), QStringLiteral("&Next"));
    okBut->setDefault(true);
    common::gui::useDialogKeys(this, exitBut_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {importBut, defBut, printBut, viewBut})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exitBut_);
    buttons->addWidget(okBut);

    auto* layout = new QVBoxLayout(face_);
    layout->addLayout(grid);
    layout->addLayout(groups);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(typeCombo_, qOverload<int>(&QComboBox::activated), this, &HeaderForm::TypeChosen);
    connect(dateCombo_, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (t.size() > 10) {
            const QSignalBlocker block(dateCombo_);
            dateCombo_->setEditText(cutDate(t));
        }
    });
    connect(importBut, &QPushButton::clicked, this, &HeaderForm::ImportComments);
    connect(defBut, &QPushButton::clicked, this, &HeaderForm::ResetTitles);
    connect(stockBut_, &QPushButton::clicked, this, &HeaderForm::FindStockCode);
    connect(viewBut, &QPushButton::clicked, this, &HeaderForm::ViewTechnicalFile);
    connect(printBut, &QPushButton::clicked, this, &HeaderForm::PrintProcedure);
    connect(exitBut_, &QPushButton::clicked, this, &HeaderForm::ExitEditor);
    connect(okBut, &QPushButton::clicked, this, &HeaderForm::NextToPanel);
}

void HeaderForm::buildPanel() {
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("UNCERTPANEL"));
    slotsArea_ = new QWidget(panel_);
    auto* slotsLayout = new QVBoxLayout(slotsArea_);
    QFont heading(QStringLiteral("Arial"), 12, QFont::Bold);
    auto* title = label(slotsArea_, QStringLiteral("Label6"), QStringLiteral("Uncertainty Statements"));
    title->setFont(heading);
    auto* note =
        label(slotsArea_, QStringLiteral("Label12"),
              QStringLiteral("Please select the uncertainty statements required to be printed on the "
                             "certificate (note : these will not be printed if the procedure uses "
                             "individual uncertainties for each test)."));
    note->setWordWrap(true);
    slotsLayout->addWidget(title);
    slotsLayout->addWidget(note);
    auto* lines = new QGridLayout;
    for (int i = 0; i < 10; ++i) {
        auto* box = combo(slotsArea_, QStringLiteral("UNCERTLIST_%1").arg(i), false);
        statements_[static_cast<size_t>(i)] = box;
        const int column = i < 5 ? 0 : 2;
        lines->addWidget(label(slotsArea_, QStringLiteral("ULLab_%1").arg(i),
                               QStringLiteral("Uncertainty Line %1").arg(i + 1)),
                         i % 5, column);
        lines->addWidget(box, i % 5, column + 1);
        connect(box, qOverload<int>(&QComboBox::activated), this,
                [this, i](int entry) { StatementChosen(i, entry); });
    }
    slotsLayout->addLayout(lines);

    auto* traceTitle =
        label(slotsArea_, QStringLiteral("Label40"), QStringLiteral("Traceable Calibration Instruments"));
    traceTitle->setFont(heading);
    auto* traceNote =
        label(slotsArea_, QStringLiteral("Label57"),
              QStringLiteral("Please select the traceable instruments required to be used for "
                             "calibration. These will be printed on the certificate cover sheet (note "
                             ": these instruments will not be printed on UKAS certificates)."));
    traceNote->setWordWrap(true);
    slotsLayout->addWidget(traceTitle);
    slotsLayout->addWidget(traceNote);
    auto* standards = new QGridLayout;
    for (int i = 0; i < 12; ++i) {
        auto* box = combo(slotsArea_, QStringLiteral("IEEELIST_%1").arg(i), false);
        standards_[static_cast<size_t>(i)] = box;
        connect(box, qOverload<int>(&QComboBox::activated), this,
                [this, i](int entry) { StandardChosen(i, entry); });
        if (i >= kStandardSlots) {
            box->hide();
            continue;
        }
        const int column = i < 5 ? 0 : 2;
        standards->addWidget(label(slotsArea_, QStringLiteral("InstLab_%1").arg(i),
                                   QStringLiteral("Instrument %1").arg(i + 1)),
                             i < 5 ? i : i - 5, column);
        standards->addWidget(box, i < 5 ? i : i - 5, column + 1);
    }
    uut_ = new QCheckBox(QStringLiteral("Enable"), slotsArea_);
    uut_->setObjectName(QStringLiteral("UUTCheck"));
    auto* uutLine = new QHBoxLayout;
    uutLine->addWidget(
        label(slotsArea_, QStringLiteral("UUTResLab"), QStringLiteral("  Reserved For Unit Under Test")));
    uutLine->addWidget(uut_);
    standards->addWidget(label(slotsArea_, QStringLiteral("InstLab_8"), QStringLiteral("Instrument 9")), 3,
                         2);
    standards->addLayout(uutLine, 3, 3);
    slotsLayout->addLayout(standards);
    slotsLayout->addStretch();
    connect(uut_, &QCheckBox::clicked, this, &HeaderForm::UutToggled);

    termPanel_ = new QWidget(panel_);
    termPanel_->setObjectName(QStringLiteral("TERMPANEL"));
    auto* term = new QGridLayout(termPanel_);
    auto* termTitle =
        label(termPanel_, QStringLiteral("TermTitle"), QStringLiteral("5051 Terminal Configuration"));
    termTitle->setFont(heading);
    term->addWidget(termTitle, 0, 0, 1, 3);
    term->addWidget(label(termPanel_, QStringLiteral("TermOutput"), QStringLiteral("Output Type")), 1, 0);
    term->addWidget(label(termPanel_, QStringLiteral("TermMain"), QStringLiteral("Main")), 1, 1);
    term->addWidget(label(termPanel_, QStringLiteral("TermAux"), QStringLiteral("Aux")), 1, 2);
    for (int r = 0; r < kTerminalRows; ++r) {
        const auto& t = kTerminalOptions[static_cast<size_t>(r)];
        auto* group = new QButtonGroup(termPanel_);
        auto* main = new QRadioButton(termPanel_);
        main->setObjectName(QLatin1String(t.main));
        auto* aux = new QRadioButton(termPanel_);
        aux->setObjectName(QLatin1String(t.aux));
        group->addButton(main);
        group->addButton(aux);
        termMain_[static_cast<size_t>(r)] = main;
        termAux_[static_cast<size_t>(r)] = aux;
        term->addWidget(new QLabel(QLatin1String(t.name), termPanel_), r + 2, 0);
        term->addWidget(main, r + 2, 1);
        term->addWidget(aux, r + 2, 2);
        connect(main, &QRadioButton::clicked, this, [this, r] { TerminalChosen(r, false); });
        connect(aux, &QRadioButton::clicked, this, [this, r] { TerminalChosen(r, true); });
    }
    term->setRowStretch(kTerminalRows + 2, 1);
    termPanel_->hide();

    auto* back = button(panel_, QStringLiteral("UncertPrevBut"), QStringLiteral("&Back"));
    termBut_ = button(panel_, QStringLiteral("TERMBUT"), QStringLiteral("&Setup 5051 terminals"));
    termBut_->hide();
    auto* view = button(panel_, QStringLiteral("ViewTechBut_1"), QStringLiteral("&View Technical File"));
    auto* next = button(panel_, QStringLiteral("UNCERTOKBUT"), QStringLiteral("&Next"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(termBut_);
    buttons->addWidget(view);
    buttons->addStretch();
    buttons->addWidget(next);
    auto* layout = new QVBoxLayout(panel_);
    layout->addWidget(slotsArea_, 1);
    layout->addWidget(termPanel_, 1);
    layout->addLayout(buttons);
    connect(back, &QPushButton::clicked, this, &HeaderForm::BackToMainFace);
    connect(termBut_, &QPushButton::clicked, this, &HeaderForm::ToggleTerminals);
    connect(view, &QPushButton::clicked, this, &HeaderForm::ViewTechnicalFile);
    connect(next, &QPushButton::clicked, this, &HeaderForm::NextToTestEditor);
}

void HeaderForm::loadStatementLists() {
    lists_ = session_.loadLists(texts_.notSelected, texts_.empty);
    for (int i = 0; i + 1 < lists_.warnings.size(); i += 2)
        ctx_.dialogs->show(lists_.warnings[i], lists_.warnings[i + 1], MsgIcon::Exclamation);
    for (QComboBox* box : statements_) {
        box->clear();
        for (const auto& e : lists_.statements)
            box->addItem(e.text);
    }
    for (QComboBox* box : standards_) {
        box->clear();
        for (const auto& e : lists_.standards)
            box->addItem(e.text);
    }
    termBut_->setVisible(lists_.has5051);
}

QString HeaderForm::loadPickList(QComboBox* box, const QString& file) {
    auto items = common::settings::readListFile(ctx_.ResultsPath(), file);
    if (!items)
        return QStringLiteral("The file '") + file + QStringLiteral("' could not be read.");
    items->sort(Qt::CaseInsensitive);
    box->clear();
    box->addItems(*items);
    return {};
}

void HeaderForm::loadFixedLists() {
    dateCombo_->clear();
    dateCombo_->addItem(common::text::ShortDate(QDate::currentDate()));
    typeCombo_->clear();
    typeCombo_->addItems(certificateTypeNames());

    // The certificate report files: Reports/Certificates beside the certificates folder.
    repCombo_->clear();
    repCombo_->addItem(QString());
    const QString reports = ctx_.Paths.ReportsFolderFor(ctx_.CurrentFolder());
    if (!reports.isEmpty()) {
        const auto folder = common::files::resolve(reports, QStringLiteral("Certificates"));
        if (folder)
            for (const QString& f :
                 QDir(*folder).entryList({QStringLiteral("*.rpt"), QStringLiteral("*.RPT")}, QDir::Files,
                                         QDir::Name | QDir::IgnoreCase))
                repCombo_->addItem(f);
    }
}

bool HeaderForm::loadCommentLists() {
    const auto& r = session_.current;
    const std::array<const Text*, 5> stored{&r.COMM_1, &r.COMM_2, &r.COMM_3, &r.COMM_4, &r.COMM_5};
    suppress_ = true;
    const auto restore = qScopeGuard([this] { suppress_ = false; });
    // Every box shows its stored comment whatever happens to the lists.
    for (int k = 0; k < 5; ++k) {
        QComboBox* box = comments_[static_cast<size_t>(k)];
        box->clear();
        box->setEditText(text(*stored[static_cast<size_t>(k)]));
    }
    for (int k = 0; k < 5; ++k) {
        const auto items = common::settings::readListFile(ctx_.ResultsPath(),
                                                          QStringLiteral("Comment Line %1.txt").arg(k + 1));
        if (!items) {
            // The remaining lists are not loaded.
            ctx_.dialogs->show(
                QStringLiteral("Error Loading Procedure Comment Line %1 File").arg(k + 1),
                QStringLiteral("The file 'Procedure Comment Line %1.txt' could not be loaded.").arg(k + 1),
                MsgIcon::Exclamation);
            return false;
        }
        QComboBox* box = comments_[static_cast<size_t>(k)];
        const QString comment = text(*stored[static_cast<size_t>(k)]);
        box->addItem(comment);
        box->addItem(QString(95, QLatin1Char('-')));
        box->addItems(*items);
        box->setEditText(comment);
    }
    return true;
}

void HeaderForm::fillFromRow() {
    const auto& r = session_.current;
    suppress_ = true;
    descList_->setEditText(text(r.INSTRUMENT_DESCRIPTION));
    manuList_->setEditText(text(r.MANUFACTURER));
    model_->setText(text(r.MODEL_NUMBER));
    version_->setText(text(r.VERSION_NUMBER));
    dateCombo_->setEditText(text(r.IDENT_STORES_NUMBER));
    lastUsed_->setText(text(r.SPARE_5));
    notes_->setText(text(r.Notes));
    testTitle_->setText(text(r.TEST_VAL_TITLE));
    tolTitle_->setText(text(r.TOL_TITLE));
    readTitle_->setText(text(r.READING_TITLE));
    repCombo_->setEditText(text(r.ReportName));
    stock_->setText(session_.stockCode);
    typeCombo_->setCurrentIndex(typeIndexOf(text(r.VERSION_NUMBER)));
    const QString option = text(r.RESULT_OPT).trimmed();
    (option == QLatin1String("1")   ? perSpec_
     : option == QLatin1String("2") ? error_
                                    : passFail_)
        ->setChecked(true);
    suppress_ = false;
    fillPanel();
}

void HeaderForm::fillPanel() {
    suppress_ = true;
    auto& r = session_.current;
    // A procedure that kept only the older form of its selection shows it decoded; it is
    // written in the current form only when the user chooses a line.
    const QString state =
        r.Uncert_State ? *r.Uncert_State : common::schema::uncertStateFromCustomUncert(text(r.CUSTOM_UNCERT));
    for (int i = 0; i < 10; ++i) {
        QComboBox* box = statements_[static_cast<size_t>(i)];
        const auto line = state.isEmpty() ? std::nullopt : statementSlotLine(state, i);
        int entry = 0;
        if (line) {
            entry = -1;
            for (size_t e = 1; e < lists_.statements.size(); ++e)
                if (lists_.statements[e].lineNo == *line)
                    entry = static_cast<int>(e);
        }
        box->setCurrentIndex(box->count() == 0 ? -1 : entry);
    }
    const QString trace = text(r.IEEE_TRACE);
    for (int i = 0; i < kStandardSlots; ++i) {
        const auto entry = entryOfStandard(lists_.standards, standardSlotNumber(trace, i));
        standards_[static_cast<size_t>(i)]->setCurrentIndex(entry.value_or(-1));
    }
    const QString spare4 = text(r.SPARE_4);
    for (int k = 0; k < 2; ++k) {
        const auto entry = entryOfStandard(lists_.standards, serialSlotNumber(spare4, k));
        standards_[static_cast<size_t>(10 + k)]->setCurrentIndex(entry.value_or(-1));
    }
    uut_->setChecked(uutEnabled(trace));
    const QString term = text(r._5051TERM);
    for (int row = 0; row < kTerminalRows; ++row)
        (terminalAux(term, row) ? termAux_ : termMain_)[static_cast<size_t>(row)]->setChecked(true);
    if (!r._5051TERM || r._5051TERM->isEmpty())
        r._5051TERM = QStringLiteral("MMMMMMMM");
    suppress_ = false;
}

void HeaderForm::collect() {
    auto& r = session_.current;
    r.INSTRUMENT_DESCRIPTION = held(descList_->currentText(), r.INSTRUMENT_DESCRIPTION);
    r.MANUFACTURER = held(manuList_->currentText(), r.MANUFACTURER);
    r.MODEL_NUMBER = held(model_->text(), r.MODEL_NUMBER);
    r.VERSION_NUMBER = held(version_->text(), r.VERSION_NUMBER);
    r.IDENT_STORES_NUMBER = held(dateCombo_->currentText(), r.IDENT_STORES_NUMBER);
    r.Notes = held(notes_->text(), r.Notes);
    const std::array<Text*, 5> stored{&r.COMM_1, &r.COMM_2, &r.COMM_3, &r.COMM_4, &r.COMM_5};
    for (int k = 0; k < 5; ++k)
        *stored[static_cast<size_t>(k)] =
            held(comments_[static_cast<size_t>(k)]->currentText(), *stored[static_cast<size_t>(k)]);
    r.TEST_VAL_TITLE = held(testTitle_->text(), r.TEST_VAL_TITLE);
    r.TOL_TITLE = held(tolTitle_->text(), r.TOL_TITLE);
    r.READING_TITLE = held(readTitle_->text(), r.READING_TITLE);
    r.ReportName = held(repCombo_->currentText(), r.ReportName);
    r.RESULT_OPT = perSpec_->isChecked() ? QStringLiteral("1")
                   : error_->isChecked() ? QStringLiteral("2")
                                         : QStringLiteral("3");
    session_.stockCode = stock_->text();
}

bool HeaderForm::versionFits(const QString& version) {
    if (version.size() <= kVersionWidth)
        return true;
    ctx_.dialogs->show(
        kCaption,
        QStringLiteral("The Version Number would become \"") + version +
            QStringLiteral("\", longer than its 10 characters: the version is kept as it was."),
        MsgIcon::Exclamation);
    return false;
}

void HeaderForm::TypeChosen(int index) {
    const QSignalBlocker block(typeCombo_);
    const QString next = versionWithType(version_->text(), index);
    if (versionFits(next)) {
        version_->setText(next);
        typeCombo_->setCurrentIndex(index);
        return;
    }
    typeCombo_->setCurrentIndex(typeIndexOf(version_->text()));
}

void HeaderForm::ResultOption(int digit) {
    session_.current.RESULT_OPT = QString::number(digit);
}

void HeaderForm::CommentEdited(int k) {
    if (suppress_)
        return;
    QComboBox* box = comments_[static_cast<size_t>(k)];
    if (const auto cut = cutComment(box->currentText())) {
        ctx_.dialogs->show(QStringLiteral("Edit Comment Line"), texts_.commentTooLong, MsgIcon::Information);
        const QSignalBlocker block(box);
        box->setEditText(*cut);
    }
}

void HeaderForm::EditCommentFile(int k) {
    const QString name = QStringLiteral("Comment Line %1.txt").arg(k + 1);
    if (!common::settings::readListFile(ctx_.ResultsPath(), name)) {
        ctx_.dialogs->show(QStringLiteral("Error Loading Comment Line %1 File").arg(k + 1),
                           QStringLiteral("The file '") + name + QStringLiteral("' could not be loaded."),
                           MsgIcon::Exclamation);
        return;
    }
    const QString file = common::files::resolveForWrite(ctx_.ResultsPath(), name);
    common::helpers::RunAndWait(*ctx_.processes, *ctx_.dialogs, QStringLiteral("NOTEPAD.EXE ") + file,
                                common::helpers::kNoWait);
}

void HeaderForm::ImportComments() {
    common::FileRequest request;
    request.mode = common::FileRequest::Mode::Open;
    request.title = QStringLiteral("Select comment text file");
    request.filter = QStringLiteral("Text Files (*.TXT *.txt)");
    const auto chosen = ctx_.dialogs->file(request);
    if (!chosen)
        return;
    const auto bytes = common::files::readAll(*chosen);
    // A file that is not text (it holds NUL bytes) is refused as one that cannot be opened.
    if (!bytes || bytes->contains('\0')) {
        ctx_.dialogs->show(QStringLiteral("Error Opening Text File"),
                           QStringLiteral("Stenrow could not open the text file '") + *chosen +
                               QStringLiteral("'."),
                           MsgIcon::Information);
        return;
    }
    const QStringList lines = commentLinesOf(common::files::fromWindows1252(*bytes));
    suppress_ = true;
    for (int k = 0; k < 5; ++k)
        comments_[static_cast<size_t>(k)]->setEditText(lines[k]);
    suppress_ = false;
}

void HeaderForm::ResetTitles() {
    if (!ctx_.dialogs->askYesNo(QStringLiteral("Certificate Titles"), texts_.resetQuestion))
        return;
    // Each title takes the caption of its label (the language's words where it has them).
    const auto caption = [this](const char* name) { return findChild<QLabel*>(QLatin1String(name))->text(); };
    tolTitle_->setText(caption("LabelTolText"));
    testTitle_->setText(caption("LabelTestText"));
    readTitle_->setText(caption("LabelReadText"));
}

void HeaderForm::FindStockCode() {
    if (!QFile::exists(ctx_.StockDbFile)) {
        ctx_.dialogs->show(QStringLiteral("Stock Database Not Found"),
                           QStringLiteral("Stock database ") + kCR + kCR + ctx_.StockDbFile + kCR + kCR +
                               QStringLiteral(" could not be found."),
                           MsgIcon::Exclamation);
        return;
    }
    if (!services_.PickStockCode) {
        ctx_.dialogs->show(kCaption, QStringLiteral("The stock code picker is not available."),
                           MsgIcon::Information);
        return;
    }
    // The whole code is stored (a code keeps all 40 of its characters).
    if (const auto code = services_.PickStockCode(); code && !code->trimmed().isEmpty())
        stock_->setText(*code);
}

void HeaderForm::ViewTechnicalFile() {
    common::helpers::OpenTechnicalNotes(*ctx_.processes, *ctx_.dialogs, ctx_.ProcPath(), ctx_.DataPath(),
                                        model_->text());
}

void HeaderForm::PrintProcedure() {
    if (services_.PopupReportMenu)
        services_.PopupReportMenu();
}

bool HeaderForm::NextToPanel() {
    for (QWidget* field : {static_cast<QWidget*>(manuList_), static_cast<QWidget*>(model_)}) {
        const bool isModel = field == model_;
        const QString value = isModel ? model_->text() : manuList_->currentText();
        if (value.trimmed().isEmpty()) {
            ctx_.dialogs->show(QStringLiteral("Stenrow"), texts_.missingIdentity);
            return false;
        }
        if (isModel)
            model_->setText(safeIdentity(value));
        else
            manuList_->setEditText(safeIdentity(value));
    }
    if (!dateLongEnough(dateCombo_->currentText())) {
        ctx_.dialogs->show(
            QStringLiteral("Procedure Date Created"),
            QStringLiteral("Please type in Date Created, or set to today's date by choosing from the "
                           "pull down list."),
            MsgIcon::Exclamation);
        return false;
    }
    collect();
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(panel_);
    return true;
}

bool HeaderForm::saveHeader(bool finishing) {
    collect();
    const auto saved = session_.saveHeader(finishing);
    if (!saved.ok)
        ctx_.dialogs->show(kCaption,
                           QStringLiteral("The procedure header could not be saved:") + kCR + saved.message,
                           MsgIcon::Exclamation);
    return saved.ok;
}

bool HeaderForm::ExitEditor() {
    if (session_.creating())
        return false;
    TypeChosen(typeCombo_->currentIndex());
    if (!saveHeader(false))
        return false;
    const auto registry = session_.saveRegistry();
    if (!registry.ok) {
        ctx_.dialogs->show(QStringLiteral("Reference file error"), registry.message, MsgIcon::Exclamation);
        // A registry without the procedure's row: the header is saved, the editor closes.
        if (registry.message != QLatin1String("ERROR - Cannot find reference file match"))
            return false;
    }
    closing_ = true;
    close();
    return true;
}

void HeaderForm::StatementChosen(int slot, int entry) {
    {
        const QSignalBlocker block(statements_[static_cast<size_t>(slot)]);
        statements_[static_cast<size_t>(slot)]->setCurrentIndex(entry);
    }
    auto& r = session_.current;
    if (!r.CUSTOM_UNCERT || r.CUSTOM_UNCERT->isEmpty())
        r.CUSTOM_UNCERT = QString(10, QLatin1Char('-'));
    QString state =
        r.Uncert_State ? *r.Uncert_State : common::schema::uncertStateFromCustomUncert(text(r.CUSTOM_UNCERT));
    if (entry <= 0 || entry >= static_cast<int>(lists_.statements.size()))
        r.Uncert_State = withStatementSlot(state, slot, std::nullopt);
    else
        r.Uncert_State = withStatementSlot(state, slot, lists_.statements[static_cast<size_t>(entry)].lineNo);
}

void HeaderForm::StandardChosen(int box, int entry) {
    {
        const QSignalBlocker block(standards_[static_cast<size_t>(box)]);
        standards_[static_cast<size_t>(box)]->setCurrentIndex(entry);
    }
    auto& r = session_.current;
    const int instNo = entry > 0 && entry < static_cast<int>(lists_.standards.size())
                           ? lists_.standards[static_cast<size_t>(entry)].instNo
                           : 0;
    if (box >= 10)
        r.SPARE_4 = withSerialSlot(text(r.SPARE_4), box - 10, instNo);
    else
        r.IEEE_TRACE = withStandardSlot(text(r.IEEE_TRACE), box, instNo);
    if (instNo == 0) {
        const QSignalBlocker block(standards_[static_cast<size_t>(box)]);
        standards_[static_cast<size_t>(box)]->setCurrentIndex(0);
    }
}

void HeaderForm::UutToggled(bool enabled) {
    uut_->setChecked(enabled);
    session_.current.IEEE_TRACE = withUutSlot(text(session_.current.IEEE_TRACE), enabled);
}

void HeaderForm::TerminalChosen(int row, bool aux) {
    (aux ? termAux_ : termMain_)[static_cast<size_t>(row)]->setChecked(true);
    session_.current._5051TERM = withTerminal(text(session_.current._5051TERM), row, aux);
}

void HeaderForm::ToggleTerminals() {
    const bool show = termPanel_->isHidden();
    termPanel_->setVisible(show);
    slotsArea_->setVisible(!show);
    termBut_->setText(show ? QStringLiteral("Setup uncerts/IEEE") : QStringLiteral("Setup 5051 terminals"));
}

bool HeaderForm::BackToMainFace() {
    if (!saveHeader(false))
        return false;
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(face_);
    return true;
}

bool HeaderForm::NextToTestEditor() {
    if (!saveHeader(true))
        return false;
    const auto registry = session_.saveRegistry();
    if (!registry.ok) {
        ctx_.dialogs->show(QStringLiteral("Reference file error"), registry.message, MsgIcon::Exclamation);
        return false;
    }
    for (int k = 0; k < kStandardSlots; ++k) {
        const QComboBox* box = standards_[static_cast<size_t>(k)];
        handOver_.gpibSlotLabels[static_cast<size_t>(k)] =
            slotLabel(box->currentText(), box->currentIndex() <= 0);
    }
    handOver_.uutSlotLabel = uut_->isChecked() ? QStringLiteral("Unit Under Test") : QString();
    for (int k = 0; k < 2; ++k) {
        const QComboBox* box = standards_[static_cast<size_t>(10 + k)];
        handOver_.rs232SlotLabels[static_cast<size_t>(k)] =
            slotLabel(box->currentText(), box->currentIndex() <= 0);
    }
    if (!services_.OpenTestEditor) {
        ctx_.dialogs->show(
            kCaption,
            QStringLiteral("The procedure is saved. The test editor is not available in this version."),
            MsgIcon::Information);
        return true;
    }
    ctx_.CurrentMode = Mode::Edit;
    hide();
    services_.OpenTestEditor(handOver_);
    return true;
}

void HeaderForm::ReturnFromTestEditor() {
    returned_ = true;
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(panel_);
    show();
}

void HeaderForm::Activate() {
    if (session_.creating() && common::files::markerPresent(ctx_.DataPath(), QStringLiteral("GetVer.dat")) &&
        !comments_[3]->currentText().contains(kSpecRef)) {
        common::InputRequest request;
        request.title = QStringLiteral("Procedure Specifications Ref.");
        request.prompt = QStringLiteral("Please enter specifications reference") + kCR +
                         QStringLiteral("(including version/issue)");
        request.defaultText = kSpecRef;
        if (const auto answer = ctx_.dialogs->input(request))
            comments_[3]->setEditText(answer->left(kCommentWidth));
    }
    if (!returned_ && !session_.creating() && ctx_.CurrentMode != Mode::Create &&
        common::files::markerPresent(ctx_.StartFolder, QStringLiteral("AP.dat")))
        archiveBeforeEditing();
}

void HeaderForm::archiveBeforeEditing() {
    if (!ctx_.dialogs->askYesNo(texts_.archiveCaption, texts_.archiveQuestion))
        return;
    // Made safe: the version's "/N" must not name a folder.
    const QString packageName =
        safeIdentity(manuList_->currentText().trimmed() + QLatin1Char(' ') +
                     descList_->currentText().trimmed() + QLatin1Char(' ') + model_->text().trimmed() +
                     QStringLiteral(" [") + version_->text().trimmed() + QLatin1Char(']'));
    ctx_.Databases->closeAll(); // the package writer reads the procedure's file whole
    ctx_.CurrentMode = Mode::Archive;
    const bool written = services_.SaveProcedure &&
                         services_.SaveProcedure(packageName, model_->text().trimmed(), session_.claim());
    ctx_.CurrentMode = Mode::Edit;
    if (!services_.SaveProcedure)
        ctx_.dialogs->show(
            QStringLiteral("Edit Procedure : Archive"),
            QStringLiteral("Procedures cannot be archived in this version: the procedure is opened "
                           "without an archive copy."),
            MsgIcon::Information);
    if (written && common::files::exists(ctx_.ArchivePath, packageName + QStringLiteral(".MD_"))) {
        const QString next = IncVersionNo(version_->text());
        if (versionFits(next)) {
            version_->setText(next);
            const QString red = QStringLiteral("background: #C00000; color: white;");
            const QString white = QStringLiteral("background: white; color: black;");
            for (const QString& look : {red, white, red, white}) {
                version_->setStyleSheet(look);
                version_->repaint();
                if (look != white || version_->styleSheet() != white)
                    ctx_.clock->pauseSeconds(0.2);
            }
        }
    }
    if (services_.Status)
        services_.Status(QString());
}

void HeaderForm::closeEvent(QCloseEvent* event) {
    if (!closing_ && !session_.creating()) {
        // Closed from its frame: as Exit, so no edit is lost.
        if (!ExitEditor()) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
    if (event->isAccepted() && !closedSignalled_) {
        closedSignalled_ = true;
        emit closed();
    }
}

} // namespace stenrow
