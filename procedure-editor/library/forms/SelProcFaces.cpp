/*
 * Builds the two faces of the procedure search, one for entering criteria and one for the result
 * lines. The search face keeps the switched-on criteria in selected_, shows and hides their frames
 * to match, and hands its whole state over through Entries; its pick lists are made and filled
 * when first needed. The results face shows one LineModel through two list views, of which
 * showForMode leaves one visible, and turns rows back into ChosenLine values. Both faces find
 * their controls by object name through controls_, so a name changed where a control is made must
 * be changed in its lookups too.
 */
#include "procedure-editor/library/forms/SelProcFaces.h"

#include "common/gui/NumberBoxes.h"
#include "common/gui/ScreenKeys.h"
#include "common/gui/Twips.h"
#include "common/settings/ListFiles.h"

#include <algorithm>
#include <QAbstractListModel>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace stenrow {

namespace repos = common::repositories;

namespace {

// Turns a place given in twips into pixels. Each number is divided by itself and loses its
// fraction: at 15 twips to the pixel a width of 1750 becomes 116.
QRect twips(int left, int top, int width, int height) {
    const int k = common::kTwipsPerPixel;
    return {left / k, top / k, width / k, height / k};
}

// The caption of a criterion that is switched on; normalColour gives the caption of one that is
// off.
const QColor kSelectedCaption(255, 0, 0);
// The normal caption colours (&H800000 and &H9F6513 as BGR).
const QColor kNavy(0, 0, 0x80);
const QColor kSteel(0x13, 0x65, 0x9F);

// A criterion's button, its caption in a colour of its own. Only the caption is given the
// colour: with a palette of the button's own, its face would have a new key in the style's
// cache of drawn faces each time a window opens, and every button's face would be drawn anew.
class CriterionButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    // colour_ starts as an invalid colour, so the first call goes through. After that an unchanged
    // colour asks for no repaint.
    void setCaptionColour(const QColor& colour) {
        if (colour == colour_)
            return;
        colour_ = colour;
        update();
    }

protected:
    // As the program's style paints a QPushButton (its face, which shows the focus, and its
    // caption), the caption coloured.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        QStyleOptionButton caption = option;
        // The label is drawn inside the contents rectangle, as a style does for a plain push
        // button; with the full rectangle the caption would ignore the room kept for the button's
        // edges.
        caption.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        caption.palette.setColor(QPalette::ButtonText, colour_);
        painter.drawControl(QStyle::CE_PushButtonLabel, caption);
    }

private:
    QColor colour_;
};

// The two colours group the criteria while they are off: Number and Manufacturer in navy, the
// others in steel blue.
QColor normalColour(Criterion c) {
    return c == Criterion::Number || c == Criterion::Manufacturer ? kNavy : kSteel;
}

// Each criterion: its button, the frame its entry stands in, and the entry.
struct CriterionControls {
    // An object name, as are frame and entry below: build registers the control under it and the
    // other methods look it up by it.
    const char* button;
    const char* caption;
    // In twips, converted when the button is placed; frameRect is already in pixels.
    int top;
    const char* frame;
    const char* frameCaption;
    QRect frameRect;
    const char* entry;
};
// Indexed by the value of Criterion, so the rows must stay in the order of that enum. kOrderTops
// and the numbers of the ORDEROPT options follow the same order.
const CriterionControls kCriteria[] = {
    {"NoBut", "&Procedure Number", 570, "NoFrame", "Procedure Number", twips(2550, 525, 3105, 1065),
     "NoText"},
    {"VerBut", "&Version Number", 1035, "VerFrame", "Procedure Version", twips(2550, 1875, 3105, 1065),
     "VerText"},
    {"ManuBut", "&Manufacturer", 1515, "MANUFRAME", "Manufacturer", twips(5790, 525, 3105, 2505), "MANUTEXT"},
    {"TypeBut", "&Description", 1995, "TYPEFRAME", "Description", twips(5790, 3015, 3105, 2505), "TYPETEXT"},
    {"ModBut", "M&odel Number", 2460, "MODFRAME", "Model Number", twips(2550, 3240, 3105, 1065), "MODTEXT"},
    {"IDBut", "Date &Created/Edited", 2925, "IDFRAME", "Date Created / Edited", twips(2550, 4470, 3105, 1065),
     "IDTEXT"},
};
// In twips, 105 or 120 below the top of the button in the same row: 690 beside 570 for the first.
const int kOrderTops[] = {690, 1155, 1635, 2115, 2565, 3030};
// The least room between a criterion's button and its order option.
constexpr int kButtonGap = 4;

