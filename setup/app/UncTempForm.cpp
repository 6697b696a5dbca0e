/*
 * Shows a list of uncertainty templates beside an editable grid and saves the grid when the user
 * moves to another template or leaves by Exit. The constructor builds the widgets; Load() must
 * follow to fill the divisor boxes and the list and to select the first entry. Selecting a row
 * leads to choose(), which checks and saves the template named by displayed_ before it takes the
 * new name and reads its rows. The list can be ahead of displayed_ for a moment, and a refusal
 * moves it back. busy_ marks list changes that are not choices.
 */
#include "setup/app/UncTempForm.h"

#include "common/gui/NumberBoxes.h"
#include "common/gui/Twips.h"
#include "common/services/ErrorPolicy.h"
#include "setup/app/Infoform.h"
#include "setup/app/SettingsWindows.h"
#include "setup/app/UserRights.h"
#include "setup/core/ProgramInfo.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace bramik {

namespace {

using common::kTwipsPerPixel;

struct FixedRow {
    const char *source, *distribution, *divisor;
};
// The root sign lies outside Latin-1, so the constructor reads the divisor as UTF-8, while the
// other two captions go through fromLatin1.
const FixedRow kFixedRows[kFixedTemplateRows] = {{"Imported Uncertainty", "Normal", "2.0"},
                                                 {"Stability of Reference", "Rectangular", "\u221a3"},
                                                 {"Resolution", "Rectangular", "\u221a3"},
                                                 {"Noise / Flicker", "Rectangular", "\u221a3"}};

QLabel* cell(const QString& text, QWidget* parent, Qt::Alignment align = Qt::AlignCenter) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

// A box of the grid; one of words holds the field's 80 characters, one of a number holds what is
// typed, and a number the field cannot hold is refused with a word rather than cut.
QLineEdit* box(const QString& name, QWidget* parent, Qt::Alignment align = Qt::AlignLeft) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(align);
    return edit;
}

const QString kIncompleteStyle = QStringLiteral("color: white; background-color: red; font-weight: bold;");

} // namespace

