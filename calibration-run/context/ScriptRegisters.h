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
    // READ, CF and UI hold a number in the locale's form: written by CALC, TRIM or FORMAT, or
    // typed by the operator at USERIP. A command gives such a number to its instrument with a
    // decimal point; a text as it came (an instrument's reply) goes as it stands.
    bool ScriptReadInLocale = false;
    bool ScriptCfInLocale = false;
    bool ScriptUiInLocale = false;
    int SavedComPort = 0; // serial port to reopen after a script, 0 when none
    // The last exchange with an external program: the ExtCtrl.dat record as written or read
    // back, and the reading the program returned in it.
    QByteArray ExtControlRecord;
    QString ExternalReadingText;
};

} // namespace runval
