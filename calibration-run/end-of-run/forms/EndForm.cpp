/*
 * Shows the results of a calibration as a filtered list of fixed-width lines under matching column
 * heads, and turns choices on it into navigation. The review logic supplies the texts, the lines
 * and the meaning of a chosen row; the form draws them and passes the outcome to the navigator. A
 * mouse click, a key choice and the Back button all end in lineChosen(), which is held off while
 * busy_ is set. Heads and the As Found cover are measured in characters of the list's font, so
 * font, column widths and heads must change together. The logic, dialogs and navigator are held by
 * reference and must outlive the form.
 */
#include "calibration-run/end-of-run/forms/EndForm.h"

#include "common/gui/ScreenKeys.h"
#include "common/gui/Twips.h"
#include "common/services/DialogService.h"
#include "common/text/ControlChars.h"

#include <cmath>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace runval {

namespace {
QLabel* reviewLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

const QColor kDarkRed(128, 0, 0);

// A caption of the narrow uncertainty strip, its words wrapped onto as many lines as the
// button's width needs.
void setPanelCaption(QPushButton* button, const QString& caption) {
    // The strip is 1580 twips, 105 pixels, wide; less 12 for the button's edges, 93 remain for
    // text.
    const QFontMetrics metrics(button->font());
    const int width = (10980 - 9400) / common::kTwipsPerPixel - 12;
    QStringList lines;
    for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Words are added while the line still fits: a line that would grow to 90 pixels takes the
        // word, one that would grow to 100 starts a new line. A single word wider than 93 gets a
        // line of its own and is not broken.
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.last() + QLatin1Char(' ') + word) <= width)
            lines.last() += QLatin1Char(' ') + word;
        else
            lines << word;
    }
    button->setText(lines.join(QLatin1Char('\n')));
    // Three lines at a spacing of 15 ask for 3 * 15 + 12 = 57 pixels; without the minimum, the
    // layout could squeeze a wrapped caption.
    button->setMinimumHeight(metrics.lineSpacing() * static_cast<int>(lines.size()) + 12);
}

// The number, title, value and reading columns come before the As Found columns.
constexpr int kAsFoundColumn = kReviewColumns[0] + kReviewColumns[1] + kReviewColumns[2] + kReviewColumns[3];
constexpr int kAsFoundWidth = 12;
} // namespace

EndForm::EndForm(ReviewLogic& logic, common::DialogService& dialogs, EndOfRunNavigator& navigator,
                 QWidget* parent, UncertaintyPanel* uncertainties)
    : QWidget(parent), logic_(logic), dialogs_(dialogs), navigator_(navigator),
      uncertainties_(uncertainties) {
    setObjectName(QStringLiteral("EndForm"));
    setWindowFlag(Qt::Window);
    setWindowTitle(logic_.caption());
    // Wider in the write mode, so that the uncertainty control panel shows on the right.
    setFixedSize((uncertainties_ ? 10980 : 9400) / common::kTwipsPerPixel, 6100 / common::kTwipsPerPixel);
    const bool after = logic_.afterAdjustment();

    auto* outer = new QHBoxLayout(this);
    auto* column = new QVBoxLayout;
    outer->addLayout(column, 1);
    if (uncertainties_)
        outer->addWidget(makeUncertaintyPanel());
    addTitleAndCounts(column);

    // The list first: the heads take their widths from its characters.
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("TestList"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A fixed-pitch face is essential, since columns are made of padded characters. The system's
    // own fixed face follows as the fallback where Courier New is absent.
    fixed.setFamilies({QStringLiteral("Courier New"), fixed.family()});
    fixed.setPointSizeF(8.25);
    fixed.setBold(true);
    list_->setFont(fixed);
    // makeHeads() also creates asFound_, and addViewRow() creates views_, so both have to run
    // before the connections below.
    column->addLayout(makeHeads(fixed, after));
    column->addWidget(list_, 1);
    // A child of the viewport, not of the list, so its coordinates start inside the list's frame,
    // as placeAsFoundPanel() assumes.
    asFoundPanel_ =
        new QLabel(QStringLiteral("(Tick checkbox to display 'As Found' data"), list_->viewport());
    asFoundPanel_->setObjectName(QStringLiteral("AsFoundPanel"));
    asFoundPanel_->setAutoFillBackground(true);
    asFoundPanel_->setWordWrap(true);
    asFoundPanel_->setAlignment(Qt::AlignCenter);
    asFoundPanel_->setVisible(after);
    placeAsFoundPanel();
    QPushButton* ok = addViewRow(column);

    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { lineChosen(list_->row(item)); });
    common::gui::chooseWithKeys(list_, [this](const QModelIndex& line) { lineChosen(line.row()); });
    // Ticking the box uncovers the As Found columns. The lines themselves hold that data all
    // along, so nothing is refilled.
    connect(asFound_, &QCheckBox::toggled, this, [this](bool ticked) { asFoundPanel_->setVisible(!ticked); });
    // The list and the combo box handle typed characters themselves, so the recovery key would not
    // reliably reach keyPressEvent() from them; the filter sees it first.
    for (QWidget* control : {static_cast<QWidget*>(list_), static_cast<QWidget*>(views_)})
        control->installEventFilter(this);
    showList();
    common::gui::useDialogKeys(this);
    ok->setFocus();
    // Cleared last, once the list is filled and the controls exist, because lineChosen() ignores
    // choices while it is set.
    busy_ = false;
}

