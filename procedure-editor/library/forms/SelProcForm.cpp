#include "procedure-editor/library/forms/SelProcForm.h"

#include "common/gui/Background.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/LinePrinting.h"
#include "common/gui/Twips.h"
#include "common/helpers/SharedHelpers.h"
#include "common/repositories/RegistryRepository.h"
#include "common/services/ErrorPolicy.h"
#include "common/settings/ListFiles.h"
#include "procedure-editor/library/core/ProcedureUpkeep.h"
#include "procedure-editor/library/core/ScreenLanguage.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace stenrow {

namespace repos = common::repositories;
using common::MsgIcon;

namespace {

QRect twips(int left, int top, int width, int height) {
    const int k = common::kTwipsPerPixel;
    return {left / k, top / k, width / k, height / k};
}

const QColor kSelectedCaption(255, 0, 0);
// The normal caption colours (&H800000 and &H9F6513 as BGR).
const QColor kNavy(0, 0, 0x80);
const QColor kSteel(0x13, 0x65, 0x9F);

void setCaptionColour(QPushButton* button, const QColor& colour) {
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, colour);
    button->setPalette(p);
}

QColor normalColour(Criterion c) {
    return c == Criterion::Number || c == Criterion::Manufacturer ? kNavy : kSteel;
}

} // namespace

// The result lines, each made from its registry row when the view asks for it; or the
// legacy import's data-set lines as they were given.
class SelProcForm::LineModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(repos::RegistryListings rows) {
        beginResetModel();
        rows_ = std::move(rows);
        dataSets_.clear();
        endResetModel();
    }
    void setDataSets(QStringList lines) {
        beginResetModel();
        rows_ = {};
        dataSets_ = std::move(lines);
        endResetModel();
    }
    void clear() { setRows({}); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        if (parent.isValid())
            return 0;
        return static_cast<int>(dataSets_.isEmpty() ? rows_.size() : static_cast<size_t>(dataSets_.size()));
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
            return {};
        return line(index.row());
    }
    QString line(int row) const {
        if (!dataSets_.isEmpty())
            return dataSets_.at(row);
        return resultLine(rows_[static_cast<size_t>(row)]);
    }
    ChosenLine chosen(int row) const {
        ChosenLine c;
        c.text = line(row);
        c.index = row;
        if (dataSets_.isEmpty())
            c.row = rows_[static_cast<size_t>(row)];
        return c;
    }

private:
    repos::RegistryListings rows_;
    QStringList dataSets_;
};

