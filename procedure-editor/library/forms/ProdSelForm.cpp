/*
 * Shows the catalogue's products of one category in a modal dialog and hands back the stock code
 * of the chosen one. The constructor fills the category box and calls DisplayCat, which asks
 * picker_ for the products and rebuilds the list; a later change of category runs DisplayCat
 * again. The visible line is for reading, while the code travels in the item's data, so select
 * need not take the line apart. pickStockCode wraps the whole run: it looks for the catalogue,
 * runs the dialog and returns a code if the dialog was accepted.
 */
#include "procedure-editor/library/forms/ProdSelForm.h"

#include "common/gui/Centering.h"
#include "common/gui/Twips.h"
#include "common/gui/WindowFit.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace stenrow {

namespace {

// Looked up with Qt::MatchFixedString, which ignores case, so other capitals in the catalogue
// still match.
const QString kDefaultCategory = QStringLiteral("Calibration : Analysers");

QLabel* panel(const QString& name, const QString& text, int widthChars, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Raised);
    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    label->setFixedWidth(metrics.horizontalAdvance(QString(widthChars, QLatin1Char('0'))));
    return label;
}

} // namespace

ProdSelForm::ProdSelForm(StenrowContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx), picker_(ctx) {
    setObjectName(QStringLiteral("ProdSelForm"));
    setWindowTitle(QStringLiteral("Product Selector"));
    setModal(true);
    setCursor(Qt::WaitCursor);

    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSizeF(9.75);
    fixed.setBold(true);

    auto* layout = new QVBoxLayout(this);
    auto* headings = new QHBoxLayout;
    headings->setSpacing(0);
    QFont headingFont = fixed;
    headingFont.setBold(false);
    // Measured from the bold font the list uses, not from the lighter font of the headings.
    const QFontMetrics metrics(fixed);
    const auto heading = [&](const QString& name, const QString& text, int chars) {
        auto* label = panel(name, text, chars, this);
        label->setFont(headingFont);
        // panel measured with the system's fixed font; the width is set again from the list's font
        // so that the headings keep in step with the columns below them.
        label->setFixedWidth(metrics.horizontalAdvance(QString(chars, QLatin1Char('0'))));
        headings->addWidget(label);
        return label;
    };
    heading(QStringLiteral("CodePanel"), QStringLiteral(" Stock Code"), 23);
    heading(QStringLiteral("DescPanel"), QStringLiteral(" Description"), 33);
    price0_ = heading(QStringLiteral("PricePanel_0"), QStringLiteral(" Price"), 13);
    price1_ = heading(QStringLiteral("PricePanel_1"), QStringLiteral(" STD Price"), 11);
    headings->addStretch();
    layout->addLayout(headings);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("StockList"));
    list_->setFont(fixed);
    // The four headings take 23 + 33 + 13 + 11 = 80 characters; the list asks for 82.
    list_->setMinimumWidth(metrics.horizontalAdvance(QString(82, QLatin1Char('0'))));
    list_->setMinimumHeight(metrics.height() * 14);
    layout->addWidget(list_);

    auto* frame = new QGroupBox(QStringLiteral("Product List By..."), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* frameLayout = new QHBoxLayout(frame);
    auto* categoryLabel = new QLabel(QStringLiteral("Category"), frame);
    categoryLabel->setObjectName(QStringLiteral("CatLab"));
    categories_ = new QComboBox(frame);
    categories_->setObjectName(QStringLiteral("CatCombo"));
    categories_->setMinimumContentsLength(40);
    frameLayout->addWidget(categoryLabel);
    frameLayout->addWidget(categories_, 1);
    layout->addWidget(frame);

    auto* hint =
        new QLabel(QStringLiteral("Please select a product from the list above. If product required is not "
                                  "selected, use the drop down category list. Click OK when finished."),
                   this);
    hint->setObjectName(QStringLiteral("TipLab"));
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("SelectBut"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CloseBut"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, [this] { select(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { select(); });
    connect(categories_, &QComboBox::currentTextChanged, this, [this] {
        if (!filling_)
            DisplayCat();
    });

    // Adding names to an empty box makes the first one current, and setCurrentIndex may change it
    // again. The flag holds back DisplayCat for both, and one call below fills the list once the
    // choice is settled.
    filling_ = true;
    const QStringList names = picker_.categories();
    categories_->addItems(names);
    // The catalogue's analysers when it has them, else its first calibration category.
    const int analysers = categories_->findText(kDefaultCategory, Qt::MatchFixedString);
    // With no categories at all the box has no current text, and DisplayCat leaves the list empty.
    categories_->setCurrentIndex(analysers >= 0 ? analysers : 0);
    filling_ = false;
    DisplayCat();
    unsetCursor();
    // The size is settled before the dialog is centred, since a later resize would put it off
    // centre. The last move lowers it by 500 twips.
    common::gui::FitToRoom(this);
    common::gui::CenterForm(this);
    move(x(), y() + 500 / common::kTwipsPerPixel);
}

void ProdSelForm::DisplayCat() {
    list_->clear();
    QString category = categories_->currentText();
    // The list has been cleared by now and stays empty; the price headings keep their last state.
    if (category.isEmpty())
        return;
    const auto items = picker_.items(category);
    // A category with a standard price has two price columns: the first heading is reworded to
    // tell them apart and the second is shown. The headings have to agree with the prices inside
    // item.line, which picker_ composes.
    const bool standard = showsStandardPrice(category);
    price0_->setText(standard ? QStringLiteral(" UKAS Price") : QStringLiteral(" Price"));
    price1_->setVisible(standard);
    for (const StockPicker::Item& item : items) {
        // Given list_ as its parent, the item is appended to the list and owned by it; the next
        // clear deletes it.
        auto* line = new QListWidgetItem(item.line, list_);
        line->setData(Qt::UserRole, item.code);
    }
}

void ProdSelForm::select() {
    const QListWidgetItem* item = list_->currentItem();
    // An item can be current without being selected, for instance after Ctrl+click takes the
    // selection off it, so both are asked. The dialog stays open after the message.
    if (!item || !item->isSelected()) {
        ctx_.dialogs->show(QStringLiteral("Stenrow : Calibration Product Selection"),
                           QStringLiteral("Please select a calibration product item."),
                           common::MsgIcon::Exclamation);
        return;
    }
    // Stored before accept, so the code is there when exec returns to pickStockCode.
    chosen_ = item->data(Qt::UserRole).toString();
    accept();
}

std::optional<QString> pickStockCode(StenrowContext& ctx, QWidget* parent) {
    // Checked before the form is made, because its constructor already reads the categories.
    if (!StockPicker(ctx).catalogueFound()) {
        StockPicker(ctx).reportMissingCatalogue();
        return std::nullopt;
    }
    ProdSelForm form(ctx, parent);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    // The form lives on the stack and chosenCode refers to its member; returning by value copies
    // the code before the form goes.
    return form.chosenCode();
}

} // namespace stenrow
