#pragma once
// The print system's client library (libcups.so.2), loaded when a program first asks the print
// system something instead of being linked into every program: most runs of a program never
// print, and the library brings some twenty more libraries into the process with it. The
// functions are declared by the library's own header, so each one taken from the file is
// checked against its declaration when this compiles; nothing links the library itself.

#include <cups/cups.h>
#include <QString>

namespace common {

// The client library's file as the system's loader finds it.
inline const QString kCupsLibraryFile = QStringLiteral("libcups.so.2");

// The functions of the client library the print system uses, named as the library names them.
struct CupsLibrary {
    decltype(&::cupsServer) cupsServer = nullptr;
    decltype(&::ippPort) ippPort = nullptr;
    decltype(&::cupsEncryption) cupsEncryption = nullptr;
    decltype(&::httpConnect2) httpConnect2 = nullptr;
    decltype(&::httpClose) httpClose = nullptr;
    decltype(&::cupsGetDests2) cupsGetDests2 = nullptr;
    decltype(&::cupsGetNamedDest) cupsGetNamedDest = nullptr;
    decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
    decltype(&::cupsGetOption) cupsGetOption = nullptr;
    decltype(&::cupsAddOption) cupsAddOption = nullptr;
    decltype(&::cupsFreeOptions) cupsFreeOptions = nullptr;
    decltype(&::cupsPrintFile2) cupsPrintFile2 = nullptr;
    decltype(&::cupsLastErrorString) cupsLastErrorString = nullptr;
    decltype(&::ippNewRequest) ippNewRequest = nullptr;
    decltype(&::ippAddString) ippAddString = nullptr;
    decltype(&::cupsDoRequest) cupsDoRequest = nullptr;
    decltype(&::ippFindAttribute) ippFindAttribute = nullptr;
    decltype(&::ippGetString) ippGetString = nullptr;
    decltype(&::ippDelete) ippDelete = nullptr;

    // The library in `file`, loaded on the first call that finds it whole and kept for the rest
    // of the process (it is never unloaded: it keeps state of its own per thread). nullptr when
    // the file cannot be loaded or lacks one of the functions, with `why` saying so in words
    // that follow "cannot be reached: "; a later call tries again, so that a library installed
    // while the program runs is found.
    static const CupsLibrary* load(const QString& file, QString* why);
};

} // namespace common
