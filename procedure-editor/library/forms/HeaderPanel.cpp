/*
 * Shows the statements, standards, unit under test and terminals of the session's row, and writes
 * each choice back into the row at once instead of waiting for a save. The controls are built
 * first, then loadLists gives the boxes their entries, and fill selects among them what the row's
 * strings hold, so the calls must come in that order. Entry 0 of a list stands for an empty slot.
 * The labels for the test editor are read from the boxes, not from the row.
 */
#include "procedure-editor/library/forms/HeaderPanel.h"

#include "common/schema/UncertaintySelection.h"
#include "procedure-editor/library/core/StatementSlots.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace stenrow {

using common::MsgIcon;
using common::repositories::text;

namespace {

struct TerminalRow {
    const char* name;
    const char* main;
    const char* aux;
};
// A row's index here is also its position in the stored _5051TERM string, so reordering the table
// would attach stored choices to other outputs. kTerminalRows must not exceed its eight rows,
// since the index is not checked.
const std::array<TerminalRow, 8> kTerminalOptions{{{"D.C. Voltage", "DCVMAIN", "DCVAUX"},
                                                   {"D.C. Current", "DCIMAIN", "DCIAUX"},
                                                   {"A.C. Voltage", "ACVMAIN", "ACVAUX"},
                                                   {"A.C. Current", "ACIMAIN", "ACIAUX"},
                                                   {"Resistance", "RESMAIN", "RESAUX"},
                                                   {"Capacitance", "CAPMAIN", "CAPAUX"},
                                                   {"Inductance", "INDMAIN", "INDAUX"},
                                                   {"Frequency + Mark/Space", "FREQMAIN", "FREQAUX"}}};

// The list boxes of the panel: UNCERTLIST_0 .. 9 and IEEELIST_0 .. 11.
constexpr int kStatementBoxes = 10;
// Boxes 10 and 11 stand for the two serial slots kept in SPARE_4. Those from kStandardSlots up are
// hidden but still built, because fill, StandardChosen and handOver find boxes by name.
constexpr int kStandardBoxes = 12;

} // namespace

HeaderPanel::HeaderPanel(StenrowContext& ctx, HeaderSession& session, QWidget* parent)
    : QWidget(parent), ctx_(ctx), session_(session) {
    setObjectName(QStringLiteral("UNCERTPANEL"));
    build();
}