const CriterionControls& criterion(Criterion c) {
    return kCriteria[static_cast<size_t>(c)];
}

} // namespace

// ---------------------------------------------------------------- the search face

SelProcSearchFace::SelProcSearchFace(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SearchFace"));
    build();
}

// Makes the controls that exist from the start; the two pick lists come later from pickList. Since
// Qt's Tab order follows the order of making, moving a block here also moves it for the keyboard.
void SelProcSearchFace::build() {
    FormControls& c = controls_;
    c.label(this, QStringLiteral("Label3"), QStringLiteral("Search By"))
        ->setGeometry(twips(80, 120, 1750, 330));
    c.label(this, QStringLiteral("SSPanel2"), QStringLiteral("Order By"))
        ->setGeometry(twips(1850, 120, 900, 330));
    auto* tip = c.label(this, QStringLiteral("AddTipText"), chooseTip_);
    tip->setWordWrap(true);
    // White on steel blue, in every state (a palette: a style sheet would paint the same
    // through a style of its own, built for the label and asked at every painting).
    QPalette tipColours = tip->palette();
    tipColours.setColor(QPalette::WindowText, Qt::white);
    tipColours.setColor(QPalette::Window, kSteel);
    tip->setPalette(tipColours);
    tip->setAutoFillBackground(true);
    tip->setGeometry(twips(2800, 30, 6100, 480));

    for (int i = 0; i < kCriterionCount; ++i) {
        const auto cr = static_cast<Criterion>(i);
        const CriterionControls& k = kCriteria[i];
        auto* button =
            c.add(new CriterionButton(QString::fromUtf8(k.caption), this), QString::fromLatin1(k.button));
        button->setGeometry(twips(80, k.top, 1750, 390));
        button->setCaptionColour(normalColour(cr));
        connect(button, &QPushButton::clicked, this, [this, cr] { ToggleCriterion(cr); });

        auto* option = c.option(this, QStringLiteral("ORDEROPT_%1").arg(i), QString());
        option->setGeometry(twips(2100, kOrderTops[i], 300, 240));
        // The procedure number's option starts chosen, so a search has an order before the user
        // picks one.
        option->setChecked(i == 0);

        auto* frame =
            c.add(new QGroupBox(QString::fromUtf8(k.frameCaption), this), QString::fromLatin1(k.frame));
        frame->setGeometry(k.frameRect);
        // Stays hidden until ToggleCriterion switches the criterion on.
        frame->hide();
        auto* entry = c.edit(frame, QString::fromLatin1(k.entry));
        // A search pattern, its digits matched as text (the procedure number among them).
        common::gui::MarkTextBox(entry);
        const QRect inner = frame->rect();
        // The entry keeps to the bottom of its frame, 24 pixels high with 10 below it. In the two
        // tall frames this leaves the room above for a pick list.
        entry->setGeometry(10, inner.height() - 34, inner.width() - 20, 24);
    }
    // The buttons as wide as their widest caption asks, with the style's room at its edges,
    // up to a few pixels short of the order options beside them.
    int wide = 0;
    for (const CriterionControls& k : kCriteria)
        wide = std::max(wide, c.get<QPushButton>(QString::fromLatin1(k.button))->sizeHint().width());
    const int room = c.get(QStringLiteral("ORDEROPT_0"))->x() - kButtonGap;
    for (const CriterionControls& k : kCriteria) {
        auto* button = c.get<QPushButton>(QString::fromLatin1(k.button));
        // The upper bound is never below the button's present width, which std::clamp needs, as
        // its low bound must not exceed its high one. At 15 twips to the pixel a button is 116
        // wide at x 5 and room is 140 - 4 = 136, so a widest caption of 150 is held to 131.
        button->resize(std::clamp(wide, button->width(), std::max(button->width(), room - button->x())),
                       button->height());
    }
    // The limit also holds for setText, so a longer description taken from the pick list is cut to
    // 40 characters.
    c.get<QLineEdit>(QString::fromLatin1(criterion(Criterion::Description).entry))->setMaxLength(40);

    auto* standard = c.check(this, QStringLiteral("COMOpt"), QStringLiteral("Standard"));
    standard->setGeometry(twips(165, 3420, 1590, 285));
    standard->setChecked(true);
    auto* accredited = c.check(this, QStringLiteral("NAMOpt"), QStringLiteral("Accredited"));
    accredited->setGeometry(twips(165, 3705, 1590, 285));
    accredited->setChecked(true);
    // At least one of the two stays ticked.
    for (auto [box, other] : {std::pair{standard, accredited}, std::pair{accredited, standard}})
        connect(box, &QCheckBox::toggled, this, [box = box, other = other](bool on) {
            // Setting the box again sends toggled once more, this time with true, which this
            // handler lets pass; so it ends after one step.
            if (!on && !other->isChecked())
                box->setChecked(true);
        });
    auto* ticksTip =
        c.label(this, QStringLiteral("Label2"), QStringLiteral("Select Accredited, Standard or both."));
    ticksTip->setWordWrap(true);
    ticksTip->setGeometry(twips(165, 3990, 2200, 480));

    c.button(this, QStringLiteral("FINDBUT"), findCaption_)->setGeometry(twips(165, 4650, 1575, 420));
    c.button(this, QStringLiteral("EXITBUT"), QStringLiteral("&Exit"))
        ->setGeometry(twips(165, 5115, 1575, 420));
}

