/*
 * Works out captions, print types and message texts from plain values, and finds a test's template
 * document by listing a folder.
 */
#include "calibration-run/testing/phase/RunCommandRules.h"

#include "calibration-run/testing/screens/ScreenCaptions.h"
#include "common/helpers/SharedHelpers.h"

#include <algorithm>
#include <QDir>

namespace runval {

QString nonPrintingCaption(const QString& caption, bool nonPrinting) {
    const bool marked = caption.contains(QLatin1String("[Non-Printing]"));
    if (nonPrinting)
        return marked ? caption : caption + kNonPrintingMark;
    if (!marked)
        return caption;
    // The mark is cut off by its length. A caption shorter than the mark becomes empty; without
    // the max, a negative count would make left() return it whole.
    return caption.left(std::max<qsizetype>(0, caption.size() - kNonPrintingMark.size()));
}

QString printTypeRestored(const QString& procedurePrintResults) {
    const QString own = procedurePrintResults.trimmed();
    // For example " 2 " gives "2", while blanks only or " 3 " give "1".
    if (own.isEmpty() || own == QLatin1String("3"))
        return QStringLiteral("1");
    return own;
}

TemplateLookup findUncertaintyTemplate(const QString& folder, const QString& name) {
    TemplateLookup found;
    if (name.isEmpty()) {
        found.problem = QStringLiteral("Uncertainty Template '") + name + QStringLiteral("' not set.");
        return found;
    }
    // The name is a plain file name inside the folder.
    QString safe = name.trimmed();
    // The dot ends the name: "Volt" finds "Volt.doc" but not "Volt2.doc".
    const QString prefix = common::helpers::SafeFileName(safe) + QLatin1Char('.');
    const QDir dir(folder);
    // An empty folder must not reach the listing, because QDir would take it as the current
    // directory. Sorting by name makes the choice among several matches repeatable.
    const QStringList files =
        folder.isEmpty() ? QStringList() : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        if (!file.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // Matched anywhere in the name, so "Volt.mdb.bak" is passed over too.
        if (file.contains(QLatin1String(".mdb"), Qt::CaseInsensitive))
            continue; // the template's own database
        found.path = dir.filePath(file);
        return found;
    }
    found.problem = QStringLiteral("Uncertainty Template '") + name + QStringLiteral("' not found.");
    return found;
}

QString templateProblemText(const QString& problem) {
    const QChar cr(u'\r');
    return QStringLiteral("The following problem occurred :") + cr + cr + problem + cr + cr +
           QStringLiteral("Click OK to continue.");
}

QString templateNotDisplayed(const QString& name) {
    return QStringLiteral("Unable to display Uncertainty Template '") + name + QStringLiteral("'.");
}

} // namespace runval
