#pragma once
// The copy buffer of the register of standards: what Copy took from a slot for Paste, kept
// for the program's life.

#include <QString>

namespace bramik {

// The seven texts of a copied slot (each trimmed).
struct InstrumentCopyBuffer {
    QString description, serial, certificate, date, interval, address, value;
};

} // namespace bramik
