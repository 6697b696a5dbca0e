/*
 * Supplies the texts and choices for asking the unit's address and remembers the last answer in a
 * small record file. What accept stores, lastAddress reads back on a later run. An empty folder
 * switches the remembering off on both sides, while accept still takes the address.
 */
#include "calibration-run/run-flow/procedure/UutAddress.h"

#include "common/files/FileLayer.h"
#include "common/files/RecordFields.h"
#include "common/lang/LanguageTable.h"

namespace runval {

// Starts again from the English defaults, so a language that can't be loaded, or lacks a text,
// doesn't keep one from the language set before.
void UutAddressTexts::InitLang(const QString& languageDatabasePath, const QString& languageName) {
    *this = UutAddressTexts();
    const auto lang =
        common::lang::LanguageTable::load(languageDatabasePath, languageName, QStringLiteral("RVUUT Screen"));
    if (!lang.loaded())
        return;
    const common::lang::LanguageTable::TextField fields[] = {
        {&caption, "Caption"},
        {&info1, "Info1"},
        {&info2, "Info2"},
        {&info3, "Info3"},
        {&ignoreFail, "Ignore Fail"},
        {&showAuto, "Show Auto"},
        {&runCalibration, "Run Calibration Tests"},
        {&setMsg, "SetMsg"},
        {&notSet, "Not Set"},
    };
    lang.apply(fields);
}

UutAddressLogic::UutAddressLogic(QString programsFolder)
    : folder_(common::files::fromStoredPath(programsFolder)) {}

// Gives 44 entries: 12 ports, the separator at index 12 and 31 addresses. The separator can be
// picked like any entry, which is why accept refuses it.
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
    const common::files::RecordFields record(common::files::RecordFile(*path, kRecordLength));
    // A record starting with a zero byte holds no choice yet.
    if (record.record().startsWith('\0'))
        return {};
    return record.text(1, kRecordLength).trimmed();
}

bool UutAddressLogic::accept(const QString& text, common::DialogService& dialogs, QString& accepted) const {
    const QString t = text.trimmed();
    if (t.isEmpty() || t == kSeparator) {
        dialogs.show(texts_.notSet, texts_.setMsg, common::MsgIcon::Exclamation);
        return false;
    }
    if (!folder_.isEmpty()) {
        common::files::RecordFile file(filePath(), kRecordLength);
        common::files::RecordFields record(file);
        record.set(1, kRecordLength, t);
        record.write(file);
    }
    // Set only on success; after a refusal the caller's text is unchanged.
    accepted = t;
    return true;
}

} // namespace runval
