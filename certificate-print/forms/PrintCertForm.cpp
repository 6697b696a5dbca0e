/*
 * Lets the user choose copies, outputs and printer for one or more certificates, runs the print
 * job and shows its progress. The constructor fills gaps in the setup, builds the widgets, applies
 * stored choices and offers a report file. print() then reads the widgets into a selection and
 * hands it to runPrintJob, which calls back through Hooks. runProgram() splits the behaviour
 * throughout: under it there is no printer box and no PDF panel, so those pointers stay null and
 * are tested before use. Besides the widgets, the methods share copyCount_, advancedShown_,
 * mergeOffered_ and lastLoaded_.
 */
#include "certificate-print/forms/PrintCertForm.h"

#include "certificate-print/certificate/CertificateMessages.h"
#include "certificate-print/forms/GetSigForm.h"
#include "certificate-print/forms/SystemPrinters.h"
#include "certificate-print/printjob/PrintCopies.h"
#include "certificate-print/printjob/PrintFiles.h"
#include "common/gui/CaptionApplier.h"
#include "common/gui/NumberBoxes.h"
#include "common/gui/ScreenKeys.h"
#include "common/gui/WindowFit.h"
#include "common/lang/LanguageTable.h"
#include "common/settings/LabelPrinterSettings.h"
#include "common/text/ControlChars.h"

#include <algorithm>
#include <limits>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tolmere {

using common::CR;
using Box = PrintSelection::ResultBox;

// The job's progress shown in the dialog.
class PrintCertForm::Hooks : public PrintJobHooks {
public:
    // Keeps a reference, so the form must outlive the hooks; print() makes them on its own stack
    // for the length of one job.
    explicit Hooks(PrintCertForm& form) : form_(form) {}
    void status(const QString& text) override {
        // The texts separate their lines with CR, which is turned into the line feed a label
        // breaks on. The repaint is immediate because the job runs inside the click handler, where
        // an ordinary update would wait for the event loop.
        form_.statLab_->setText(QString(text).replace(CR, QLatin1Char('\n')));
        form_.statLab_->repaint();
    }
    void pdfStatus(const QString& text) override {
        // The panel is built only outside the run program; without it PDF progress is dropped. An
        // empty text hides the panel again.
        if (!form_.pdfPanel_)
            return;
        form_.pdfLab_->setText(QString(text).replace(CR, QLatin1Char('\n')));
        form_.pdfPanel_->setVisible(!text.isEmpty());
    }
    std::optional<QString> chooseSignatory() override {
        // An unset callback counts as no signatory chosen. That can happen in the run program,
        // where the constructor installs no default.
        return form_.setup_.chooseSignatory ? form_.setup_.chooseSignatory() : std::nullopt;
    }
    void printLabel(const PrintItem& item, int copy) override {
        if (form_.setup_.printLabel)
            form_.setup_.printLabel(item, copy);
    }
    QString reportFor(const PrintItem& item) override { return form_.reportFor(item); }
    void showReport(const PrintItem& item, const QString& report) override { form_.showReport(item, report); }

private:
    PrintCertForm& form_;
};

// Gathers what the dialog needs from the system and the language database. The items, report
// settings and customer mode are not set here, so the caller adds them before the form is built.
// The setup keeps the addresses of results and dialogs, which must therefore outlive it.
PrintDialogSetup printDialogSetup(common::repositories::ResultsRepository& results,
                                  const QString& programsFolder, const QString& certificatesFolder,
                                  const QString& languageDatabasePath, const QString& languageName,
                                  common::DialogService& dialogs) {
    PrintDialogSetup setup;
    setup.programsFolder = programsFolder;
    setup.certificatesFolder = certificatesFolder;
    setup.results = &results;
    setup.captions = CaptionRule::load(languageDatabasePath, languageName);
    setup.english = languageName.compare(QLatin1String("English"), Qt::CaseInsensitive) == 0;
    setup.languageDatabasePath = languageDatabasePath;
    setup.languageName = languageName;
    setup.dialogs = &dialogs;
    const common::PrintQueues queues = common::printSystem().queues();
    setup.printers = queues.names;
    // Queues that count as the PDF printer are taken out before its own name is appended, so the
    // list offers it once, at the end, even when the system has no printers.
    setup.printers.removeIf([](const QString& n) { return isPdfPrinter(n); });
    setup.printers << kPdfPrinterName;
    setup.defaultPrinter = queues.defaultName;
    setup.printSystemReachable = queues.reachable;
    return setup;
}