// Switches one criterion on or off and brings its caption, frame, pick list and tip into line with
// selected_. Switching off hides the frame but keeps the text typed in it, which returns with the
// next switch.
void SelProcSearchFace::ToggleCriterion(Criterion cr) {
    const auto i = static_cast<size_t>(cr);
    selected_[i] = !selected_[i];
    const CriterionControls& k = criterion(cr);
    // The cast holds because build makes the criterion buttons as CriterionButton; a plain
    // QPushButton under one of these names would break it.
    static_cast<CriterionButton*>(controls_.get<QPushButton>(QString::fromLatin1(k.button)))
        ->setCaptionColour(selected_[i] ? kSelectedCaption : normalColour(cr));
    // Filled while the frame is still hidden, so the frame appears with its list in place. For
    // criteria without a list, and for a list already filled, the call does nothing.
    if (selected_[i])
        fillPickList(cr);
    controls_.get(QString::fromLatin1(k.frame))->setVisible(selected_[i]);
    showTip();
    // Comes after the frame is shown, since a hidden entry cannot take the keys at once.
    if (selected_[i])
        controls_.get(QString::fromLatin1(k.entry))->setFocus();
}

// One chosen criterion is enough for the tip on matching; with none left the tip on choosing
// returns.
void SelProcSearchFace::showTip() {
    const bool chosen = std::find(selected_.begin(), selected_.end(), true) != selected_.end();
    controls_.get<QLabel>(QStringLiteral("AddTipText"))->setText(chosen ? matchTip_ : chooseTip_);
}

bool SelProcSearchFace::CriterionSelected(Criterion cr) const {
    return selected_[static_cast<size_t>(cr)];
}

// Sets the text alone. Whether the criterion takes part in a search is still decided by selected_.
void SelProcSearchFace::SetEntry(Criterion cr, const QString& text) {
    controls_.get<QLineEdit>(QString::fromLatin1(criterion(cr).entry))->setText(text);
}

void SelProcSearchFace::SetTicks(bool standard, bool accredited) {
    controls_.get<QCheckBox>(QStringLiteral("COMOpt"))->setChecked(standard || !accredited);
    controls_.get<QCheckBox>(QStringLiteral("NAMOpt"))->setChecked(accredited);
}

void SelProcSearchFace::SetOrder(Criterion order) {
    controls_.get<QRadioButton>(QStringLiteral("ORDEROPT"), static_cast<int>(order))->setChecked(true);
}

// Reads the controls afresh at each call. The texts of criteria that are switched off are included
// too, so the receiver has to look at selected before it uses a text.
SearchEntries SelProcSearchFace::Entries() const {
    SearchEntries e;
    bool orderChosen = false;
    for (size_t i = 0; i < static_cast<size_t>(kCriterionCount); ++i) {
        e.selected[i] = selected_[i];
        e.texts[i] = controls_.get<QLineEdit>(QString::fromLatin1(kCriteria[i].entry))->text();
        // The first ticked option gives the order; if none is ticked, e.order keeps the value it
        // was made with.
        if (controls_.get<QRadioButton>(QStringLiteral("ORDEROPT"), static_cast<int>(i))->isChecked() &&
            !orderChosen) {
            e.order = static_cast<Criterion>(i);
            orderChosen = true;
        }
    }
    e.standard = controls_.get<QCheckBox>(QStringLiteral("COMOpt"))->isChecked();
    e.accredited = controls_.get<QCheckBox>(QStringLiteral("NAMOpt"))->isChecked();
    return e;
}

