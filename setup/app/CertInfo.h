#pragma once
// "Certificate Settings": the certificate title, laboratory number and address, the five
// signatories and the environment uncertainties of the INITIALIZE row, stored on OK.

#include "common/lang/LanguageTable.h"
#include "common/repositories/Records.h"
#include "setup/app/SettingsWindows.h"
#include "setup/core/BramikContext.h"

#include <vector>

class QLineEdit;
class QPushButton;

namespace bramik {

class CertInfo : public PlacedSettingsWindow {
    Q_OBJECT
public:
    explicit CertInfo(BramikContext& context, QWidget* parent = nullptr);

    // Loads the row into the boxes; false (after the box) when it cannot be read, in which
    // case the window closes.
    bool Load();
    void InitLang();

private:
    struct Bound {
        common::repositories::Text common::repositories::InitializeRecord::*field;
        QLineEdit* box;
    };
    void onOk();
    void onCancel();
    // Cancel's question; asked too when the main window closes over the window.
    bool mayDiscard();

    BramikContext& ctx_;
    common::lang::LanguageTable table_;
    std::vector<Bound> bound_;
    bool viewOnly_ = false;
    QStringList loaded_; // ShownValues() once loaded: Cancel closes at once while they hold
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace bramik
