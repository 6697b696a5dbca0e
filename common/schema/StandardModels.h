#pragma once
// What every program of the suite knows of the models of the laboratory's standards, in one
// table (StandardModels.cpp): the model code the run program gives the standard of each role
// slot of the register, by the leading characters of its description, and the facts the
// editor, the setup utility and the run program ask of a model, each as a named question.
//
// No other file compares a model number: a program asks the question here, and the run
// program's drivers and model profiles (calibration-run/instruments) keep the rules of the
// models they drive. scripts/check-model-codes.py holds every program to it.

#include <QString>
#include <QStringList>
#include <vector>

namespace common::schema {

// One model as the register's descriptions write its number, and what the programs know of it.
struct StandardModel {
    const char* number = "";
    // The multi-product calibrator's oscilloscope option: with it in the oscilloscope
    // calibrator's slot, an oscilloscope test offers the levelled-sine functions and its
    // function "3" is the 50 kHz reference bandwidth check.
    bool oscilloscopeOption = false;
    // An oscilloscope calibration module that works through the slot-1 calibrator.
    bool calibratorScopeModule = false;
    // The letter that asks the calibrator for its identity over RS232 (0: not asked).
    char downloadLetter = 0;
    // A calibrator that deviates a resistance output in the test editor.
    bool deviatesResistance = false;
    // One of the maker's instruments the run program drives through their own command and
    // acknowledge exchange on a COM port (known by the first three characters of the model).
    bool makerExchange = false;
};

// Every model of the table.
const std::vector<StandardModel>& StandardModels();
// True when `code` is a model number or model code of the table, exactly as written.
bool IsStandardModelCode(const QString& code);

// "Has an oscilloscope option": `text` (a standard's description or the editor's line of
// slot 03) names a multi-product calibrator with the oscilloscope option ("8400", "7400" or
// "8430" anywhere in it).
bool HasOscilloscopeOption(const QString& text);
// Slot 3: a description naming an oscilloscope module that works through the slot-1
// calibrator ("8400", "7400" or "5500" anywhere in it).
bool IsLinkedOscilloscopeModule(const QString& description);
// The register's own entry of such a module, exactly ("8400 Oscilloscope Calibration Module"):
// an optional module of the calibrator, not a standard of its own.
bool IsCalibratorScopeModuleEntry(const QString& description);
// The same module named at the start of the description (the standards check of a run counts
// its outputs in the calibrator's slot).
bool BeginsWithLinkedOscilloscopeModule(const QString& description);
// "Download command letter": the letter that asks the calibrator named `calibratorName`
// for its identity over RS232: "U" for the multi-product calibrator ("8400" in the name),
// "t" for the others.
QString DownloadCommandLetter(const QString& calibratorName);
// A calibrator model number ("9100", "5500") whose resistance output the editor deviates.
bool DeviatesResistance(const QString& calibratorModel);
// A standard type code of the register (the model's first three characters) that is one of
// the maker's instruments driven through their command and acknowledge exchange.
bool IsMakerExchangeType(const QString& typeCode);

// The model code the run program gives the standard of a role slot (1 to 7): the code of
// the first entry with a prefix that begins the description. The prefixes cover every model
// of the slot's list and a few older models that the list no longer offers.
struct SlotModelCode {
    QStringList prefixes;
    QString model;
};
// The entries of slot n in the order they are tried; empty beyond slot 7.
const std::vector<SlotModelCode>& SlotModelCodes(int slot);
// "None" for a description that no entry recognises.
QString SlotModelCodeOf(int slot, const QString& description);
inline const QString kNoModel = QStringLiteral("None");

} // namespace common::schema
