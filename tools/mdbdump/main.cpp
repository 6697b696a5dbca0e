// mdbdump FILE...: prints each database as text: every table with its fields, types and
// widths, its indexes, then its rows.
#include "common/db/Database.h"
#include "common/schema/DatabaseDump.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList files = QCoreApplication::arguments().mid(1);
    if (files.isEmpty() || files.front().startsWith(QLatin1Char('-'))) {
        err << "usage: mdbdump FILE...\n"
               "Prints each database's tables (fields, types, widths, indexes) and rows.\n";
        return 2;
    }
    int status = 0;
    for (const QString& file : files) {
        try {
            if (files.size() > 1)
                out << "== " << file << '\n';
            out << common::schema::dumpDatabaseFile(file);
        } catch (const common::db::DbError& e) {
            err << "mdbdump: " << file << ": " << e.message() << '\n';
            status = 1;
        }
    }
    return status;
}