void HeaderPanel::build() {
    FormControls& c = controls_;
    // One widget around statements and standards lets ToggleTerminals hide them all in one call.
    auto* slotsArea = c.add(new QWidget(this), QStringLiteral("SlotsArea"));
    auto* slotsLayout = new QVBoxLayout(slotsArea);
    QFont heading(QStringLiteral("Arial"), 12, QFont::Bold);
    // A heading in bold and the note under it.
    const auto headed = [&](const char* title, const char* caption, const char* note, const char* text) {
        auto* t = c.label(slotsArea, QString::fromLatin1(title), QString::fromLatin1(caption));
        t->setFont(heading);
        auto* n = c.label(slotsArea, QString::fromLatin1(note), QString::fromLatin1(text));
        n->setWordWrap(true);
        slotsLayout->addWidget(t);
        slotsLayout->addWidget(n);
    };
    headed("Label6", "Uncertainty Statements", "Label12",
           "Please select the uncertainty statements required to be printed on the certificate (note : these "
           "will not be printed if the procedure uses individual uncertainties for each test).");
    auto* lines = new QGridLayout;
    for (int i = 0; i < kStatementBoxes; ++i) {
        auto* box = c.combo(slotsArea, QStringLiteral("UNCERTLIST_%1").arg(i), false);
        // Two blocks of five, each a label column and a box column: i = 7 goes to row 2, with its
        // label in column 2 and its box in column 3.
        const int column = i < 5 ? 0 : 2;
        lines->addWidget(c.label(slotsArea, QStringLiteral("ULLab_%1").arg(i),
                                 QStringLiteral("Uncertainty Line %1").arg(i + 1)),
                         i % 5, column);
        lines->addWidget(box, i % 5, column + 1);
        // activated comes only from the user's choice, not from setCurrentIndex, so fill can
        // select entries without writing to the row. The check box and radio buttons use clicked
        // for the same reason.
        connect(box, qOverload<int>(&QComboBox::activated), this,
                [this, i](int entry) { StatementChosen(i, entry); });
    }
    slotsLayout->addLayout(lines);

    headed(
        "Label40", "Traceable Calibration Instruments", "Label57",
        "Please select the traceable instruments required to be used for calibration. These will be printed "
        "on the certificate cover sheet (note : these instruments will not be printed on UKAS "
        "certificates).");
    auto* standards = new QGridLayout;
    for (int i = 0; i < kStandardBoxes; ++i) {
        auto* box = c.combo(slotsArea, QStringLiteral("IEEELIST_%1").arg(i), false);
        connect(box, qOverload<int>(&QComboBox::activated), this,
                [this, i](int entry) { StandardChosen(i, entry); });
        // Reached after the connection is made, so a hidden box has its handler too; it only goes
        // without a label and a place in the grid.
        if (i >= kStandardSlots) {
            box->hide();
            continue;
        }
        const int column = i < 5 ? 0 : 2;
        standards->addWidget(c.label(slotsArea, QStringLiteral("InstLab_%1").arg(i),
                                     QStringLiteral("Instrument %1").arg(i + 1)),
                             i < 5 ? i : i - 5, column);
        standards->addWidget(box, i < 5 ? i : i - 5, column + 1);
    }
    auto* uut = c.check(slotsArea, QStringLiteral("UUTCheck"), QStringLiteral("Enable"));
    auto* uutLine = new QHBoxLayout;
    uutLine->addWidget(
        c.label(slotsArea, QStringLiteral("UUTResLab"), QStringLiteral("  Reserved For Unit Under Test")));
    uutLine->addWidget(uut);
    // The unit under test takes the place a ninth instrument would have: i = 8 gives row 8 - 5 = 3
    // in the second block.
    standards->addWidget(c.label(slotsArea, QStringLiteral("InstLab_8"), QStringLiteral("Instrument 9")), 3,
                         2);
    standards->addLayout(uutLine, 3, 3);
    slotsLayout->addLayout(standards);
    slotsLayout->addStretch();
    connect(uut, &QCheckBox::clicked, this, &HeaderPanel::UutToggled);

    auto* termPanel = c.add(new QWidget(this), QStringLiteral("TERMPANEL"));
    auto* term = new QGridLayout(termPanel);
    auto* termTitle =
        c.label(termPanel, QStringLiteral("TermTitle"), QStringLiteral("5051 Terminal Configuration"));
    termTitle->setFont(heading);
    term->addWidget(termTitle, 0, 0, 1, 3);
    term->addWidget(c.label(termPanel, QStringLiteral("TermOutput"), QStringLiteral("Output Type")), 1, 0);
    term->addWidget(c.label(termPanel, QStringLiteral("TermMain"), QStringLiteral("Main")), 1, 1);
    term->addWidget(c.label(termPanel, QStringLiteral("TermAux"), QStringLiteral("Aux")), 1, 2);
    for (int r = 0; r < kTerminalRows; ++r) {
        const auto& t = kTerminalOptions[static_cast<size_t>(r)];
        // Each row needs its own group: radio buttons with the same parent otherwise exclude each
        // other, and only one in the whole panel could be on.
        auto* group = new QButtonGroup(termPanel);
        auto* main = c.option(termPanel, QLatin1String(t.main), QString());
        auto* aux = c.option(termPanel, QLatin1String(t.aux), QString());
        group->addButton(main);
        group->addButton(aux);
        term->addWidget(new QLabel(QLatin1String(t.name), termPanel), r + 2, 0);
        term->addWidget(main, r + 2, 1);
        term->addWidget(aux, r + 2, 2);
        connect(main, &QRadioButton::clicked, this, [this, r] { TerminalChosen(r, false); });
        connect(aux, &QRadioButton::clicked, this, [this, r] { TerminalChosen(r, true); });
    }
    term->setRowStretch(kTerminalRows + 2, 1);
    // Hidden explicitly, because ToggleTerminals reads isHidden() to decide what its first press
    // shows.
    termPanel->hide();

    // The buttons: Back and Next belong to the window.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(c.button(this, QStringLiteral("UncertPrevBut"), QStringLiteral("&Back")));
    auto* termBut = c.button(this, QStringLiteral("TERMBUT"), QStringLiteral("&Setup 5051 terminals"));
    termBut->hide();
    buttons->addWidget(termBut);
    auto* view = c.button(this, QStringLiteral("ViewTechBut_1"), QStringLiteral("&View Technical File"));
    buttons->addWidget(view);
    buttons->addStretch();
    buttons->addWidget(c.button(this, QStringLiteral("UNCERTOKBUT"), QStringLiteral("&Next")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(slotsArea, 1);
    layout->addWidget(termPanel, 1);
    layout->addLayout(buttons);
    connect(termBut, &QPushButton::clicked, this, &HeaderPanel::ToggleTerminals);
}

void HeaderPanel::loadLists(const QString& notSelected, const QString& empty) {
    lists_ = session_.loadLists(notSelected, empty);
    // The warnings come in pairs, a title and then its text: four strings give two boxes. A last
    // string without a partner is not shown.
    for (int i = 0; i + 1 < lists_.warnings.size(); i += 2)
        ctx_.dialogs->show(lists_.warnings[i], lists_.warnings[i + 1], MsgIcon::Exclamation);
    // Cleared first, so a repeated loading step adds no duplicates. Entries go in unsorted and
    // complete, because the handlers use a box's index directly as the index into lists_.
    for (int i = 0; i < kStatementBoxes; ++i) {
        auto* box = controls_.get<QComboBox>(QStringLiteral("UNCERTLIST"), i);
        box->clear();
        for (const auto& e : lists_.statements)
            box->addItem(e.text);
    }
    for (int i = 0; i < kStandardBoxes; ++i) {
        auto* box = controls_.get<QComboBox>(QStringLiteral("IEEELIST"), i);
        box->clear();
        for (const auto& e : lists_.standards)
            box->addItem(e.text);
    }
    controls_.get(QStringLiteral("TERMBUT"))->setVisible(lists_.has5051);
}

void HeaderPanel::fill() {
    auto& r = session_.current;
    // A procedure that kept only the older form of its selection shows it decoded; it is
    // written in the current form only when the user chooses a line.
    const QString state =
        r.Uncert_State ? *r.Uncert_State : common::schema::uncertStateFromCustomUncert(text(r.CUSTOM_UNCERT));
    for (int i = 0; i < kStatementBoxes; ++i) {
        auto* box = controls_.get<QComboBox>(QStringLiteral("UNCERTLIST"), i);
        const auto line = state.isEmpty() ? std::nullopt : statementSlotLine(state, i);
        int entry = 0;
        if (line) {
            entry = -1;
            for (size_t e = 1; e < lists_.statements.size(); ++e)
                if (lists_.statements[e].lineNo == *line)
                    entry = static_cast<int>(e);
        }
        box->setCurrentIndex(box->count() == 0 ? -1 : entry);
    }
    const QString trace = text(r.IEEE_TRACE);
    for (int i = 0; i < kStandardSlots; ++i) {
        // When the list has no matching standard the box goes blank through -1, and the number in
        // the row is left as it is.
        const auto entry = entryOfStandard(lists_.standards, standardSlotNumber(trace, i));
        controls_.get<QComboBox>(QStringLiteral("IEEELIST"), i)->setCurrentIndex(entry.value_or(-1));
    }
    const QString spare4 = text(r.SPARE_4);
    for (int k = 0; k < 2; ++k) {
        const auto entry = entryOfStandard(lists_.standards, serialSlotNumber(spare4, k));
        controls_.get<QComboBox>(QStringLiteral("IEEELIST"), 10 + k)->setCurrentIndex(entry.value_or(-1));
    }
    controls_.get<QCheckBox>(QStringLiteral("UUTCheck"))->setChecked(uutEnabled(trace));
    const QString term = text(r._5051TERM);
    for (int row = 0; row < kTerminalRows; ++row) {
        const auto& t = kTerminalOptions[static_cast<size_t>(row)];
        controls_.get<QRadioButton>(QLatin1String(terminalAux(term, row) ? t.aux : t.main))->setChecked(true);
    }
    // The one place where filling changes the row: an absent or empty string becomes eight
    // letters, one for each terminal row, so TerminalChosen has a full string to change.
    if (!r._5051TERM || r._5051TERM->isEmpty())
        r._5051TERM = QStringLiteral("MMMMMMMM");
}

void HeaderPanel::StatementChosen(int slot, int entry) {
    {
        auto* box = controls_.get<QComboBox>(QStringLiteral("UNCERTLIST"), slot);
        const QSignalBlocker block(box);
        box->setCurrentIndex(entry);
    }
    auto& r = session_.current;
    // An absent or empty older field gets ten dashes, one for each statement box. It is then the
    // source for the state when Uncert_State is absent, so the first choice carries the other nine
    // slots over from the older form and changes only its own.
    if (!r.CUSTOM_UNCERT || r.CUSTOM_UNCERT->isEmpty())
        r.CUSTOM_UNCERT = QString(10, QLatin1Char('-'));
    QString state =
        r.Uncert_State ? *r.Uncert_State : common::schema::uncertStateFromCustomUncert(text(r.CUSTOM_UNCERT));
    // Entry 0, -1 or one past the list clears the slot. Otherwise the line's number is stored, not
    // its position, which may change with the list.
    if (entry <= 0 || entry >= static_cast<int>(lists_.statements.size()))
        r.Uncert_State = withStatementSlot(state, slot, std::nullopt);
    else
        r.Uncert_State = withStatementSlot(state, slot, lists_.statements[static_cast<size_t>(entry)].lineNo);
}

void HeaderPanel::StandardChosen(int index, int entry) {
    auto* box = controls_.get<QComboBox>(QStringLiteral("IEEELIST"), index);
    {
        const QSignalBlocker block(box);
        box->setCurrentIndex(entry);
    }
    auto& r = session_.current;
    // Entry 3 stores the instrument number of standards[3]; entry 0, -1 or one past the end gives
    // 0, which clears the slot.
    const int instNo = entry > 0 && entry < static_cast<int>(lists_.standards.size())
                           ? lists_.standards[static_cast<size_t>(entry)].instNo
                           : 0;
    // Box 11 writes serial slot 1 of SPARE_4, while box 4 writes slot 4 of IEEE_TRACE.
    if (index >= 10)
        r.SPARE_4 = withSerialSlot(text(r.SPARE_4), index - 10, instNo);
    else
        r.IEEE_TRACE = withStandardSlot(text(r.IEEE_TRACE), index, instNo);
    // An entry outside the list has left the box blank, so it is moved to entry 0 to match the
    // cleared slot. The first blocker ended with its block, hence a second one.
    if (instNo == 0) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(0);
    }
}

void HeaderPanel::UutToggled(bool enabled) {
    controls_.get<QCheckBox>(QStringLiteral("UUTCheck"))->setChecked(enabled);
    // The unit under test shares IEEE_TRACE with the standards, so the change starts from the
    // current string to keep their slots.
    session_.current.IEEE_TRACE = withUutSlot(text(session_.current.IEEE_TRACE), enabled);
}

void HeaderPanel::TerminalChosen(int row, bool aux) {
    const auto& t = kTerminalOptions[static_cast<size_t>(row)];
    controls_.get<QRadioButton>(QLatin1String(aux ? t.aux : t.main))->setChecked(true);
    session_.current._5051TERM = withTerminal(text(session_.current._5051TERM), row, aux);
}

void HeaderPanel::ToggleTerminals() {
    QWidget* terminals = TerminalPanel();
    // isHidden() tells the panel's own setting; isVisible() would also be false while the window
    // or this face is not on screen.
    const bool show = terminals->isHidden();
    terminals->setVisible(show);
    controls_.get(QStringLiteral("SlotsArea"))->setVisible(!show);
    controls_.get<QPushButton>(QStringLiteral("TERMBUT"))
        ->setText(show ? QStringLiteral("Setup uncerts/IEEE") : QStringLiteral("Setup 5051 terminals"));
}

TestEditorHandOver HeaderPanel::handOver() const {
    TestEditorHandOver out;
    const auto label = [this](int index) {
        const auto* box = controls_.get<QComboBox>(QStringLiteral("IEEELIST"), index);
        // The flag marks a box at entry 0 or without a selection, whose text is the "not selected"
        // wording or blank and names no instrument.
        return slotLabel(box->currentText(), box->currentIndex() <= 0);
    };
    for (int k = 0; k < kStandardSlots; ++k)
        out.gpibSlotLabels[static_cast<size_t>(k)] = label(k);
    out.uutSlotLabel = controls_.get<QCheckBox>(QStringLiteral("UUTCheck"))->isChecked()
                           ? QStringLiteral("Unit Under Test")
                           : QString();
    for (int k = 0; k < 2; ++k)
        out.rs232SlotLabels[static_cast<size_t>(k)] = label(10 + k);
    return out;
}

} // namespace stenrow