PrintCertForm::PrintCertForm(PrintDialogSetup setup, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)) {
    // The problem check is defaulted only together with the printer factory. A caller with its own
    // factory may use names the system does not know, and the system check would then report
    // problems for them; such a caller gets no check unless it supplies one.
    if (!setup_.printerFor) {
        setup_.printerFor = [](const QString& name) { return std::make_unique<SystemPrinter>(name); };
        if (!setup_.printerProblem)
            setup_.printerProblem = systemPrinterProblem;
    }
    // The default asks with this dialog as parent and captures it, so the callback must not be
    // used after the form is gone.
    if (!setup_.chooseSignatory && !runProgram())
        setup_.chooseSignatory = [this] {
            return GetSigForm::ask(setup_.programsFolder, *setup_.dialogs, this, setup_.languageDatabasePath,
                                   setup_.languageName);
        };
    // The widgets must exist before the steps below, which set their state, fill the printer box
    // and look up reports in it.
    buildWindow();
    dateChk_->setChecked(readCalDueOption(setup_.programsFolder));
    if (printerCombo_) {
        for (const QString& name : setup_.printers)
            printerCombo_->addItem(name, name);
        // A stored choice goes before the system's default printer.
        const QString chosen = readDefaultPrinter(setup_.programsFolder).value_or(setup_.defaultPrinter);
        int index = static_cast<int>(setup_.printers.indexOf(chosen));
        if (index < 0 && !chosen.isEmpty()) {
            // The laboratory's printer stays chosen while it is missing: OK asks before anything
            // is printed elsewhere.
            printerCombo_->addItem(setup_.printSystemReachable
                                       ? QStringLiteral("%1 (not installed)").arg(chosen)
                                       : QStringLiteral("%1 (print system not reachable)").arg(chosen),
                                   chosen);
            index = printerCombo_->count() - 1;
        }
        // With no stored choice and no default, the index is still -1 and the first entry is
        // taken. For a missing printer the entry's text carries a note, but its data is the bare
        // name, which is what printerName() returns.
        printerCombo_->setCurrentIndex(std::max(0, index));
        // The activated signal comes from a choice by the user, not from setCurrentIndex, so the
        // preselection above is not written back as if it had been chosen.
        connect(printerCombo_, &QComboBox::activated, this, &PrintCertForm::printerChosen);
    }
    if (setup_.customerMode)
        advBut_->hide();
    if (runProgram())
        offerReports();
    else
        offerStoredReport();
    initLang();
}

// Each binding pairs a caption key with the object name given to a widget in buildWindow or
// buildReportPanel. A widget renamed there must be renamed here too, or it loses its translation.
void PrintCertForm::initLang() {
    const auto table = common::lang::LanguageTable::load(setup_.languageDatabasePath, setup_.languageName,
                                                         QStringLiteral("RVScreen 29"));
    std::vector<common::gui::CaptionBinding> bindings = {
        {QStringLiteral("Print Certificate"), QString()},
        {QStringLiteral("Number of Copies"), QStringLiteral("CopyFrame")},
        {QStringLiteral("Print Options"), QStringLiteral("OptFrame")},
        {QStringLiteral("More"), QStringLiteral("CopyOpt3")},
        {QStringLiteral("Print Calibration Certificates"), QStringLiteral("CERTCHK")},
        {QStringLiteral("Print Cover Sheet"), QStringLiteral("AdvCovCheck")},
        {QStringLiteral("Print Results Sheets"), QStringLiteral("AdvResCheck")},
        {QStringLiteral("As Found"), QStringLiteral("AdvBefCheck")},
        {QStringLiteral("After Adjustment"), QStringLiteral("AdvAftCheck")},
        {QStringLiteral("Merge Results"), QStringLiteral("MergeCheck")},
        {QStringLiteral("Selection Caption"), QStringLiteral("ResLab")},
        {QStringLiteral("Print Certificate of Conformance"), QStringLiteral("CofCCheck")},
        {QStringLiteral("Print Labels"), QStringLiteral("LABCHK")},
        {QStringLiteral("Advanced Settings"), QStringLiteral("AdvBut")},
        {QStringLiteral("Status"), QStringLiteral("Frame1")},
        {QStringLiteral("Cancel"), QStringLiteral("CANBUT")},
    };
    if (runProgram())
        bindings.push_back({QStringLiteral("File In Use"), QStringLiteral("Label1")});
    common::gui::applyCaptions(this, table, bindings);
}

