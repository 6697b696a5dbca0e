// make-demo-lab DIR: builds a demo laboratory in DIR (Programs, Certificates, Procedures and
// their siblings, the databases and settings files), ready for Runval to start in DIR/Programs.
#include "common/schema/DemoLab.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 1 || args.front().startsWith(QLatin1Char('-'))) {
        err << "usage: make-demo-lab DIR\n"
               "Builds a demo laboratory in DIR; start Runval in DIR/Programs.\n";
        return 2;
    }
    const auto result = common::schema::makeDemoLab(args.front());
    if (!result.outcome.ok) {
        err << "make-demo-lab: " << result.outcome.message << '\n';
        return 1;
    }
    out << "Demo laboratory made in " << QDir::toNativeSeparators(result.tree.root) << '\n'
        << "Programs folder: " << QDir::toNativeSeparators(result.tree.programs) << '\n';
    return 0;
}
