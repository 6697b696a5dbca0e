/*
 * Shows a modal dialog that asks for a communication address and lets three menu options be
 * switched on the way. askUutAddress builds the dialog, gives it the run's language, runs it and
 * reads the address afterwards. The OK button and the Enter key both end in okClicked, where the
 * logic object checks the text and the address is stored. The check boxes do not wait for OK: each
 * click goes straight to its menu action, so those changes remain even when the dialog is closed
 * without an address.
 */
#include "calibration-run/run-flow/forms/AddressForm.h"

#include "common/gui/Background.h"
#include "common/lang/LanguageTable.h"
#include "common/services/ErrorPolicy.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace runval {

AddressForm::AddressForm(const QString& programsFolder, common::DialogService& dialogs, MenuItems items,
                         QWidget* parent)
    : QDialog(parent), logic_(programsFolder), dialogs_(dialogs), items_(std::move(items)) {
    setObjectName(QStringLiteral("AddressForm"));
    setWindowTitle(QStringLiteral("UUT COM / GPIB :: Cal Run Options"));
    // Sizes are in twips at 15 to the pixel, which makes 310 by 329 pixels.
    setFixedSize(4650 / 15, 4935 / 15);
    setModal(true);
    common::gui::ApplyBackgroundPicture(this, programsFolder);

    auto* layout = new QVBoxLayout(this);
    const auto label = [&](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        layout->addWidget(l);
    };
    label(QStringLiteral("Label1"), QStringLiteral("Please select a COM Port / GPIB Address :"));
    label(QStringLiteral("Label2"), QStringLiteral(">>> Select COM1 to COM6 for Serial Communication."));
    label(QStringLiteral("Label3"), QStringLiteral(">>> Select 0 to 30 for GPIB Communication."));

    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("AddCombo"));
    combo_->setEditable(true);
    QFont font = combo_->font();
    font.setPointSize(12);
    font.setBold(true);
    combo_->setFont(font);
    combo_->addItems(UutAddressLogic::choices());
    // Set after the items are added, because filling an empty combo box selects its first item and
    // would replace the remembered address.
    combo_->setEditText(logic_.lastAddress());
    layout->addWidget(combo_);

    // The box takes the action's state once, here. A null action gives an unchecked box whose
    // clicks change nothing.
    const auto check = [&](const QString& name, const QString& text, const QPointer<QAction>& item) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(name);
        c->setChecked(item && item->isChecked());
        // The lambda keeps its own QPointer, which turns null if the action is deleted while the
        // dialog is open. The clicked signal is not sent by setChecked, so just the user's clicks
        // reach the menu.
        connect(c, &QCheckBox::clicked, this, [item](bool on) {
            if (item)
                item->setChecked(on);
        });
        layout->addWidget(c);
    };
    check(QStringLiteral("IgnoreCheck"), QStringLiteral("IGNORE FAIL"), items_.ignoreFail);
    check(QStringLiteral("AutoCheck"), QStringLiteral("SHOW AUTO SAFETY PROMPTS"), items_.autoPrompts);
    check(QStringLiteral("CalCheck"), QStringLiteral("RUN CALIBRATION TESTS"), items_.runCalibration);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKBut"));
    // Enter is handled in keyPressEvent, so the button need not become the dialog's default.
    ok->setAutoDefault(false);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this] { okClicked(); });
}

void AddressForm::okClicked() {
    QString accepted;
    try {
        // A false result keeps the dialog open for another try.
        if (!logic_.accept(combo_->currentText(), dialogs_, accepted))
            return;
    } catch (const std::exception&) {
        // the address is still taken when it cannot be remembered
        common::reportCurrentError(u"AddressForm OKBut");
        // The logic's result may not have been filled in when it threw, so the typed text is taken
        // trimmed instead. Blank text still keeps the dialog open.
        accepted = combo_->currentText().trimmed();
        if (accepted.isEmpty())
            return;
    }
    // Stored before accept(), which ends exec() and lets askUutAddress read it.
    address_ = accepted;
    accept();
}

void AddressForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        okClicked();
        return;
    }
    // QDialog would reject on Escape. Closing the window itself still rejects, which askUutAddress
    // returns as nullopt.
    if (event->key() == Qt::Key_Escape)
        return; // the address is needed: only OK leaves
    QDialog::keyPressEvent(event);
}

void AddressForm::InitLang(const QString& languageDatabasePath, const QString& languageName) {
    logic_.InitLang(languageDatabasePath, languageName);
    const UutAddressTexts& t = logic_.texts();
    setWindowTitle(t.caption);
    // Labels and check boxes are found by the object names given in the constructor. A name
    // changed there but not here would silently keep its English text.
    const std::pair<const char*, const QString*> labels[] = {
        {"Label1", &t.info1}, {"Label2", &t.info2}, {"Label3", &t.info3}};
    for (const auto& [name, text] : labels)
        if (auto* l = findChild<QLabel*>(QLatin1String(name)))
            l->setText(*text);
    const std::pair<const char*, const QString*> checks[] = {
        {"IgnoreCheck", &t.ignoreFail}, {"AutoCheck", &t.showAuto}, {"CalCheck", &t.runCalibration}};
    for (const auto& [name, text] : checks)
        if (auto* c = findChild<QCheckBox*>(QLatin1String(name)))
            c->setText(*text);
}

std::optional<QString> askUutAddress(const QString& programsFolder, const QString& languageDatabasePath,
                                     const QString& languageName, common::DialogService& dialogs,
                                     AddressForm::MenuItems items, QWidget* parent) {
    AddressForm form(programsFolder, dialogs, std::move(items), parent);
    // Must run before exec(), since the constructor sets English texts.
    form.InitLang(languageDatabasePath, languageName);
    if (form.exec() != QDialog::Accepted || form.address().isEmpty())
        return std::nullopt;
    return form.address();
}

} // namespace runval
