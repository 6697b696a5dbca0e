#pragma once
// The unit's COM port or GPIB address, asked once per run, and the last choice kept in
// LastAdd.dat in the programs folder for the next run. The record keeps a port whole
// ("COM12"), so it is five characters long; an older four-character record reads the same.

#include "common/services/DialogService.h"

#include <QString>
#include <QStringList>

namespace runval {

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

private:
    QString folder_;
};

} // namespace runval