void SelProcSearchFace::setPickListSource(const QString& resultsPath,
                                          std::function<QStringList()> registered) {
    listFolder_ = resultsPath;
    registered_ = std::move(registered);
    // Forgetting which lists were filled makes them load again from the new source: those of
    // switched-on criteria now, the others when their criterion is next switched on.
    listFilled_ = {};
    for (int i = 0; i < kCriterionCount; ++i)
        if (selected_[static_cast<size_t>(i)])
            fillPickList(static_cast<Criterion>(i));
}

// Returns the pick list, making it at the first call. Any criterion other than Manufacturer would
// get the descriptions' list, so callers must pass one of the two, as fillPickList makes sure.
QListWidget* SelProcSearchFace::pickList(Criterion cr) {
    const bool manufacturers = cr == Criterion::Manufacturer;
    const QString name = QString::fromLatin1(manufacturers ? "MANULIST" : "TYPELIST");
    if (auto* made = controls_.get<QListWidget>(name))
        return made;
    // Made when its frame is first shown, in the place of the keys' order it would hold had
    // it been made with the frame: after the last criterion's entry, the manufacturers' list
    // before the descriptions'.
    auto* frame = controls_.get<QGroupBox>(QString::fromLatin1(criterion(cr).frame));
    // Made while the frame is hidden, the list needs no show() of its own: it appears together
    // with the frame.
    auto* list = controls_.add(new QListWidget(frame), name);
    // The view sorts the items, so the order of lines in the list file does not matter.
    list->setSortingEnabled(true);
    // Starts below the frame's caption and ends 8 pixels above the entry. In a frame 167 pixels
    // high it reaches from 22 to 125, and the entry begins at 133.
    list->setGeometry(10, 22, frame->width() - 20, frame->height() - 64);
    // Without tracking, itemEntered would come only while a mouse button is held down.
    list->setMouseTracking(true);
    QWidget* before = controls_.get(QString::fromLatin1(kCriteria[kCriterionCount - 1].entry));
    // The descriptions' list goes after the manufacturers' list if that exists. Made in the other
    // order, the manufacturers' list is put directly after the same entry and so still comes
    // ahead.
    if (!manufacturers)
        if (auto* other = controls_.get(QStringLiteral("MANULIST")))
            before = other;
    QWidget::setTabOrder(before, list);
    QLineEdit* entry = controls_.get<QLineEdit>(QString::fromLatin1(criterion(cr).entry));
    // A click copies the list's item into the entry; moving over the list copies the item
    // under the pointer when it is not empty.
    connect(list, &QListWidget::itemClicked, this, [entry, cr](QListWidgetItem* item) {
        // A click on an empty line clears the description entry, but leaves the manufacturer entry
        // as it is.
        if (item && (cr == Criterion::Description || !item->text().isEmpty()))
            entry->setText(item->text());
    });
    connect(list, &QListWidget::itemEntered, this, [entry](QListWidgetItem* item) {
        if (item && !item->text().isEmpty())
            entry->setText(item->text());
    });
    // Announces a control made after build, which anything that went through the face's controls
    // earlier has not met.
    emit controlMade(list);
    return list;
}

void SelProcSearchFace::fillPickList(Criterion cr) {
    const bool manufacturers = cr == Criterion::Manufacturer;
    if ((!manufacturers && cr != Criterion::Description) || listFilled_[static_cast<size_t>(cr)])
        return;
    // Marked before the file is read, so a file that cannot be read gives an empty list and is not
    // tried at each switch; setPickListSource clears the mark.
    listFilled_[static_cast<size_t>(cr)] = true;
    QListWidget* list = pickList(cr);
    list->clear();
    const QStringList items =
        common::settings::readListFile(
            listFolder_, QString::fromLatin1(manufacturers ? "Manufacturers.txt" : "Descriptions.txt"))
            .value_or(QStringList());
    // Manufacturers combine the file's names with those registered_ reports, or with none if no
    // such function was given. Descriptions come from the file alone.
    list->addItems(manufacturers ? manufacturerPickList(items, registered_ ? registered_() : QStringList())
                                 : items);
}

void SelProcSearchFace::showSearching(const QString& searching) {
    auto* find = controls_.get<QPushButton>(QStringLiteral("FINDBUT"));
    find->setText(searching);
    // Draws the new caption now. A plain update would wait for the event loop, which a search
    // running in the same call holds up.
    find->repaint();
}

void SelProcSearchFace::showSearchDone() {
    controls_.get<QPushButton>(QStringLiteral("FINDBUT"))->setText(findCaption_);
}