SelProcForm::SelProcForm(StenrowContext& context, CreateView& main, ChosenProcedureOperations& operations,
                         QWidget* parent)
    : QWidget(parent), ctx_(context), main_(main), accept_(context, main, *this, operations) {
    setObjectName(QStringLiteral("SELPROC"));
    setWindowTitle(QStringLiteral("Procedure Selection"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(twips(0, 0, 9400, 6100).size());
    // The window was laid out for small captions.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    buildSearchFace();
    buildResultsFace();
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    installEventFilter(this);
}

SelProcForm::~SelProcForm() = default;

void SelProcForm::buildSearchFace() {
    auto* heading = new QLabel(QStringLiteral("Search By"), this);
    heading->setObjectName(QStringLiteral("Label3"));
    heading->setGeometry(twips(80, 120, 1750, 330));
    auto* orderBy = new QLabel(QStringLiteral("Order By"), this);
    orderBy->setObjectName(QStringLiteral("SSPanel2"));
    orderBy->setGeometry(twips(1850, 120, 900, 330));
    auto* tip =
        new QLabel(QStringLiteral("  Tip : Select criteria to search by clicking on one or more button(s).  "
                                  "To view all instruments click start search without selecting a search "
                                  "criteria."),
                   this);
    tip->setObjectName(QStringLiteral("AddTipText"));
    tip->setWordWrap(true);
    tip->setAutoFillBackground(true);
    tip->setStyleSheet(QStringLiteral("color: white; background-color: #13659F;"));
    tip->setGeometry(twips(2800, 30, 6100, 480));

    const struct {
        const char* button;
        const char* caption;
        int top;
        const char* frame;
        const char* frameCaption;
        QRect frameRect;
        const char* entry;
    } criteria[] = {
        {"NoBut", "&Procedure Number", 570, "NoFrame", "Procedure Number", twips(2550, 525, 3105, 1065),
         "NoText"},
        {"VerBut", "&Version Number", 1035, "VerFrame", "Procedure Version", twips(2550, 1875, 3105, 1065),
         "VerText"},
        {"ManuBut", "&Manufacturer", 1515, "MANUFRAME", "Manufacturer", twips(5790, 525, 3105, 2505),
         "MANUTEXT"},
        {"TypeBut", "&Description", 1995, "TYPEFRAME", "Description", twips(5790, 3015, 3105, 2505),
         "TYPETEXT"},
        {"ModBut", "M&odel Number", 2460, "MODFRAME", "Model Number", twips(2550, 3240, 3105, 1065),
         "MODTEXT"},
        {"IDBut", "Date &Created/Edited", 2925, "IDFRAME", "Date Created / Edited",
         twips(2550, 4470, 3105, 1065), "IDTEXT"},
    };
    const int orderTops[] = {690, 1155, 1635, 2115, 2565, 3030};
    for (int i = 0; i < kCriterionCount; ++i) {
        const auto c = static_cast<Criterion>(i);
        auto* button = new QPushButton(QString::fromUtf8(criteria[i].caption), this);
        button->setObjectName(QString::fromLatin1(criteria[i].button));
        button->setGeometry(twips(80, criteria[i].top, 1750, 390));
        setCaptionColour(button, normalColour(c));
        connect(button, &QPushButton::clicked, this, [this, c] { ToggleCriterion(c); });
        criterionButtons_[static_cast<size_t>(i)] = button;

        auto* option = new QRadioButton(this);
        option->setObjectName(QStringLiteral("ORDEROPT_%1").arg(i));
        option->setGeometry(twips(2100, orderTops[i], 300, 240));
        option->setChecked(i == 0);
        orderOptions_[static_cast<size_t>(i)] = option;

        auto* frame = new QGroupBox(QString::fromUtf8(criteria[i].frameCaption), this);
        frame->setObjectName(QString::fromLatin1(criteria[i].frame));
        frame->setGeometry(criteria[i].frameRect);
        frame->hide();
        frames_[static_cast<size_t>(i)] = frame;
        auto* entry = new QLineEdit(frame);
        entry->setObjectName(QString::fromLatin1(criteria[i].entry));
        const QRect inner = frame->rect();
        entry->setGeometry(10, inner.height() - 34, inner.width() - 20, 24);
        entries_[static_cast<size_t>(i)] = entry;
    }
    entries_[static_cast<size_t>(Criterion::Description)]->setMaxLength(40);

    const auto pickList = [&](Criterion c, const char* name) {
        QGroupBox* frame = frames_[static_cast<size_t>(c)];
        auto* list = new QListWidget(frame);
        list->setObjectName(QString::fromLatin1(name));
        list->setSortingEnabled(true);
        list->setGeometry(10, 22, frame->width() - 20, frame->height() - 64);
        list->setMouseTracking(true);
        QLineEdit* entry = entries_[static_cast<size_t>(c)];
        // A click copies the list's item into the entry; moving over the list copies the
        // item under the pointer when it is not empty.
        connect(list, &QListWidget::itemClicked, this, [entry, c](QListWidgetItem* item) {
            if (item && (c == Criterion::Description || !item->text().isEmpty()))
                entry->setText(item->text());
        });
        connect(list, &QListWidget::itemEntered, this, [entry](QListWidgetItem* item) {
            if (item && !item->text().isEmpty())
                entry->setText(item->text());
        });
        return list;
    };
    manuList_ = pickList(Criterion::Manufacturer, "MANULIST");
    typeList_ = pickList(Criterion::Description, "TYPELIST");

    comOpt_ = new QCheckBox(QStringLiteral("Standard"), this);
    comOpt_->setObjectName(QStringLiteral("COMOpt"));
    comOpt_->setGeometry(twips(165, 3420, 1590, 285));
    comOpt_->setChecked(true);
    namOpt_ = new QCheckBox(QStringLiteral("Accredited"), this);
    namOpt_->setObjectName(QStringLiteral("NAMOpt"));
    namOpt_->setGeometry(twips(165, 3705, 1590, 285));
    namOpt_->setChecked(true);
    // At least one of the two stays ticked.
    connect(comOpt_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on && !namOpt_->isChecked())
            comOpt_->setChecked(true);
    });
    connect(namOpt_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on && !comOpt_->isChecked())
            namOpt_->setChecked(true);
    });
    auto* ticksTip = new QLabel(QStringLiteral("Select Accredited, Standard or both."), this);
    ticksTip->setObjectName(QStringLiteral("Label2"));
    ticksTip->setWordWrap(true);
    ticksTip->setGeometry(twips(165, 3990, 2200, 480));

    findBut_ = new QPushButton(QStringLiteral("&Start Search"), this);
    findBut_->setObjectName(QStringLiteral("FINDBUT"));
    findBut_->setGeometry(twips(165, 4650, 1575, 420));
    connect(findBut_, &QPushButton::clicked, this, [this] { StartSearch(); });
    auto* exitBut = new QPushButton(QStringLiteral("&Exit"), this);
    exitBut->setObjectName(QStringLiteral("EXITBUT"));
    exitBut->setGeometry(twips(165, 5115, 1575, 420));
    connect(exitBut, &QPushButton::clicked, this, [this] { ExitSearch(); });
}

