#include "procedure-editor/editor/forms/GotoForm.h"

#include "common/gui/Twips.h"
#include "common/services/ErrorPolicy.h"

#include <array>
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace stenrow {

namespace {

using common::kTwipsPerPixel;

constexpr int kWidth = 9400 / kTwipsPerPixel;
constexpr int kHeight = 6100 / kTwipsPerPixel;

QFont listFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(9.75);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

// Draws a line of the list as the item view's own drawing does (panel, text left and
// centred in height, "..." where it does not fit, focus frame), but as one run of glyphs
// from its baseline: the lines are single, plain and of one fixed-pitch font, so the line
// layout, the size of the text and the elision the general drawing works out for every line
// are not needed, nor the shaping of Latin-1 text, whose glyphs and advances the font gives
// once. A line with other characters, or with one the font lacks, is drawn as text.
class GotoFormLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        painter->save();
        // A line neither selected, current nor under the mouse, without a background of its
        // own, has no panel to draw.
        if ((opt.state & (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver)) ||
            opt.backgroundBrush.style() != Qt::NoBrush)
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
        const QFontMetrics& metrics = opt.fontMetrics;
        const Glyphs& glyphs = glyphsFor(opt.font);
        QString text = opt.text;
        // In a fixed-pitch font the width of a line follows from its length; elidedText
        // measures it exactly when it may not fit.
        const int width = glyphs.fixedPitch ? static_cast<int>(text.size()) * metrics.horizontalAdvance(u'0')
                                            : metrics.horizontalAdvance(text);
        if (width > textRect.width())
            text = metrics.elidedText(text, opt.textElideMode, textRect.width());
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                                : QPalette::Inactive;
        painter->setPen(opt.palette.color(
            group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(opt.font);
        const QPoint baseline(textRect.left(),
                              textRect.top() + (textRect.height() - metrics.height()) / 2 + metrics.ascent());
        if (!drawLatin1(painter, glyphs, baseline, text))
            painter->drawText(baseline, text);
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(opt);
            focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            focus.backgroundColor = opt.palette.color(
                group, (opt.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
        painter->restore();
    }

private:
    // The glyph and advance of each Latin-1 character in the list's font (glyph 0: none).
    struct Glyphs {
        bool made = false;
        QFont font;
        bool fixedPitch = false;
        QRawFont raw;
        std::array<quint32, 256> index{};
        std::array<qreal, 256> advance{};
    };

    // Made once per font: every line asks, and comparing fonts is far cheaper than naming one.
    const Glyphs& glyphsFor(const QFont& font) const {
        if (glyphs_.made && glyphs_.font == font)
            return glyphs_;
        glyphs_ = Glyphs();
        glyphs_.made = true;
        glyphs_.font = font;
        glyphs_.fixedPitch = QFontInfo(font).fixedPitch();
        glyphs_.raw = QRawFont::fromFont(font, QFontDatabase::Latin);
        if (!glyphs_.fixedPitch || !glyphs_.raw.isValid())
            return glyphs_;
        QString latin1(256 - 32, Qt::Uninitialized);
        for (int c = 32; c < 256; ++c)
            latin1[c - 32] = QChar(c);
        const QList<quint32> indexes = glyphs_.raw.glyphIndexesForString(latin1);
        if (indexes.size() != latin1.size())
            return glyphs_;
        const QList<QPointF> advances = glyphs_.raw.advancesForGlyphIndexes(indexes);
        for (int c = 32; c < 256; ++c) {
            glyphs_.index[static_cast<std::size_t>(c)] = indexes[c - 32];
            glyphs_.advance[static_cast<std::size_t>(c)] = advances[c - 32].x();
        }
        return glyphs_;
    }

    // Draws `text` as one run of its Latin-1 glyphs; false, with nothing drawn, when the font
    // is not fixed-pitch or the text holds a character outside Latin-1 or without a glyph.
    static bool drawLatin1(QPainter* painter, const Glyphs& glyphs, QPoint baseline, const QString& text) {
        if (!glyphs.fixedPitch || !glyphs.raw.isValid())
            return false;
        QList<quint32> indexes(text.size());
        QList<QPointF> positions(text.size());
        qreal x = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c < 32 || c > 255 || glyphs.index[c] == 0)
                return false;
            indexes[i] = glyphs.index[c];
            positions[i] = QPointF(x, 0);
            x += glyphs.advance[c];
        }
        QGlyphRun run;
        run.setRawFont(glyphs.raw);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        painter->drawGlyphRun(baseline, run);
        return true;
    }

    mutable Glyphs glyphs_;
};

} // namespace

GotoForm::GotoForm(const TestListCache& cache, GotoFormSetup setup, TestListHost& host,
                   common::DialogService& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), setup_(std::move(setup)),
      host_(host), dialogs_(dialogs) {
    setObjectName(QStringLiteral("GOTOFORM"));
    setWindowTitle(QStringLiteral("Test List"));
    setModal(false);
    resize(kWidth, kHeight);

    const QFont font = listFont();
    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(0);
    const char* const captions[] = {" No.     ", " Test Title", " Test Value", "  Accuracy", "  Uncertainty"};
    // Each heading stands over its column of the 66-character line.
    const int columns[] = {6, 22, 16, 12};
    // In a fixed-pitch font a column of n characters is n advances of one of them, which
    // spares shaping a string of zeros per heading; the rounding is the string's own.
    const QFontMetricsF metrics(font);
    const bool fixedPitch = QFontInfo(font).fixedPitch();
    const auto columnWidth = [&](int characters) {
        return fixedPitch ? qRound(characters * metrics.horizontalAdvance(u'0'))
                          : QFontMetrics(font).horizontalAdvance(QString(characters, u'0'));
    };
    for (int i = 0; i < 5; ++i) {
        headers_[i] = new QLabel(QString::fromLatin1(captions[i]), this);
        headers_[i]->setObjectName(QStringLiteral("ListHeader_%1").arg(i));
        headers_[i]->setFont(font);
        if (i < 4) // the last heading takes what its caption needs
            headers_[i]->setFixedWidth(columnWidth(columns[i]));
        headerRow->addWidget(headers_[i]);
    }
    headerRow->addStretch(1);

    lines_ = new TestListLines(cache, setup_.texts, this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("TESTLIST"));
    list_->setFont(font);
    list_->setModel(lines_);
    list_->setUniformItemSizes(true);
    list_->setItemDelegate(new GotoFormLineDelegate(list_));
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(list_, &QListView::doubleClicked, this,
            [this] { common::guard(u"TESTLIST DblClick", [&] { Jump(); }); });

    printBut_ = new QPushButton(QStringLiteral("&Print Procedure"), this);
    printBut_->setObjectName(QStringLiteral("PrintBut"));
    canBut_ = new QPushButton(QStringLiteral("&Cancel"), this);
    canBut_->setObjectName(QStringLiteral("CanBut"));
    okBut_ = new QPushButton(QStringLiteral("&O.K."), this);
    okBut_->setObjectName(QStringLiteral("OKBut"));
    okBut_->setDefault(true);
    connect(printBut_, &QPushButton::clicked, this,
            [this] { common::guard(u"PrintBut Click", [&] { Print(); }); });
    connect(canBut_, &QPushButton::clicked, this,
            [this] { common::guard(u"CanBut Click", [&] { Cancel(); }); });
    connect(okBut_, &QPushButton::clicked, this, [this] { common::guard(u"OKBut Click", [&] { Jump(); }); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printBut_);
    buttons->addStretch(1);
    buttons->addWidget(canBut_);
    buttons->addWidget(okBut_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(headerRow);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    InitLang();
    selectTest(setup_.currentTest);
}

void GotoForm::Reload(const TestListCache& cache, GotoFormSetup setup) {
    setup_ = std::move(setup);
    lines_->reset(cache, setup_.texts);
    InitLang();
    selectTest(setup_.currentTest);
}

void GotoForm::InitLang() {
    const common::lang::LanguageTable* row = setup_.listRow;
    if (!row || !row->loaded())
        return;
    setWindowTitle(row->text(QStringLiteral("Test List"), windowTitle()));
    const char* const keys[] = {"Num", "Test Title", "Test Value", "Accuracy", "Uncertainty"};
    for (int i = 0; i < 5; ++i)
        headers_[i]->setText(row->text(QString::fromLatin1(keys[i]), headers_[i]->text()));
    printBut_->setText(row->text(QStringLiteral("Print"), printBut_->text()));
    canBut_->setText(row->text(QStringLiteral("Cancel"), canBut_->text()));
    okBut_->setText(row->text(QStringLiteral("OK"), okBut_->text()));
}

int GotoForm::selectedTest() const {
    const QModelIndex index = list_->currentIndex();
    return index.isValid() ? index.row() + 1 : 0;
}

void GotoForm::selectTest(int test) {
    const QModelIndex index = lines_->index(test - 1);
    if (!index.isValid())
        return;
    list_->setCurrentIndex(index);
    // A hidden list has no size yet: laying its lines out now would be done again when it is
    // shown, and showEvent centres the selected test then.
    if (list_->isVisible())
        list_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void GotoForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The list has its size only now: the selected test goes to its middle again.
    list_->scrollTo(list_->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void GotoForm::Jump() {
    const int test = selectedTest();
    if (test > 0)
        host_.JumpTo(test);
    close();
}

void GotoForm::Cancel() {
    close();
}

void GotoForm::Print() {
    common::MessageRequest question;
    question.title = QStringLiteral("Confirm Print Procedure");
    question.text = PrintQuestion(setup_.procedure, setup_.editorRow);
    question.icon = common::MsgIcon::Question;
    question.buttons = common::MsgButtons::YesNo;
    if (dialogs_.message(question) != common::MsgAnswer::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    try {
        host_.commitTest();
        host_.printProcedureSummary();
    } catch (const std::exception& e) {
        // Shown as the window shows every printing error; the print ends here.
        dialogs_.show(windowTitle(),
                      QStringLiteral("The following error has occurred : ") + QString::fromUtf8(e.what()));
    }
}

} // namespace stenrow