void EndForm::addTitleAndCounts(QVBoxLayout* column) {
    auto* title = reviewLabel(this, "Label2", logic_.sectionTitle());
    QFont titleFont(QStringLiteral("Arial"), 18, QFont::Bold);
    titleFont.setItalic(true);
    title->setFont(titleFont);
    column->addWidget(title);

    auto* counts = new QHBoxLayout;
    auto* fails = reviewLabel(this, "FailPanel", logic_.failedText());
    if (logic_.failuresShown()) {
        QPalette p = fails->palette();
        p.setColor(QPalette::WindowText, kDarkRed);
        fails->setPalette(p);
    }
    counts->addWidget(fails);
    counts->addWidget(reviewLabel(this, "MargPanel", logic_.marginalText()));
    counts->addWidget(reviewLabel(this, "NotComPanel", logic_.incompleteText()));
    column->addLayout(counts);
}

QGridLayout* EndForm::makeHeads(const QFont& fixed, bool after) {
    // Column heads, each over the characters of its column of a line: number, title, test
    // value, reading, then per cent and uncertainty of each pass (with the blanks before
    // them); the group of the pass on show in dark red.
    auto* heads = new QGridLayout;
    heads->setHorizontalSpacing(0);
    // The left margin brings the heads to where item text starts: list frame, item margin and one
    // pixel. With a frame of 1 and a margin of 2 that is 4 pixels.
    heads->setContentsMargins(
        list_->frameWidth() + list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1,
        0, 0, 0);
    // The index is the head's number, not its grid column: 4 and 5 are the per cent heads of As
    // Found and After Adjustment, 6 and 7 their uncertainty heads, 8 and 9 the group heads, and 10
    // an empty filler.
    const std::array<QString, 11> headTexts{QStringLiteral("No."),
                                            QStringLiteral(" Test Title"),
                                            QStringLiteral(" Test Value"),
                                            QStringLiteral(" Reading"),
                                            QStringLiteral(" % Spec"),
                                            QStringLiteral(" % Spec"),
                                            QStringLiteral("Uncert."),
                                            QStringLiteral("Uncert."),
                                            QStringLiteral("As Found"),
                                            QStringLiteral("After Adjustment"),
                                            QString()};
    std::array<QLabel*, 11> head{};
    for (int i = 0; i < 11; ++i) {
        head[static_cast<size_t>(i)] = reviewLabel(this, "HeadPanel", headTexts[static_cast<size_t>(i)]);
        head[static_cast<size_t>(i)]->setObjectName(QStringLiteral("HeadPanel_%1").arg(i));
        head[static_cast<size_t>(i)]->setFrameShape(QFrame::Panel);
    }
    // Grid columns 0..7 and the characters each covers.
    const QFontMetrics listMetrics(fixed);
    // Maps grid column to head number. Columns go pass by pass while heads are numbered by kind,
    // so column 5 takes head 6 and column 6 takes head 5.
    const std::array<size_t, 8> columnHeads{0, 1, 2, 3, 4, 6, 5, 7};
    for (size_t c = 0; c < kReviewColumns.size(); ++c)
        head[columnHeads[c]]->setFixedWidth(listMetrics.horizontalAdvance(QString(kReviewColumns[c], u' ')));
    // The heads stand over the list's columns of characters, in the window's face at the
    // list's size, or smaller where a face is too wide for the narrow columns' heads
    // (" % Spec" over six characters): each head's words stay whole.
    QFont headFont = font();
    headFont.setPointSizeF(fixed.pointSizeF());
    // Compares each head's text, plus an "x" of slack and both frame sides, with the fixed width
    // set above, which maximumWidth() returns. Text 36, slack 5 and a frame of 1 make 43, too much
    // for a 42-pixel head. The widths must therefore be set before this runs.
    const auto headsFit = [&head, &columnHeads](const QFont& face) {
        const QFontMetrics metrics(face);
        for (size_t i : columnHeads) {
            const QLabel* h = head[i];
            if (metrics.horizontalAdvance(h->text()) + metrics.horizontalAdvance(QLatin1Char('x')) +
                    2 * h->frameWidth() >
                h->maximumWidth())
                return false;
        }
        return true;
    };
    constexpr qreal kSmallestHead = 6;
    // From 8.25 points, steps of 0.25 reach the floor of 6 after at most nine rounds. The loop
    // stops there even if a head still does not fit.
    while (!headsFit(headFont) && headFont.pointSizeF() > kSmallestHead)
        headFont.setPointSizeF(headFont.pointSizeF() - 0.25);
    for (QLabel* h : head)
        h->setFont(headFont);
    for (int i = 0; i < 4; ++i)
        heads->addWidget(head[static_cast<size_t>(i)], 1, i);
    auto* asFoundGroup = new QWidget(this);
    auto* asFoundRow = new QHBoxLayout(asFoundGroup);
    asFoundRow->setContentsMargins(0, 0, 0, 0);
    asFound_ = new QCheckBox(asFoundGroup);
    asFound_->setObjectName(QStringLiteral("AsFoundCheck"));
    asFound_->setVisible(after);
    asFoundRow->addWidget(asFound_);
    asFoundRow->addWidget(head[8], 1);
    // The group heads take the width of the columns under them, not of their words.
    for (QWidget* group : {static_cast<QWidget*>(asFoundGroup), static_cast<QWidget*>(head[9])})
        group->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Each group head spans the two columns of its pass in row 0, above the per cent and
    // uncertainty heads in row 1.
    heads->addWidget(asFoundGroup, 0, 4, 1, 2);
    heads->addWidget(head[4], 1, 4);
    heads->addWidget(head[6], 1, 5);
    heads->addWidget(head[9], 0, 6, 1, 2);
    heads->addWidget(head[5], 1, 6);
    heads->addWidget(head[7], 1, 7);
    heads->addWidget(head[10], 1, 8);
    // The filler column takes up spare width; otherwise it would spread over the fixed columns and
    // push the heads off their characters.
    heads->setColumnStretch(8, 1);
    // Without an adjustment there is one pass, so the second pass's heads and the filler are
    // hidden.
    for (size_t i : {size_t(5), size_t(7), size_t(9), size_t(10)})
        head[i]->setVisible(after);
    for (size_t i : after ? std::array<size_t, 3>{5, 7, 9} : std::array<size_t, 3>{4, 6, 8}) {
        QPalette p = head[i]->palette();
        p.setColor(QPalette::WindowText, kDarkRed);
        head[i]->setPalette(p);
    }
    return heads;
}