// To be called once the language's captions are on the controls, so that showSearchDone puts back
// the translated caption. It must run while no criterion is switched on: the tip on matching,
// standing in the label, would differ from chooseTip_ and be taken for a translation.
void SelProcSearchFace::keepLanguageCaptions() {
    findCaption_ = controls_.get<QPushButton>(QStringLiteral("FINDBUT"))->text();
    // The row has no words for how an entry matches: beside its own tip an English one would
    // stand alone.
    const QString tip = controls_.get<QLabel>(QStringLiteral("AddTipText"))->text();
    if (tip != chooseTip_) {
        chooseTip_ = tip;
        matchTip_ = tip;
    }
}

// ---------------------------------------------------------------- the results face

// The result lines, each made from its registry row when the view asks for it; or the
// legacy import's data-set lines as they were given.
class SelProcResultsFace::LineModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Rows and data-set lines exclude each other: each setter empties the other's store between
    // the reset signals, so the views do not see a mixture. The reset also drops the selection in
    // both views.
    void setRows(std::shared_ptr<const repos::RegistryListings> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        dataSets_.clear();
        endResetModel();
    }
    void setDataSets(QStringList lines) {
        beginResetModel();
        rows_.reset();
        dataSets_ = std::move(lines);
        endResetModel();
    }
    // A null pointer counts as no rows, and the data-set lines are emptied along with it.
    void clear() { setRows({}); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // A flat list: the lines themselves have no children.
        if (parent.isValid())
            return 0;
        if (!dataSets_.isEmpty())
            return static_cast<int>(dataSets_.size());
        return rows_ ? static_cast<int>(rows_->size()) : 0;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
            return {};
        return line(index.row());
    }
    // Expects a row within rowCount, which data checks before it calls. Registry text is composed
    // at each call and not kept, so walking through all the rows composes them all.
    QString line(int row) const {
        if (!dataSets_.isEmpty())
            return dataSets_.at(row);
        return resultLine(*rows_, static_cast<size_t>(row));
    }
    ChosenLine chosen(int row) const {
        ChosenLine c;
        c.text = line(row);
        c.index = row;
        // The registry row is filled in for search results alone; a data-set line is known by its
        // text and index.
        if (dataSets_.isEmpty())
            c.row = (*rows_)[static_cast<size_t>(row)];
        return c;
    }

private:
    // Shared with the program's kept search rows, which fill them again once they are let go.
    std::shared_ptr<const repos::RegistryListings> rows_;
    // Lines in here take precedence over rows_, which is null while they are shown.
    QStringList dataSets_;
};

SelProcResultsFace::SelProcResultsFace(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SERRESPANEL"));
    setAutoFillBackground(true);
    build();
}

SelProcResultsFace::~SelProcResultsFace() = default;

