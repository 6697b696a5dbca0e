#include "calibration-run/run-flow/forms/SelProcForm.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"

#include <array>
#include <utility>
#include <vector>

#include "calibration-run/results/instruments/ResDbase.h"
#include "calibration-run/run-flow/procedure/InstrumentLists.h"
#include "calibration-run/run-flow/procedure/ProcedureSearch.h"
#include "calibration-run/run-flow/start/CertificateTypes.h"
#include "common/gui/PagedFill.h"
#include "common/gui/ScreenKeys.h"
#include "common/services/ErrorPolicy.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace runval {

namespace {

// The box of an error that reaches one of the window's handlers: the program's general
// error box. No exception leaves the window.
auto generalErrorBox(common::DialogService& dialogs) {
    return [&dialogs](const common::CaughtError& error) {
        dialogs.show(QStringLiteral("Runval Error Encountered"),
                     QStringLiteral("The following error has been encountered :\r\rError 0 : ") +
                         error.text() + QStringLiteral("\r\rClick OK to Continue"),
                     common::MsgIcon::Exclamation);
    };
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// One column of a list's lines: the heading that names it and its width in characters,
// blanks up to the next column included.
struct HeadingColumn {
    size_t heading;
    int characters;
};

std::vector<HeadingColumn> procedureColumns() {
    std::vector<HeadingColumn> columns;
    for (size_t i = 0; i < ProcedureSearch::kColumnWidths.size(); ++i)
        columns.push_back({i, ProcedureSearch::kColumnWidths[i] + 1});
    return columns;
}

// System ID, Manufacturer, Model, Serial Number.
std::vector<HeadingColumn> matchColumns() {
    const auto& w = ResDbase::kMatchColumnWidths;
    return {{0, w[0]}, {1, w[1]}, {2, w[2]}, {3, w[3]}};
}

// A row of heading panels over `list`: in the lines' font, each as wide as its column and
// starting where the list's text starts. A heading whose column the lines lack is hidden.
QWidget* headingRow(QWidget* parent, const QListWidget& list, const QString& name, const QString& panelPrefix,
                    const std::array<QString, 5>& texts, const std::vector<HeadingColumn>& columns) {
    auto* head = new QWidget(parent);
    head->setObjectName(name);
    auto* row = new QHBoxLayout(head);
    const int textStart =
        list.frameWidth() + list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    row->setContentsMargins(textStart, 0, 0, 0);
    row->setSpacing(0);
    const QFont font = list.font();
    const QFontMetrics metrics(font);
    std::array<QLabel*, 5> panels{};
    for (size_t i = 0; i < texts.size(); ++i) {
        panels[i] = new QLabel(texts[i], head);
        panels[i]->setObjectName(panelPrefix + QString::number(i));
        panels[i]->setFont(font);
        panels[i]->hide();
    }
    for (const HeadingColumn& column : columns) {
        QLabel* panel = panels.at(column.heading);
        panel->setFixedWidth(metrics.horizontalAdvance(QString(column.characters, u' ')));
        panel->show();
        row->addWidget(panel);
    }
    row->addStretch();
    return head;
}

} // namespace

SelProcForm::SelProcForm(SetUpRun ctx, common::DialogService& dialogs, ProcedureChoice& choice, Hooks* hooks,
                         QWidget* parent)
    : QDialog(parent), ctx_(ctx), dialogs_(dialogs), choice_(choice), hooks_(hooks ? *hooks : noHooks_) {
    setObjectName(QStringLiteral("SELPROC"));
    // The texts of the run's language (English when there are none).
    choice_.InitLang(ctx_.Program.Paths.LanguageDatabasePath, ctx_.Program.Paths.LanguageName);
    const SelProcTexts& texts = choice_.texts();
    listsInstruments_ = SelProcTexts::listsInstruments(ctx_.Setup.EntryMode, ctx_.Setup.AddAfterAdjMode);
    const bool instruments = listsInstruments_;
    setWindowTitle(texts.english ? QStringLiteral("Procedure List") : texts.caption(instruments));
    resize(9400 / 15, 6100 / 15);

    auto* layout = new QVBoxLayout(this);
    buildList(layout, texts);
    QLabel* typeLabel = buildTypeRow(layout);
    const Buttons buttons = buildButtons(layout, texts);
    // The keys start on the lines: arrows choose, Enter accepts.
    list_->setFocus(Qt::OtherFocusReason);
    showMode(typeLabel, buttons);
    connectButtons(buttons);
}

void SelProcForm::buildList(QVBoxLayout* layout, const SelProcTexts& texts) {
    const bool instruments = listsInstruments_;
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("QList"));
    // The lines are columns of characters: a fixed-pitch font, whatever the desktop offers
    // in place of Courier New.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(8.25);
    font.setBold(true);
    list_->setFont(font);
    // One line of the one font each: the view lays out a list that grows page by page without
    // measuring every line again.
    list_->setUniformItemSizes(true);
    // A page of a unit list that cannot be read is said as the unit lists say their failures;
    // the list keeps what it has, under a caption that says it is a part.
    fill_ = new common::gui::PagedFill(
        list_, this, common::gui::PagedList::UnitList, [this](const common::CaughtError& error) {
            dialogs_.show(unitListErrorTitle(), unitListErrorText(error.text()),
                          common::MsgIcon::Information);
        });
    // The procedure drawn as current when the list takes the keys is the one chosen. Of the
    // units that share a serial number the engineer chooses one.
    common::gui::selectCurrentLine(
        list_, [this] { return !SelProcTexts::listsInstruments(ctx_.Setup.EntryMode, false); });

