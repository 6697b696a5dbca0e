#pragma once
// The lines of the test list window: every test of the procedure as one fixed-width line
// (Courier), made from the editor's list cache when the view asks for it, so that opening
// the window over a long procedure builds no lines it does not show. Also the text that
// names the procedure being edited, which the editor's caption and the print question share.

#include "common/lang/LanguageTable.h"
#include "procedure-editor/editor/core/TestListCache.h"

#include <QAbstractListModel>
#include <QString>

namespace stenrow {

struct TestListTexts {
    QString commentLine = QStringLiteral("COMMENT LINE : ");
    QString titleLine = QStringLiteral("TITLE LINE : ");
    QString BLLab = QStringLiteral("BLANK LINE");
    QString PBLab = QStringLiteral("PAGE BREAK");
    // The comment and title words from the editor's language row ("Comment Line",
    // "Title Line"), each followed by " : "; English where the row has none.
    static TestListTexts from(const common::lang::LanguageTable* editorRow);
};

// The line of test n: a test shows its number, title, value, accuracy ("%" after a plain
// number) and uncertainties in columns (66 characters); a comment or title line its text
// (60 characters at most; a title that opens an optional section says so); a blank line or
// page break its label between dashes; any other code only the number.
QString TestListLine(const TestListCache& cache, int n, const TestListTexts& texts = {});

// The view's model: line k is test k + 1.
class TestListLines : public QAbstractListModel {
    Q_OBJECT
public:
    TestListLines(const TestListCache& cache, TestListTexts texts, QObject* parent = nullptr);
    // The procedure as it stands now, for a window shown again.
    void reset(const TestListCache& cache, TestListTexts texts);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    TestListCache cache_; // the procedure as it stood when the window opened
    TestListTexts texts_;
};

// The procedure being edited, as the editor names it.
struct EditedProcedure {
    QString manufacturer;
    QString model;
    QString description;
    QString procedureNumber; // CurrentProc without "proc"
};

// "<manufacturer> <model> <description> (Procedure : <n>)", each field without surrounding
// blanks, "Procedure" from the editor's language row where it has one. The editor's caption
// is "Stenrow Currently Editing : " and this.
QString EditedProcedureText(const EditedProcedure& procedure,
                            const common::lang::LanguageTable* editorRow = nullptr);

// The test list window's question before it prints the procedure.
QString PrintQuestion(const EditedProcedure& procedure,
                      const common::lang::LanguageTable* editorRow = nullptr);

} // namespace stenrow
