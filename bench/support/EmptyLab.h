#pragma once
// A demo laboratory without units, procedures or stock: the folders, the setup database, an
// empty registry and the statements file, for benchmarks that make their own content.

#include "common/schema/DemoLab.h"

#include <cstdio>
#include <QString>

namespace bench {

inline common::schema::LabTree makeEmptyLab(const QString& root) {
    common::schema::DemoLabOptions options;
    options.withUnits = false;
    options.withProcedures = false;
    options.withStock = false;
    const auto made = common::schema::makeDemoLab(root, options);
    if (!made.outcome.ok)
        std::fprintf(stderr, "lab: %s\n", qPrintable(made.outcome.message));
    return made.tree;
}

} // namespace bench