    // Each list's headings stand over the columns of its lines: the procedure lines, and the
    // units that share a serial number (the unit lines this window shows). The match lines
    // have no job column, so its heading stays hidden.
    auto* procHead = headingRow(this, *list_, QStringLiteral("ProcHead"), QStringLiteral("ProcHeadPanel_"),
                                texts.procedureHeadings, procedureColumns());
    layout->addWidget(procHead);
    auto* instHead = headingRow(this, *list_, QStringLiteral("InstHead"), QStringLiteral("InstHeadPanel_"),
                                texts.instrumentHeadings, matchColumns());
    layout->addWidget(instHead);
    procHead->setVisible(!instruments);
    instHead->setVisible(instruments);

    // Texts that the repair list takes from this window.
    for (const auto& [name, text] :
         {std::pair{QStringLiteral("CloseLab"), texts.close},
          std::pair{QStringLiteral("InstRepCaptionLab"), texts.instrumentRepairCaption},
          std::pair{QStringLiteral("JobHeadLab"), texts.jobHeading}}) {
        auto* hidden = new QLabel(text, this);
        hidden->setObjectName(name);
        hidden->hide();
    }

    layout->addWidget(list_);
}

QLabel* SelProcForm::buildTypeRow(QVBoxLayout* layout) {
    auto* typeRow = new QHBoxLayout();
    auto* label = new QLabel(QStringLiteral("Procedure Type :"), this);
    label->setObjectName(QStringLiteral("Label1"));
    typeCombo_ = new QComboBox(this);
    typeCombo_->setObjectName(QStringLiteral("CertTypeCombo"));
    typeRow->addWidget(label);
    typeRow->addWidget(typeCombo_);
    layout->addLayout(typeRow);
    return label;
}

SelProcForm::Buttons SelProcForm::buildButtons(QVBoxLayout* layout, const SelProcTexts& texts) {
    auto* row = new QHBoxLayout();
    Buttons b;
    b.cancel = button(this, QStringLiteral("SERRESCANBUT"), texts.cancel);
    b.tech = button(this, QStringLiteral("ViewTechBut"), texts.viewTech);
    b.search = button(this, QStringLiteral("SearchBut"), texts.search);
    b.prev = button(this, QStringLiteral("PrevBut"), texts.back);
    b.ok = button(this, QStringLiteral("SERRESACCBUT"), texts.next);
    for (auto* each : {b.cancel, b.tech, b.search, b.prev, b.ok}) {
        row->addWidget(each);
        // Enter never presses a button just because it holds the focus.
        each->setAutoDefault(false);
    }
    b.ok->setDefault(true);
    layout->addLayout(row);
    return b;
}

void SelProcForm::showMode(QLabel* label, const Buttons& b) {
    // The face of the window by the mode that opened it.
    const SelProcTexts& texts = choice_.texts();
    const QString mode = ctx_.Setup.EntryMode;
    const bool units = SelProcTexts::listsInstruments(mode, false);
    if (units) {
        label->hide();
        typeCombo_->hide();
    } else {
        procSearchBusy_ = true;
        typeCombo_->addItems(texts.typeNames);
        typeCombo_->setCurrentIndex(certificateTypeIndex(ctx_.Setup.CertificateType));
        procSearchBusy_ = false;
    }
    if (units || mode == QLatin1String("ProcSearch") || ctx_.Setup.AddAfterAdjMode) {
        if (mode != QLatin1String("ProcSearch")) {
            b.search->hide();
            b.tech->hide();
            b.ok->setText(QStringLiteral("&OK"));
        }
        b.prev->hide();
    }
}