void SelProcForm::buildResultsFace() {
    resultsPanel_ = new QWidget(this);
    resultsPanel_->setObjectName(QStringLiteral("SERRESPANEL"));
    resultsPanel_->setGeometry(rect());
    resultsPanel_->setAutoFillBackground(true);
    resultsPanel_->hide();

    auto* title = new QLabel(QStringLiteral(" Procedure Search Results"), resultsPanel_);
    title->setObjectName(QStringLiteral("SERRESTITLE"));
    title->setGeometry(twips(135, 105, 4000, 255));
    matchLab_ = new QLabel(QStringLiteral("100 matches found"), resultsPanel_);
    matchLab_->setObjectName(QStringLiteral("MATCHLAB"));
    matchLab_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    matchLab_->setGeometry(twips(6345, 105, 2715, 255));

    model_ = new LineModel(this);
    // Courier New 9, or smaller where the fixed-width font at hand would not show a whole
    // line beside the scroll bar.
    QFont fixed(QStringLiteral("Courier New"), 9);
    fixed.setStyleHint(QFont::TypeWriter);
    const int room = twips(0, 0, 8940, 0).width() - 24;
    while (fixed.pointSize() > 6 &&
           QFontMetrics(fixed).horizontalAdvance(QString(kResultLineLength, QLatin1Char('M'))) > room)
        fixed.setPointSize(fixed.pointSize() - 1);
    const auto makeList = [&](const char* name, QAbstractItemView::SelectionMode selection) {
        auto* list = new QListView(resultsPanel_);
        list->setObjectName(QString::fromLatin1(name));
        list->setModel(model_);
        list->setFont(fixed);
        list->setUniformItemSizes(true);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionMode(selection);
        list->setGeometry(twips(135, 690, 8940, 3435));
        return list;
    };
    // The heads over the list's columns, placed where the chosen font puts each column.
    const char* heads[] = {" No.", " Instrument Description", " Manufacturer", " Model Number",
                           " Version Number"};
    const int columns[] = {0, 5, 36, 58, 70, kResultLineLength};
    const QRect listRect = twips(135, 690, 8940, 3435);
    const double charWidth = QFontMetricsF(fixed).horizontalAdvance(QLatin1Char('M'));
    QFont headFont = font();
    headFont.setPointSize(7);
    for (int i = 0; i < 5; ++i) {
        auto* head = new QLabel(QString::fromLatin1(heads[i]), resultsPanel_);
        head->setObjectName(QStringLiteral("HeadPanel_%1").arg(i));
        head->setFont(headFont);
        head->setFrameShape(QFrame::Panel);
        head->setFrameShadow(QFrame::Raised);
        const int left = listRect.left() + (i == 0 ? 0 : 4 + static_cast<int>(columns[i] * charWidth));
        const int right = i == 4 ? listRect.right() + 1
                                 : listRect.left() + 4 + static_cast<int>(columns[i + 1] * charWidth);
        head->setGeometry(left, twips(0, 390, 0, 300).top(), right - left, 300 / common::kTwipsPerPixel);
    }
    qList_ = makeList("QLIST", QAbstractItemView::SingleSelection);
    msqList_ = makeList("MSQLIST", QAbstractItemView::ExtendedSelection);
    msqList_->hide();
    connect(qList_, &QListView::doubleClicked, this, [this] { Accept(false); });

    // The heads of the legacy import's data-set list, over the procedure heads.
    convPanel_ = new QWidget(resultsPanel_);
    convPanel_->setObjectName(QStringLiteral("CONVPANEL"));
    convPanel_->setGeometry(twips(135, 390, 8940, 300));
    convPanel_->setAutoFillBackground(true);
    const char* convHeads[] = {"Proc. No.", "Instrument Description", "Instrument Manufacturer",
                               "Instrument Model", "Version Number"};
    const int convX[] = {0, 660, 2700, 4740, 6180};
    const int convW[] = {660, 2040, 2040, 1440, 1260};
    for (int i = 0; i < 5; ++i) {
        auto* head = new QLabel(QString::fromLatin1(convHeads[i]), convPanel_);
        head->setFont(headFont);
        head->setFrameShape(QFrame::Panel);
        head->setGeometry(twips(convX[i], 0, convW[i], 300));
    }
    maxTestLab_ = new QLabel(QStringLiteral(" Max  No. Of Tests"), convPanel_);
    maxTestLab_->setObjectName(QStringLiteral("MAXTESTLAB"));
    maxTestLab_->setFont(headFont);
    maxTestLab_->setFrameShape(QFrame::Panel);
    maxTestLab_->setGeometry(twips(7440, 0, 1500, 300));
    convPanel_->hide();

    orderLab_ = new QLabel(QStringLiteral("Ordered By Procedure Number"), resultsPanel_);
    orderLab_->setObjectName(QStringLiteral("OrderLab"));
    orderLab_->setGeometry(twips(135, 4155, 4605, 225));

    auto* light = new QLabel(QStringLiteral("i"), resultsPanel_);
    light->setObjectName(QStringLiteral("LightPic"));
    light->setGeometry(twips(120, 4425, 240, 240));
    auto* hint0 = new QLabel(
        QStringLiteral("To select more than one procedure, press shift while highlighting choices."),
        resultsPanel_);
    hint0->setObjectName(QStringLiteral("MultiLab_0"));
    hint0->setGeometry(twips(420, 4440, 6900, 255));
    auto* hint1 =
        new QLabel(QStringLiteral("Click ACCEPT ALL to choose all procedures shown above, or ACCEPT to "
                                  "select all highlighted procedures."),
                   resultsPanel_);
    hint1->setObjectName(QStringLiteral("MultiLab_1"));
    hint1->setWordWrap(true);
    hint1->setGeometry(twips(150, 4725, 8900, 420));
    hints_ = {light, hint0, hint1};
    for (QWidget* hint : hints_)
        hint->hide();

    const auto resultButton = [&](const char* name, const char* caption, int left, int top, int width) {
        auto* button = new QPushButton(QString::fromUtf8(caption), resultsPanel_);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(twips(left, top, width, 420));
        return button;
    };
    printBut_ = resultButton("PrintBut", "&Print List", 7425, 4155, 1650);
    resExitBut_ = resultButton("SERRESEXITBUT", "&Exit", 105, 5200, 1650);
    canBut_ = resultButton("SERRESCANBUT", "Re-Search", 2100, 5200, 1650);
    accAllBut_ = resultButton("SERRESACCALLBUT", "A&ccept All", 5400, 5200, 1650);
    accBut_ = resultButton("SERRESACCBUT", "&Accept", 7425, 5200, 1650);
    updateBut_ = resultButton("UpdateBut", "Update", 4155, 5205, 885);
    updateBut_->setToolTip(
        QStringLiteral("Click to update a procedure to latest format (not required if update & "
                       "compact all procedures function has been used)"));
    accAllBut_->hide();
    updateBut_->hide();
    connect(printBut_, &QPushButton::clicked, this, [this] { PrintList(); });
    connect(resExitBut_, &QPushButton::clicked, this, [this] { ExitResults(); });
    connect(canBut_, &QPushButton::clicked, this, [this] { ReSearch(); });
    connect(accAllBut_, &QPushButton::clicked, this, [this] { Accept(true); });
    connect(accBut_, &QPushButton::clicked, this, [this] { Accept(false); });
    connect(updateBut_, &QPushButton::clicked, this, [this] { UpdateProcedure(); });

    convStatPanel_ = new QGroupBox(QStringLiteral("Procedure Conversion in progress"), resultsPanel_);
    convStatPanel_->setObjectName(QStringLiteral("CONVSTATPANEL"));
    convStatPanel_->setGeometry(twips(2600, 1680, 4020, 2415));
    convStatPanel_->setAutoFillBackground(true);
    convDataLab_ = new QLabel(convStatPanel_);
    convDataLab_->setObjectName(QStringLiteral("CONVDATALAB"));
    convDataLab_->setAlignment(Qt::AlignCenter);
    convDataLab_->setFrameShape(QFrame::Box);
    convDataLab_->setGeometry(10, 30, convStatPanel_->width() - 20, 70);
    auto* wait = new QLabel(QStringLiteral("Please Wait..."), convStatPanel_);
    wait->setObjectName(QStringLiteral("Label11"));
    wait->setAlignment(Qt::AlignCenter);
    wait->setGeometry(10, 110, convStatPanel_->width() - 20, 24);
    convStatPanel_->hide();
}