UncTempForm::UncTempForm(BramikContext& context, QWidget* parent)
    : PlacedSettingsWindow(parent, -500), ctx_(context), editor_(context) {
    setWindowTitle(QStringLiteral("Uncertainty Templates"));

    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* heading = new QLabel(QStringLiteral(" Uncertainty Templates"), this);
    heading->setObjectName(QStringLiteral("ProcListHeading"));
    heading->setFrameShape(QFrame::Panel);
    heading->setFrameShadow(QFrame::Raised);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ProcList"));
    list_->setSortingEnabled(true);
    list_->setFixedWidth(2955 / kTwipsPerPixel);
    // The list holding the keys is framed as a box holding them is, even when it has no line.
    list_->setStyleSheet(QStringLiteral("QListWidget:focus { border: 2px solid palette(highlight); }"));
    add_ = new QPushButton(QStringLiteral("&Add Template"), this);
    add_->setObjectName(QStringLiteral("AddProcBut"));
    left->addWidget(heading);
    left->addWidget(list_, 1);
    left->addWidget(add_);
    outer->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const char* headings[] = {
        "Source of Uncertainty", "Limit Value",        "Probability Distribution", "Divisor",
        "C<sub>i</sub>",         "\u00b1U<sub>i</sub>"};
    // The headings stand on two lines ("Probability Distribution" breaks), however short the
    // window is made.
    QFont headingFont = font();
    headingFont.setBold(true);
    const int headingHeight = 2 * QFontMetrics(headingFont).lineSpacing();
    for (int c = 0; c < 6; ++c) {
        auto* label = new QLabel(QString::fromUtf8(headings[c]), this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("font-weight: bold;"));
        label->setMinimumHeight(headingHeight);
        grid->addWidget(label, 0, c);
    }
    // Grid row 0 holds the headings, so template row i stands in grid row i + 1. The member arrays
    // are indexed by i itself, and source_, limit_, divisor_ and prob_ stay null for the fixed
    // rows, which code that walks them must allow for.
    for (int i = 0; i < kTemplateRows; ++i) {
        const int row = i + 1;
        const QString n = QString::number(i + 1);
        if (i < kFixedTemplateRows) {
            const FixedRow& fixed = kFixedRows[i];
            grid->addWidget(cell(QString::fromLatin1(fixed.source), this, Qt::AlignLeft), row, 0);
            grid->addWidget(cell(QStringLiteral(">Calculated At Run Time<"), this), row, 1);
            grid->addWidget(cell(QString::fromLatin1(fixed.distribution), this), row, 2);
            grid->addWidget(cell(QString::fromUtf8(fixed.divisor), this), row, 3);
        } else {
            source_[static_cast<size_t>(i)] = box(QStringLiteral("SourceText_") + n, this);
            source_[static_cast<size_t>(i)]->setMaxLength(80);
            common::gui::MarkTextBox(source_[static_cast<size_t>(i)]);
            limit_[static_cast<size_t>(i)] = box(QStringLiteral("LimitText_") + n, this, Qt::AlignCenter);
            common::gui::MarkNumberBox(limit_[static_cast<size_t>(i)], [](const QString& typed) {
                return common::gui::TakenNumber::kept(storedLimitValue(typed), limitValueProblem(typed));
            });
            auto* divisor = new QComboBox(this);
            divisor->setObjectName(QStringLiteral("DivisorList_") + n);
            divisor_[static_cast<size_t>(i)] = divisor;
            prob_[static_cast<size_t>(i)] = cell(QString(), this);
            prob_[static_cast<size_t>(i)]->setObjectName(QStringLiteral("ProbLab_") + n);
            grid->addWidget(source_[static_cast<size_t>(i)], row, 0);
            grid->addWidget(limit_[static_cast<size_t>(i)], row, 1);
            grid->addWidget(prob_[static_cast<size_t>(i)], row, 2);
            grid->addWidget(divisor, row, 3);
            // activated reports a choice by the user and not a setCurrentIndex() call, so
            // showGrid() has to set the distribution caption itself.
            connect(divisor, &QComboBox::activated, this, [this, i] { divisorChosen(i); });
        }
        ci_[static_cast<size_t>(i)] = box(QStringLiteral("CiText_") + n, this, Qt::AlignCenter);
        common::gui::MarkNumberBox(ci_[static_cast<size_t>(i)], [](const QString& typed) {
            return common::gui::TakenNumber::kept(storedCi(typed), ciProblem(typed));
        });
        ci_[static_cast<size_t>(i)]->setFixedWidth(495 / kTwipsPerPixel + 10);
        grid->addWidget(ci_[static_cast<size_t>(i)], row, 4);
        auto* ui = cell(QString(), this);
        // These names count from the first editable row, unlike CiText_ and the others. With four
        // fixed rows, i = 4 gives UiLab_1 beside CiText_5.
        if (i >= kFixedTemplateRows)
            ui->setObjectName(QStringLiteral("UiLab_") + QString::number(i - kFixedTemplateRows + 1));
        grid->addWidget(ui, row, 5);
    }
    const int below = kTemplateRows + 1;
    grid->addWidget(cell(QStringLiteral("Combined Standard Uncertainty"), this, Qt::AlignLeft), below, 0, 1,
                    2);
    grid->addWidget(cell(QStringLiteral("Normal"), this), below, 2);
    grid->addWidget(cell(QString(), this), below, 5);
    grid->addWidget(cell(QStringLiteral("Expanded Uncertainty"), this, Qt::AlignLeft), below + 1, 0, 1, 2);
    grid->addWidget(cell(QStringLiteral("Normal (k=2)"), this), below + 1, 2);
    grid->addWidget(cell(QString(), this), below + 1, 5);
    // The designed widths are the least each column gets.
    const int designed[] = {3090, 1695, 1380, 855, 495, 930};
    for (int c = 0; c < 6; ++c)
        grid->setColumnMinimumWidth(c, designed[c] / kTwipsPerPixel);
    // The designed widths serve as stretch factors too, so extra width is shared out in the same
    // proportions. The Ci column gets no factor and stays narrow.
    grid->setColumnStretch(0, 3090);
    grid->setColumnStretch(1, 1695);
    grid->setColumnStretch(2, 1380);
    grid->setColumnStretch(3, 855);
    grid->setColumnStretch(5, 930);
    right->addLayout(grid, 1);

    auto* buttons = new QHBoxLayout;
    auto* view = new QPushButton(QStringLiteral("&View Uncertainty Evaluation"), this);
    view->setObjectName(QStringLiteral("ViewSourceBut"));
    auto* manual = new QPushButton(QStringLiteral("View Procedure &Manual"), this);
    manual->setObjectName(QStringLiteral("ViewBut"));
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("HelpBut"));
    help->setToolTip(QStringLiteral("Click here for help on Limit Value commands"));
    auto* exit = new QPushButton(QStringLiteral("&Exit"), this);
    exit->setObjectName(QStringLiteral("EXITBUT"));
    buttons->addWidget(view);
    buttons->addWidget(manual);
    buttons->addStretch(1);
    buttons->addWidget(help);
    buttons->addWidget(exit);
    right->addLayout(buttons);
    outer->addLayout(right, 1);

    connect(list_, &QListWidget::currentRowChanged, this,
            [this](int row) { common::guard(u"ProcList_Click", [&] { choose(row); }); });
    connect(add_, &QPushButton::clicked, this,
            [this] { common::guard(u"AddProcBut_Click", [&] { AddTemplate(); }); });
    connect(view, &QPushButton::clicked, this, [this] {
        common::guard(u"ViewSourceBut_Click", [&] {
            if (list_->currentItem())
                editor_.ViewEvaluation(list_->currentItem()->text());
        });
    });
    connect(manual, &QPushButton::clicked, this,
            [this] { common::guard(u"ViewBut_Click", [&] { editor_.ViewProcedureManual(); }); });
    connect(help, &QPushButton::clicked, this,
            [this] { common::guard(u"HelpBut_Click", [&] { editor_.Help(); }); });
    connect(exit, &QPushButton::clicked, this, [this] { common::guard(u"EXITBUT_Click", [&] { Exit(); }); });
    // Escape leaves as Exit does.
    UseSettingsKeys(*this, nullptr, exit);
}

