/*
 * Raw file work through QFile, QDir and POSIX calls, with PDF text taken from the pdftotext
 * program. Failures go to ADD_FAILURE, which marks the test failed but lets it run on; readBytes
 * and entriesOf report none.
 */
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return false;
    }
    return true;
}

QByteArray readBytes(const QString& path, const QByteArray& whenMissing) {
    QFile file(path);
    // An empty file gives an empty array, not `whenMissing`, so a marker passed there tells the
    // two apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : whenMissing;
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QString pdfText(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << file.toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

void fillDisk(const QString& folder, qint64 left) {
    const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/filler")).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        ADD_FAILURE() << "cannot make a file in " << folder.toStdString();
        return;
    }
    const std::vector<char> block(65536, 'x');
    struct statvfs disk {};
    const auto freeNow = [&] {
        return ::fstatvfs(fd, &disk) == 0 ? qint64(disk.f_bavail) * qint64(disk.f_frsize) : qint64(0);
    };
    // Written while more than `left` is free, in blocks that shrink near the end.
    for (size_t size = block.size(); size > 0;) {
        // With `left` 100000 and 150000 bytes free, the size falls from 65536 to 50000. With less
        // than `left` free, the negative difference wraps to a huge size_t, which ends the loop
        // below, as 0 does.
        if (left > 0)
            size = static_cast<size_t>(std::min<qint64>(qint64(size), freeNow() - left));
        if (size == 0 || size > block.size())
            break;
        // A full disk refuses the block: the size is halved, 65536, 32768 and on to 1, then 0, so
        // that the last bytes are taken too.
        if (::write(fd, block.data(), size) < 0)
            size /= 2;
    }
    ::close(fd);
}

} // namespace testsupport