void SelProcForm::Load() {
    main_.DisableMainMenu();
    common::gui::ApplyBackgroundPicture(this, ctx_.CurrentFolder());
    InitLang();
    // The pick lists; a list that can be neither made nor read stays empty.
    const auto fill = [&](QListWidget* list, const char* file) {
        list->clear();
        if (const auto items = common::settings::readListFile(ctx_.ResultsPath(), QString::fromLatin1(file)))
            list->addItems(*items);
    };
    fill(manuList_, "Manufacturers.txt");
    fill(typeList_, "Descriptions.txt");
    accept_.ExportFolderPending = ctx_.CurrentMode == Mode::Save || ctx_.CurrentMode == Mode::GenWeb;
    loaded_ = true;
}

void SelProcForm::InitLang() {
    lang_ = screenLanguage(ctx_, QStringLiteral("SRScreen 14"));
    accept_.Language = lang_;
    if (!lang_.loaded())
        return;
    // Each control takes its key's text; a key the row lacks leaves the English caption.
    std::vector<common::gui::CaptionBinding> bindings;
    const char* buttons[] = {"NoBut", "VerBut", "ManuBut", "TypeBut", "ModBut", "IDBut"};
    const char* frames[] = {"NoFrame", "VerFrame", "MANUFRAME", "TYPEFRAME", "MODFRAME", "IDFRAME"};
    for (int i = 0; i < kCriterionCount; ++i) {
        const QString key = criterionKey(static_cast<Criterion>(i));
        bindings.push_back({key, QLatin1String(buttons[i])});
        bindings.push_back({key, QLatin1String(frames[i])});
    }
    const std::pair<const char*, const char*> captions[] = {
        {"Number", "HeadPanel_0"},
        {"Description", "HeadPanel_1"},
        {"Manufacturer", "HeadPanel_2"},
        {"Model Number", "HeadPanel_3"},
        {"Version Number", "HeadPanel_4"},
        {"Standard", "COMOpt"},
        {"Accreditation", "NAMOpt"},
        {"Start Search", "FINDBUT"},
        {"Exit", "EXITBUT"},
        {"Exit", "SERRESEXITBUT"},
        {"Print List", "PrintBut"},
        {"Re-Search", "SERRESCANBUT"},
        {"Accept All", "SERRESACCALLBUT"},
        {"Accept", "SERRESACCBUT"},
        {"ProcSRes", "SERRESTITLE"},
        {"SearchTip1", "MultiLab_0"},
        {"SearchTip2", "MultiLab_1"},
        {"Please Wait", "Label11"},
        {"Procedure Progress", "CONVSTATPANEL"},
        {"Order By", "SSPanel2"},
        {"Search By", "Label3"},
        {"SearchTip", "Label2"},
        {"Tip", "AddTipText"},
    };
    for (const auto& [key, control] : captions)
        bindings.push_back({QLatin1String(key), QLatin1String(control)});
    common::gui::applyCaptions(this, lang_, bindings);
    findCaption_ = findBut_->text();
}

