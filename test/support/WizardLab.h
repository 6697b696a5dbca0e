#pragma once
// A laboratory for the wizard builds: the header lab, the main window as the build sees it,
// and each stored test read back as one line of chosen fields or as the procedure's outline.

#include "HeaderLab.h"
#include "procedure-editor/wizards/core/WizardFrame.h"

#include <QDir>

namespace stenrowtest {

// The main window and the page as the build drives them.
class RecordingWizardView : public stenrow::wizards::WizardView {
public:
    void SetStatusText(const QString& text) override { status << text; }
    void SetProgress(int value) override { progress.push_back(value); }
    std::optional<QString> ChooseAppendTarget() override {
        ++searches;
        return target;
    }
    void ClosePage() override { ++closed; }

    QStringList status;
    std::vector<int> progress;
    std::optional<QString> target;
    int searches = 0;
    int closed = 0;
};

class WizardLab : public HeaderLab {
public:
    // Each test as one line of `fields` ("~" for Null).
    QStringList records(int number, const QStringList& fields) {
        auto db = common::db::Database::open(procFile(number));
        QStringList out;
        for (const auto& row : db.query("SELECT * FROM TEST_INFORMATION ORDER BY TEST_NUMBER").all()) {
            QStringList parts;
            for (const QString& f : fields)
                parts << (row.isNull(f) ? QStringLiteral("~") : row.text(f));
            out << parts.join(u'|');
        }
        return out;
    }
    // The prompt of title lines ("-" for blank lines) and the title of tests, in order.
    QStringList outline(int number) {
        auto db = common::db::Database::open(procFile(number));
        QStringList out;
        for (const auto& row : db.query("SELECT * FROM TEST_INFORMATION ORDER BY TEST_NUMBER").all()) {
            const QString print = row.text("PRINT_RESULTS");
            out << (print == "6"                   ? QStringLiteral("-")
                    : print == "5" || print == "7" ? row.text("BEFORE_TEST_PROMPT")
                                                   : row.text("TEST_TITLE"));
        }
        return out;
    }
    QStringList procedureFiles() const { return QDir(procedures()).entryList({"proc*"}, QDir::Files); }

    RecordingWizardView view;
};

} // namespace stenrowtest
