/*
 * Shows the procedure list and passes the line the user picks to the ProcedureChoice object, whose
 * outcome decides whether the window closes. SearchProcedures fills the list through a
 * ProcedureSearch built from the run context, so the certificate type stored there is the one
 * searched for. The type box writes that same value and then searches again, while procSearchBusy_
 * holds this search back when the code itself changes the box. Going back, the search menu and the
 * technical notes are left to hooks supplied by the opener, and a hook that isn't set is passed
 * over.
 */
#include "calibration-run/run-flow/procedure/SelProcForm.h"

#include <vector>

#include "calibration-run/run-flow/procedure/ProcedureSearch.h"
#include "calibration-run/run-flow/start/CertificateTypes.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace runval {

namespace {

// Runs a handler so that no exception leaves the window: an unexpected one gets the
// program's general error box.
template <typename F> void guarded(common::DialogService& dialogs, F&& handler) {
    // Qt doesn't support exceptions that leave a slot, so the slots with real work run their
    // handlers inside this try.
    try {
        handler();
    } catch (const std::exception& e) {
        dialogs.show(QStringLiteral("Runval Error Encountered"),
                     QStringLiteral("The following error has been encountered :\r\rError 0 : ") +
                         QString::fromLocal8Bit(e.what()) + QStringLiteral("\r\rClick OK to Continue"),
                     common::MsgIcon::Exclamation);
    }
}

// The parent owns the button and deletes it; the object name lets it be found with findChild.
QPushButton* button(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// Builds the widgets, sets their starting state and connects the signals last. The list stays
// empty until SearchProcedures is called.
SelProcForm::SelProcForm(RunContext& ctx, common::DialogService& dialogs, ProcedureChoice& choice,
                         Hooks hooks, QWidget* parent)
    : QDialog(parent), ctx_(ctx), dialogs_(dialogs), choice_(choice), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("SELPROC"));
    setWindowTitle(QStringLiteral("Procedure List"));
    // Whole-number division: 626 by 406 pixels.
    resize(9400 / 15, 6100 / 15);

