// The names a package and a procedure's folders are given from a procedure's texts: any text
// gives a name of one file within its folder, without a separator, a character no name may hold
// or a way out of the folder, or no name at all.
#include "FuzzSupport.h"

#include "common/files/FileLayer.h"
#include "common/text/FieldText.h"
#include "procedure-editor/library/core/Packages.h"
#include "procedure-editor/library/core/ProcedureFiles.h"

#include <QDir>

using namespace fuzzsupport;

namespace {

void requireOneName(const QString& name, const char* what) {
    require(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')), what);
    require(common::text::usableInName(name), what);
    require(name != QLatin1String(".") && name != QLatin1String(".."), what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<QByteArray> fields = parts(data, size, 4);
    QString texts[4];
    for (int i = 0; i < 4; ++i)
        texts[i] = text(reinterpret_cast<const uint8_t*>(fields[i].constData()),
                        static_cast<size_t>(fields[i].size()));
    const QString name = stenrow::packageNameOf(texts[0], texts[1], texts[2], texts[3]);
    if (const auto safe = stenrow::safePackageName(name)) {
        requireOneName(*safe, "a package name that is not one file's name");
        require(common::files::usableAsFileName(*safe), "a package name no file can have");
        require(!safe->trimmed().isEmpty(), "an empty package name");
    }
    // The procedure's own folder: one name within the procedures folder.
    const QString own = stenrow::procedureFolderName(texts[2], QStringLiteral("proc12"));
    require(!own.contains(QLatin1Char('/')), "a procedure folder name with a separator");
    Sandbox sandbox;
    const QString prompts = stenrow::promptFolderFor(sandbox.path(), texts[2], QStringLiteral("proc12"));
    require(QDir::cleanPath(prompts).startsWith(sandbox.path() + QLatin1Char('/')),
            "a prompt folder outside the procedures folder");
    sandbox.check();
    return 0;
}