void SelProcForm::connectButtons(const Buttons& b) {
    connect(b.ok, &QPushButton::clicked, this, [this] {
        common::guard(
            u"SELPROC SERRESACCBUT", [this] { okClicked(); }, generalErrorBox(dialogs_));
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        common::guard(
            u"SELPROC QList", [this] { okClicked(); }, generalErrorBox(dialogs_));
    });
    connect(b.cancel, &QPushButton::clicked, this, [this] {
        common::guard(
            u"SELPROC SERRESCANBUT", [this] { cancelClicked(); }, generalErrorBox(dialogs_));
    });
    connect(b.prev, &QPushButton::clicked, this, [this] {
        ctx_.Setup.EntryFormState = 0;
        common::guard(
            u"SELPROC PrevBut", [this] { hooks_.back(); }, generalErrorBox(dialogs_));
        close();
    });
    QPushButton* search = b.search;
    connect(search, &QPushButton::clicked, this,
            [this, search] { hooks_.searchMenu(search->mapToGlobal(QPoint(0, search->height()))); });
    connect(b.tech, &QPushButton::clicked, this, [this] {
        common::guard(
            u"SELPROC ViewTechBut", [this] { viewTechClicked(); }, generalErrorBox(dialogs_));
    });
    connect(typeCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        common::guard(
            u"SELPROC CertTypeCombo", [this, index] { typeChanged(index); }, generalErrorBox(dialogs_));
    });
}

int SelProcForm::SearchProcedures(int fieldCode, const QString& text) {
    list_->clear();
    list_->setEnabled(false);
    for (int i = 0; i < 10; ++i)
        list_->addItem(QString());
    if (const QString line = ProcedureSearch::searchLine(fieldCode); !line.isEmpty())
        list_->addItem(line);
    procSearchBusy_ = true;
    if (typeCombo_->count() > 0 && typeCombo_->currentText().isEmpty())
        typeCombo_->setCurrentIndex(certificateTypeIndex(ctx_.Setup.CertificateType));
    procSearchBusy_ = false;

    ProcedureSearch search(ctx_, dialogs_);
    const auto lines = search.search(fieldCode, text);
    list_->clear();
    list_->setEnabled(true);
    // Disabled while searching, the list lost the keys: they belong to its lines again.
    list_->setFocus(Qt::OtherFocusReason);
    if (lines && !lines->isEmpty()) {
        list_->addItems(*lines);
        setWindowTitle(ProcedureSearch::captionWithCount(windowTitle(), static_cast<int>(lines->size())));
    }
    return list_->count();
}

void SelProcForm::showRepairFace() {
    const SelProcTexts& texts = choice_.texts();
    if (auto* head = findChild<QLabel*>(QStringLiteral("InstHeadPanel_0")))
        head->setText(texts.jobHeading + QLatin1Char(' '));
    for (const char* name : {"SearchBut", "PrevBut", "ViewTechBut"})
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name)))
            b->hide();
    if (auto* cancel = findChild<QPushButton*>(QStringLiteral("SERRESCANBUT")))
        cancel->setText(texts.close);
    if (auto* ok = findChild<QPushButton*>(QStringLiteral("SERRESACCBUT")))
        ok->setText(QStringLiteral("&OK"));
}

int SelProcForm::lineCount() const {
    return list_->count();
}

QString SelProcForm::lineText(int row) const {
    const auto* item = list_->item(row);
    return item ? item->text() : QString();
}

QString SelProcForm::typeText() const {
    return typeCombo_->currentText();
}

void SelProcForm::preselect() {
    if (!ctx_.Setup.ProcName.startsWith(QLatin1String("PROC"), Qt::CaseInsensitive))
        return;
    const QString number = ctx_.Setup.ProcName.mid(4);
    for (int i = 0; i < list_->count(); ++i)
        if (ProcedureSearch::lineProcedureNumber(list_->item(i)->text()) == number) {
            // The first line selected is also the current one, so that the keys start there.
            if (list_->selectedItems().isEmpty())
                list_->setCurrentRow(i);
            list_->item(i)->setSelected(true);
        }
}

void SelProcForm::focusList() {
    raise();
    activateWindow();
    list_->setFocus(Qt::OtherFocusReason);
}