void SelProcForm::Activate() {
    const Mode mode = ctx_.CurrentMode;
    const QString caption = searchCaption(mode, lang_);
    if (caption.isEmpty())
        return;
    setWindowTitle(caption);
    const bool edit = mode == Mode::Edit;
    const bool legacy = mode == Mode::FalConv || mode == Mode::DorConv || mode == Mode::HarnConv;
    qList_->setVisible(edit);
    msqList_->setVisible(!edit);
    accAllBut_->setVisible(!edit && mode != Mode::Copy);
    for (size_t i = 0; i < hints_.size(); ++i)
        hints_[i]->setVisible(!edit && mode != Mode::Copy && (i > 0 || !legacy));
    canBut_->setVisible(mode != Mode::UConv && mode != Mode::SConv && !legacy);
    convPanel_->setVisible(legacy);
    maxTestLab_->setVisible(mode == Mode::FalConv || mode == Mode::DorConv);
    if (edit)
        updateBut_->show();
}

void SelProcForm::ToggleCriterion(Criterion criterion) {
    const auto i = static_cast<size_t>(criterion);
    selected_[i] = !selected_[i];
    setCaptionColour(criterionButtons_[i], selected_[i] ? kSelectedCaption : normalColour(criterion));
    frames_[i]->setVisible(selected_[i]);
    if (selected_[i])
        entries_[i]->setFocus();
}

