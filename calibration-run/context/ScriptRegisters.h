#pragma once
// Registers of the command-script interpreter.

#include <QByteArray>
#include <QString>

namespace runval {

// Registers of the command-script interpreter.
struct ScriptRegisters {
    QString CommandScript;
    QString ScriptRead; // receives GPIB and serial read replies
    QString ScriptMeas;
    QString ScriptNom;
    QString ScriptCf;
    QString ScriptUi;
    int SavedComPort = 0; // serial port to reopen after a script, 0 when none
    // The last exchange with an external program: the ExtCtrl.dat record as written or read
    // back, and the reading the program returned in it.
    QByteArray ExtControlRecord;
    QString ExternalReadingText;
};

} // namespace runval
