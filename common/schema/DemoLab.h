#pragma once
// A complete demo laboratory: the folder tree of a lab with its databases and settings
// files, a register of calibrated standards (the role standards in demo mode, one standard
// nearly due) with their uncertainty files, a few registered units and three procedures
// that use those standards and exercise manual entry, the demo meter, certificate-format
// lines and optional sections.
// make-demo-lab builds it for newcomers; test fixtures build (smaller) trees the same way.

#include "common/schema/Creators.h"

#include <functional>
#include <QDate>
#include <QString>

namespace common::schema {

struct LabTree {
    QString root;
    QString programs;     // DataPath: ZynInit.MDB and the settings files
    QString certificates; // ResultsPath: ZynResDB.MDB, UserDB.MDB, numbering files
    QString procedures;   // ProcPath: Qref.MDB and procN.MDB
};

// The paths of a tree rooted at `root` (nothing is created).
LabTree labTree(const QString& root);

struct DemoLabOptions {
    QDate today;                // dates written into the tree; invalid: the current date
    bool withUnits = true;      // the registered units in ZynResDB.MDB
    bool withProcedures = true; // the three demo procedures (else an empty registry)
    // A small stock catalogue (Stock/StockDB.mdb, named by StockPath.dat), the lists the
    // job sheet offers (parts, job comments, part codes) and a fast-turnaround surcharge.
    bool withStock = true;
    // Test seam: called with 0, 1, 2 ... after each step of the build (a test ends the
    // process there to show that the next run finishes the lab).
    std::function<void(int)> stepDone;
};

struct DemoLabResult {
    Outcome outcome; // outcome.path: the root
    LabTree tree;
};

// Builds the tree in `root` (created when missing). A root that already holds a Programs
// folder is refused and left alone. The tree is built in a staging folder of the root and
// moved into place with Programs last, so an interrupted build never looks like a finished
// lab; the next run clears what an interrupted one left and builds the lab again.
// Stored paths are this system's absolute paths.
DemoLabResult makeDemoLab(const QString& root, const DemoLabOptions& options = {});

// Folders beside Programs, Certificates and Procedures that the programs derive.
QStringList labSiblingFolders();

} // namespace common::schema
