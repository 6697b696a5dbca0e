#include "calibration-run/run-flow/procedure/UutAddress.h"

#include "common/files/FileLayer.h"

namespace runval {

UutAddressLogic::UutAddressLogic(QString programsFolder)
    : folder_(common::files::fromStoredPath(programsFolder)) {}

QStringList UutAddressLogic::choices() {
    QStringList list;
    for (int i = 1; i <= 12; ++i)
        list << QStringLiteral("COM") + QString::number(i);
    list << kSeparator;
    for (int i = 0; i <= 30; ++i)
        list << QString::number(i);
    return list;
}

QString UutAddressLogic::filePath() const {
    return common::files::resolveForWrite(folder_, kFileName);
}

QString UutAddressLogic::lastAddress() const {
    if (folder_.isEmpty())
        return {};
    const auto path = common::files::resolve(folder_, kFileName);
    if (!path)
        return {};
    const QString record = common::files::RecordFile(*path, kRecordLength).read(1);
    if (record.isEmpty() || record.at(0) == QChar(0))
        return {};
    return record.trimmed();
}

bool UutAddressLogic::accept(const QString& text, common::DialogService& dialogs, QString& accepted) const {
    const QString t = text.trimmed();
    if (t.isEmpty() || t == kSeparator) {
        dialogs.show(QStringLiteral("COM Port / GPIB Address Not Set"),
                     QStringLiteral("Please select an instrument COM Port / GPIB Address."),
                     common::MsgIcon::Exclamation);
        return false;
    }
    if (!folder_.isEmpty())
        common::files::RecordFile(filePath(), kRecordLength).write(t, 1);
    accepted = t;
    return true;
}

} // namespace runval
