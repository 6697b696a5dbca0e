#pragma once
// The text lists of the laboratory that its engineers edit in a text editor (parts, job and
// certificate comment lines): a list is made empty when missing, so that the editor opens
// it, and read as comma or line-end separated items.

#include <optional>
#include <QString>
#include <QStringList>

namespace common::settings {

// The items of list `fileName` in `folder` (found without regard to case; made empty when
// missing): a double-quoted item may hold commas. nullopt when it can be neither made nor read.
std::optional<QStringList> readListFile(const QString& folder, const QString& fileName);

} // namespace common::settings