bool SelProcForm::CriterionSelected(Criterion criterion) const {
    return selected_[static_cast<size_t>(criterion)];
}

void SelProcForm::SetEntry(Criterion criterion, const QString& text) {
    entries_[static_cast<size_t>(criterion)]->setText(text);
}

void SelProcForm::SetTicks(bool standard, bool accredited) {
    comOpt_->setChecked(standard || !accredited);
    namOpt_->setChecked(accredited);
}

void SelProcForm::SetOrder(Criterion order) {
    orderOptions_[static_cast<size_t>(order)]->setChecked(true);
}

SearchEntries SelProcForm::Entries() const {
    SearchEntries e;
    bool orderChosen = false;
    for (size_t i = 0; i < static_cast<size_t>(kCriterionCount); ++i) {
        e.selected[i] = selected_[i];
        e.texts[i] = entries_[i]->text();
        if (orderOptions_[i]->isChecked() && !orderChosen) {
            e.order = static_cast<Criterion>(i);
            orderChosen = true;
        }
    }
    e.standard = comOpt_->isChecked();
    e.accredited = namOpt_->isChecked();
    return e;
}

void SelProcForm::StartSearch() {
    model_->clear();
    const SearchEntries entries = Entries();
    if (const auto missing = missingEntries(entries, lang_)) {
        ctx_.dialogs->show(missing->title, missing->text, MsgIcon::Exclamation);
        return;
    }
    findBut_->setText(lang_.text(QStringLiteral("Searching"), QStringLiteral("Searching")) +
                      QStringLiteral("..."));
    findBut_->repaint();
    repos::RegistryRepository registry(*ctx_.Databases, ctx_.ProcPath());
    std::optional<repos::RegistryListings> rows;
    for (;;) {
        auto found = registry.findListings(registryCriteria(entries), registryOrder(entries.order));
        if (found) {
            rows = std::move(*found);
            break;
        }
        const int choice = common::helpers::ShowEditorFileError(
            *ctx_.dialogs, found.error().fileMissing() ? 53 : 75, found.error().message);
        if (choice != common::helpers::FileErrorRetry)
            break;
    }
    findBut_->setText(findCaption_);
    if (!rows)
        return; // the window keeps its state
    if (rows->empty()) {
        ctx_.sounds->beep();
        const SearchMessage box = noMatchMessage(entries, ctx_.CurrentMode, lang_);
        ctx_.dialogs->show(box.title, box.text, MsgIcon::Information);
        return;
    }
    const auto count = rows->size();
    model_->setRows(std::move(*rows));
    matchLab_->setText(matchText(static_cast<int>(count)));
    orderLab_->setText(orderCaption(entries.order, lang_));
    resultsPanel_->show();
    resultsPanel_->raise();
    ShownList()->setFocus();
}