QPushButton* EndForm::addViewRow(QVBoxLayout* column) {
    auto* viewRow = new QHBoxLayout;
    viewRow->addWidget(reviewLabel(
        this, "Label1", logic_.legend().isEmpty() ? QStringLiteral("Current View") : logic_.legend()));
    views_ = new QComboBox(this);
    views_->setObjectName(QStringLiteral("ViewCombo"));
    // refill() casts the combo index straight to ReviewView, so the names must stand in the order
    // of that enumeration.
    views_->addItems(reviewViewNames());
    viewRow->addWidget(views_);
    auto* help = new QToolButton(this);
    help->setObjectName(QStringLiteral("Image2"));
    help->setText(QStringLiteral("?"));
    viewRow->addWidget(help);
    viewRow->addWidget(reviewLabel(this, "Label3", QStringLiteral("Click on any test to repeat.")), 1);
    auto* prev = new QPushButton(QStringLiteral("<< &Back"), this);
    prev->setObjectName(QStringLiteral("PrevBut"));
    auto* ok = new QPushButton(QStringLiteral("&Next >>"), this);
    ok->setObjectName(QStringLiteral("OKBut"));
    viewRow->addWidget(prev);
    viewRow->addWidget(ok);
    column->addLayout(viewRow);

    // activated comes from a user's choice, not from a change made in code, and also when the same
    // view is picked again, which then refreshes the list.
    connect(views_, &QComboBox::activated, this, [this] { refill(); });
    connect(help, &QToolButton::clicked, this, [this] { showFilterHelp(); });
    connect(prev, &QPushButton::clicked, this, [this] { back(); });
    connect(ok, &QPushButton::clicked, this, [this] {
        // When next() returns false the review stays open and the navigator is not called.
        if (logic_.next())
            navigator_.reviewNext();
    });
    return ok;
}

