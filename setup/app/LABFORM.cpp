/*
 * Shows the uncertainty lines kept by `editor_` in a grid and passes edits, new ranges and
 * deletions on to it. The grid is only a view: the editor decides what is taken, and the cells are
 * then written again from its lines. `filling_` marks the window's own writes, so that they are
 * not taken for typing. A strip of panels above the headings is placed by hand to follow the
 * column widths. The window closes through Exit alone, which has the editor check the lines first
 * unless the window is view-only.
 */
#include "setup/app/LABFORM.h"

#include "common/gui/CaptionApplier.h"
#include "common/gui/NumberBoxes.h"
#include "common/gui/Twips.h"
#include "common/services/ErrorPolicy.h"
#include "setup/app/Infoform.h"
#include "setup/app/SettingsWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bramik {

namespace {

using common::kTwipsPerPixel;

// Width of each column in twips, and its heading.
struct LabColumn {
    int twips;
    const char* heading;
};
// Indexed by column number, with one entry for each of the kUncertaintyColumns. The first two
// headings are blank and the next two pairs are alike, so it is the panels above that tell the
// columns apart.
const LabColumn kLabColumns[kUncertaintyColumns] = {{495, ""},     {3930, ""},          {1095, "% Reading"},
                                                    {750, "Zero"}, {1125, "% Reading"}, {780, "Zero"}};

// The panels over the headings: text, first column, columns covered.
struct LabPanel {
    const char* text;
    int first, span;
};
// The spans cover columns 0 to 5 once each, without a gap. placePanels matches these entries to
// the labels by position, so the labels must be made in this order.
const LabPanel kLabPanels[] = {
    {"No.", 0, 1}, {"Range", 1, 1}, {"Imported Uncertainty", 2, 2}, {"Stability of Reference", 4, 2}};

} // namespace

// The description is trimmed on its way to the editor, so one made only of spaces counts as empty
// in Load.
LABFORM::LABFORM(BramikContext& context, const QString& description, const QString& name, bool viewOnly,
                 QWidget* parent)
    : QWidget(parent), ctx_(context), editor_(context, description.trimmed(), name), viewOnly_(viewOnly) {
    setObjectName(QStringLiteral("LABFORM"));
    resize(9400 / kTwipsPerPixel, 6100 / kTwipsPerPixel);

    auto* layout = new QVBoxLayout(this);
    panels_ = new QWidget(this);
    panels_->setObjectName(QStringLiteral("HeadPanels"));
    panels_->setFixedHeight(22);
    for (const LabPanel& panel : kLabPanels) {
        auto* label = new QLabel(QString::fromLatin1(panel.text), panels_);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Raised);
        panelLabels_.push_back(label);
    }
    layout->addWidget(panels_);

    grid_ = new QTableWidget(0, kUncertaintyColumns, this);
    grid_->setObjectName(QStringLiteral("UncGrid"));
    QStringList headings;
    for (int c = 0; c < kUncertaintyColumns; ++c) {
        headings << QString::fromLatin1(kLabColumns[c].heading);
        grid_->setColumnWidth(c, kLabColumns[c].twips / kTwipsPerPixel);
    }
    grid_->setHorizontalHeaderLabels(headings);
    // A panel wider than its columns widens them, so that no heading is cut.
    const QFontMetrics metrics(font());
    for (const LabPanel& panel : kLabPanels) {
        int width = 0;
        for (int c = panel.first; c < panel.first + panel.span; ++c)
            width += grid_->columnWidth(c);
        const int needed = metrics.horizontalAdvance(QString::fromLatin1(panel.text)) + 16;
        // `width` stays as measured during the loop, so each column of the span gets the same
        // share, rounded up. With 150 needed, 121 present and a span of 2, each grows by (29 + 1)
        // / 2 = 15, giving 151.
        for (int c = panel.first; c < panel.first + panel.span && width < needed; ++c)
            grid_->setColumnWidth(c, grid_->columnWidth(c) + (needed - width + panel.span - 1) / panel.span);
    }
    grid_->verticalHeader()->setFixedWidth(16);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    layout->addWidget(grid_, 1);
    // The four value columns take numbers typed in the locale; the description column words.
    for (int c = 0; c < kUncertaintyColumns; ++c) {
        const auto column = static_cast<UncertaintyColumn>(c);
        if (c == 0 || column == UncertaintyColumn::Description)
            continue;
        // The check gives the grid either the form in which the value is stored or, when there is
        // a problem, no value and the line that explains it. `column` is captured by value because
        // the check outlives this turn of the loop.
        common::gui::MarkNumberColumn(
            grid_, c,
            {[column](const QString& typed) {
                 const QString problem = uncertaintyValueProblem(column, typed);
                 return common::gui::TakenNumber::kept(
                     problem.isEmpty() ? std::optional<QString>(storedUncertaintyValue(column, typed))
                                       : std::nullopt,
                     problem);
             },
             QString()});
    }
    // This signal comes for cells written by the program as well as for typed ones; cellEdited
    // tells them apart by `filling_`.
    connect(grid_, &QTableWidget::cellChanged, this, [this](int row, int column) {
        common::guard(u"UncGrid_AfterColUpdate", [&] { cellEdited(row, column); });
    });
    // Keeps the panels over their columns when a heading is dragged or the last column stretches.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placePanels(); });

    auto* buttons = new QHBoxLayout;
    del_ = new QPushButton(QStringLiteral("&Delete Range"), this);
    del_->setObjectName(QStringLiteral("DelBut"));
    add_ = new QPushButton(QStringLiteral("&Add Range"), this);
    add_->setObjectName(QStringLiteral("AddBut"));
    exit_ = new QPushButton(QStringLiteral("&Exit"), this);
    exit_->setObjectName(QStringLiteral("EXITBUT"));
    buttons->addStretch(1);
    for (QPushButton* b : {del_, add_, exit_}) {
        b->setMinimumWidth(110);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(del_, &QPushButton::clicked, this,
            [this] { common::guard(u"DelBut_Click", [&] { DeleteRange(); }); });
    connect(add_, &QPushButton::clicked, this,
            [this] { common::guard(u"AddBut_Click", [&] { AddRange(); }); });
    connect(exit_, &QPushButton::clicked, this, [this] { common::guard(u"EXITBUT_Click", [&] { Exit(); }); });
}