// The model and the font come first, because the lists need the model and the heads are placed
// from the font's width. Controls made later lie above earlier ones, which the two covering panels
// depend on.
void SelProcResultsFace::build() {
    FormControls& c = controls_;
    c.label(this, QStringLiteral("SERRESTITLE"), QStringLiteral(" Procedure Search Results"))
        ->setGeometry(twips(135, 105, 4000, 255));
    auto* match = c.label(this, QStringLiteral("MATCHLAB"), QStringLiteral("100 matches found"));
    match->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    match->setGeometry(twips(6345, 105, 2715, 255));

    model_ = new LineModel(this);
    // Courier New 9, or smaller where the fixed-width font at hand would not show a whole
    // line beside the scroll bar.
    QFont fixed(QStringLiteral("Courier New"), 9);
    fixed.setStyleHint(QFont::TypeWriter);
    // The list's width less 24 pixels: 596 - 24 = 572 at 15 twips to the pixel.
    const int room = twips(0, 0, 8940, 0).width() - 24;
    // Steps down one point at a time and stops at 6, even if a whole line is still too wide there.
    while (fixed.pointSize() > 6 &&
           QFontMetrics(fixed).horizontalAdvance(QString(kResultLineLength, QLatin1Char('M'))) > room)
        fixed.setPointSize(fixed.pointSize() - 1);
    const QRect listRect = twips(135, 690, 8940, 3435);
    // The heads over the list's columns, placed where the chosen font puts each column.
    const char* heads[] = {" No.", " Instrument Description", " Manufacturer", " Model Number",
                           " Version Number"};
    // The character offsets at which the columns of a result line start; they must change together
    // with the layout that resultLine writes. With characters 7 pixels wide, the Manufacturer head
    // starts 4 + 36 * 7 = 256 pixels from the list's left edge.
    const int columns[] = {0, 5, 36, 58, 70, kResultLineLength};
    // Kept with its fraction, since rounding would add up along the line: at 7.2 pixels, column 70
    // starts at 504, while a width of 7 would give 490.
    const double charWidth = QFontMetricsF(fixed).horizontalAdvance(QLatin1Char('M'));
    QFont headFont = font();
    headFont.setPointSize(7);
    for (int i = 0; i < 5; ++i) {
        auto* head = c.label(this, QStringLiteral("HeadPanel_%1").arg(i), QString::fromLatin1(heads[i]));
        head->setFont(headFont);
        head->setFrameShape(QFrame::Panel);
        head->setFrameShadow(QFrame::Raised);
        // The first head starts at the list's edge; the others are moved 4 pixels to allow for the
        // margin before the text.
        const int left = listRect.left() + (i == 0 ? 0 : 4 + static_cast<int>(columns[i] * charWidth));
        // The last head runs to the list's edge. QRect::right() is one less than left plus width,
        // hence the 1.
        const int right = i == 4 ? listRect.right() + 1
                                 : listRect.left() + 4 + static_cast<int>(columns[i + 1] * charWidth);
        head->setGeometry(left, twips(0, 390, 0, 300).top(), right - left, 300 / common::kTwipsPerPixel);
    }
    // Both views show the same model, so new lines reach them together, but each has a selection
    // of its own. QLIST takes one line, MSQLIST several.
    for (const auto& [name, selection] : {std::pair{"QLIST", QAbstractItemView::SingleSelection},
                                          std::pair{"MSQLIST", QAbstractItemView::ExtendedSelection}}) {
        auto* list = c.add(new QListView(this), QString::fromLatin1(name));
        list->setModel(model_);
        list->setFont(fixed);
        // Spares the view from measuring every row, which would make LineModel compose every line
        // just to lay out the list.
        list->setUniformItemSizes(true);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionMode(selection);
        list->setGeometry(listRect);
        // The line drawn current when the list takes the keys (the first, or the only one
        // found) is the chosen line: Accept takes what the engineer sees.
        common::gui::selectCurrentLine(list);
    }
    // From here on one of the two lists is hidden, a rule showForMode keeps and ShownList relies
    // on.
    c.get(QStringLiteral("MSQLIST"))->hide();

    // The heads of the legacy import's data-set list, over the procedure heads.
    auto* convPanel = c.add(new QWidget(this), QStringLiteral("CONVPANEL"));
    convPanel->setGeometry(twips(135, 390, 8940, 300));
    // The filled background keeps the procedure heads beneath from showing through.
    convPanel->setAutoFillBackground(true);
    const char* convHeads[] = {"Proc. No.", "Instrument Description", "Instrument Manufacturer",
                               "Instrument Model", "Version Number"};
    // Each start is the one before plus its width: 0, 660, 2700, 4740, 6180. The last ends at
    // 7440, where MAXTESTLAB takes up the remaining 1500 of the 8940 twips.
    const int convX[] = {0, 660, 2700, 4740, 6180};
    const int convW[] = {660, 2040, 2040, 1440, 1260};
    for (int i = 0; i < 5; ++i) {
        auto* head = new QLabel(QString::fromLatin1(convHeads[i]), convPanel);
        head->setFont(headFont);
        head->setFrameShape(QFrame::Panel);
        head->setGeometry(twips(convX[i], 0, convW[i], 300));
    }
    // Registered by name, unlike the other heads of this panel, because showForMode shows it for
    // two of the three legacy modes.
    auto* maxTests = c.label(convPanel, QStringLiteral("MAXTESTLAB"), QStringLiteral(" Max  No. Of Tests"));
    maxTests->setFont(headFont);
    maxTests->setFrameShape(QFrame::Panel);
    maxTests->setGeometry(twips(7440, 0, 1500, 300));
    convPanel->hide();

    c.label(this, QStringLiteral("OrderLab"), QStringLiteral("Ordered By Procedure Number"))
        ->setGeometry(twips(135, 4155, 4605, 225));
    // The hints' picture: the style's sign for information, the size of the place kept for it.
    auto* light = c.label(this, QStringLiteral("LightPic"), QString());
    const QRect lightPlace = twips(120, 4425, 240, 240);
    light->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(lightPlace.size()));
    light->setGeometry(lightPlace);
    c.label(this, QStringLiteral("MultiLab_0"),
            QStringLiteral("To select more than one procedure, press shift while highlighting choices."))
        ->setGeometry(twips(420, 4440, 6900, 255));
    auto* hint1 =
        c.label(this, QStringLiteral("MultiLab_1"),
                QStringLiteral("Click ACCEPT ALL to choose all procedures shown above, or ACCEPT to "
                               "select all highlighted procedures."));
    hint1->setWordWrap(true);
    hint1->setGeometry(twips(150, 4725, 8900, 420));
    // Hidden until showForMode finds a mode in which several lines can be accepted together.
    for (const char* hint : {"LightPic", "MultiLab_0", "MultiLab_1"})
        c.get(QString::fromLatin1(hint))->hide();

    const struct {
        const char* name;
        const char* caption;
        QRect place;
    } buttons[] = {
        // Made in the order Tab reaches them: as they stand, a row left to right. Update takes
        // D: U is the main window's Utilities, open to the user while the search waits in Edit
        // mode after the header editor.
        {"PrintBut", "&Print List", twips(7425, 4155, 1650, 420)},
        {"SERRESEXITBUT", "&Exit", twips(105, 5200, 1650, 420)},
        {"SERRESCANBUT", "&Re-Search", twips(2100, 5200, 1650, 420)},
        {"UpdateBut", "Up&date", twips(4155, 5205, 885, 420)},
        {"SERRESACCALLBUT", "A&ccept All", twips(5400, 5200, 1650, 420)},
        {"SERRESACCBUT", "&Accept", twips(7425, 5200, 1650, 420)},
    };
    for (const auto& b : buttons)
        c.button(this, QString::fromLatin1(b.name), QString::fromUtf8(b.caption))->setGeometry(b.place);
    auto* update = c.get(QStringLiteral("UpdateBut"));
    update->setToolTip(
        QStringLiteral("Click to update a procedure to latest format (not required if update & "
                       "compact all procedures function has been used)"));
    // Stays hidden until showForMode is called for Edit or toggleUpdateButton shows it.
    update->hide();
    c.get(QStringLiteral("SERRESACCALLBUT"))->hide();

    auto* convStat = c.add(new QGroupBox(QStringLiteral("Procedure Conversion in progress"), this),
                           QStringLiteral("CONVSTATPANEL"));
    convStat->setGeometry(twips(2600, 1680, 4020, 2415));
    convStat->setAutoFillBackground(true);
    auto* convData = c.label(convStat, QStringLiteral("CONVDATALAB"), QString());
    convData->setAlignment(Qt::AlignCenter);
    convData->setFrameShape(QFrame::Box);
    convData->setGeometry(10, 30, convStat->width() - 20, 70);
    auto* wait = c.label(convStat, QStringLiteral("Label11"), QStringLiteral("Please Wait..."));
    wait->setAlignment(Qt::AlignCenter);
    wait->setGeometry(10, 110, convStat->width() - 20, 24);
    // Lies over the list when shown: showConversionText brings it up and enableList(true) takes it
    // away.
    convStat->hide();
}