bool EndForm::recoveryKey(QEvent* event) {
    // Tests the typed text, not a key code, so "!" works wherever the keyboard layout puts it. The
    // type check comes first because the cast holds for key events alone.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->text() != QLatin1String("!"))
        return false;
    if (const auto name = logic_.askRecoveryFile())
        navigator_.reviewLoadRecovery(*name);
    // The key counts as handled even when no file name was given, so "!" does not go on to the
    // list or combo box.
    return true;
}

bool EndForm::eventFilter(QObject* watched, QEvent* event) {
    if (recoveryKey(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void EndForm::keyPressEvent(QKeyEvent* event) {
    // Receives presses that the focused child left unhandled, such as those from a button; other
    // keys go on to the base class.
    if (!recoveryKey(event))
        QWidget::keyPressEvent(event);
}

// Needs a non-null uncertainties_, which the constructor checks before calling.
QWidget* EndForm::makeUncertaintyPanel() {
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("UncertaintyStrip"));
    strip->setFixedWidth((10980 - 9400) / common::kTwipsPerPixel);
    auto* layout = new QVBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = reviewLabel(strip, "UncertLab", QStringLiteral("  Uncertainty   Control  Panel"));
    QFont font(QStringLiteral("Arial"), 12, QFont::Bold);
    font.setItalic(true);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Highlight));
    colours.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(colours);
    layout->addWidget(label, 1);
    // Buttons stack in the order of these calls, below a label whose stretch of 1 takes the
    // remaining height.
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(strip);
        b->setObjectName(QLatin1String(name));
        setPanelCaption(b, caption);
        layout->addWidget(b);
        return b;
    };
    auto* write = button("WriteBut", uncertainties_->exportCaption());
    auto* load = button("LoadBut", uncertainties_->importCaption());
    verifyBut_ = button("VerifyBut", uncertainties_->verifyCaption());
    connect(write, &QPushButton::clicked, this, [this] { uncertainties_->exportUncertainties(); });
    connect(load, &QPushButton::clicked, this, [this] { uncertainties_->importUncertainties(); });
    connect(verifyBut_, &QPushButton::clicked, this, [this] {
        // The caption is asked for again after a successful verify() and wrapped anew, since a
        // different text may need another number of lines.
        if (uncertainties_->verify())
            setPanelCaption(verifyBut_, uncertainties_->verifyCaption());
    });
    return strip;
}

