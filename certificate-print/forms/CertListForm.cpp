#include "certificate-print/forms/CertListForm.h"

#include "common/gui/LineListView.h"
#include "common/gui/PagedFill.h"
#include "common/gui/ScreenKeys.h"
#include "common/gui/Twips.h"
#include "common/services/ErrorPolicy.h"

#include <QAbstractListModel>
#include <QFont>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolmere {

namespace {

// The list's headings and their widths in twips (the fourth is the customer's with that
// criterion).
constexpr int kModelHeadingTwips = 1395;
constexpr int kCustomerHeadingTwips = 3130;

} // namespace

// The list's lines, each made when the view asks for it.
class CertListForm::LineModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setCertificates(CertificateList certificates) {
        beginResetModel();
        certificates_ = std::move(certificates);
        shown_ = static_cast<int>(certificates_.size());
        endResetModel();
    }
    const CertificateList& certificates() const { return certificates_; }
    // The lines the search read since the list last grew, added at its end (the selection and
    // the current line kept).
    void grow() {
        const int now = static_cast<int>(certificates_.size());
        if (now <= shown_)
            return;
        beginInsertRows(QModelIndex(), shown_, now - 1);
        shown_ = now;
        endInsertRows();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : shown_;
    }
    // As the list model's own, without asking for the counts again.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override {
        if (row < 0 || column != 0 || parent.isValid() || row >= shown_)
            return {};
        return createIndex(row, column);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount() ||
            (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return certificates_.line(static_cast<size_t>(index.row()));
    }

private:
    CertificateList certificates_;
    int shown_ = 0; // the lines the view was told of
};

CertListForm::CertListForm(common::DialogService& dialogs, Hooks* hooks, const common::lang::LanguageTable& t,
                           QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), hooks_(hooks) {
    setObjectName(QStringLiteral("ListForm"));
    auto* layout = new QVBoxLayout(this);
    auto* heads = new QHBoxLayout;
    heads->setSpacing(0);
    const QString titles[] = {QStringLiteral(" System ID"), QStringLiteral(" Certificate No. [u] = UKAS"),
                              QStringLiteral(" Cal. Date"), modelHeading_, QStringLiteral(" Serial Number")};
    const char* keys[] = {"System ID", "CERTNO", "Cal Date", "ModNo", "SERNO"};
    if (t.loaded())
        modelHeading_ = t.text(QStringLiteral("ModNo"), modelHeading_);
    QFont headingFont = font();
    headingFont.setPointSize(8);
    for (size_t i = 0; i < heads_.size(); ++i) {
        heads_[i] = new QLabel(t.text(QLatin1String(keys[i]), titles[i]), this);
        heads_[i]->setObjectName(QStringLiteral("HeadPanel%1").arg(i));
        heads_[i]->setFont(headingFont);
        heads_[i]->setFrameShape(QFrame::Panel);
        heads_[i]->setFrameShadow(QFrame::Raised);
        heads->addWidget(heads_[i], i == 4 ? 1 : 0);
    }
    layout->addLayout(heads);
    // Lines of one height, placed by their rows: a list of a million certificates opens on its
    // first line without laying every line out.
    list_ = new common::gui::LineListView(this);
    list_->setObjectName(QStringLiteral("List1"));
    model_ = new LineModel(this);
    list_->setModel(model_);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The line drawn as current when the list takes the keys is the line printed.
    common::gui::selectCurrentLine(list_);
    QFont fixed(QStringLiteral("Courier New"), 9);
    fixed.setStyleHint(QFont::TypeWriter);
    list_->setFont(fixed);
    layout->addWidget(list_, 1);
    // A page that cannot be read is said as an error while the search's rows are read; the list
    // keeps what it has, under a caption that says it is a part.
    fill_ = new common::gui::PagedFill(
        list_, this, common::gui::PagedList::CertificateList, [this](const common::CaughtError& error) {
            dialogs_.show(QStringLiteral("Problem Reading Database"),
                          QStringLiteral("Error : ") + error.text(), common::MsgIcon::Exclamation);
        });
    // The headings stand over the list's fixed columns; a heading wider than its column
    // keeps its whole text.
    const int charWidth = QFontMetrics(fixed).horizontalAdvance(QLatin1Char('0'));
    const int columns[] = {23, 23, 12};
    const int frame = list_->frameWidth() + heads->contentsMargins().left();
    for (size_t i = 0; i < 3; ++i)
        heads_[i]->setMinimumWidth(
            std::max(charWidth * columns[i] + (i == 0 ? frame : 0), heads_[i]->sizeHint().width()));
    setModelHeadingWidth(kModelHeadingTwips);

    auto* buttons = new QHBoxLayout;
    auto* exit = new QPushButton(t.text(QStringLiteral("Close"), QStringLiteral("&Close")), this);
    exit->setObjectName(QStringLiteral("ExitBut"));
    auto* search = new QPushButton(t.text(QStringLiteral("Search"), QStringLiteral("&Search")), this);
    search->setObjectName(QStringLiteral("SerBut"));
    auto* print = new QPushButton(t.text(QStringLiteral("Print"), QStringLiteral("&Print")), this);
    print->setObjectName(QStringLiteral("PrintBut"));
    buttons->addStretch(1);
    for (QPushButton* b : {print, search, exit})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    caption_ = t.text(QStringLiteral("Cert List"), caption_);
    pleaseSelect_ = t.text(QStringLiteral("PleaseSel"), pleaseSelect_);
    noneSelected_ = t.text(QStringLiteral("NoCertSel"), noneSelected_);
    setWindowTitle(caption_);

    connect(print, &QPushButton::clicked, this, [this] { printClicked(); });
    connect(list_, &QAbstractItemView::doubleClicked, this, [this] { printClicked(); });
    connect(search, &QPushButton::clicked, this,
            [this] { common::guard(QStringLiteral("ListForm SerBut_Click"), [&] { searchClicked(); }); });
    connect(exit, &QPushButton::clicked, this,
            [this] { common::guard(QStringLiteral("ListForm EXITBUT_Click"), [&] { exitClicked(); }); });
}

