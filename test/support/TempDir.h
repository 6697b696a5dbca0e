#pragma once
// A temporary folder per test, removed afterwards.

#include <QDir>
#include <QTemporaryDir>

namespace testsupport {

class TempDir {
public:
    TempDir() : dir_(QDir::tempPath() + QStringLiteral("/suite-test-XXXXXX")) {}
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    bool isValid() const { return dir_.isValid(); }

private:
    QTemporaryDir dir_;
};

} // namespace testsupport
