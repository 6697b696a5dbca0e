/*
 * Builds the screens that close a calibration run: the certificate comments, the instrument
 * status, the certificate number with its save panel, and the dialog for aborting. The three step
 * screens pass what the user enters to a logic object, redraw themselves from it and ask the
 * navigator to move back or on. The certificate screen does not save by itself: Finish calls the
 * navigator, and the busy, checking, saving and progress methods let the saving side show how far
 * it has got. The abort dialog leaves its answer in choice_.
 */
#include "calibration-run/end-of-run/forms/EndOfRunForms.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunEnding.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/ScreenKeys.h"
#include "common/gui/Twips.h"
#include "common/gui/WindowCloses.h"
#include "common/services/DialogService.h"
#include "common/settings/SettingsFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace runval {

namespace {
using common::kTwipsPerPixel;

// An ampersand in the caption marks the shortcut letter, so "&Next >>" answers to Alt+N. The
// parent owns the button and deletes it.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(common::gui::labelText(text), parent);
    l->setObjectName(QLatin1String(name));
    // Wrapping keeps the long instructions within the fixed width of the screens.
    l->setWordWrap(true);
    return l;
}

// The screens of the end of a run share one size; Enter presses the button that has the
// focus, else the screen's way forward (its default button).
void sizeScreen(QWidget* w, const char* name, const QString& caption) {
    w->setObjectName(QLatin1String(name));
    w->setWindowTitle(caption);
    // Without this flag a widget that has a parent would be drawn inside it instead of opening as
    // a window of its own.
    w->setWindowFlag(Qt::Window);
    // The sizes are in twips and are divided down to pixels; being fixed, they make the layouts
    // fit the window and not the other way round.
    w->setFixedSize(9400 / kTwipsPerPixel, 6100 / kTwipsPerPixel);
    common::gui::useDialogKeys(w);
}
// The keypad bit is masked out before the test, so it does not spoil the match, while Shift, Ctrl
// or Alt with Escape is not taken as a cancel.
bool isPlainEscape(const QKeyEvent* event) {
    return event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

// ---------------------------------------------------------------- SaveForm

SaveForm::SaveForm(CommentsLogic& logic, common::DialogService& dialogs, EndOfRunNavigator& navigator,
                   QWidget* parent)
    : QWidget(parent), logic_(logic), dialogs_(dialogs), navigator_(navigator) {
    sizeScreen(this, "SaveForm", QStringLiteral("Certificate Comments"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(
        label(this, "Label1",
              QStringLiteral("Enter any required certificate comments below - to import an external text "
                             "file click on 'Import Comments' and select the required file. To edit the "
                             "contents of the 'drop down' lists click on the button marked '...'")));
    auto* grid = new QGridLayout;
    column->addLayout(grid);
    for (int n = 0; n < 5; ++n) {
        auto* line = new QComboBox(this);
        line->setObjectName(QStringLiteral("Com%1").arg(n + 1));
        line->setEditable(true);
        // Qt would otherwise add typed text to the drop-down list when Enter is pressed.
        line->setInsertPolicy(QComboBox::NoInsert);
        line->setMinimumContentsLength(40);
        // The width follows the 40 characters set above, not the longest entry, so a long stock
        // comment cannot push the row beyond the fixed window.
        line->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        lines_[static_cast<size_t>(n)] = line;
        grid->addWidget(line, n + 1, 0);
        auto* edit = button(this, "CommLineBut", QStringLiteral("..."));
        edit->setObjectName(QStringLiteral("CommLineBut_%1").arg(n));
        edit->setToolTip(QStringLiteral("Comment Line %1.txt").arg(n + 1));
        edit->setFixedWidth(edit->sizeHint().height() * 2);
        // The row number is captured by value, because the loop variable is gone by the time of a
        // click.
        connect(edit, &QPushButton::clicked, this, [this, n] { logic_.editCommentFile(n); });
        grid->addWidget(edit, n + 1, 1);
        // Cuts typed, pasted or chosen text to kLineLength. Setting the cut text fires this signal
        // again, but the text is then exactly kLineLength long, fails the test and ends the
        // recursion.
        connect(line, &QComboBox::editTextChanged, this, [this, n](const QString& text) {
            if (text.size() > CommentsLogic::kLineLength)
                lines_[static_cast<size_t>(n)]->setEditText(text.left(CommentsLogic::kLineLength));
        });
    }
    auto* import = button(this, "IMPBUT", QStringLiteral("I&mport Comments"));
    auto* back = button(this, "PrevBut", QStringLiteral("<< &Back"));
    auto* next = button(this, "OKBut", QStringLiteral("&Next >>"));
    next->setDefault(true);
    grid->setColumnStretch(0, 1);
    column->addWidget(import, 0, Qt::AlignLeft);
    column->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(back);
    buttons->addWidget(next);
    column->addLayout(buttons);
    // The lines are redrawn only when a file was chosen and importFile reports success; otherwise
    // they stay as they are on the screen.
    connect(import, &QPushButton::clicked, this, [this, import] {
        const auto path = dialogs_.file({common::FileRequest::Mode::Open, import->text(), QString(),
                                         QStringLiteral("Text Files (*.TXT *.txt)"), QString()});
        if (path && logic_.importFile(*path))
            refresh();
    });
    // Back stores the lines too, and does so before the navigator is called, so the typed comments
    // are already in the logic when the screen is left.
    connect(back, &QPushButton::clicked, this, [this] {
        pull();
        navigator_.commentsBack();
    });
    // The window manager's close goes back to the review as Back does.
    common::gui::closeAs(this, [back] { back->click(); });
    connect(next, &QPushButton::clicked, this, [this] {
        pull();
        // Pricing takes place only when a priced run is set. It comes after the comments are
        // stored and before the navigator moves on, and it is given this form, whose pickStock
        // opens the stock dialog.
        if (pricedRun_) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            CalibrationPricing(*pricedRun_, dialogs_, *this).price();
            QApplication::restoreOverrideCursor();
        }
        navigator_.commentsNext();
    });
    refresh();
}

// Expects the wait cursor that Next has set. It takes that cursor off so the user can work in the
// dialog, and puts it back at the end; override cursors form a stack, so this one removal and one
// addition leave Next's own restore matched.
void SaveForm::pickStock(StockPicker& picker, const QString& caption) {
    QApplication::restoreOverrideCursor();
    StockForm form(picker,
                   pricedRun_ ? common::settings::ReadCurrencySymbol(pricedRun_->Program.Paths.DataPath)
                              : common::settings::DefaultCurrencySymbol,
                   this);
    if (pricedRun_)
        form.InitLang(pricedRun_->Program.Paths.LanguageDatabasePath, pricedRun_->Program.Paths.LanguageName);
    form.setWindowTitle(caption);
    // When runStockDialog_ is set it runs the form in place of the modal loop.
    if (runStockDialog_)
        runStockDialog_(form);
    else
        form.exec();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

// Loads the logic's drop-down entries and lines into the combos, replacing what was typed there.
// The edit text has to be set last: adding entries to an empty combo selects the first one and
// would put it in the edit field.
void SaveForm::refresh() {
    for (int n = 0; n < 5; ++n) {
        QComboBox* line = lines_[static_cast<size_t>(n)];
        line->clear();
        line->addItems(logic_.items()[static_cast<size_t>(n)]);
        line->setEditText(logic_.lines()[static_cast<size_t>(n)]);
    }
}

// The reverse of refresh: hands over the five lines as they stand on the screen, then stores them
// together with one call.
void SaveForm::pull() {
    for (int n = 0; n < 5; ++n)
        logic_.setLine(n, lines_[static_cast<size_t>(n)]->currentText());
    logic_.store();
}

// ---------------------------------------------------------------- EndRun

EndRunForm::EndRunForm(StatusLogic& logic, EndOfRunNavigator& navigator, QWidget* parent)
    : QWidget(parent), logic_(logic), navigator_(navigator) {
    sizeScreen(this, "EndRun", QStringLiteral("Instrument Status Information"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(this, "InstructLab",
                            QStringLiteral("Select an instrument status from the available options below.")));
    for (int o = 0; o < 5; ++o) {
        auto* option = new QRadioButton(StatusLogic::optionCaptions()[static_cast<size_t>(o)], this);
        option->setObjectName(QStringLiteral("StatSetOpt_%1").arg(o));
        if (o == 3)
            option->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0)"));
        options_[static_cast<size_t>(o)] = option;
        layout->addWidget(option);
        // The clicked signal comes from the user and not from setChecked, so refresh can set the
        // buttons without choosing an option again.
        connect(option, &QRadioButton::clicked, this, [this, o] {
            logic_.chooseOption(o);
            refresh();
        });
    }
    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("StatCombo"));
    list_->addItems(StatusLogic::statusEntries());
    layout->addWidget(list_);
    // As with the options, activated is sent for a user's choice and not for the setCurrentIndex
    // in refresh, so the two do not call each other in a loop.
    connect(list_, qOverload<int>(&QComboBox::activated), this, [this](int entry) {
        logic_.pickEntry(entry);
        refresh();
    });
    layout->addStretch();
    // Decided once, when the screen is built; refresh does not add or remove the report row later.
    if (logic_.reportsOffered()) {
        auto* reportRow = new QHBoxLayout;
        reportRow->addWidget(label(this, "RepLab", QStringLiteral("Run a Report")));
        reports_ = new QComboBox(this);
        reports_->setObjectName(QStringLiteral("ReportCombo"));
        reports_->addItems(logic_.reports());
        reports_->setMinimumContentsLength(40);
        reportRow->addWidget(reports_, 1);
        auto* run = button(this, "RunRepBut", QStringLiteral("&Run Report"));
        reportRow->addWidget(run);
        layout->addLayout(reportRow);
        connect(run, &QPushButton::clicked, this, [this] {
            // The logic gets the entries as shown with the chosen position, which is -1 for an
            // empty list. The navigator is called only if a report comes back.
            QStringList entries;
            for (int i = 0; i < reports_->count(); ++i)
                entries << reports_->itemText(i);
            if (const auto report = logic_.chooseReport(entries, reports_->currentIndex()))
                navigator_.statusRunReport(*report);
        });
    }
    auto* buttons = new QHBoxLayout;
    auto* back = button(this, "PrevBut", QStringLiteral("<< &Back"));
    auto* next = button(this, "OKBut", QStringLiteral("&Next >>"));
    next->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(back);
    buttons->addWidget(next);
    layout->addLayout(buttons);
    connect(back, &QPushButton::clicked, this, [this] { navigator_.statusBack(); });
    connect(next, &QPushButton::clicked, this, [this] {
        // When next() returns false the screen stays open with its choice unchanged.
        if (logic_.next())
            navigator_.statusNext();
    });
    // The logic is opened before the first refresh, which draws from its state; the key focus is
    // placed last because it looks for the option that refresh has checked.
    logic_.open();
    refresh();
    // The keys start on the status shown chosen, which Enter (Next) saves.
    common::gui::keysOnChosenOption(this);
}

// Redraws the screen from the logic. The radio buttons exclude one another, and Qt ignores
// unchecking the checked one. Going from option 1 to option 3, setChecked(false) on button 1 does
// nothing, and setChecked(true) on button 3 then clears it.
void EndRunForm::refresh() {
    options_[0]->setText(logic_.completeCaption());
    options_[0]->setEnabled(logic_.completeAvailable());
    for (int o = 0; o < 5; ++o)
        options_[static_cast<size_t>(o)]->setChecked(logic_.option() == o);
    list_->setVisible(logic_.listShown());
    list_->setCurrentIndex(logic_.listEntry());
}

void EndRunForm::keyPressEvent(QKeyEvent* event) {
    // Tested by the character and not the key code, so it works wherever "!" sits on the keyboard.
    // The refresh shows the caption and availability of the complete option after the override.
    if (event->text() == QLatin1String("!")) {
        logic_.overrideComplete();
        refresh();
        return;
    }
    if (isPlainEscape(event)) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Escape tells the logic about the cancel before going back, whereas the Back button calls the
// navigator alone.
void EndRunForm::cancel() {
    logic_.cancel();
    navigator_.statusBack();
}

// ---------------------------------------------------------------- SetCert

SetCertForm::SetCertForm(CertificateNumberLogic& logic, EndOfRunNavigator& navigator, QWidget* parent)
    : QWidget(parent), logic_(logic), navigator_(navigator) {
    sizeScreen(this, "SetCert", QStringLiteral("Set Certificate Number & Save Calibration"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        label(this, "Label1",
              QStringLiteral("Check the certificate number below. If not acceptable, change to the "
                             "required number and then click '&Finish' to save the calibration.")));
    layout->addWidget(
        label(this, "Label2",
              QStringLiteral("Note :  If the certificate number already exists a warning will be shown "
                             "and another number may be chosen.")));
    auto* frame = new QGroupBox(QStringLiteral("Certificate Number"), this);
    frame->setObjectName(QStringLiteral("CertFrame"));
    auto* frameLayout = new QVBoxLayout(frame);
    box_ = new QLineEdit(frame);
    box_->setObjectName(QStringLiteral("CertNoBox"));
    // The limit also applies to text set by code, so a proposal of more than ten characters would
    // be cut when it is put in the box.
    box_->setMaxLength(10);
    box_->setAlignment(Qt::AlignCenter);
    QFont big(QStringLiteral("Arial"));
    big.setPointSize(39);
    big.setBold(true);
    box_->setFont(big);
    box_->setText(logic_.proposal());
    box_->setEnabled(logic_.boxEnabled());
    frameLayout->addWidget(box_);
    layout->addWidget(frame);
    summary_ = new QListWidget(this);
    summary_->setObjectName(QStringLiteral("SumList"));
    summary_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    summary_->setFont(QFont(QStringLiteral("Courier New"), 10));
    // The list and its button stay hidden until toggleSummary shows them with "&".
    summary_->hide();
    layout->addWidget(summary_);
    modify_ = button(this, "ModBut", QStringLiteral("&Modify Print Type"));
    modify_->hide();
    layout->addWidget(modify_, 0, Qt::AlignLeft);
    // Clearing a heading sends this signal again; the nested call finds the headings cleared and
    // ends. The count test covers a list with fewer than two lines.
    connect(summary_, &QListWidget::itemSelectionChanged, this, [this] {
        // The two heading lines are never changed.
        for (int r = 0; r < 2 && r < summary_->count(); ++r)
            summary_->item(r)->setSelected(false);
    });
    // The positions are list rows with the two headings counted in, so the first line below them
    // is passed as 2. The list is rebuilt only when the logic reports a change, which keeps the
    // selection otherwise.
    connect(modify_, &QPushButton::clicked, this, [this] {
        std::vector<int> positions;
        for (const QListWidgetItem* item : summary_->selectedItems())
            positions.push_back(summary_->row(item));
        if (logic_.modifyPrintTypes(positions))
            fillSummary();
    });

    addSavePanel(layout);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    auto* back = button(this, "PrevBut", QStringLiteral("<< &Back"));
    auto* finish = button(this, "FinBut", QStringLiteral("&Finish"));
    // Enter in the number box saves with the number as it stands, on one line.
    finish->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(back);
    buttons->addWidget(finish);
    layout->addLayout(buttons);
    connect(back, &QPushButton::clicked, this, [this] { navigator_.certificateBack(); });
    // The summary is put away before the navigator is called, leaving the room to the save panel.
    // The number is not passed along; number() gives it as it stands in the box.
    connect(finish, &QPushButton::clicked, this, [this] {
        summary_->hide();
        modify_->hide();
        navigator_.certificateFinish();
    });
    // The keys start in the number box; where the number is fixed (results appended to the
    // last certificate) the box takes none, and Finish has them, so that Enter saves and
    // never goes Back.
    if (box_->isEnabled())
        box_->setFocus();
    else
        finish->setFocus();
}

// Lays out two steps, each with its tick on the left and its text on the right, over a progress
// bar across both columns. The parts are children of panel_, so hiding it hides them together.
void SetCertForm::addSavePanel(QVBoxLayout* layout) {
    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("SavePanel"));
    panel_->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QGridLayout(panel_);
    const std::array<const char*, 2> infoTexts{"Checking Certificate Number ...", "Saving Certificate Data"};
    for (int i = 0; i < 2; ++i) {
        info_[static_cast<size_t>(i)] =
            label(panel_, "InfoPanel", QString::fromLatin1(infoTexts[static_cast<size_t>(i)]));
        // Replaces the name that label() gave, which both rows would otherwise share.
        info_[static_cast<size_t>(i)]->setObjectName(QStringLiteral("InfoPanel_%1").arg(i));
        ticks_[static_cast<size_t>(i)] = label(panel_, "CheckImg", QString(QChar(0x2714)));
        ticks_[static_cast<size_t>(i)]->setObjectName(QStringLiteral("CheckImg_%1").arg(i));
        panelLayout->addWidget(ticks_[static_cast<size_t>(i)], i, 0);
        panelLayout->addWidget(info_[static_cast<size_t>(i)], i, 1);
    }
    progress_ = new QProgressBar(panel_);
    progress_->setObjectName(QStringLiteral("ProgBar"));
    panelLayout->addWidget(progress_, 2, 0, 1, 2);
    panel_->hide();
    layout->addWidget(panel_);
}

QString SetCertForm::number() const {
    return box_->text();
}

bool SetCertForm::numberEnabled() const {
    return box_->isEnabled();
}

// Rebuilding the list also drops the selection.
void SetCertForm::fillSummary() {
    summary_->clear();
    summary_->addItems(logic_.summaryLines());
}

// Filled anew at each opening, so the lines match what the logic holds at that moment.
void SetCertForm::toggleSummary() {
    if (summary_->isVisible()) {
        summary_->hide();
        modify_->hide();
        return;
    }
    fillSummary();
    summary_->show();
    modify_->show();
}

void SetCertForm::keyPressEvent(QKeyEvent* event) {
    if (event->text() == QLatin1String("&")) {
        toggleSummary();
        return;
    }
    if (isPlainEscape(event)) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Ignored while setBusy(true) is in force, so Escape cannot leave the screen in the middle of that
// work.
void SetCertForm::cancel() {
    if (!busy_)
        navigator_.certificateBack();
}

// Sets the cursor on this widget and not on the application's override stack, so repeated calls
// need no matching: one setBusy(false) ends the busy state however often it was set.
void SetCertForm::setBusy(bool busy) {
    busy_ = busy;
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void SetCertForm::showChecking() {
    panel_->show();
    // Sets the text afresh because numberAccepted adds to it; a second attempt would otherwise
    // start with the "OK" of the first.
    info_[0]->setText(QStringLiteral("Checking Certificate Number ..."));
    info_[0]->show();
    ticks_[0]->show();
    info_[1]->hide();
    ticks_[1]->hide();
    progress_->hide();
}

// Call once after showChecking: the line then reads "Checking Certificate Number ...OK", and a
// second call would add another "OK".
void SetCertForm::numberAccepted() {
    info_[0]->setText(info_[0]->text() + QStringLiteral("OK"));
}

// Adds the second step below the first, which stays in view. It does not show the panel itself, so
// showChecking has to come before it.
void SetCertForm::showSaving() {
    info_[1]->show();
    ticks_[1]->show();
    progress_->show();
}

// The bar keeps Qt's default range of 0 to 100, and a value outside it is ignored.
void SetCertForm::setProgress(int percent) {
    progress_->setValue(percent);
}

void SetCertForm::hidePanel() {
    panel_->hide();
}

// ---------------------------------------------------------------- AbortForm

AbortForm::AbortForm(common::DialogService& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("AbortForm"));
    setWindowTitle(QStringLiteral("Abort Calibration Run"));
    setFixedSize(5475 / kTwipsPerPixel, 2745 / kTwipsPerPixel);
    auto* layout = new QVBoxLayout(this);
    auto* warning =
        label(this, "Label1", QStringLiteral("WARNING : The calibration run is about to be aborted."));
    warning->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0); font-weight: bold"));
    layout->addWidget(warning);
    layout->addWidget(label(this, "SelectLab", QStringLiteral("Select")));
    layout->addWidget(label(this, "Label4", QStringLiteral("Continue Testing to continue calibrating")));
    layout->addWidget(
        label(this, "Label3", QStringLiteral("Save Results to save before ending the calibration run")));
    layout->addWidget(
        label(this, "Label2", QStringLiteral("Discard Results to abort without saving the results")));
    auto* discardQuestion =
        label(this, "DiscardLab", QStringLiteral("This will discard the results - Are you sure ?"));
    // Never shown in the dialog; the label holds the wording that the Discard button puts in its
    // question.
    discardQuestion->hide();
    auto* buttons = new QHBoxLayout;
    auto* cont = button(this, "ContBut", QStringLiteral("&Continue Testing"));
    auto* save = button(this, "SaveBut", QStringLiteral("&Save Results"));
    auto* discard = button(this, "DiscBut", QStringLiteral("&Discard Results"));
    buttons->addWidget(cont);
    buttons->addWidget(save);
    buttons->addWidget(discard);
    layout->addLayout(buttons);
    // Enter continues the run, the choice that loses nothing.
    cont->setDefault(true);
    // The three buttons all end in accept(), so the dialog's result does not tell them apart;
    // choice_ does, and is set first. Closing by Escape leaves choice_ as it was.
    connect(cont, &QPushButton::clicked, this, [this] {
        choice_ = ContinueTesting;
        accept();
    });
    connect(save, &QPushButton::clicked, this, [this] {
        choice_ = SaveResults;
        accept();
    });
    connect(discard, &QPushButton::clicked, this, [this, discardQuestion] {
        // Any answer but yes returns with the dialog still open and choice_ untouched, so the user
        // can pick another way.
        if (!dialogs_.askYesNo(QStringLiteral("Runval"), discardQuestion->text(),
                               common::MsgIcon::Exclamation))
            return;
        choice_ = DiscardResults;
        accept();
    });
}

} // namespace runval