// Creates the widgets in their plain state, with the advanced ones hidden, and connects them.
// Object names matter beyond this method because initLang refers to them. The run program's
// differences are settled here by leaving widgets out.
void PrintCertForm::buildWindow() {
    setObjectName(QStringLiteral("PRINTCERT"));
    setWindowTitle(runProgram() ? QStringLiteral("Print Certificate")
                                : QStringLiteral("Print Certificate(s)"));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    // The copies and the options scroll where the screen is too short for them all (the
    // advanced settings shown on a small or magnified screen); the status and the buttons stay
    // in view below them.
    auto* choices = new QWidget;
    choices->setObjectName(QStringLiteral("ChoicesPanel"));
    auto* choicesLayout = new QVBoxLayout(choices);
    choicesLayout->setContentsMargins(0, 0, 0, 0);

    auto* copies = new QGroupBox(QStringLiteral("Number of Copies"), this);
    copies->setObjectName(QStringLiteral("CopyFrame"));
    auto* copiesRow = new QHBoxLayout(copies);
    const QString captions[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                QStringLiteral("&More")};
    QFont big = font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    for (int i = 0; i < 4; ++i) {
        copyOpt_[i] = new QRadioButton(captions[i], copies);
        copyOpt_[i]->setObjectName(QStringLiteral("CopyOpt%1").arg(i));
        if (i < 3)
            copyOpt_[i]->setFont(big);
        copiesRow->addWidget(copyOpt_[i]);
        // A click reaches chooseCopies, but setChecked does not emit clicked. Code that picks a
        // button itself, as applyPresets does, has to call chooseCopies as well.
        connect(copyOpt_[i], &QRadioButton::clicked, this, [this, i] { chooseCopies(i); });
    }
    copyOpt_[0]->setChecked(true);
    noCopyCombo_ = new QComboBox(copies);
    noCopyCombo_->setObjectName(QStringLiteral("NoCopyCombo"));
    noCopyCombo_->setEditable(true);
    // The box judges its text with TypedCopies and CopiesRefusal, the pair copiesTyped uses, so
    // both agree on what is a valid number.
    common::gui::MarkNumberBox(noCopyCombo_, [](const QString& typed) {
        const std::optional<int> n = TypedCopies(typed);
        return n ? common::gui::TakenNumber::number(*n)
                 : common::gui::TakenNumber::refused(CopiesRefusal(typed));
    });
    for (int n = 4; n <= 10; ++n)
        noCopyCombo_->addItem(QString::number(n));
    noCopyCombo_->hide();
    copiesRow->addWidget(noCopyCombo_);
    // Typing and picking from the list end in the same check. The list runs from 4 to 10, but the
    // box is editable, so other numbers can arrive here.
    connect(noCopyCombo_->lineEdit(), &QLineEdit::editingFinished, this, &PrintCertForm::copiesTyped);
    connect(noCopyCombo_, &QComboBox::activated, this, &PrintCertForm::copiesTyped);
    choicesLayout->addWidget(copies);

    auto* options = new QGroupBox(QStringLiteral("Print Options"), this);
    options->setObjectName(QStringLiteral("OptFrame"));
    auto* grid = new QGridLayout(options);
    const auto check = [&](const char* name, const QString& caption, bool on) {
        auto* box = new QCheckBox(caption, options);
        box->setObjectName(QLatin1String(name));
        box->setChecked(on);
        return box;
    };
    certChk_ = check("CERTCHK", QStringLiteral("&Print Calibration Certificate(s)"), true);
    advCov_ = check("AdvCovCheck", QStringLiteral("Print cover &sheet"), true);
    advRes_ = check("AdvResCheck", QStringLiteral("Print &results sheet(s)"), true);
    advBef_ = check("AdvBefCheck", QStringLiteral("&As Found"), true);
    advAft_ = check("AdvAftCheck", QStringLiteral("A&fter Adjustment"), true);
    // Shows that the As Found results go into the After Adjustment ones. The job decides it
    // again from the results when it loads the certificate, so the box only shows it.
    mergeChk_ = check("MergeCheck", QStringLiteral("M&erge results [B->A]"), false);
    QPalette red = mergeChk_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    mergeChk_->setPalette(red);
    // Mouse and keyboard are shut out instead of disabling the box, which would grey out the red
    // caption. Code can still tick it through setChecked.
    mergeChk_->setAttribute(Qt::WA_TransparentForMouseEvents);
    mergeChk_->setFocusPolicy(Qt::NoFocus);
    resLab_ = new QLabel(runProgram()
                             ? QStringLiteral("As Found / After Adjustment results selection not available "
                                              "when multiple certs are selected.")
                             : QStringLiteral("As Found / After results selection not available when "
                                              "multiple certs are selected."),
                         options);
    resLab_->setObjectName(QStringLiteral("ResLab"));
    resLab_->setWordWrap(true);
    cofc_ = check("CofCCheck", QStringLiteral("Print Certificate of Co&nformance(s)"), false);
    // Labels are offered ticked only where the laboratory has set a label printer up: without
    // one every print would end in the label's error.
    labelPrinterSetUp_ = common::settings::ReadLabelPrinterSettings(setup_.programsFolder).has_value();
    // The flag is kept as well as used here, because applyPresets must not tick labels when no
    // label printer is set up.
    labChk_ = check("LABCHK", QStringLiteral("Print &Label(s)"), labelPrinterSetUp_);
    dateChk_ = check("DateChk", QStringLiteral("Print Cal &Due?"), false);
    grid->addWidget(certChk_, 0, 0, 1, -1);
    grid->addWidget(advCov_, 1, 1, 1, 2);
    grid->addWidget(advRes_, 2, 1, 1, 2);
    grid->addWidget(advBef_, 3, 2);
    grid->addWidget(advAft_, 4, 2);
    grid->addWidget(mergeChk_, 3, 3, 2, 1);
    // This label spans the grid cells of the As Found, After and merge boxes. toggleAdvanced shows
    // either the label or the boxes, depending on the number of certificates; showing both would
    // draw them over each other.
    grid->addWidget(resLab_, 3, 1, 2, -1);
    grid->addWidget(cofc_, 5, 0, 1, -1);
    grid->addWidget(labChk_, 6, 0, 1, 2);
    grid->addWidget(dateChk_, 6, 2);
    // In the run program both pointers stay null. printerName() then reads the stored choice
    // instead of the box.
    if (!runProgram()) {
        printLab_ = new QLabel(QStringLiteral("Default Printer for Certificates"), options);
        printLab_->setObjectName(QStringLiteral("PrintLab"));
        printerCombo_ = new QComboBox(options);
        printerCombo_->setObjectName(QStringLiteral("PrinterCombo"));
        grid->addWidget(printLab_, 7, 0, 1, -1);
        grid->addWidget(printerCombo_, 8, 0, 1, -1);
    }
    buildReportPanel(options);
    grid->addWidget(reportPanel_, 9, 0, 1, -1);
    grid->setColumnMinimumWidth(0, 16);
    grid->setColumnMinimumWidth(1, 16);
    choicesLayout->addWidget(options);
    choicesLayout->addStretch(1);
    outer->addWidget(new common::gui::FittingScrollArea(choices, this), 1);
    hideAdvanced();
    connect(certChk_, &QCheckBox::clicked, this, &PrintCertForm::certificateToggled);
    connect(advRes_, &QCheckBox::clicked, this, &PrintCertForm::resultsToggled);
    // Listening to clicked and not to toggled keeps the constructor's setChecked, which loads the
    // stored option, from writing it straight back. A user's click is stored at once, so Cancel
    // does not undo it.
    connect(dateChk_, &QCheckBox::clicked, this, [this](bool on) {
        QString error;
        if (!writeCalDueOption(setup_.programsFolder, on, &error))
            setup_.dialogs->show(QStringLiteral("Print Cal Due"),
                                 QStringLiteral("The choice could not be stored :") + CR + CR + error,
                                 common::MsgIcon::Exclamation);
    });

    auto* status = new QGroupBox(QStringLiteral("Status"), this);
    status->setObjectName(QStringLiteral("Frame1"));
    auto* statusLayout = new QVBoxLayout(status);
    statLab_ = new QLabel(QStringLiteral("\nReady."), status);
    statLab_->setObjectName(QStringLiteral("StatLab"));
    // Room for six lines is reserved so that short status texts do not make the dialog jump in
    // height while the job runs.
    statLab_->setMinimumHeight(fontMetrics().lineSpacing() * 6);
    statLab_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    statusLayout->addWidget(statLab_);
    if (!runProgram()) {
        pdfPanel_ = new QWidget(status);
        pdfPanel_->setObjectName(QStringLiteral("PDFPanel"));
        auto* pdfLayout = new QVBoxLayout(pdfPanel_);
        pdfLab_ = new QLabel(pdfPanel_);
        pdfLab_->setObjectName(QStringLiteral("PDFLab"));
        pdfLayout->addWidget(pdfLab_);
        pdfPanel_->hide();
        statusLayout->addWidget(pdfPanel_);
    }
    outer->addWidget(status);

    auto* buttons = new QHBoxLayout;
    advBut_ = new QPushButton(QStringLiteral("Ad&vanced Settings"), this);
    advBut_->setObjectName(QStringLiteral("AdvBut"));
    if (!runProgram())
        advBut_->setToolTip(
            QStringLiteral("The printer for certificates is chosen here: \"%1\" files each "
                           "certificate as a PDF in Certificates/<customer> PDF Certificates.")
                .arg(kPdfPrinterName));
    canBut_ = new QPushButton(QStringLiteral("&Cancel"), this);
    canBut_->setObjectName(QStringLiteral("CANBUT"));
    printBut_ = new QPushButton(QStringLiteral("&OK"), this);
    printBut_->setObjectName(QStringLiteral("PRINTBUT"));
    printBut_->setDefault(true);
    buttons->addWidget(advBut_);
    buttons->addStretch();
    buttons->addWidget(printBut_);
    buttons->addWidget(canBut_);
    outer->addLayout(buttons);
    connect(advBut_, &QPushButton::clicked, this, &PrintCertForm::toggleAdvanced);
    connect(canBut_, &QPushButton::clicked, this, &QDialog::reject);
    connect(printBut_, &QPushButton::clicked, this, &PrintCertForm::print);
    setMinimumWidth(6840 / 15);
}