QString SelProcForm::matchText(int count) const {
    if (const auto match = lang_.value(QStringLiteral("Match")))
        return QString::number(count) + QLatin1Char(' ') + *match;
    return QString::number(count) + QStringLiteral(" Match(es) Found.");
}

void SelProcForm::ExitSearch() {
    closeWindow(ctx_.WelcomeShown);
}

bool SelProcForm::ResultsShown() const {
    return !resultsPanel_->isHidden();
}

QListView* SelProcForm::ShownList() const {
    return msqList_->isHidden() ? qList_ : msqList_;
}

QStringList SelProcForm::ShownLines() const {
    QStringList lines;
    for (int i = 0; i < model_->rowCount(); ++i)
        lines << model_->line(i);
    return lines;
}

std::vector<ChosenLine> SelProcForm::linesOf(const QList<int>& rows) const {
    std::vector<ChosenLine> lines;
    lines.reserve(static_cast<size_t>(rows.size()));
    for (int row : rows)
        lines.push_back(model_->chosen(row));
    return lines;
}

std::vector<ChosenLine> SelProcForm::ChosenLines() const {
    QList<int> rows;
    for (const QModelIndex& index : ShownList()->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return linesOf(rows);
}

std::vector<ChosenLine> SelProcForm::AllLines() const {
    QList<int> rows;
    for (int i = 0; i < model_->rowCount(); ++i)
        rows << i;
    return linesOf(rows);
}

void SelProcForm::Accept(bool all) {
    if (!ResultsShown() || !accBut_->isEnabled())
        return;
    AcceptEnd end = AcceptEnd::KeepOpen;
    const bool ran = common::guard(all ? u"SELPROC SERRESACCALLBUT" : u"SELPROC SERRESACCBUT",
                                   [&] { end = accept_.run(all ? AllLines() : ChosenLines(), all); });
    if (!ran) {
        main_.SetStatusText(QString());
        main_.SetProgress(0);
        EnableResultList();
        return;
    }
    switch (end) {
    case AcceptEnd::KeepOpen:
        break;
    case AcceptEnd::CloseSearch:
        closeWindow(false);
        break;
    case AcceptEnd::BehindHeaderEditor:
        qList_->hide();
        break;
    }
}

void SelProcForm::ReSearch() {
    resultsPanel_->hide();
    model_->clear();
}

void SelProcForm::ExitResults() {
    closeWindow(false);
}

void SelProcForm::PrintList() {
    if (!ctx_.dialogs->askYesNo(QStringLiteral("Print List"), QStringLiteral("Print list?")))
        return;
    const auto target = ctx_.dialogs->printer(QStringLiteral("Print List"), common::PrinterChoice{});
    if (!target)
        return;
    std::vector<common::traceability::ReportLine> lines;
    for (const QString& line : ShownLines())
        lines.push_back({line, 10, false});
    if (!common::gui::printLines(*target, QStringLiteral("Procedure List"), lines))
        ctx_.dialogs->show(QStringLiteral("Print List"),
                           QStringLiteral("The printer could not start the list."), MsgIcon::Exclamation);
}

void SelProcForm::UpdateProcedure() {
    common::guard(u"SELPROC UpdateBut", [&] {
        const std::vector<ChosenLine> chosen = ChosenLines();
        std::optional<int> number;
        if (!chosen.empty()) {
            number = chosenProcedureNumber(*ctx_.dialogs, chosen.front());
            if (!number)
                return;
        }
        UpdateOneProcedure(ctx_, main_, number);
    });
}

void SelProcForm::ReturnFromHeaderEditor() {
    EnableResultList();
    Activate();
    if (QWidget* frame = parentWidget())
        frame->raise();
    ShownList()->setFocus();
}

void SelProcForm::ShowDataSets(const QStringList& lines) {
    model_->setDataSets(lines);
    matchLab_->setText(matchText(static_cast<int>(lines.size())));
    resultsPanel_->show();
    resultsPanel_->raise();
}

void SelProcForm::EnableResultList() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{qList_, msqList_, accAllBut_, accBut_, canBut_, resExitBut_})
        w->setEnabled(true);
    convStatPanel_->hide();
}