void SelProcResultsFace::showRows(std::shared_ptr<const repos::RegistryListings> rows,
                                  const common::lang::LanguageTable& lang, const QString& order) {
    // The model takes the rows before showMatches, which counts them in the model.
    model_->setRows(std::move(rows));
    showMatches(lang);
    controls_.get<QLabel>(QStringLiteral("OrderLab"))->setText(order);
}

void SelProcResultsFace::showDataSets(const QStringList& lines, const common::lang::LanguageTable& lang) {
    model_->setDataSets(lines);
    showMatches(lang);
}

void SelProcResultsFace::showMatches(const common::lang::LanguageTable& lang) {
    const QString count = QString::number(model_->rowCount());
    // The language's own word follows the number if the table has one. Otherwise 12 rows read "12
    // Match(es) Found."
    const auto match = lang.value(QStringLiteral("Match"));
    controls_.get<QLabel>(QStringLiteral("MATCHLAB"))
        ->setText(match ? count + QLatin1Char(' ') + *match : count + QStringLiteral(" Match(es) Found."));
}

void SelProcResultsFace::clear() {
    // Also gives up this face's share of the rows, so it no longer keeps them in memory.
    model_->clear();
}

int SelProcResultsFace::count() const {
    return model_->rowCount();
}

// Fits the face to what the search is for. Edit works on one line and shows QLIST; the other modes
// show MSQLIST. Copy shares that list but gets neither Accept All nor the hints, and the three
// legacy modes put their own heads over the usual ones.
void SelProcResultsFace::showForMode(Mode mode) {
    const bool edit = mode == Mode::Edit;
    const bool legacy = mode == Mode::FalConv || mode == Mode::DorConv || mode == Mode::HarnConv;
    controls_.get(QStringLiteral("QLIST"))->setVisible(edit);
    controls_.get(QStringLiteral("MSQLIST"))->setVisible(!edit);
    controls_.get(QStringLiteral("SERRESACCALLBUT"))->setVisible(!edit && mode != Mode::Copy);
    const char* hints[] = {"LightPic", "MultiLab_0", "MultiLab_1"};
    // Index 0 is the picture, which the legacy modes leave out while keeping both texts. In Edit
    // and Copy all three are hidden.
    for (int i = 0; i < 3; ++i)
        controls_.get(QString::fromLatin1(hints[i]))
            ->setVisible(!edit && mode != Mode::Copy && (i > 0 || !legacy));
    controls_.get(QStringLiteral("SERRESCANBUT"))
        ->setVisible(mode != Mode::UConv && mode != Mode::SConv && !legacy);
    controls_.get(QStringLiteral("CONVPANEL"))->setVisible(legacy);
    controls_.get(QStringLiteral("MAXTESTLAB"))->setVisible(mode == Mode::FalConv || mode == Mode::DorConv);
    // Edit shows the button; the other modes leave it as it stands.
    if (edit)
        controls_.get(QStringLiteral("UpdateBut"))->show();
}