// Sets the boxes and the copy choice from a caller's presets. A copyOption outside 0 to 3 is
// clamped, so 7 selects the typed number and -2 selects one copy.
void PrintCertForm::applyPresets(const PrintPresets& presets) {
    labChk_->setChecked(presets.labels && labelPrinterSetUp_);
    certChk_->setChecked(presets.certificates);
    cofc_->setChecked(presets.conformance);
    const int option = std::clamp(presets.copyOption, 0, 3);
    copyOpt_[option]->setChecked(true);
    // This must come before the preset number is entered, because chooseCopies(3) puts 4 in the
    // box. With option 3 and 6 copies the box goes from 4 to 6, and copiesTyped then takes the 6
    // into copyCount_.
    chooseCopies(option);
    if (option == 3) {
        noCopyCombo_->setEditText(QString::number(presets.copies));
        copiesTyped();
    }
    common::gui::keysOnChosenOption(this);
}

void PrintCertForm::chooseCopies(int option) {
    noCopyCombo_->setVisible(option == 3);
    if (option == 3)
        noCopyCombo_->setEditText(QStringLiteral("4"));
    // Options 0 to 2 stand for 1 to 3 copies. Option 3 gives 4, the same number just put in the
    // box, so the count and the box agree before anything is typed.
    copyCount_ = option + 1;
}