QString SelProcForm::selectedLine() const {
    // The line the operator sees selected is the line chosen, whether the selection came
    // from a click, the keys or the preselection of the unit's procedure.
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty())
        return {};
    const auto* current = list_->currentItem();
    return current && current->isSelected() ? current->text() : selected.front()->text();
}

void SelProcForm::showLines(const QString& caption, const QStringList& lines) {
    fill_->stop();
    list_->clear();
    list_->setEnabled(true);
    list_->addItems(lines);
    setWindowTitle(caption);
}

void SelProcForm::showLinesInPages(const QString& caption, LinePages pages) {
    showLines(caption, {});
    fill_->start(
        [this, pages = std::move(pages)](int count) {
            const QStringList lines = pages(count);
            list_->addItems(lines);
            return lines.size() >= count;
        },
        [this, caption](common::gui::FillState state) {
            setWindowTitle(common::gui::fillCaption(listCaptionWithCount(caption, list_->count()), state));
        });
}

bool SelProcForm::stillFilling() const {
    return fill_->filling();
}

common::gui::FillState SelProcForm::fillState() const {
    return fill_->state();
}

void SelProcForm::setPageSizes(int first, int later) {
    fill_->setPageSizes(first, later);
}

void SelProcForm::okClicked() {
    const QString line = selectedLine();
    if (SelProcTexts::listsInstruments(ctx_.Setup.EntryMode, false)) {
        if (chooseInstrument(line))
            close();
        return;
    }
    const ChoiceOutcome outcome = choice_.choose(line);
    if (outcome != ChoiceOutcome::NotSelected && outcome != ChoiceOutcome::Declined &&
        outcome != ChoiceOutcome::SearchedByModel) {
        // A list hidden while the procedure's standards were confirmed closes as a shown one
        // does (a hidden dialog's close would not finish it).
        if (isVisible())
            close();
        else
            reject();
    }
}

bool SelProcForm::chooseInstrument(const QString& line) {
    const SelProcTexts& texts = choice_.texts();
    // A line counts as chosen when its first five characters are not blank.
    if (line.left(5).trimmed().isEmpty()) {
        dialogs_.show(texts.selectInstrumentTitle, texts.selectInstrumentMsg, common::MsgIcon::Information);
        return false;
    }
    const QString& mode = ctx_.Setup.EntryMode;
    if (mode == QLatin1String("RepairSearch")) {
        ctx_.Setup.Unit.RepairInstId = repairLineSystemId(line);
        hooks_.repairChosen();
        return false; // the job sheet decides when the list closes
    }
    if (mode == QLatin1String("ResumeCal")) {
        const QString id = line.left(20).trimmed();
        ctx_.Setup.Unit.CurInstId = id;
        QString certificate;
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const struct Restore {
                ~Restore() { QApplication::restoreOverrideCursor(); }
            } restore;
            certificate = certificateToResume(ctx_, dialogs_, id);
        }
        if (certificate.isEmpty()) {
            dialogs_.show(texts.noCertNumTitle, texts.noCertNumText(id), common::MsgIcon::Information);
            return false;
        }
        hooks_.resumeCertificate(certificate);
        return true;
    }
    const auto choice = instrumentLineChoice(mode, line);
    if (!choice)
        return false;
    ctx_.Setup.Unit.CurInstId = choice->systemId;
    hooks_.instrumentChosen(*choice);
    return true;
}

void SelProcForm::cancelClicked() {
    const bool afterEntryScreen = ctx_.Setup.EntryMode == QLatin1String("SELPROC");
    if (ctx_.Setup.EntryMode == QLatin1String("SerialSearch"))
        hooks_.clearSerialText();
    close();
    if (afterEntryScreen)
        hooks_.procedureListCancelled();
}

void SelProcForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        common::guard(
            u"SELPROC Escape", [this] { cancelClicked(); }, generalErrorBox(dialogs_));
        return;
    }
    QDialog::keyPressEvent(event);
}

void SelProcForm::viewTechClicked() {
    const QString line = selectedLine();
    const QString model = line.isEmpty() ? QString() : ProcedureSearch::lineModel(line);
    if (model.isEmpty()) {
        dialogs_.show(choice_.texts().unableToDetermineTitle, choice_.texts().unableToDetermineMsg,
                      common::MsgIcon::Exclamation);
        return;
    }
    hooks_.openTechnicalNotes(model);
}

void SelProcForm::typeChanged(int index) {
    ctx_.Setup.CertificateType = certificateTypeLetter(index);
    if (!procSearchBusy_)
        SearchProcedures(ProcSearchAll, QString());
}

} // namespace runval
