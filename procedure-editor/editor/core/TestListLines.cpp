/*
 * Turns cached rows into the fixed-width text lines of a list window and serves them through a Qt
 * list model. The model holds its own copy of the cache and formats a line only when data is
 * called for it, so reset has to be called to show later edits. Texts come from a language table
 * where one is loaded and otherwise stay English.
 */
#include "procedure-editor/editor/core/TestListLines.h"

#include "procedure-editor/editor/core/ValueScanner.h"

namespace stenrow {

namespace {

// The text followed by blanks and cut to exactly `width` characters.
QString padded(const QString& text, int width) {
    return text.leftJustified(width, u' ', true);
}

bool translatedRow(const common::lang::LanguageTable* row) {
    return row && row->loaded();
}

} // namespace

TestListTexts TestListTexts::from(const common::lang::LanguageTable* editorRow) {
    TestListTexts texts;
    if (!translatedRow(editorRow))
        return texts;
    // Each word is looked up on its own, so a missing one keeps its English default. The defaults
    // already end in " : ", which is why it is added only to translated words.
    if (const auto comment = editorRow->value(QStringLiteral("Comment Line")))
        texts.commentLine = *comment + QStringLiteral(" : ");
    if (const auto title = editorRow->value(QStringLiteral("Title Line")))
        texts.titleLine = *title + QStringLiteral(" : ");
    return texts;
}

QString TestListLine(const TestListCache& cache, int n, const TestListTexts& texts) {
    if (!cache.has(n))
        return padded(QString::number(n), 5);
    const TestListRow& row = cache.row(n);
    const QString number = padded(row.number, 5);
    const QString code = row.printType.trimmed();
    if (code == QLatin1String("1") || code == QLatin1String("2") || code == QLatin1String("3") ||
        code == QLatin1String("8") || code == QLatin1String("9")) {
        // The sign goes on before padding, so "1.5" becomes "1.5%" and six blanks; an accuracy
        // that already fills the 10 characters loses it to the cut.
        QString accuracy = row.accuracy;
        if (!accuracy.isEmpty() && isDigitChar(accuracy.back()))
            accuracy += u'%';
        return number + u' ' + padded(row.title, 20) + QStringLiteral("  ") + padded(row.value, 14) +
               QStringLiteral("  ") + padded(accuracy, 10) + QStringLiteral("  ") +
               padded(row.uncertainties, 10);
    }
    if (code == QLatin1String("4"))
        return number + u' ' + texts.commentLine + row.comment.left(60);
    if (code == QLatin1String("5")) {
        QString line = number + u' ' + texts.titleLine + row.comment.left(60);
        if (cache.opensOptionalSection(n))
            line += QStringLiteral(" [OPTIONAL SECTION]");
        return line;
    }
    if (code == QLatin1String("6") || code == QLatin1String("7"))
        return number + u' ' + QString(23, u'-') + (code == QLatin1String("6") ? texts.BLLab : texts.PBLab) +
               QString(29, u'-');
    // A row that holds only its number, as grow makes it, has an empty code and ends here.
    return number;
}

TestListLines::TestListLines(const TestListCache& cache, TestListTexts texts, QObject* parent)
    : QAbstractListModel(parent), cache_(cache), texts_(std::move(texts)) {}

void TestListLines::reset(const TestListCache& cache, TestListTexts texts) {
    // As many tests as before (the usual case: the tests were edited, none inserted or
    // deleted): the lines change in place, so the view keeps its layout and repaints only
    // what it shows, instead of laying every line out again.
    if (cache.count() == cache_.count() && cache.count() > 0) {
        cache_ = cache;
        texts_ = std::move(texts);
        emit dataChanged(index(0), index(cache_.count() - 1), {Qt::DisplayRole});
        return;
    }
    beginResetModel();
    cache_ = cache;
    texts_ = std::move(texts);
    endResetModel();
}

int TestListLines::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a line, and lines have no children.
    return parent.isValid() ? 0 : cache_.count();
}

QVariant TestListLines::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= cache_.count())
        return {};
    return TestListLine(cache_, index.row() + 1, texts_);
}

// " Maker ", "M1", "Meter" and number "12" give "Maker M1 Meter (Procedure : 12)". An empty field
// still leaves its separating blank.
QString EditedProcedureText(const EditedProcedure& procedure, const common::lang::LanguageTable* editorRow) {
    const QString word = translatedRow(editorRow)
                             ? editorRow->text(QStringLiteral("Procedure"), QStringLiteral("Procedure"))
                             : QStringLiteral("Procedure");
    return procedure.manufacturer.trimmed() + u' ' + procedure.model.trimmed() + u' ' +
           procedure.description.trimmed() + QStringLiteral(" (") + word + QStringLiteral(" : ") +
           procedure.procedureNumber + u')';
}

QString PrintQuestion(const EditedProcedure& procedure, const common::lang::LanguageTable* editorRow) {
    return QStringLiteral("Print ") + EditedProcedureText(procedure, editorRow) + QStringLiteral(" ?");
}

} // namespace stenrow