void EndForm::placeAsFoundPanel() {
    // Over the characters of the As Found columns where the list draws them: after the item's
    // text margin, at the font's own advances on the list's screen (a character's width rounded
    // to whole pixels drifts by a character or more across the 52 before them).
    const QFontMetricsF metrics(list_->font(), list_->viewport());
    const int margin = list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
    const QString characters(kAsFoundColumn + kAsFoundWidth, QLatin1Char('0'));
    // With 52 characters before the columns, 12 in them, an advance of 6.6 and a margin of 3, left
    // is 3 + floor(343.2) = 346 and right is 3 + ceil(422.4) = 426. Rounding outward keeps the
    // edge characters covered.
    const int left =
        margin + static_cast<int>(std::floor(metrics.horizontalAdvance(characters.left(kAsFoundColumn))));
    const int right = margin + static_cast<int>(std::ceil(metrics.horizontalAdvance(characters)));
    // The height is that of the whole window, so the cover reaches the bottom of the list whatever
    // height the layout gives it; the viewport clips the rest.
    asFoundPanel_->setGeometry(left, 0, right - left, 6100 / common::kTwipsPerPixel);
}

void EndForm::showList() {
    const ReviewList& review = logic_.list();
    list_->clear();
    list_->addItems(review.lines);
    const QColor text = logic_.view() == ReviewView::All ? QColor(Qt::black) : kDarkRed;
    // clear() discards the items along with their colours, so each new item is coloured here:
    // black in the full view, dark red in a filtered one.
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setForeground(text);
    list_->setCurrentRow(review.selected);
}

void EndForm::refill() {
    // The earlier state is put back rather than false, so a refill made while the form is already
    // busy does not end that state early.
    const bool wasBusy = busy_;
    busy_ = true;
    // An empty combo box has index -1, which is raised to 0 before the cast. The view is set
    // before showList(), which reads the lines from the logic.
    logic_.setView(static_cast<ReviewView>(std::max(0, views_->currentIndex())));
    showList();
    busy_ = wasBusy;
}

void EndForm::back() {
    if (list_->count() == 0)
        return;
    // Back acts as a choice of the last line on show: with 12 lines it is row 11. In a filtered
    // view that is the last line of the filter, not of the whole run.
    const int last = list_->count() - 1;
    list_->setCurrentRow(last);
    lineChosen(last);
}

void EndForm::lineChosen(int row) {
    if (busy_ || row < 0)
        return;
    // The row is a position in the current view, which the logic translates into a test. The list
    // on screen must therefore match logic_.list(), or another test would be chosen.
    const ReviewChoice choice = logic_.choose(row);
    switch (choice.kind) {
    case ReviewChoice::EditComment:
        navigator_.reviewEditComment(choice.test);
        // Filled again so that the list reflects the state after the comment was edited; a repeat
        // leaves the list as it is.
        refill();
        break;
    case ReviewChoice::Repeat:
        navigator_.reviewRepeat(choice.test);
        break;
    case ReviewChoice::Refused:
        QApplication::beep();
        break;
    }
}

void EndForm::showFilterHelp() {
    // These entries are written out by hand, not built from reviewViewNames(), so a change to the
    // views needs a matching change here.
    const QChar br = common::CR;
    const QString text =
        QStringLiteral("This drop down list controls the review calibration results list") + br +
        QStringLiteral("- the list can be filtered as follows :") + br + br +
        QStringLiteral("> All Tests - All tests, regardless of result & print type") + br +
        QStringLiteral("> Problem Tests - Failed, fault or incomplete (printing tests only)*") + br +
        QStringLiteral("> Incomplete Tests - Incomplete (printing tests only)*") + br +
        QStringLiteral("> Failed Tests - Failed (printing tests only)*") + br +
        QStringLiteral("> Marginal Tests - Marginal Pass (printing tests only)*") + br + br +
        QStringLiteral("* NOTE : Print format tests (Titles, Blank Lines & Page Breaks)") + br +
        QStringLiteral("are not displayed in these views.");
    dialogs_.show(QStringLiteral("Review Calibration Results : Filter"), text, common::MsgIcon::Question);
}

} // namespace runval
