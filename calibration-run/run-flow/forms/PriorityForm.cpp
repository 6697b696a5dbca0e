/*
 * Shows two lists of fixed-width text lines, with a photo and buttons below, and turns a chosen
 * line into a photo or a calibration. showLists() hands one shared set of lists to two models,
 * which make the text of a line on request. A click leads through lineClicked() to FindPic(),
 * while Calibrate and a double click go through selectedLine() to the hooks. Both paths read the
 * model or ID back out of the displayed text, so the line format and its parsers must change
 * together. At most one list should hold a selection, and several methods clear the other list to
 * keep it so.
 */
#include "calibration-run/run-flow/forms/PriorityForm.h"

#include "common/files/FileLayer.h"
#include "common/gui/ScreenKeys.h"
#include "common/gui/Twips.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace runval {

namespace {

// Whole-number division: a remainder of less than one pixel is dropped.
constexpr int twips(int t) {
    return t / common::kTwipsPerPixel;
}

// A label written one letter under the other, beside a list.
QLabel* verticalLabel(const QString& text, QWidget* parent) {
    QString stacked;
    // Each letter is followed by a line break and a space becomes a bare break, so "A B" gives A,
    // an empty line, then B. The break after the last letter is trimmed below.
    for (const QChar c : text)
        stacked += c == QLatin1Char(' ') ? QStringLiteral("\n") : QString(c) + QLatin1Char('\n');
    auto* label = new QLabel(stacked.trimmed(), parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// One of the two lists of a PriorityLists, each line made when the view asks for it.
class PriorityForm::LinesModel : public QAbstractListModel {
public:
    LinesModel(bool overdue, QObject* parent) : QAbstractListModel(parent), overdue_(overdue) {}

    // The reset makes the view drop its indexes and selection, which refer to rows of the old
    // lists.
    void setLists(std::shared_ptr<const PriorityLists> lists) {
        beginResetModel();
        lists_ = std::move(lists);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // A flat list has no rows under a valid parent. Before the first setLists() there are no
        // lists, and zero rows also keeps data() from reaching lines().
        return parent.isValid() || !lists_ ? 0 : static_cast<int>(lines().size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount() ||
            (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return lists_->text(lines()[static_cast<size_t>(index.row())]);
    }

private:
    // Dereferences lists_, so callers must first know that it is set; rowCount() and data() both
    // see to that.
    const PriorityLists::Lines& lines() const { return overdue_ ? lists_->overdue : lists_->due; }

    bool overdue_;
    std::shared_ptr<const PriorityLists> lists_;
};

// The hooks and the dialog service are kept by reference and must outlive the form, while the
// texts and the folder are the form's own copies.
PriorityForm::PriorityForm(Hooks& hooks, common::DialogService& dialogs, const PriorityTexts& texts,
                           QString photoFolder, QWidget* parent)
    : QWidget(parent), hooks_(hooks), dialogs_(dialogs), texts_(texts), photoFolder_(std::move(photoFolder)) {
    setObjectName(QStringLiteral("PriorityForm"));
    setWindowTitle(texts_.caption);
    setFixedSize(twips(10815), twips(6645));

    // The lines are columns of characters, so they need a font of one width to stand under their
    // headers. The style hint and fixed pitch guide Qt to a similar font where Courier New is not
    // installed.
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    fixed.setPointSizeF(8.25);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(4);
    grid->addWidget(buildHeaders(fixed), 0, 1);
    buildLists(grid, fixed);
    grid->addLayout(buildBottomRow(), 3, 0, 1, 2);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 1);
}

QWidget* PriorityForm::buildHeaders(const QFont& fixed) {
    // The headers stand over the line's columns of 19, 29, 6, 13 and 16 characters; the job
    // number's header takes what is left of the list's width.
    auto* headers = new QWidget(this);
    auto* headerRow = new QHBoxLayout(headers);
    headerRow->setContentsMargins(QFontMetrics(fixed).horizontalAdvance(QLatin1Char(' ')) / 2 + 2, 0, 0, 0);
    headerRow->setSpacing(0);
    const int columns[5] = {19, 29, 6, 13, 16};
    // Measured in the lists' font, not the smaller header font, because the widths must match the
    // lines below. Column 2, for example, starts after 19 + 29 = 48 characters and is 6 wide.
    const int charWidth = QFontMetrics(fixed).horizontalAdvance(QLatin1Char('0'));
    QFont headerFont = font();
    headerFont.setPointSizeF(7.5);
    for (int i = 0; i < 6; ++i) {
        auto* header = new QPushButton(texts_.headers.value(i).trimmed(), headers);
        header->setObjectName(QStringLiteral("HeadPanel%1").arg(i));
        header->setFont(headerFont);
        header->setFlat(true);
        header->setFocusPolicy(Qt::NoFocus);
        header->setStyleSheet(QStringLiteral("text-align: left; padding: 0px; border: none;"));
        // The five fixed columns take 83 characters; the last header has no minimum and takes the
        // row's stretch, so it fills the rest without widening the form.
        if (i < 5)
            header->setFixedWidth(columns[i] * charWidth);
        else
            header->setMinimumWidth(0);
        // The one header that reacts to a click: it opens the status legend.
        if (i == 2) {
            header->setCursor(Qt::PointingHandCursor);
            header->setToolTip(texts_.legendTitle);
            connect(header, &QPushButton::clicked, this, &PriorityForm::showStatusLegend);
        }
        headerRow->addWidget(header, i == 5 ? 1 : 0);
    }
    return headers;
}

void PriorityForm::buildLists(QGridLayout* grid, const QFont& fixed) {
    overdue_ = new QListView(this);
    overdue_->setObjectName(QStringLiteral("PInstList"));
    overdueLines_ = new LinesModel(true, this);
    overdue_->setModel(overdueLines_);
    due_ = new QListView(this);
    due_->setObjectName(QStringLiteral("InstList"));
    dueLines_ = new LinesModel(false, this);
    due_->setModel(dueLines_);
    for (QListView* list : {overdue_, due_}) {
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setFont(fixed);
        // Lets the view measure one line for all of them, so that a long list need not have every
        // line made just for its layout.
        list->setUniformItemSizes(true);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->installEventFilter(this);
        // Both are watched because the mouse events arrive at the viewport and the focus events at
        // the list itself.
        list->viewport()->installEventFilter(this);
        list->setMouseTracking(true);
        connect(list, &QListView::clicked, this, &PriorityForm::lineClicked);
        common::gui::chooseWithKeys(list, [this](const QModelIndex& line) { lineClicked(line); });
        connect(list, &QListView::doubleClicked, this, [this] { calibrateSelected(); });
    }
    overdue_->setStyleSheet(QStringLiteral("color: red;"));
    auto* overdueLabel = verticalLabel(texts_.overdue, this);
    overdueLabel->setObjectName(QStringLiteral("Label1"));
    auto* dueLabel = verticalLabel(texts_.due, this);
    dueLabel->setObjectName(QStringLiteral("Label2"));
    overdueLabel->setFixedWidth(14);
    dueLabel->setFixedWidth(14);
    grid->addWidget(overdueLabel, 1, 0);
    grid->addWidget(overdue_, 1, 1);
    grid->addWidget(dueLabel, 2, 0);
    grid->addWidget(due_, 2, 1);
}

QHBoxLayout* PriorityForm::buildBottomRow() {
    auto* bottom = new QHBoxLayout;
    imagePanel_ = new QWidget(this);
    imagePanel_->setObjectName(QStringLiteral("ImagePanel"));
    auto* imageLayout = new QVBoxLayout(imagePanel_);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    image_ = new QLabel(imagePanel_);
    image_->setObjectName(QStringLiteral("InstImage"));
    image_->setScaledContents(true);
    image_->installEventFilter(this);
    image_->setMouseTracking(true);
    imageLayout->addWidget(image_);
    // Gives the panel its small starting size; the label inside is stretched to fill it.
    enlargePhoto(false);
    bottom->addWidget(imagePanel_);
    bottom->addStretch();
    // Returns the button so that Cancel can be passed on to useDialogKeys() below.
    const auto button = [this, bottom](const char* name, const QString& caption, auto slot) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        bottom->addWidget(b, 0, Qt::AlignBottom);
        return b;
    };
    button("CalBut", texts_.calibrate, [this] { calibrateSelected(); });
    button("RefBut", texts_.refresh,
           [this] { common::guard(u"PriorityForm RefBut", [this] { hooks_.refresh(); }); });
    common::gui::useDialogKeys(this, button("CanBut", texts_.cancel, [this] { close(); }));
    return bottom;
}

void PriorityForm::showLists(PriorityLists lists) {
    showLists(std::make_shared<PriorityLists>(std::move(lists)));
}

void PriorityForm::showLists(std::shared_ptr<PriorityLists> lists) {
    // Both models share this one object, each reading its own half of it.
    const std::shared_ptr<const PriorityLists> shown = keptLists_.handOut(std::move(lists));
    overdueLines_->setLists(shown);
    dueLines_->setLists(shown);
    // The model reset has cleared both selections. setCurrentIndex() does not emit clicked, so
    // lineClicked() is called directly to load the photo. With no overdue units nothing is
    // selected, even if the due list has lines, and the photo is cleared.
    if (overdueLines_->rowCount() > 0) {
        const QModelIndex first = overdueLines_->index(0);
        overdue_->setCurrentIndex(first);
        lineClicked(first);
    } else {
        FindPic(QString());
    }
}

bool PriorityForm::hasPicture() const {
    return !image_->pixmap().isNull();
}

void PriorityForm::FindPic(const QString& model) {
    // The model's text names the file: only a plain file name inside the photo folder.
    if (!model.isEmpty() && !photoFolder_.trimmed().isEmpty() &&
        common::files::usableAsFileName(model + QStringLiteral(".bmp"))) {
        // A model "X1" looks for "X1.bmp". A file that does not resolve or cannot be read as an
        // image falls through to the clear() below.
        if (const auto file = common::files::resolve(photoFolder_, model + QStringLiteral(".bmp"))) {
            QPixmap picture(*file);
            if (!picture.isNull()) {
                image_->setPixmap(picture);
                return;
            }
        }
    }
    // Reached whenever no photo was loaded, so the picture of the previously selected model does
    // not stay beside the new one.
    image_->clear();
}

void PriorityForm::enlargePhoto(bool large) {
    // Without a picture the panel keeps its size instead of growing into an empty area.
    if (large && !hasPicture())
        return;
    // The large panel is 2.5 times as wide and 3 times as high as the small one, so the stretched
    // picture changes its proportions slightly.
    imagePanel_->setFixedSize(large ? QSize(twips(4500), twips(3600)) : QSize(twips(1800), twips(1200)));
}

bool PriorityForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        if (watched == image_)
            enlargePhoto(true);
        else
            enlargePhoto(false);
    }
    // Focus on one list clears the selection of the other.
    if (event->type() == QEvent::FocusIn) {
        if (watched == overdue_)
            due_->clearSelection();
        else if (watched == due_)
            overdue_->clearSelection();
    }
    return QWidget::eventFilter(watched, event);
}

void PriorityForm::lineClicked(const QModelIndex& line) {
    if (!line.isValid())
        return;
    // The index's model tells which list was chosen. The other selection is cleared here too,
    // because showLists() calls this without any change of focus.
    QListView* other = line.model() == overdueLines_ ? due_ : overdue_;
    other->clearSelection();
    FindPic(priorityLineModel(line.data().toString()));
}

// Looks in the overdue list first, and returns an empty string when neither list has a selection.
QString PriorityForm::selectedLine() const {
    for (QListView* list : {overdue_, due_}) {
        const auto lines = list->selectionModel()->selectedIndexes();
        if (!lines.isEmpty())
            return lines.front().data().toString();
    }
    return {};
}

void PriorityForm::calibrateSelected() {
    const QString line = selectedLine();
    if (line.isEmpty()) {
        dialogs_.show(QString(), texts_.selectInstrument, common::MsgIcon::Information);
        return;
    }
    const QString instId = priorityLineInstId(line);
    // An error from the hook is shown as a message, and the form stays open for another choice.
    common::guard(
        u"PriorityForm CalBut", [&] { hooks_.calibrate(instId); },
        [this](const common::CaughtError& error) {
            dialogs_.show(QStringLiteral("Priority Calibration Error"), error.message,
                          common::MsgIcon::Exclamation);
        });
}

void PriorityForm::showStatusLegend() {
    dialogs_.show(texts_.legendTitle, texts_.legend, common::MsgIcon::Information);
}

} // namespace runval
