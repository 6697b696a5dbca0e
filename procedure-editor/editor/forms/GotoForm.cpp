#include "procedure-editor/editor/forms/GotoForm.h"

#include "common/gui/Twips.h"
#include "common/services/ErrorPolicy.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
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
    const QFontMetrics metrics(font);
    for (int i = 0; i < 5; ++i) {
        headers_[i] = new QLabel(QString::fromLatin1(captions[i]), this);
        headers_[i]->setObjectName(QStringLiteral("ListHeader_%1").arg(i));
        headers_[i]->setFont(font);
        if (i < 4) // the last heading takes what its caption needs
            headers_[i]->setFixedWidth(metrics.horizontalAdvance(QString(columns[i], u'0')));
        headerRow->addWidget(headers_[i]);
    }
    headerRow->addStretch(1);

    lines_ = new TestListLines(cache, setup_.texts, this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("TESTLIST"));
    list_->setFont(font);
    list_->setModel(lines_);
    list_->setUniformItemSizes(true);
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
