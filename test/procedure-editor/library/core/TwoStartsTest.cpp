// Two editors starting at once on a laboratory without a procedure registry: both may ask,
// one creates the registry and the other finds it whole.
#include "procedure-editor/library/core/EditorStartup.h"

#include "ChildProcesses.h"
#include "StenrowFixture.h"

#include "common/db/Database.h"
#include "common/schema/Schema.h"

#include <QFileInfo>

namespace {

// Answers Yes to the registry question and counts every other box.
class RegistryYes : public common::DialogService {
public:
    common::MsgAnswer message(const common::MessageRequest& request) override {
        if (request.title == stenrow::kRegistryQuestionTitle)
            return common::MsgAnswer::Yes;
        ++others;
        return common::MsgAnswer::Ok;
    }
    std::optional<QString> input(const common::InputRequest&) override {
        ++others;
        return std::nullopt;
    }
    std::optional<QString> file(const common::FileRequest&) override {
        ++others;
        return std::nullopt;
    }
    std::optional<common::PrinterChoice> printer(const QString&, const common::PrinterChoice&) override {
        ++others;
        return std::nullopt;
    }
    int others = 0;
};

class TwoStarts : public stenrowtest::StenrowFixture {};

TEST_F(TwoStarts, OneCreatesTheRegistryAndTheOtherFindsItWhole) {
    makeLab();
    const QString registry = procedures() + QStringLiteral("/Qref.MDB");
    const int rounds = testsupport::stressIterations(3);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(registry);
        ASSERT_TRUE(testsupport::runInChildren(2, [&](int) {
            RegistryYes yes;
            ctx.dialogs = &yes;
            if (stenrow::EditorStartup(ctx).Prepare() != stenrow::StartupResult::Continue)
                return 1;
            if (yes.others != 0)
                return 2;
            // What this editor found is a whole registry.
            common::db::Database db =
                common::db::Database::open(registry, common::db::Database::Mode::ReadOnly);
            db.scalar(QStringLiteral("SELECT count(*) FROM INSTINFO"));
            return 0;
        }));
        EXPECT_TRUE(QFileInfo::exists(registry));
        // Nothing half-made is left beside it.
        EXPECT_EQ(QDir(procedures()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("Qref.MDB")});
    }
}

} // namespace