QListView* SelProcResultsFace::ShownList() const {
    auto* many = controls_.get<QListView>(QStringLiteral("MSQLIST"));
    // isHidden tells the list's own state. isVisible would be false for both lists while the face
    // itself is not on screen, and the wrong one could be returned.
    return many->isHidden() ? controls_.get<QListView>(QStringLiteral("QLIST")) : many;
}

QStringList SelProcResultsFace::ShownLines() const {
    QStringList lines;
    for (int i = 0; i < model_->rowCount(); ++i)
        lines << model_->line(i);
    return lines;
}

// Keeps the order of the rows it is given. They must be valid rows of the model, as nothing checks
// them here.
std::vector<ChosenLine> SelProcResultsFace::linesOf(const QList<int>& rows) const {
    std::vector<ChosenLine> lines;
    lines.reserve(static_cast<size_t>(rows.size()));
    for (int row : rows)
        lines.push_back(model_->chosen(row));
    return lines;
}

std::vector<ChosenLine> SelProcResultsFace::ChosenLines() const {
    QList<int> rows;
    for (const QModelIndex& index : ShownList()->selectionModel()->selectedRows())
        rows << index.row();
    // selectedRows need not follow the list's order. Sorting gives the lines as they stand on
    // screen: rows 7 and 2 come back as 2, 7. With nothing selected the result is empty.
    std::sort(rows.begin(), rows.end());
    return linesOf(rows);
}

// Takes every line in list order, whatever is selected.
std::vector<ChosenLine> SelProcResultsFace::AllLines() const {
    QList<int> rows;
    for (int i = 0; i < model_->rowCount(); ++i)
        rows << i;
    return linesOf(rows);
}

// Locks or frees both lists and the buttons that accept, search again or leave. PrintBut and
// UpdateBut are not touched.
void SelProcResultsFace::enableList(bool on) {
    for (const char* name :
         {"QLIST", "MSQLIST", "SERRESACCALLBUT", "SERRESACCBUT", "SERRESCANBUT", "SERRESEXITBUT"})
        controls_.get(QString::fromLatin1(name))->setEnabled(on);
    // Freeing the list also ends the display of a conversion, so showConversionText needs no
    // closing call of its own.
    if (on)
        controls_.get(QStringLiteral("CONVSTATPANEL"))->hide();
}

void SelProcResultsFace::showConversionText(const QString& text) {
    auto* label = controls_.get<QLabel>(QStringLiteral("CONVDATALAB"));
    label->setText(text);
    auto* panel = controls_.get(QStringLiteral("CONVSTATPANEL"));
    panel->show();
    // Raised so that no other control of the face covers it.
    panel->raise();
    // Draws the text at once, since the work it reports on may keep the event loop from running.
    label->repaint();
}

void SelProcResultsFace::toggleUpdateButton() {
    QWidget* update = controls_.get(QStringLiteral("UpdateBut"));
    // Asks the button's own state, so the switch also works while the face is not on screen.
    update->setVisible(update->isHidden());
}

} // namespace stenrow
