/*
 * Lets the user choose who signs a certificate. ask() ties the steps together: it loads the names
 * from the setup database, builds the dialog, translates its label, runs it modally and turns the
 * outcome into a result. That result has three forms: no value when the window was closed, a name
 * when one was chosen, and an empty string when the laboratory has no signatories and the user
 * went on without one.
 */
#include "certificate-print/forms/GetSigForm.h"

#include "common/gui/CaptionApplier.h"
#include "common/lang/LanguageTable.h"
#include "common/repositories/SetupRepository.h"
#include "common/text/ControlChars.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolmere {

using common::CR;

// A failed read is reported here and then gives an empty list, which the caller cannot tell from a
// laboratory without signatories. The connections are declared before the repository that uses
// them, so they are destroyed after it.
QStringList loadSignatories(const QString& programsFolder, common::DialogService& dialogs) {
    common::repositories::Connections connections;
    common::repositories::SetupRepository setup(connections, programsFolder);
    const auto row = setup.initialize();
    if (!row) {
        dialogs.show(QStringLiteral("A problem has been detected"),
                     QStringLiteral("Tolmere has detected the following error :") + CR + CR +
                         row.error().message + CR +
                         QStringLiteral("While loading the certificate signatories.") + CR + CR +
                         QStringLiteral("Click OK to continue"),
                     common::MsgIcon::Exclamation);
        return {};
    }
    QStringList out;
    // Trimming serves only the test for blanks: a name of two spaces is left out, while a name
    // with spaces around it is listed as stored and trimmed later by chosen().
    for (const QString& sig : row->signatories())
        if (!sig.trimmed().isEmpty())
            out << sig;
    return out;
}

namespace {

// What the window says when the laboratory has no signatories, line by line.
const QStringList kNoSignatoriesLines{
    QStringLiteral("No signatories are set up for this laboratory: they are entered in Bramik, under "
                   "File > Certificate Information."),
    QStringLiteral("Choose Continue Without Signatory to file the certificate without one.")};

} // namespace

// Builds one of two windows: with names, a list and OK; without, a disabled list, a note and a
// button for going on.
GetSigForm::GetSigForm(const QStringList& signatories, common::DialogService& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("GetSigForm"));
    setWindowTitle(QStringLiteral("Enter Certificate Signatory"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Please select the certificate signatory."), this);
    label->setObjectName(QStringLiteral("Label1"));
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("SigCombo"));
    combo_->addItems(signatories);
    // Adding items to an empty combo box selects the first one, so this has to follow addItems().
    // Otherwise OK would accept the first name without a choice having been made.
    combo_->setCurrentIndex(-1); // nothing chosen yet
    // Opened with Alt+Down, the list shows the line Enter takes, so Down goes to the next one.
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKBut"));
    ok->setDefault(true);
    layout->addWidget(label);
    layout->addWidget(combo_);
    if (signatories.isEmpty()) {
        combo_->setEnabled(false);
        auto* none = new QLabel(kNoSignatoriesLines.join(QLatin1Char('\n')), this);
        none->setObjectName(QStringLiteral("NoSigLab"));
        none->setWordWrap(true);
        layout->addWidget(none);
        // With nobody to choose, the way on is a button of its own, which files the
        // certificate without a signatory; OK would only repeat the note above.
        ok->hide();
        ok->setDefault(false);
        auto* without = new QPushButton(QStringLiteral("&Continue Without Signatory"), this);
        without->setObjectName(QStringLiteral("NoSigBut"));
        without->setDefault(true);
        layout->addWidget(without, 0, Qt::AlignRight);
        // This goes straight to accept() because pressOk() never accepts an empty list.
        connect(without, &QPushButton::clicked, this, &QDialog::accept);
    }
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &GetSigForm::pressOk);
    setMinimumWidth(320);
}

// With no line selected the current text is empty, so an empty result means no choice.
QString GetSigForm::chosen() const {
    return combo_->currentText().trimmed();
}

// The empty list is tested first: chosen() is empty in that case too, and the second box would ask
// for a choice from a list with nothing in it.
void GetSigForm::pressOk() {
    if (combo_->count() == 0) {
        dialogs_.show(QStringLiteral("Certificate Signatory"), kNoSignatoriesLines.join(CR),
                      common::MsgIcon::Information);
        return;
    }
    if (chosen().isEmpty()) {
        dialogs_.show(QStringLiteral("Certificate Signatory"),
                      QStringLiteral("Please select a signatory from the list.") + CR +
                          QStringLiteral("(This must be selected in order to proceed)."),
                      common::MsgIcon::Information);
        return;
    }
    accept();
}

void GetSigForm::initLang(const QString& languageDatabasePath, const QString& languageName) {
    const auto table =
        common::lang::LanguageTable::load(languageDatabasePath, languageName, QStringLiteral("RVScreen 29"));
    common::gui::applyCaptions(this, table,
                               {{QStringLiteral("Please Select the cert"), QStringLiteral("Label1")}});
}

std::optional<QString> GetSigForm::ask(const QString& programsFolder, common::DialogService& dialogs,
                                       QWidget* parent, const QString& languageDatabasePath,
                                       const QString& languageName) {
    GetSigForm form(loadSignatories(programsFolder, dialogs), dialogs, parent);
    form.initLang(languageDatabasePath, languageName);
    // Escape and the window's close button both end the dialog as rejected, which becomes a result
    // without a value.
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    // Accepted by OK, this is a non-empty name, as pressOk() lets nothing else through; accepted
    // by the other button, it is empty.
    return form.chosen();
}

} // namespace tolmere