// Sets the captions, fills the grid and then applies view-only mode. Without a description there
// are no lines to look up: a message is shown, Add and Delete are disabled, and the window is not
// shown from here.
void LABFORM::Load() {
    // Each step goes on whatever the one before it did.
    common::guard(u"LABFORM InitLang", [&] { InitLang(); });
    const QString description = editor_.description();
    if (description.isEmpty()) {
        ctx_.dialogs->show(
            QStringLiteral("Check / Create Uncertainty Database"),
            QStringLiteral("Could not determine filename for instrument - please ensure a "
                           "description has been entered.\r\re.g. 8441A Multi-Product Calibrator."),
            common::MsgIcon::Information);
        add_->setEnabled(false);
        del_->setEnabled(false);
    } else {
        common::guard(u"LABFORM DisplayUncerts", [&] { DisplayUncerts(); });
        // Comes after InitLang, which can also set the window's title, so that the description has
        // the last word.
        setWindowTitle(QStringLiteral("Uncertainties For ") + description);
        show();
    }
    // Runs last because it adds to the title set above, and because the flash keeps Load waiting
    // until its blinking is over.
    if (viewOnly_) {
        add_->hide();
        del_->hide();
        setWindowTitle(windowTitle() + QStringLiteral(" [VIEW ONLY]"));
        if (ctx_.clock)
            FlashViewOnly(*ctx_.clock, this);
    }
}

void LABFORM::InitLang() {
    // English, a missing database or a missing row load nothing: every built-in text stays.
    const auto table = common::lang::LanguageTable::load(ctx_.LanguageDatabasePath, ctx_.LanguageName,
                                                         QStringLiteral("SRScreen 7"));
    static const std::vector<common::gui::CaptionBinding> bindings{
        {QStringLiteral("Lab Uncert"), QString()},
        {QStringLiteral("Exit"), QStringLiteral("EXITBUT")},
    };
    common::gui::applyCaptions(this, table, bindings);
}

void LABFORM::DisplayUncerts() {
    editor_.DisplayUncerts();
    fillGrid(0);
}

// Rebuilds every row from the editor's lines and makes `current` the current row. Callers may pass
// a row out of range: it is brought to the nearest line, so -1 becomes 0, and with no lines no
// cell is chosen.
void LABFORM::fillGrid(int current) {
    filling_ = true;
    const auto& lines = editor_.lines();
    grid_->setRowCount(static_cast<int>(lines.size()));
    for (int r = 0; r < static_cast<int>(lines.size()); ++r) {
        grid_->setVerticalHeaderItem(r, new QTableWidgetItem(QString())); // a blank record selector
        auto line = lines[static_cast<size_t>(r)];
        for (int c = 0; c < kUncertaintyColumns; ++c) {
            const auto column = static_cast<UncertaintyColumn>(c);
            auto* item = new QTableWidgetItem(
                shownUncertaintyValue(column, uncertaintyCell(line, column).value_or(QString())));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Column 0 can be selected but never edited; the others can be edited unless the
            // window is view-only.
            if (c > 0 && !viewOnly_)
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            grid_->setItem(r, c, item);
        }
    }
    if (!lines.empty())
        grid_->setCurrentCell(std::clamp(current, 0, static_cast<int>(lines.size()) - 1), 1);
    filling_ = false;
}

