/*
 * Shows two lists of traceability entries, each under a heading and a row of column panels, and
 * prints both on request. The entries are ready-made lines of text, so the columns line up through
 * a fixed-pitch font and panel widths counted in its characters. Each list is therefore created
 * before its header row, although the header stands above it in the layout. Printing works from
 * the form's own copy of the lists.
 */
#include "common/gui/TraceForm.h"

#include "common/gui/LinePrinting.h"
#include "common/gui/Twips.h"
#include "common/text/ControlChars.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace common::gui {

namespace {

const char* const kDarkBlue = "color: #000080";
const char* const kRed = "color: #ff0000";

// The header panels measure columns in characters, so the face must be fixed-pitch; the style hint
// asks for a similar one where Courier New is not installed.
QFont entryFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Courier);
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

// The six header panels over `list`, each starting where its column of the entries starts
// and as wide as that column.
QWidget* headerPanels(const lang::LanguageTable& captions, const QListWidget& list, QWidget* parent) {
    struct Panel {
        const char *key, *english;
        // Zero marks the last column, which has no fixed width and takes the space that is left.
        int chars; // the column's width in characters of the entry, its " : " included
    };
    // The order and widths must match the layout of the entry text. The widths add up from the
    // left: Description starts after 6 + 9 = 15 characters and Action after 6 + 9 + 33 + 13 + 13 =
    // 74.
    static const Panel panels[] = {{"Number", " No.", 6},
                                   {"Location", " Location", 9},
                                   {"Description", " Description", 33},
                                   {"Serial", " Serial Number", 13},
                                   {"Recal Due", " Recal Due", 13},
                                   {"Action", " Action", 0}};
    // Measured in the list's font, not the smaller one of the panels, since it is the entries'
    // columns that the panels have to match. The list must have its font before this is called.
    const QFontMetrics metrics(list.font());
    auto* row = new QWidget(parent);
    row->setObjectName(list.objectName() + QStringLiteral("Head"));
    auto* layout = new QHBoxLayout(row);
    // The entries begin after the list's frame and its items' margin.
    layout->setContentsMargins(
        list.frameWidth() + list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1, 0, 0,
        0);
    // A gap between panels would add up from one to the next and push the later ones off their
    // columns.
    layout->setSpacing(0);
    int i = 0;
    for (const Panel& p : panels) {
        auto* label =
            new QLabel(captions.text(QString::fromLatin1(p.key), QString::fromLatin1(p.english)), row);
        // Numbered from 0 in each row, so both rows hold the same panel names; the row's own name,
        // taken from its list, tells them apart.
        label->setObjectName(QStringLiteral("HeadPanel_%1").arg(i++));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Raised);
        QFont small = label->font();
        small.setPointSizeF(8);
        label->setFont(small);
        if (p.chars > 0)
            label->setFixedWidth(metrics.horizontalAdvance(QString(p.chars, u' ')));
        // The stretch of 1 goes to the panel without a fixed width, so it alone grows to fill the
        // row.
        layout->addWidget(label, p.chars > 0 ? 0 : 1);
    }
    return row;
}

QListWidget* entryList(const char* name, const QStringList& entries, const char* colour, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setFont(entryFont());
    list->setStyleSheet(QString::fromLatin1(colour));
    list->addItems(entries);
    return list;
}

} // namespace

TraceForm::TraceForm(const traceability::StatusLists& lists, const lang::LanguageTable& captions,
                     PrinterChoice printTarget, QWidget* parent, const QString& okCaption)
    : QDialog(parent), lists_(lists), printTarget_(std::move(printTarget)) {
    setObjectName(QStringLiteral("TraceForm"));
    setWindowTitle(captions.text(QStringLiteral("Traceability Problems"),
                                 QStringLiteral("The Following Traceability Problems Have Been Detected")));
    // With CustomizeWindowHint the title bar gets just the parts named here, so it has a title but
    // no close button asked for. The form is left by OKBut or by the dialog's own Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The design size in twips comes to 8880 / 15 = 592 by 6585 / 15 = 439 pixels.
    setFixedSize(8880 / kTwipsPerPixel, 6585 / kTwipsPerPixel);
    auto* layout = new QVBoxLayout(this);

    auto* incompleteLab =
        new QLabel(captions.text(QStringLiteral("Incomplete Entries Exist"),
                                 QStringLiteral("Incomplete traceable instrument entries exist :")),
                   this);
    incompleteLab->setObjectName(QStringLiteral("IncompLab"));
    incompleteLab->setStyleSheet(QString::fromLatin1(kDarkBlue));
    layout->addWidget(incompleteLab);
    // Created ahead of its header row, which reads the list's name, font and frame width; the
    // layout calls that follow put the header on top.
    auto* incomplete = entryList("IncompList", lists.incomplete, kDarkBlue, this);
    layout->addWidget(headerPanels(captions, *incomplete, this));
    layout->addWidget(incomplete);

    auto* dueLab =
        new QLabel(captions.text(QStringLiteral("Require Recalibration"),
                                 QStringLiteral("The following traceable instruments require (or are "
                                                "nearing) recalibration - 2 weeks notice given :")),
                   this);
    dueLab->setObjectName(QStringLiteral("OutCalLab"));
    dueLab->setStyleSheet(QString::fromLatin1(kRed));
    dueLab->setWordWrap(true);
    layout->addWidget(dueLab);
    auto* due = entryList("OutCalList", lists.due, kRed, this);
    layout->addWidget(headerPanels(captions, *due, this));
    layout->addWidget(due);

    auto* buttons = new QHBoxLayout();
    auto* print =
        new QPushButton(captions.text(QStringLiteral("Print List"), QStringLiteral("&Print List")), this);
    print->setObjectName(QStringLiteral("PrintBut"));
    // The key stays "Close" whatever okCaption says, so okCaption changes just the English text
    // passed with it.
    auto* ok = new QPushButton(captions.text(QStringLiteral("Close"), okCaption), this);
    ok->setObjectName(QStringLiteral("OKBut"));
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(print, &QPushButton::clicked, this, &TraceForm::PrintBut_Click);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TraceForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Centred on the screen's usable area, then lowered by 500 / 15 = 33 pixels. On an area of
        // 1920 by 1080 at the origin the centre is 959, 539, which puts the window at 663, 353.
        move(area.center().x() - width() / 2, area.center().y() - height() / 2 + 500 / kTwipsPerPixel);
    }
    // Found by its object name, so that name must stay as the constructor sets it. Without this
    // the focus could start in a list, which comes earlier in the tab order.
    if (auto* ok = findChild<QPushButton*>(QStringLiteral("OKBut")))
        ok->setFocus();
}

void TraceForm::PrintBut_Click() {
    QString problem;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    printLines(printTarget_, QStringLiteral("Traceability Report"), traceability::traceabilityReport(lists_),
               &problem);
    // Restored before any message box opens, as an override cursor would show the wait cursor over
    // the box too.
    QApplication::restoreOverrideCursor();
    // The lists stay on screen either way.
    if (!problem.isEmpty() && dialogs_)
        dialogs_->show(QStringLiteral("Print List"),
                       QStringLiteral("The traceability report could not be printed :") + common::CR +
                           common::CR + problem,
                       MsgIcon::Exclamation);
}

} // namespace common::gui