// The divisor boxes are filled before a row is selected, because showGrid() picks a divisor by its
// place in them. viewOnly_ is also set before the selection, since choose() reads it to decide
// whether to save.
void UncTempForm::Load() {
    for (QComboBox* divisor : divisor_) {
        if (!divisor)
            continue;
        divisor->clear();
        // The code travels as the entry's data, which grid() reads back. The entries must stay in
        // the order of divisorCodes(), as showGrid() uses an index into that list.
        for (const QString& code : divisorCodes())
            divisor->addItem(divisorShown(code), code);
    }
    LoadProcList();
    viewOnly_ = OpensViewOnly(ctx_);
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    if (!viewOnly_)
        return;
    add_->setEnabled(false);
    // The list stays enabled, so the templates can still be looked through. The null test passes
    // over the fixed rows, where Ci is the one box there is.
    for (int i = 0; i < kTemplateRows; ++i)
        for (QWidget* w :
             std::initializer_list<QWidget*>{source_[static_cast<size_t>(i)], limit_[static_cast<size_t>(i)],
                                             divisor_[static_cast<size_t>(i)], ci_[static_cast<size_t>(i)]})
            if (w)
                w->setEnabled(false);
    setWindowTitle(windowTitle() + QStringLiteral(" [VIEW ONLY]"));
    if (ctx_.clock)
        FlashViewOnly(*ctx_.clock, this);
}

