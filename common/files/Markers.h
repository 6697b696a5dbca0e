#pragma once
// Marker files: an option switched on by a file's presence.

#include <QByteArray>
#include <QString>

namespace common::files {

// A marker file switches its option on by being present; its content is not read.
// A folder of the marker's name does not count.
bool markerPresent(const QString& folder, const QString& name);
// on: writes the marker (atomically, with `content`); off: removes every spelling of it.
bool setMarker(const QString& folder, const QString& name, bool on, const QByteArray& content = {},
               QString* error = nullptr);

} // namespace common::files