// Takes a valid number into copyCount_. Otherwise it tells the refusal, which quotes from the text
// still in the box, and only then resets both box and count to 4, so a refused entry leaves no
// stale count behind.
void PrintCertForm::copiesTyped() {
    if (const std::optional<int> n = TypedCopies(noCopyCombo_->currentText())) {
        copyCount_ = *n;
        return;
    }
    setup_.dialogs->show(QStringLiteral("Invalid number of certifcates"),
                         CopiesRefusal(noCopyCombo_->currentText()), common::MsgIcon::Information);
    noCopyCombo_->setEditText(QStringLiteral("4"));
    copyCount_ = 4;
}

// The choice is stored as soon as it is made, not on OK, so cancelling the dialog keeps it. A
// failed write is told, and the box still holds the new printer for this print.
void PrintCertForm::printerChosen() {
    QString error;
    if (!writeDefaultPrinter(setup_.programsFolder, printerName(), &error))
        setup_.dialogs->show(QStringLiteral("Default Printer for Certificates"),
                             QStringLiteral("The printer choice could not be stored :") + CR + CR + error,
                             common::MsgIcon::Exclamation);
}

// Reads the entry's data and not its text, since the text of a missing printer has a note added
// that no print queue would match.
QString PrintCertForm::printerName() const {
    if (printerCombo_)
        return printerCombo_->currentData().toString();
    return readDefaultPrinter(setup_.programsFolder).value_or(setup_.defaultPrinter);
}

// The list may hold null pointers, because the printer label and box do not exist in the run
// program.
void PrintCertForm::hideAdvanced() {
    for (QWidget* w : std::initializer_list<QWidget*>{advCov_, advRes_, advBef_, advAft_, mergeChk_, resLab_,
                                                      printLab_, printerCombo_})
        if (w)
            w->hide();
}

// Opens or closes the advanced settings. Closing also forgets the merge offer, so each opening
// with a single certificate loads it again and works the offer out afresh.
void PrintCertForm::toggleAdvanced() {
    advancedShown_ = !advancedShown_;
    if (!advancedShown_) {
        hideAdvanced();
        mergeChk_->setChecked(false);
        mergeOffered_ = false;
        fitShown();
        return;
    }
    advCov_->show();
    advRes_->show();
    // The result boxes depend on one certificate's data. Any other number of items shows the
    // explanation in their place.
    if (setup_.items.size() == 1)
        offerResultOptions();
    else
        resLab_->show();
    if (printLab_) {
        printLab_->show();
        printerCombo_->show();
    }
    fitShown();
}

void PrintCertForm::fitShown() {
    // Shown, the dialog takes the size its contents now ask, within the screen, its middle
    // where it was.
    if (isVisible())
        common::gui::RefitInRoom(this);
}

// Loads the single certificate and sets the As Found, After and merge boxes from what it contains.
// The caller must have made sure there is an item. Both early returns leave these boxes hidden,
// since hideAdvanced had hidden them before.
void PrintCertForm::offerResultOptions() {
    const PrintItem& item = setup_.items.front();
    if (item.certNo.trimmed().isEmpty()) {
        setup_.dialogs->show(QStringLiteral("No Certificate number"), noCertificateNumberText(item.instId),
                             common::MsgIcon::Exclamation);
        return;
    }
    // The load fills the member itself, so the information window behind the "?" key can show this
    // certificate's state later.
    CertificateState& state = lastLoaded_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const LoadOutcome outcome = loadCertData(*setup_.results, item.instId, item.certNo, true, state);
    // The cursor is restored before reportLoad, which can show a message that should not appear
    // under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!reportLoad(*setup_.dialogs, outcome, item.certNo))
        return;
    // Two box properties carry three states: Disabled becomes greyed but ticked, Unchecked becomes
    // enabled and empty, and the remaining state is enabled and ticked. selection() reverses this
    // and tests enabled first, so the tick on a greyed box is not taken for a choice.
    const auto apply = [](QCheckBox* box, ResultOptions::Box state) {
        box->setEnabled(state != ResultOptions::Box::Disabled);
        box->setChecked(state != ResultOptions::Box::Unchecked);
    };
    apply(advBef_, outcome.options.asFound);
    apply(advAft_, outcome.options.after);
    mergeOffered_ = outcome.options.showMerge;
    mergeChk_->setChecked(outcome.options.merge);
    // Only the ticks are forced here. A box that was disabled above stays disabled, and
    // selection() still reports it so.
    if (runProgram() && outcome.options.incomplete) {
        // The run program offers both sets of an incomplete certificate, checked.
        advBef_->setChecked(true);
        advAft_->setChecked(true);
    }
    // This comes last because the merge box's visibility depends on mergeOffered_ and on both
    // result boxes being enabled, which were settled just above.
    showResultBoxes(advRes_->isChecked());
}