void CertListForm::show(CertificateList certificates, const QString& captionSuffix) {
    const bool customerColumn = certificates.customerColumn();
    const QString caption = caption_ + captionSuffix;
    // The list shown before stops first (its caption told so), then this one takes the caption.
    fill_->stop();
    setWindowTitle(caption);
    heads_[3]->setText(customerColumn ? QStringLiteral(" Customer Name") : modelHeading_);
    heads_[3]->setFixedWidth((customerColumn ? kCustomerHeadingTwips : kModelHeadingTwips) /
                             common::kTwipsPerPixel);
    const std::shared_ptr<common::repositories::CertificatePages> pages = certificates.takePages();
    model_->setCertificates(std::move(certificates));
    // A search still reading: its first page at once, the rest while the list is used; the
    // caption says whether the list is whole, still filling or a part.
    if (pages && !pages->finished())
        fill_->start([pages](int count) { return pages->next(static_cast<size_t>(count)); },
                     [this, caption](common::gui::FillState state) {
                         model_->grow();
                         setWindowTitle(common::gui::fillCaption(caption, state));
                     });
    // A new list starts on its first line, selected, every time it opens: the list that
    // already has the keys gets no focus to make a line current by itself.
    if (model_->rowCount() > 0)
        list_->selectionModel()->setCurrentIndex(model_->index(0), QItemSelectionModel::ClearAndSelect);
    QWidget::show();
}

bool CertListForm::stillFilling() const {
    return fill_->filling();
}

common::gui::FillState CertListForm::fillState() const {
    return fill_->state();
}

void CertListForm::setPageSizes(int first, int later) {
    fill_->setPageSizes(first, later);
}

void CertListForm::setModelHeadingWidth(int twips) {
    QLabel* head = heads_[3];
    const int textWidth = head->fontMetrics().horizontalAdvance(head->text()) + 2 * head->frameWidth() + 8;
    head->setMinimumWidth(std::max(twips / common::kTwipsPerPixel, textWidth));
}

int CertListForm::count() const {
    return model_->rowCount();
}

void CertListForm::selectLine(int row, bool alone) {
    list_->selectionModel()->setCurrentIndex(model_->index(row), alone ? QItemSelectionModel::ClearAndSelect
                                                                       : QItemSelectionModel::Select);
}

std::vector<CertificateEntry> CertListForm::selected() const {
    std::vector<CertificateEntry> out;
    const QItemSelectionModel* selection = list_->selectionModel();
    for (int row = 0; row < model_->rowCount(); ++row)
        if (selection->isRowSelected(row))
            out.push_back(model_->certificates().entry(static_cast<size_t>(row)));
    return out;
}

void CertListForm::printClicked() {
    common::guard(QStringLiteral("ListForm PrintBut_Click"), [&] {
        const QModelIndex current = list_->currentIndex();
        if (!current.isValid() || !list_->selectionModel()->isSelected(current)) {
            dialogs_.show(noneSelected_, pleaseSelect_, common::MsgIcon::Exclamation);
            return;
        }
        if (hooks_)
            hooks_->print(selected());
    });
}

void CertListForm::searchClicked() {
    if (hooks_)
        hooks_->searchAgain();
}

void CertListForm::exitClicked() {
    if (hooks_)
        hooks_->closeAll();
}

} // namespace tolmere
