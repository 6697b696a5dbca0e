/*
 * Edits the X and Y position of one logo and writes both back when OK is accepted. The constructor
 * takes the caption, preview picture and fallback place from logoFile(kind) and fills the boxes
 * from the stored texts. The boxes and okClicked put typed text through the same two functions, so
 * both judge a position alike and refuse it in the same words. Cancel closes the dialog without
 * writing.
 */
#include "certificate-print/forms/LogoForm.h"

#include "common/files/FileLayer.h"
#include "common/gui/Background.h"
#include "common/gui/NumberBoxes.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/EngValue.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolmere {

LogoForm::LogoForm(const QString& dataPath, LogoKind kind, common::DialogService& dialogs, QWidget* parent)
    : QDialog(parent), dataPath_(dataPath), kind_(kind), dialogs_(dialogs) {
    setObjectName(QStringLiteral("LogoForm"));
    setWindowTitle(QLatin1String(logoFile(kind).caption));
    auto* layout = new QHBoxLayout(this);
    auto* preview = new QLabel(this);
    preview->setObjectName(QStringLiteral("BigLogo"));
    preview->setFixedSize(160, 120);
    preview->setFrameShape(QFrame::Box);
    preview->setScaledContents(true);
    // Without a path from resolve the framed preview stays empty. A picture that is found is
    // stretched to 160 by 120, whatever its proportions.
    if (const auto picture = common::files::resolve(dataPath, QLatin1String(logoFile(kind).picture)))
        preview->setPixmap(QPixmap(*picture));
    layout->addWidget(preview);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Adjust positioning for the printed logo :"), this));
    auto* form = new QFormLayout;
    x_ = new QLineEdit(this);
    x_->setObjectName(QStringLiteral("XTEXT"));
    y_ = new QLineEdit(this);
    y_->setObjectName(QStringLiteral("YTEXT"));
    // The boxes hold whatever is typed: OK refuses, naming it, a position the record's five
    // characters cannot hold, where a box of five would cut it.
    for (QLineEdit* e : {x_, y_})
        common::gui::MarkNumberBox(e, [](const QString& typed) {
            return common::gui::TakenNumber::kept(storedLogoPosition(typed), logoPositionRefusal(typed));
        });
    form->addRow(QStringLiteral("X Position :"), x_);
    form->addRow(QStringLiteral("Y Position :"), y_);
    right->addLayout(form);
    right->addWidget(new QLabel(QStringLiteral("X = Across"), this));
    right->addWidget(new QLabel(QStringLiteral("Y = Down"), this));
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKBut"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CanBut"));
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    right->addLayout(buttons);
    layout->addLayout(right);
    connect(ok, &QPushButton::clicked, this,
            [this] { common::guard(QStringLiteral("LogoForm OKBut_Click"), [&] { okClicked(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // A file without a place proposes the place the painters use.
    const LogoTexts texts = readLogoTexts(dataPath, kind);
    const QPoint fallback = logoFile(kind).fallback;
    // X and Y fall back separately: with only X stored, the boxes show that X and the fallback's
    // Y.
    x_->setText(texts.x.isEmpty() ? QString::number(fallback.x()) : common::text::ShownNumberText(texts.x));
    y_->setText(texts.y.isEmpty() ? QString::number(fallback.y()) : common::text::ShownNumberText(texts.y));
    common::gui::ApplyBackgroundPicture(this, dataPath);
}

void LogoForm::okClicked() {
    const std::optional<QString> x = storedLogoPosition(x_->text());
    const std::optional<QString> y = storedLogoPosition(y_->text());
    // Both texts must convert before anything is written, so a refused Y cannot leave a new X in
    // the file. If both are refused, X is named first, and Y's turn comes at the next OK.
    if (!x || !y) {
        QLineEdit* refused = x ? y_ : x_;
        dialogs_.show(windowTitle(), logoPositionRefusal(refused->text()), common::MsgIcon::Information);
        refused->setFocus();
        refused->selectAll();
        return;
    }
    QString error;
    // A failed write is told and the dialog then still closes as accepted, so a caller cannot take
    // Accepted as proof that the file changed.
    if (!writeLogoTexts(dataPath_, kind_, LogoTexts{*x, *y}, &error))
        dialogs_.show(QStringLiteral("Quillane98 - Error encountered"),
                      QStringLiteral("Quillane98 has detected the following error : ") + error,
                      common::MsgIcon::Exclamation);
    accept();
}

} // namespace tolmere
