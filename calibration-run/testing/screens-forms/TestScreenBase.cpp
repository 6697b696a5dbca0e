/*
 * Builds the frame common to the test screens and guards the two ways out of a test, an action
 * letter and a pick in the list. showTest chooses the list model, the screen's own or the run's,
 * and sets currentIndex_, the row that live readings are written to. Moves of the current row made
 * by the code look like picks to Qt, so listBusy_ is raised around them. leave sets leaving_ for
 * good, after which picks, double clicks and further leaves are ignored.
 */
#include "calibration-run/testing/screens-forms/TestScreenBase.h"

#include "calibration-run/testing/screens-forms/TestListHeadings.h"
#include "calibration-run/testing/screens/TestListModel.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace runval {

namespace {
// Integer division drops the fraction: 9400 / 15 gives 626 pixels and 6100 / 15 gives 406.
constexpr int kScreenTwipsPerPixel = 15;
}

QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The bytes are swapped into the #RRGGBB order of style sheets: 0x0000FF has red in its low byte
// and gives #ff0000. Padding to two digits keeps a byte below 16 from shortening the colour.
QString VerdictSheet(int bgr) {
    return QStringLiteral("background-color: #%1%2%3; color: white; font-size: 14pt;")
        .arg(bgr & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((bgr >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((bgr >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

TestScreenBase::TestScreenBase(MulFormHost& host, const QString& objectName, QWidget* parent)
    : RunScreen(objectName, parent), host_(host) {
    resize(9400 / kScreenTwipsPerPixel, 6100 / kScreenTwipsPerPixel);
    titleBox_ = NamedLabel("TitleBox", QStringLiteral("Loading Test..."), this);
    titleBox_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    promptBox_ = NamedLabel("PromptBox", {}, this);
    promptBox_->setWordWrap(true);
    testList_ = new QListView(this);
    testList_->setObjectName(QStringLiteral("TestList"));
    testList_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    testList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every line is one line of the fixed font: the list measures one, not each of a long
    // run's lines again for every test.
    testList_->setUniformItemSizes(true);
    ownList_ = new TestListModel(this);
    // Sets list_ at once, so the line methods have a model before the first showTest.
    useList(*ownList_);
    faultBut_ = new QPushButton(QStringLiteral("&Fault"), this);
    faultBut_->setObjectName(QStringLiteral("FaultBut"));
    repBut_ = new QPushButton(QStringLiteral("&Restart Test"), this);
    repBut_->setObjectName(QStringLiteral("RepBut"));
    entBut_ = new QPushButton(QStringLiteral("&Next >>"), this);
    entBut_->setObjectName(QStringLiteral("EntBut"));
    auto* main = new QVBoxLayout(this);
    main->addWidget(titleBox_);
    main->addWidget(promptBox_);
    body_ = new QVBoxLayout;
    main->addLayout(body_);
    // Made after the list has its fixed font, because the headings measure their columns in that
    // font as they are built.
    headings_ = new TestListHeadings(*testList_, this);
    main->addWidget(headings_);
    main->addWidget(testList_, 1);
    autoStepLab_ = NamedLabel("ShowASLab", QStringLiteral("AUTO STEP ON"), this);
    autoStepLab_->setToolTip(QStringLiteral("Double click to toggle ON / OFF"));
    autoStepLab_->setStyleSheet(QStringLiteral("font-weight: bold; color: #000080;"));
    autoStepLab_->hide();
    // A QLabel has no double-click signal, so the label's events are watched in eventFilter.
    autoStepLab_->installEventFilter(this);
    buttons_ = new QHBoxLayout;
    buttons_->addWidget(faultBut_);
    buttons_->addWidget(repBut_);
    buttons_->addStretch();
    buttons_->addWidget(autoStepLab_);
    buttons_->addStretch();
    buttons_->addWidget(entBut_);
    main->addLayout(buttons_);
}

void TestScreenBase::useList(TestListModel& model) {
    if (list_ == &model)
        return;
    // setModel gives the view a new selection model and does not delete the old one, so it is
    // deleted here. The connection belonged to the old one and has to be made again for the new.
    QItemSelectionModel* old = testList_->selectionModel();
    testList_->setModel(&model);
    delete old;
    list_ = &model;
    connect(testList_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { listCurrentChanged(current); });
}

void TestScreenBase::listCurrentChanged(const QModelIndex& current) {
    // The selection model is an object of its own, so blocking the view's signals does not silence
    // it; the block is honoured here by hand. No current row becomes -1, which listPicked ignores.
    if (!testList_->signalsBlocked())
        listPicked(current.isValid() ? current.row() : -1);
}

void TestScreenBase::setCurrentRow(int row) {
    // As a list widget's current row: the row made current and the only one selected.
    testList_->selectionModel()->setCurrentIndex(list_->index(row), QItemSelectionModel::ClearAndSelect);
}

void TestScreenBase::setCurrentLine(const QString& line) {
    const QModelIndex current = testList_->currentIndex();
    // Follows the row selected in the view, while setLiveLine writes to currentIndex_, the test on
    // show.
    if (current.isValid())
        list_->setLine(current.row(), line);
}

void TestScreenBase::addCalHelpButton() {
    auto* calBut = new QPushButton(QStringLiteral(" &Cal Help"), this);
    calBut->setObjectName(QStringLiteral("CalBut"));
    // Placed right after Restart, before the stretch, so it stays with the left-hand buttons.
    buttons_->insertWidget(buttons_->indexOf(repBut_) + 1, calBut);
    connect(calBut, &QPushButton::clicked, this, [this] { host_.popUpHelpMenu(); });
}

void TestScreenBase::showTest(const QString& caption, const QString& title, const QStringList& listLines,
                              int currentIndex, bool afterAdjustment) {
    setWindowTitle(caption);
    headings_->showSection(afterAdjustment);
    titleBox_->setText(title);
    // Raised until the row is set, or selecting the test's own line could be handed to the host as
    // a pick.
    listBusy_ = true;
    useList(*ownList_);
    ownList_->showLines(listLines);
    currentIndex_ = currentIndex;
    setCurrentRow(currentIndex);
    listBusy_ = false;
}

void TestScreenBase::showTest(const QString& caption, const QString& title, TestListModel& runList,
                              int currentIndex, bool afterAdjustment) {
    setWindowTitle(caption);
    headings_->showSection(afterAdjustment);
    titleBox_->setText(title);
    listBusy_ = true;
    // Only a pointer to the run's model is kept, so the model must live as long as the screen uses
    // it.
    useList(runList);
    currentIndex_ = currentIndex;
    setCurrentRow(currentIndex);
    listBusy_ = false;
}

void TestScreenBase::showAutoStep(const QString& text) {
    autoStepLab_->setText(text);
    autoStepLab_->show();
}

void TestScreenBase::hideAutoStep() {
    autoStepLab_->hide();
}

bool TestScreenBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == autoStepLab_ && event->type() == QEvent::MouseButtonDblClick && !leaving_) {
        // The host inverts the run's setting first, so that autoStepToggled finds the new state.
        host_.toggleAutoStep();
        autoStepToggled();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TestScreenBase::setLiveLine(const QString& line) {
    list_->setLine(currentIndex_, line);
}

void TestScreenBase::clearLiveLine() {
    list_->restoreLine(currentIndex_);
}

bool TestScreenBase::confirmOutOfSpec(const QString& question) {
    if (question.isEmpty())
        return true;
    const int answer = host_.OutOfSpecPrompt(question);
    // Only 5 (Ignore) can go on to store, and not when failMessageMode is 1. 4 (Retry) returns
    // false and leaves the screen open for another reading; 3 (Abort) also opens the abort dialog.
    if (answer == 3) {
        host_.ShowAbortDialog();
        return false;
    }
    return answer == 5 && host_.failMessageMode() != 1;
}

void TestScreenBase::leave(const QString& code) {
    if (leaving_)
        return;
    // Set before the host is called, so that a second leave during TestAction returns at once. The
    // call comes last because the host may close the screen in it.
    leaving_ = true;
    hide();
    host_.TestAction(code);
}

void TestScreenBase::listPicked(int row) {
    if (listBusy_ || leaving_ || row < 0 || row == currentIndex_)
        return;
    QPointer<TestScreenBase> self(this);
    // Taken before the pick is handed on, since a refused pick may bring fresh lines that lack the
    // live reading.
    const QString live = list_->line(currentIndex_);
    listPickStarting();
    QStringList lines;
    // The host may destroy the screen during the call, so `self` is tested before any member is
    // touched.
    if (host_.SelectListIndex(row, lines) || !self)
        return; // the run left this test; the screen is closed
    const QSignalBlocker block(testList_);
    listBusy_ = true;
    if (!lines.isEmpty()) {
        list_->showLines(lines);
        if (keepsLiveLine())
            setLiveLine(live);
    }
    // After a refusal the operator's row is undone: on test 3 with row 5 clicked, row 3 becomes
    // current again, and currentIndex_ has not changed.
    setCurrentRow(currentIndex_);
    listBusy_ = false;
}

} // namespace runval
