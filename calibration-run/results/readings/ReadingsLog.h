#pragma once
// The readings log of a unit: comma-separated lines of readings kept beside a run, in the
// folder Readings beside the programs folder, one file per unit ("ID <system ID> - SN
// <serial number>.txt"). The name is made of safe characters, so no system ID or serial
// number names a file outside that folder.

#include <optional>
#include <QString>

namespace runval {

// The log file of a unit; empty when no usable name can be made of the two texts.
QString ReadingsLogPath(const QString& dataPath, const QString& systemId, const QString& serialNo);

// Appends "testNumber,value,first,second" and a line end, creating the folder and the file.
// The error text when it could not be written.
std::optional<QString> AppendReadingsLog(const QString& dataPath, const QString& systemId,
                                         const QString& serialNo, int testNumber, const QString& value,
                                         double first, double second);

} // namespace runval