    auto* layout = new QVBoxLayout(this);
    auto* heads = new QHBoxLayout();
    const QStringList headTexts = {QStringLiteral(" No."), QStringLiteral(" Manufacturer"),
                                   QStringLiteral(" Model"), QStringLiteral(" Description"),
                                   QStringLiteral(" Version")};
    // One width for each head text, read by the same index in the loop below, so both lists must
    // stay equally long. Divided by 15 they give 41, 149, 76, 183 and 146 pixels.
    const int widths[] = {615, 2235, 1140, 2745, 2190};
    auto* procHead = new QWidget(this);
    procHead->setObjectName(QStringLiteral("ProcHead"));
    procHead->setLayout(heads);
    for (int i = 0; i < headTexts.size(); ++i) {
        auto* panel = new QLabel(headTexts[i], procHead);
        panel->setObjectName(QStringLiteral("ProcHeadPanel_%1").arg(i));
        panel->setFixedWidth(widths[i] / 15);
        heads->addWidget(panel);
    }
    layout->addWidget(procHead);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("QList"));
    // The list lines are columns padded with blanks, which line up only in a fixed-pitch font.
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    list_->setFont(font);
    layout->addWidget(list_);

    auto* typeRow = new QHBoxLayout();
    auto* label = new QLabel(QStringLiteral("Procedure Type :"), this);
    label->setObjectName(QStringLiteral("Label1"));
    typeCombo_ = new QComboBox(this);
    typeCombo_->setObjectName(QStringLiteral("CertTypeCombo"));
    typeRow->addWidget(label);
    typeRow->addWidget(typeCombo_);
    layout->addLayout(typeRow);

    auto* buttons = new QHBoxLayout();
    auto* cancel = button(this, QStringLiteral("SERRESCANBUT"), QStringLiteral("&Cancel"));
    auto* tech = button(this, QStringLiteral("ViewTechBut"), QStringLiteral("&View Technical File"));
    auto* search = button(this, QStringLiteral("SearchBut"), QStringLiteral("&Search"));
    auto* prev = button(this, QStringLiteral("PrevBut"), QStringLiteral("<< &Back"));
    auto* ok = button(this, QStringLiteral("SERRESACCBUT"), QStringLiteral("&Next >>"));
    for (auto* b : {cancel, tech, search, prev, ok})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    // The face of the window by the mode that opened it.
    const QString mode = ctx_.EntryMode;
    // The box is filled before its signal is connected. Adding the first item selects index 0, and
    // a connected typeChanged would store "A" in CertificateType before the next line but one
    // reads it; the busy flag holds back the search but not that store.
    procSearchBusy_ = true;
    typeCombo_->addItems(certificateTypeNames());
    typeCombo_->setCurrentIndex(certificateTypeIndex(ctx_.CertificateType));
    procSearchBusy_ = false;
    if (mode == QLatin1String("ProcSearch") || ctx_.AddAfterAdjMode)
        prev->hide();

    connect(ok, &QPushButton::clicked, this, [this] { guarded(dialogs_, [this] { okClicked(); }); });
    // A double click takes the same path as Next, working from the current item rather than the
    // one the signal carries.
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this] { guarded(dialogs_, [this] { okClicked(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
    // The close stands outside the guarded call, so the window also closes when the hook fails
    // with an error box.
    connect(prev, &QPushButton::clicked, this, [this] {
        ctx_.EntryFormState = 0;
        guarded(dialogs_, [this] {
            if (hooks_.back)
                hooks_.back();
        });
        close();
    });
    // The menu is given the lower left corner of the button in screen coordinates, so it can open
    // right beneath it.
    connect(search, &QPushButton::clicked, this, [this, search] {
        if (hooks_.searchMenu)
            hooks_.searchMenu(search->mapToGlobal(QPoint(0, search->height())));
    });
    connect(tech, &QPushButton::clicked, this, [this] { guarded(dialogs_, [this] { viewTechClicked(); }); });
    connect(typeCombo_, &QComboBox::currentIndexChanged, this,
            [this](int index) { guarded(dialogs_, [this, index] { typeChanged(index); }); });
}

// Returns the number of lines listed. No match, a skipped error and a search given up all leave
// the list empty and return 0.
int SelProcForm::SearchProcedures(int fieldCode, const QString& text) {
    list_->clear();
    list_->setEnabled(false);
    // These blank rows and the searching line are placeholders; the clear after the search removes
    // them, so they never count as matches.
    for (int i = 0; i < 10; ++i)
        list_->addItem(QString());
    if (const QString line = ProcedureSearch::searchLine(fieldCode); !line.isEmpty())
        list_->addItem(line);
    // Choosing an entry here calls typeChanged, which without the flag would start a second search
    // inside this one.
    procSearchBusy_ = true;
    if (typeCombo_->count() > 0 && typeCombo_->currentText().isEmpty())
        typeCombo_->setCurrentIndex(certificateTypeIndex(ctx_.CertificateType));
    procSearchBusy_ = false;

    ProcedureSearch search(ctx_, dialogs_);
    const auto lines = search.search(fieldCode, text);
    list_->clear();
    list_->setEnabled(true);
    if (lines && !lines->isEmpty()) {
        list_->addItems(*lines);
        setWindowTitle(ProcedureSearch::captionWithCount(windowTitle(), static_cast<int>(lines->size())));
    }
    return list_->count();
}

int SelProcForm::lineCount() const {
    return list_->count();
}

// A row outside the list has no item and gives an empty text.
QString SelProcForm::lineText(int row) const {
    const auto* item = list_->item(row);
    return item ? item->text() : QString();
}

QString SelProcForm::typeText() const {
    return typeCombo_->currentText();
}

// Compares the text after "PROC" with the number column of each line: "PROC123" selects the line
// starting with "123". The comparison is by text, so "0123" doesn't match "123".
void SelProcForm::preselect() {
    if (!ctx_.ProcName.startsWith(QLatin1String("PROC"), Qt::CaseInsensitive))
        return;
    const QString number = ctx_.ProcName.mid(4);
    for (int i = 0; i < list_->count(); ++i)
        if (ProcedureSearch::lineProcedureNumber(list_->item(i)->text()) == number)
            list_->item(i)->setSelected(true);
}

void SelProcForm::okClicked() {
    // An item can stay current after it has been deselected, so both are checked; otherwise choose
    // gets an empty line.
    const auto* item = list_->currentItem();
    const QString line = item && item->isSelected() ? item->text() : QString();
    const ChoiceOutcome outcome = choice_.choose(line);
    // With nothing selected or the choice declined the window stays open for another pick; any
    // other outcome closes it.
    if (outcome != ChoiceOutcome::NotSelected && outcome != ChoiceOutcome::Declined)
        close();
}

void SelProcForm::viewTechClicked() {
    const auto* item = list_->currentItem();
    const QString model = item ? ProcedureSearch::lineModel(item->text()) : QString();
    if (model.isEmpty()) {
        dialogs_.show(QStringLiteral("Unable To Determine Model Number"),
                      QStringLiteral("Please select an item from the list."), common::MsgIcon::Exclamation);
        return;
    }
    if (hooks_.openTechnicalNotes)
        hooks_.openTechnicalNotes(model);
}

// The letter has to be stored before the search, which reads its type from the context. The new
// search covers all fields with an empty text, so an earlier search text isn't kept.
void SelProcForm::typeChanged(int index) {
    ctx_.CertificateType = certificateTypeLetter(index);
    if (!procSearchBusy_)
        SearchProcedures(ProcSearchAll, QString());
}

} // namespace runval
