#pragma once
// The unit's COM port or GPIB address, asked once per run, and the last choice kept in
// LastAdd.dat in the programs folder for the next run. The record keeps a port whole
// ("COM12"), so it is five characters long; an older four-character record reads the same.

#include "common/services/DialogService.h"

#include <QString>
#include <QStringList>

namespace runval {

// Texts of the dialog (table [RVUUT Screen] of the language database); English by default.
struct UutAddressTexts {
    QString caption = QStringLiteral("UUT COM / GPIB :: Cal Run Options");
    QString info1 = QStringLiteral("Please select a COM Port / GPIB Address :");
    QString info2 = QStringLiteral(">>> Select COM1 to COM6 for Serial Communication.");
    QString info3 = QStringLiteral(">>> Select 0 to 30 for GPIB Communication.");
    QString ignoreFail = QStringLiteral("IGNORE FAIL");
    QString showAuto = QStringLiteral("SHOW AUTO SAFETY PROMPTS");
    QString runCalibration = QStringLiteral("RUN CALIBRATION TESTS");
    QString setMsg = QStringLiteral("Please select an instrument COM Port / GPIB Address.");
    QString notSet = QStringLiteral("COM Port / GPIB Address Not Set");

    // Takes every text whose field the language's row holds; English leaves all as they are.
    void InitLang(const QString& languageDatabasePath, const QString& languageName);
};

class UutAddressLogic {
public:
    static constexpr int kRecordLength = 5;
    inline static const QString kFileName = QStringLiteral("LastAdd.dat");
    inline static const QString kSeparator = QStringLiteral("-----------");

    // `programsFolder`: DataPath.
    explicit UutAddressLogic(QString programsFolder);

    // "COM1".."COM12", the separator, "0".."30".
    static QStringList choices();
    // The last choice, trimmed; "" for a new or missing file.
    QString lastAddress() const;
    // OK: false (and the "not set" box) for an empty text or the separator; otherwise the
    // trimmed text is remembered and returned in `accepted`. A failed write of the file is
    // not the run's concern: the address is still taken.
    bool accept(const QString& text, common::DialogService& dialogs, QString& accepted) const;

    QString filePath() const;

    void InitLang(const QString& languageDatabasePath, const QString& languageName) {
        texts_.InitLang(languageDatabasePath, languageName);
    }
    const UutAddressTexts& texts() const { return texts_; }

private:
    QString folder_;
    UutAddressTexts texts_;
};

} // namespace runval
