#pragma once
// Whole files read, and removed in every spelling of their name.

#include <optional>
#include <QByteArray>
#include <QString>

namespace common::files {

// Reads a whole file (found without regard to case); nullopt when missing or unreadable.
std::optional<QByteArray> readAll(const QString& path);
// Reads the regular file at exactly `path`, never through a link: nullopt for a link, a
// folder, a device or pipe, and a missing or unreadable file. For files that come from
// outside (a package's prompt files), which are copied only as the plain files they are.
std::optional<QByteArray> readRegularFile(const QString& path);
// Removes a file (found without regard to case, every spelling of it) and syncs the
// folder. True when no such file is left.
bool removeFile(const QString& path, QString* error = nullptr);

} // namespace common::files