// The result boxes need a single certificate and the results sheets ticked. The merge box also
// needs an offer from the load and both sets available, as there is nothing to merge when one of
// them is disabled.
void PrintCertForm::showResultBoxes(bool show) {
    advBef_->setVisible(show && setup_.items.size() == 1);
    advAft_->setVisible(show && setup_.items.size() == 1);
    mergeChk_->setVisible(show && setup_.items.size() == 1 && mergeOffered_ && advBef_->isEnabled() &&
                          advAft_->isEnabled());
}

// Builds the report box with an empty first entry, meaning the built-in certificate. Real reports
// therefore start at index 1, and the lookups elsewhere accept an index only above 0. The box
// starts disabled and offerReports enables it, while a stored report is shown without being
// changeable.
void PrintCertForm::buildReportPanel(QWidget* parent) {
    reportPanel_ = new QWidget(parent);
    reportPanel_->setObjectName(QStringLiteral("ReportPanel"));
    auto* layout = new QGridLayout(reportPanel_);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("Report File"), reportPanel_);
    caption->setObjectName(QStringLiteral("RepLab"));
    repCombo_ = new QComboBox(reportPanel_);
    repCombo_->setObjectName(QStringLiteral("RepCombo"));
    auto* note = new QLabel(QStringLiteral("Report file in use - Print options available during preview"),
                            reportPanel_);
    note->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(caption, 0, 0);
    layout->addWidget(repCombo_, 0, 1);
    layout->addWidget(note, 1, 0, 1, 2);
    reportPanel_->hide();
    repCombo_->addItem(QString());
    repCombo_->addItems(common::reports::loadReports(setup_.reportFolder));
    repCombo_->setEnabled(false);
    connect(repCombo_, &QComboBox::activated, this, &PrintCertForm::reportChosen);
}

// Preselects a report for the run program, where the procedure's own report goes before the
// default one. With reports off or no name given, the box stays disabled and empty.
void PrintCertForm::offerReports() {
    const QString name =
        !setup_.procedureReportName.isEmpty() ? setup_.procedureReportName : setup_.defaultReportName;
    if (!setup_.reportsOn || name.isEmpty())
        return;
    repCombo_->setEnabled(true);
    // MatchFixedString compares whole names without regard to case, so "Cert.rpt" finds
    // "CERT.RPT".
    const int index = repCombo_->findText(name, Qt::MatchFixedString);
    if (index > 0) {
        repCombo_->setCurrentIndex(index);
        advBut_->hide();
        reportPanel_->show();
        return;
    }
    // The box is left empty: the built-in certificate is printed unless another report is chosen.
    setup_.dialogs->show(!setup_.procedureReportName.isEmpty()
                             ? QStringLiteral("Procedure Defined Report File Not Found")
                             : QStringLiteral("Default Report File Not Found"),
                         QStringLiteral("Report '") + name + QStringLiteral("' cannot be found - ") + CR +
                             QStringLiteral("Select another report name or leave blank to use the built-in "
                                            "certificate format"),
                         common::MsgIcon::Information);
}

// A named report needs no action here, because reportFor and print() read the box when the job
// starts. Only emptying the box is confirmed.
void PrintCertForm::reportChosen() {
    if (!repCombo_->currentText().isEmpty())
        return;
    // Yes leaves the box empty and brings back the advanced button, except in customer mode, where
    // it stays hidden. No returns to the procedure's report, or to the empty entry when that
    // report is not in the list: findText gives -1, raised to 0.
    if (setup_.dialogs->askYesNo(QStringLiteral("Use Internal Certificate Format"),
                                 QStringLiteral("The certificate report filename has been reset - ") + CR +
                                     QStringLiteral("Do you want to use the built-in certificate format?"))) {
        reportPanel_->hide();
        if (!setup_.customerMode)
            advBut_->show();
        return;
    }
    repCombo_->setCurrentIndex(
        std::max(0, repCombo_->findText(setup_.procedureReportName, Qt::MatchFixedString)));
}

// Shows the report stored with the first certificate. With several certificates this is only a
// display, since reportFor looks each one up for itself, and the advanced button stays because
// others may use the built-in format.
void PrintCertForm::offerStoredReport() {
    if (!setup_.reportsOn || setup_.items.empty())
        return;
    const PrintItem& item = setup_.items.front();
    auto stored = setup_.results->certificateReportName(item.instId, item.certNo);
    // A failed lookup is treated like a certificate with no stored report, and the dialog goes on
    // with the built-in format.
    const QString name = stored ? stored->trimmed() : QString();
    if (name.isEmpty())
        return;
    const int index = repCombo_->findText(name, Qt::MatchFixedString);
    if (index > 0) {
        repCombo_->setCurrentIndex(index);
        reportPanel_->show();
        if (setup_.items.size() == 1)
            advBut_->hide();
        return;
    }
    // Not in the folder: the box stays empty and the built-in certificate is printed.
    setup_.dialogs->show(QStringLiteral("Report File Not Found"),
                         QStringLiteral("Report '") + name + QStringLiteral("' cannot be found - ") + CR +
                             QStringLiteral("Tolmere will default to built-in certificate format"),
                         common::MsgIcon::Information);
}