void LABFORM::cellEdited(int row, int column) {
    if (filling_ || viewOnly_)
        return;
    QTableWidgetItem* item = grid_->item(row, column);
    if (!item)
        return;
    const auto cell = static_cast<UncertaintyColumn>(column);
    // The cell shows what the file holds, in the locale's form: the value as read when it was
    // taken, the stored one again when it was refused.
    editor_.SetCell(row, cell, item->text());
    // The grid row serves as the index into the editor's lines. That holds because fillGrid makes
    // the rows in the same order, so sorting the grid would break it.
    auto line = editor_.lines()[static_cast<size_t>(row)];
    // Without the flag, setText would raise cellChanged and lead straight back into this method.
    filling_ = true;
    item->setText(shownUncertaintyValue(cell, uncertaintyCell(line, cell).value_or(QString())));
    filling_ = false;
}

// Called before the lines are used, so that text still being typed reaches cellEdited and the
// editor first. With the focus on the grid itself, or outside it, there is nothing to hand over.
void LABFORM::commitEdit() {
    // An open cell editor hands its text to the grid when it loses the focus.
    if (QWidget* focus = QApplication::focusWidget(); focus && grid_->isAncestorOf(focus) && focus != grid_)
        grid_->setFocus();
}

void LABFORM::AddRange() {
    commitEdit();
    // The editor returns the new line's number counted from 1, so 4 selects row 3. With no result
    // the grid stays as it is.
    if (const auto added = editor_.AddRange())
        fillGrid(*added - 1);
}

void LABFORM::DeleteRange() {
    // An empty grid gives -1, meaning no row.
    const int row = grid_->rowCount() > 0 ? grid_->currentRow() : -1;
    // The grid still has its old row count here. With 5 rows shown and one line deleted, 5 - 2 = 3
    // is the last of the four left.
    if (editor_.DeleteRange(row))
        fillGrid(grid_->rowCount() - 2);
}

void LABFORM::Exit() {
    if (viewOnly_) {
        exiting_ = true;
        CloseSettingsWindow(*this);
        return;
    }
    commitEdit();
    // The grid is disabled while the check runs, so the lines cannot be edited under it;
    // commitEdit has to come before this.
    grid_->setEnabled(false);
    QPointer<Infoform> info = new Infoform(this);
    info->raise();
    info->infoLab()->setText(QStringLiteral("Checking Uncertainty Lines..."));
    // The editor calls back with a description as it goes through the lines, and the small window
    // shows it. The pointer is tested each time because that window may be gone by then.
    const bool allowed = editor_.ExitAllowed([&](const QString& description) {
        if (info)
            info->actionLab()->setText(description);
        if (ctx_.clock)
            ctx_.clock->pauseSeconds(0.01);
    });
    // On refusal the window stays open, the grid works again and the last line is made current.
    if (!allowed) {
        delete info.data();
        grid_->setEnabled(true);
        fillGrid(static_cast<int>(editor_.lines().size()) - 1);
        return;
    }
    if (info) {
        info->infoLab()->setText(QStringLiteral("Checking Uncertainty Lines...OK"));
        info->actionLab()->clear();
    }
    if (ctx_.clock)
        ctx_.clock->pauseSeconds(0.5);
    delete info.data();
    // Must be set before the close is asked for, since closeEvent refuses it otherwise.
    exiting_ = true;
    CloseSettingsWindow(*this);
}

void LABFORM::closeEvent(QCloseEvent* event) {
    // Only Exit closes the window.
    if (exiting_)
        event->accept();
    else
        event->ignore();
}

// Puts each panel over the columns it covers. The start is the grid's left edge plus its frame and
// row header, then the column's position in the viewport, which also follows sideways scrolling;
// taking off the strip's own x gives a position inside the strip. If columns 0 and 1 are 40 and
// 260 wide, the third panel starts 300 past that edge.
void LABFORM::placePanels() {
    const int left = grid_->x() + grid_->frameWidth() + grid_->verticalHeader()->width();
    for (size_t i = 0; i < panelLabels_.size(); ++i) {
        const LabPanel& panel = kLabPanels[i];
        int width = 0;
        for (int c = panel.first; c < panel.first + panel.span; ++c)
            width += grid_->columnWidth(c);
        panelLabels_[i]->setGeometry(left + grid_->columnViewportPosition(panel.first) - panels_->x(), 0,
                                     width, panels_->height());
    }
}

void LABFORM::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePanels();
}

// Places the panels again on showing, when the layout has given the grid its position.
void LABFORM::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placePanels();
}

} // namespace bramik
