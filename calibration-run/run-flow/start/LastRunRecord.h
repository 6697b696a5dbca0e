#pragma once
// The last saved run's record of LastCalData.Txt, as the entry screen offers it to the next
// run: its environment, customer, maker, model, tester and interval.

#include "common/settings/LastCalData.h"

#include <optional>
#include <QByteArray>
#include <QString>

namespace runval {

class LastRunRecord {
public:
    // Reads the record of `resultsPath`'s LastCalData.Txt, made empty when missing. On a
    // failure the record is all blanks and the reason is returned.
    std::optional<QString> load(const QString& resultsPath);
    // A field's text, the blanks at its end cut off.
    QString value(common::settings::LastCalField field) const;

private:
    QByteArray record_;
};

} // namespace runval
