#pragma once
// The names of a procedure's prompt files, as the procedure stores them in its before-test
// and calibration prompt fields. A name stays inside the procedure's "Prompt Files" folder:
// the calibration prompt may name one subfolder level ("video\start.avi", stored with a
// backslash), the before-test prompt none; absolute names, "." and ".." are refused, as are
// names longer than the fields' 20 characters. The editor stores by this rule and the run
// finds the file by it.

#include <optional>
#include <QString>

namespace common::files {

enum class PromptKind { BeforeTest, Calibration };

// Characters the prompt name fields hold.
inline constexpr int kPromptNameLength = 20;

// The rule a prompt name breaks, as a box shows it; nullopt when it may be stored (an empty
// name may).
std::optional<QString> promptNameProblem(const QString& name, PromptKind kind);
// The title of that box.
QString promptNameProblemTitle();

// The file a stored prompt name names in the prompt folder (a stored "\" read as a folder
// separator; each part found without regard to case); nullopt when the name is empty or
// breaks a rule.
std::optional<QString> promptFilePath(const QString& promptFolder, const QString& name, PromptKind kind);

} // namespace common::files