// An empty result means the built-in certificate. print() asks this for the items before the job
// and the job asks again through Hooks, so the answer must not depend on anything the job changes.
QString PrintCertForm::reportFor(const PrintItem& item) const {
    if (!setup_.reportsOn)
        return {};
    // Several certificates: each by the report stored with it; one: the report box.
    if (setup_.items.size() > 1) {
        auto stored = setup_.results->certificateReportName(item.instId, item.certNo);
        return stored ? stored->trimmed() : QString();
    }
    return repCombo_->currentText();
}

// Opens one report in the viewer, or hands the request to the setup's own showReport if there is
// one. For a single certificate the dialog is accepted first, which hides it while this method
// runs on. The viewers get the dialog's parent and not the dialog itself, so they do not disappear
// with it.
void PrintCertForm::showReport(const PrintItem& item, const QString& report) {
    if (setup_.items.size() == 1)
        accept();
    common::gui::ReportViewerRequest request;
    request.program = runProgram() ? QStringLiteral("Runval") : QStringLiteral("Tolmere");
    request.reportFile = setup_.reportFolder + report;
    request.reportName = report;
    request.instId = item.instId;
    request.resultsFolder = setup_.certificatesFolder;
    request.selection = common::reports::certificateSelection(item.instId, item.certNo);
    request.errorBox = false;
    if (setup_.showReport) {
        setup_.showReport(request);
        return;
    }
    const auto tellLaunchProblem = [&](const common::reports::ReportLaunchError& error) {
        setup_.dialogs->show(
            common::reports::kReportProblemTitle,
            common::reports::reportProblemText(report, static_cast<int>(error.number), error.description, CR),
            common::MsgIcon::Exclamation);
    };
    // The run program waits in exec until the viewer is closed, so the viewer can live on the
    // stack. loadError is read only after load has failed.
    if (runProgram()) {
        common::gui::CRForm viewer(std::move(request), *setup_.dialogs, parentWidget());
        if (viewer.load())
            viewer.exec();
        else
            tellLaunchProblem(*viewer.loadError());
        return;
    }
    // Each certificate gets a window of its own, shown without waiting for it.
    auto* viewer = new common::gui::CRForm(std::move(request), *setup_.dialogs, parentWidget());
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setModal(false);
    if (!viewer->load()) {
        tellLaunchProblem(*viewer->loadError());
        delete viewer;
        return;
    }
    viewers_.emplace_back(viewer);
    viewer->showMaximized();
}