// The parent widget is an MDI frame only once the window has been placed in one, so the flags are
// set on showing. Under another kind of parent the cast gives null and nothing is changed.
void UncTempForm::showEvent(QShowEvent* event) {
    PlacedSettingsWindow::showEvent(event);
    // The frame the main window gives it: a close box, no minimise or maximise box.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

// Clearing the list drops its selection while displayed_ and the grid stay, so the caller has to
// select an entry afterwards. busy_ goes back to its former value and not simply to false, so a
// call from inside a guarded stretch does not end it early.
void UncTempForm::LoadProcList() {
    const bool wasBusy = busy_;
    busy_ = true;
    list_->clear();
    list_->addItems(templateNames(ctx_.UncertaintyTemplatesFolder));
    busy_ = wasBusy;
}

// A fixed row contributes its Ci alone, the other fields keeping their defaults. The divisor comes
// out as its code, not as the text shown, and as an empty string when nothing is chosen.
TemplateGrid UncTempForm::grid() const {
    TemplateGrid out;
    for (int i = 0; i < kTemplateRows; ++i) {
        TemplateGridRow& row = out[static_cast<size_t>(i)];
        row.ci = ci_[static_cast<size_t>(i)]->text();
        if (i < kFixedTemplateRows)
            continue;
        row.source = source_[static_cast<size_t>(i)]->text();
        row.limit = limit_[static_cast<size_t>(i)]->text();
        const QComboBox* divisor = divisor_[static_cast<size_t>(i)];
        row.divisor = divisor->currentIndex() < 0 ? QString() : divisor->currentData().toString();
    }
    return out;
}

// A divisor code that is not in divisorCodes() gives index -1, which leaves the box without a
// choice, and grid() then returns an empty divisor for that row. The caption is worked out from
// the code, as grid() does not carry it.
void UncTempForm::showGrid(const TemplateGrid& grid) {
    for (int i = 0; i < kTemplateRows; ++i) {
        const TemplateGridRow& row = grid[static_cast<size_t>(i)];
        ci_[static_cast<size_t>(i)]->setText(row.ci);
        if (i < kFixedTemplateRows)
            continue;
        source_[static_cast<size_t>(i)]->setText(row.source);
        limit_[static_cast<size_t>(i)]->setText(row.limit);
        divisor_[static_cast<size_t>(i)]->setCurrentIndex(
            static_cast<int>(divisorCodes().indexOf(row.divisor)));
        prob_[static_cast<size_t>(i)]->setText(distributionCaption(row.divisor));
    }
}

// displayed_ must already hold the name to read. busy_ ends up false whatever it was before, so
// unlike LoadProcList() this would end a guarded stretch it was called from.
void UncTempForm::DisplayData() {
    busy_ = true;
    TemplateGrid shown;
    if (editor_.DisplayData(displayed_, shown))
        showGrid(shown);
    busy_ = false;
}

// Passing also requires that unreadTemplateValue() finds nothing to object to. The red marks
// follow incompleteTemplateRows() alone; a value that fails the other test is left for
// showIncomplete() to name.
bool UncTempForm::DataOK() {
    const TemplateGrid typed = grid();
    const auto incomplete = incompleteTemplateRows(typed);
    // Starts past the fixed rows, whose three pointers are null and are used here without a test.
    for (int i = kFixedTemplateRows; i < kTemplateRows; ++i) {
        const QString style = incomplete[static_cast<size_t>(i)] ? kIncompleteStyle : QString();
        for (QWidget* w :
             std::initializer_list<QWidget*>{source_[static_cast<size_t>(i)], limit_[static_cast<size_t>(i)],
                                             divisor_[static_cast<size_t>(i)]})
            w->setStyleSheet(style);
    }
    return templateComplete(typed) && unreadTemplateValue(typed).isEmpty();
}

// The rows are saved under displayed_ and not under the list's current entry, which may already be
// the template the user is moving to.
bool UncTempForm::SaveData() {
    busy_ = true;
    const bool saved = editor_.SaveData(displayed_, grid());
    busy_ = false;
    return saved;
}

// Expects a failed DataOK() and repeats its tests to pick the message: gaps come first, and a
// value that cannot be read is named once the columns are complete.
void UncTempForm::showIncomplete() {
    const TemplateGrid typed = grid();
    if (!templateComplete(typed)) {
        ctx_.dialogs->show(
            ProgramName(),
            displayed_ +
                QStringLiteral(" Uncertainty Template is incomplete - please complete all columns."));
        return;
    }
    ctx_.dialogs->show(ProgramName(),
                       displayed_ + QStringLiteral(" Uncertainty Template: ") + unreadTemplateValue(typed));
}

// busy_ makes choose() ignore the row change, so going back to the former entry neither saves nor
// reads rows, and the typed values survive. The match is on the exact name, case included; when no
// entry has it, the selection is cleared.
void UncTempForm::reselectDisplayed() {
    busy_ = true;
    const auto found = list_->findItems(displayed_, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    list_->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    busy_ = false;
}

// When this runs the list is already on the new row, while displayed_ and the grid still belong to
// the old template. With A on display and a gap in its rows, a click on B brings the message, puts
// the list back on A and keeps what was typed. B is read only after A has been saved.
void UncTempForm::choose(int row) {
    if (busy_ || row < 0 || !list_->item(row))
        return;
    const QString chosen = list_->item(row)->text();
    list_->setToolTip(chosen);
    if (!displayed_.isEmpty() && !viewOnly_) {
        if (!DataOK()) {
            showIncomplete();
            reselectDisplayed();
            return;
        }
        // A template that cannot be written stays on display, with what was typed.
        if (!SaveData()) {
            reselectDisplayed();
            return;
        }
    }
    displayed_ = chosen;
    DisplayData();
}

void UncTempForm::divisorChosen(int i) {
    const QComboBox* divisor = divisor_[static_cast<size_t>(i)];
    prob_[static_cast<size_t>(i)]->setText(distributionCaption(divisor->currentData().toString()));
}

// The editor gets the typed name with the names already listed and returns the name of the new
// template. An empty name leaves the list and the grid as they were.
void UncTempForm::AddTemplate() {
    if (viewOnly_)
        return;
    QStringList listed;
    for (int r = 0; r < list_->count(); ++r)
        listed << list_->item(r)->text();
    const auto typed = ctx_.dialogs->input(
        {QStringLiteral("Create New Uncertainty Template"),
         QStringLiteral("Please enter a template name\ror click Cancel to abort."), QString(), false});
    const QString name = editor_.AddTemplate(
        typed, listed, [this](const QString& text) { emit actionText(text); },
        [this](int value) { emit progress(value); });
    if (name.isEmpty())
        return;
    // The reload does not touch displayed_ or the grid, so the selection below can still check and
    // save the former template.
    LoadProcList();
    const auto found = list_->findItems(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (found.isEmpty()) {
        reselectDisplayed();
        return;
    }
    // Choosing the new entry checks and saves the template on display first.
    list_->setCurrentItem(found.first());
    // choose() has finished when setCurrentItem() returns. If it refused to leave the former
    // template, displayed_ still has the old name and the list goes back to it, with the new
    // template remaining as an entry.
    if (list_->currentItem() != found.first() || displayed_ != name)
        reselectDisplayed();
}

// Makes the same check and save as choose(). A refusal returns before the close, so the typed rows
// stay on screen.
void UncTempForm::Exit() {
    if (!displayed_.isEmpty() && !viewOnly_) {
        if (!DataOK()) {
            showIncomplete();
            return;
        }
        if (!SaveData())
            return;
    }
    CloseSettingsWindow(*this);
}

} // namespace bramik