void SelProcForm::DisableResultList() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{qList_, msqList_, accAllBut_, accBut_, canBut_, resExitBut_})
        w->setEnabled(false);
}

void SelProcForm::ShowConversionText(const QString& text) {
    convDataLab_->setText(text);
    convStatPanel_->show();
    convStatPanel_->raise();
    convDataLab_->repaint();
}

QPushButton* SelProcForm::Button(const QString& name) const {
    return findChild<QPushButton*>(name);
}

void SelProcForm::closeWindow(bool welcome) {
    if (closing_)
        return;
    closing_ = true;
    main_.EnableMainMenu();
    hide();
    // Closed before the welcome screen, which may open a new search.
    if (onClosed)
        onClosed();
    if (welcome && onShowWelcome)
        common::guard(u"SELPROC WelcomeForm", [&] { onShowWelcome(); });
}

void SelProcForm::previewKey(int key, const QString& text) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (ResultsShown())
            Accept(false);
        else
            StartSearch();
    } else if (text == QLatin1String("%")) {
        updateBut_->setVisible(updateBut_->isHidden());
    }
}

bool SelProcForm::eventFilter(QObject* watched, QEvent* event) {
    // The window sees every key before its controls (which then get it too); a key that a
    // control passes on to its parent is seen once, at the control that had it first.
    if (event->type() == QEvent::KeyPress) {
        QWidget* focus = QApplication::focusWidget();
        const bool first = watched == focus || (watched == this && (!focus || !isAncestorOf(focus)));
        if (first) {
            const auto* key = static_cast<QKeyEvent*>(event);
            previewKey(key->key(), key->text());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SelProcForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && loaded_)
        Activate();
    QWidget::changeEvent(event);
}

void SelProcForm::showEvent(QShowEvent* event) {
    if (loaded_)
        Activate();
    QWidget::showEvent(event);
}

} // namespace stenrow