// Testing the event's text and not its key code makes "?" work on any keyboard layout. A "?" typed
// into the copies box is taken by that box and does not arrive here.
void PrintCertForm::keyPressEvent(QKeyEvent* event) {
    if (event->text() == QLatin1String("?")) {
        showCertificateInformation();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Shows the state that offerResultOptions loaded last. Until the advanced settings have been
// opened for a single certificate, it holds its initial values.
void PrintCertForm::showCertificateInformation() {
    const CertificateState& c = lastLoaded_;
    const auto number = [](bool flag) { return QString::number(flag ? -1 : 0); };
    const auto word = [](bool flag) { return flag ? QStringLiteral("True") : QStringLiteral("False"); };
    const QString rule = QStringLiteral("=============================");
    QString text = rule + CR + QStringLiteral("Certificate Data") + CR + rule + CR + CR +
                   QStringLiteral("As Found Results Present  : ") + number(c.AsFoundPresent) + CR +
                   QStringLiteral("As Found Results Complete : ") + word(c.AsFoundComplete) + CR + CR +
                   QStringLiteral("After Results Present  : ") + number(c.AfterPresent) + CR +
                   QStringLiteral("After Results Complete : ") + word(c.AfterComplete) + CR + CR +
                   (runProgram() ? QStringLiteral("NAMAS Certificate (0=No 1=Yes) : ")
                                 : QStringLiteral("UKAS Certificate (0=No 1=Yes) : ")) +
                   number(c.CertAccredited);
    if (!runProgram())
        text += QString(CR) + CR + QStringLiteral("Total Page Count = ") + QString::number(c.CertPageCount);
    setup_.dialogs->show(QStringLiteral("Certificate Information"), text, common::MsgIcon::Information);
}

// Opens the advanced settings when the certificate is ticked and closes them when it is unticked.
// While a report is shown nothing happens, because the advanced settings belong to the built-in
// format.
void PrintCertForm::certificateToggled() {
    if (reportPanel_ && reportPanel_->isVisible())
        return;
    if (certChk_->isChecked()) {
        if (!advancedShown_)
            toggleAdvanced();
        return;
    }
    // Setting the flag first makes the toggle take its closing branch whatever the state was, so
    // the merge reset and the refit run there too.
    advancedShown_ = true;
    toggleAdvanced();
}

void PrintCertForm::resultsToggled() {
    showResultBoxes(advRes_->isChecked());
    fitShown();
}

// Reads the boxes whether they are visible or not. If the advanced settings were never opened,
// cover, results, As Found and After are all still ticked and enabled, so the full certificate is
// selected.
PrintSelection PrintCertForm::selection() const {
    const auto box = [](const QCheckBox* b) {
        return !b->isEnabled() ? Box::Disabled : b->isChecked() ? Box::Checked : Box::Unchecked;
    };
    PrintSelection s;
    s.copies = copyCount_;
    s.certificate = certChk_->isChecked();
    s.cover = advCov_->isChecked();
    s.results = advRes_->isChecked();
    s.asFound = box(advBef_);
    s.after = box(advAft_);
    s.conformance = cofc_->isChecked();
    s.labels = labChk_->isChecked();
    return s;
}

// Records the report name, settles the printer, runs the job and decides whether the dialog
// closes. The printer and selection are read once at the start and passed on, so the job works
// from fixed values and not from live widgets.
void PrintCertForm::print() {
    if (runProgram() && setup_.reportsOn && !repCombo_->currentText().isEmpty()) {
        // The stored name lets the certificate utility show the same report later.
        const PrintItem& item = setup_.items.front();
        // A name that cannot be saved is only noted in the status, and printing goes on.
        if (const auto saved =
                setup_.results->saveReportName(item.instId, item.certNo, repCombo_->currentText());
            !saved)
            statLab_->setText(QStringLiteral("\nThe report name could not be recorded: ") +
                              saved.error().message);
    }
    QString printer = printerName();
    const PrintSelection chosen = selection();
    // Without the printer the certificate is meant for, the PDF printer is offered; No goes
    // on, so that the certificate's failure is told and its labels are still printed.
    const bool builtIn = std::any_of(setup_.items.begin(), setup_.items.end(),
                                     [this](const PrintItem& item) { return reportFor(item).isEmpty(); });
    // One certificate in the built-in format is enough to need the printer, since certificates
    // with a report go to the viewer instead.
    bool pdfInstead = false;
    // The question is skipped when the printer is not needed for a certificate: with labels only,
    // with the PDF printer already chosen, or when no check was supplied.
    if (builtIn && !isPdfPrinter(printer) && (chosen.certificate || chosen.conformance) &&
        setup_.printerProblem) {
        const QString problem = setup_.printerProblem(printer);
        if (!problem.isEmpty() &&
            setup_.dialogs->askYesNo(kOfferPdfPrinterTitle, offerPdfPrinterText(printer, problem))) {
            pdfInstead = true;
            printer = kPdfPrinterName;
            // Moving the box by code does not emit activated, so the PDF printer serves this print
            // without replacing the laboratory's stored printer.
            if (printerCombo_)
                printerCombo_->setCurrentIndex(
                    std::max(0, static_cast<int>(setup_.printers.indexOf(printer))));
        }
    }
    // For the PDF printer the device stays null. Otherwise it is owned here while the job gets a
    // plain pointer, so it must live until runPrintJob returns.
    std::unique_ptr<CertificatePrinter> device;
    if (!isPdfPrinter(printer))
        device = setup_.printerFor(printer);
    PrintJobInput input{setup_.items,          chosen,          printer,
                        device.get(),          *setup_.results, setup_.certificatesFolder,
                        setup_.programsFolder, setup_.captions, setup_.english,
                        *setup_.dialogs};
    // The run program has its own page options, prints the conformance certificate as a separate
    // document and words the merge note differently. Customer mode prints no merge note; the
    // certificate utility keeps the defaults.
    if (runProgram()) {
        input.options = runProgramPageOptions();
        input.conformanceOwnDocument = true;
        input.mergeNote = QStringLiteral("Merge B -> A Mode");
    } else if (setup_.customerMode) {
        input.mergeNote.clear();
    }
    input.progress = setup_.progress;
    input.creator = runProgram() ? QStringLiteral("Runval") : QStringLiteral("Tolmere");
    input.printerRemedy = runProgram() ? runProgramPrinterRemedy() : certificateUtilityPrinterRemedy();
    Hooks hooks(*this);
    // With the button disabled, a click handled while the job runs cannot start a second job.
    printBut_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    outcome_ = runPrintJob(input, hooks);
    QApplication::restoreOverrideCursor();
    printBut_->setEnabled(true);
    // The place of the files is told only when PDF replaced the chosen printer and something was
    // filed, as a user who picked PDF expects it.
    if (pdfInstead && !outcome_.pdfs.isEmpty())
        setup_.dialogs->show(kOfferPdfPrinterTitle, pdfFiledText(outcome_.pdfs) + QLatin1Char('.'),
                             common::MsgIcon::Information);
    // A selection that prints nothing keeps the dialog open to be corrected.
    const bool refused = outcome_.ended && outcome_.documents == 0 && outcome_.reports == 0 &&
                         !selectionProblem(input.selection).isEmpty();
    if (!refused)
        accept();
}

} // namespace tolmere
