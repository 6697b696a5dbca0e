#include "common/db/CompactedCopy.h"

#include "common/db/DbInternal.h"
#include "common/files/SharedModes.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

namespace common::db {

namespace {

// How long the compaction waits for a writer of the source, as compactDatabase does.
constexpr int kSourceBusyTimeoutMs = 10000;

// The engine's in-memory file of one copy, shared by name among this process's connections
// while one of them has it open.
QByteArray memoryName() {
    static std::atomic<quint64> counter{0};
    return QByteArrayLiteral("file:/compacted-copy-") + QByteArray::number(++counter) +
           QByteArrayLiteral("?vfs=memdb");
}

QString engineText(sqlite3* handle, int rc) {
    return QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
}

// The in-memory file of the copy's connection, read as the engine's file layer reads it (a
// copy shared by name is not one sqlite3_serialize lends without reading it through SQL).
sqlite3_file* memoryFile(sqlite3* handle) {
    sqlite3_file* file = nullptr;
    if (!handle || sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods)
        return nullptr;
    return file;
}

// `size` bytes of the file from `offset`; empty when they cannot be read whole.
QByteArray readMemoryFile(sqlite3_file* file, qint64 offset, qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    if (size <= 0 || file->pMethods->xRead(file, bytes.data(), static_cast<int>(size), offset) != SQLITE_OK)
        return {};
    return bytes;
}

} // namespace

CompactedCopy::CompactedCopy(const QString& source, const QString& target) : target_(target) {
    if (!QFileInfo(source).isFile())
        throw DbError(DbError::Kind::Missing,
                      QStringLiteral("The database \"%1\" does not exist.").arg(source));
    // The copy's connection first: the in-memory file lives while a connection has it open.
    const QByteArray name = memoryName();
    int rc = sqlite3_open_v2(name.constData(), &handle_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = engineText(handle_, rc);
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
        throw DbError(DbError::Kind::Sql,
                      QStringLiteral("The copy of \"%1\" could not be made: %2").arg(source, why));
    }
    sqlite3* from = nullptr;
    QString why;
    // Opened for writing where the file allows it, so that a hot journal of a writer that
    // crashed is rolled back before the copy is read; a write-protected file opens for reading
    // only. The layer's collation rebuilds the indexes in the order its connections read.
    rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &from,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        why = QStringLiteral("The database \"%1\" could not be opened: %2").arg(source, engineText(from, rc));
    } else {
        sqlite3_busy_timeout(from, kSourceBusyTimeoutMs);
        detail::registerFunctions(from);
        sqlite3_stmt* statement = nullptr;
        rc = sqlite3_prepare_v2(from, "VACUUM INTO ?1", -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, name.constData(), static_cast<int>(name.size()), SQLITE_STATIC);
            rc = sqlite3_step(statement);
        }
        if (rc != SQLITE_DONE)
            why = QStringLiteral("The database \"%1\" could not be compacted: %2")
                      .arg(source, QString::fromUtf8(sqlite3_errmsg(from)));
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(from);
    if (!why.isEmpty()) {
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
        throw DbError(DbError::Kind::Sql, why);
    }
}

CompactedCopy::~CompactedCopy() {
    if (!database_)
        sqlite3_close_v2(handle_);
}

Database& CompactedCopy::database() {
    if (!database_) {
        if (!handle_)
            throw DbError(DbError::Kind::Sql, QStringLiteral("The copy \"%1\" is closed.").arg(target_));
        try {
            database_.emplace(adoptEngineConnection(handle_, target_));
        } catch (const DbError&) {
            handle_ = nullptr; // closed by adoptEngineConnection
            throw;
        }
    }
    return *database_;
}

quint32 CompactedCopy::schemaFormat() const {
    sqlite3_file* file = memoryFile(handle_);
    const QByteArray bytes = file ? readMemoryFile(file, 44, 4) : QByteArray();
    return bytes.size() == 4 ? qFromBigEndian<quint32>(bytes.constData()) : 0;
}

bool CompactedCopy::write(QString* error, bool* diskFull) {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("The copy \"%1\" could not be written: %2").arg(target_, why);
        return false;
    };
    sqlite3_file* file = memoryFile(handle_);
    sqlite3_int64 size = 0;
    if (!file || file->pMethods->xFileSize(file, &size) != SQLITE_OK || size <= 0 || size > INT_MAX)
        return fail(QStringLiteral("the copy in memory cannot be read"));
    const QByteArray bytes = readMemoryFile(file, 0, size);
    if (bytes.isEmpty())
        return fail(QStringLiteral("the copy in memory cannot be read"));
    const QByteArray path = QFile::encodeName(target_);
    // A new file's mode is what the umask leaves of 0666, shared as its folder is, as every
    // new file's here.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int code = errno;
        if (diskFull)
            *diskFull = code == ENOSPC || code == EDQUOT;
        return fail(QString::fromLocal8Bit(std::strerror(code)));
    }
    common::files::shareLikeFolder(fd, QFileInfo(target_).absolutePath());
    qint64 done = 0;
    int code = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            code = n < 0 ? errno : EIO;
            break;
        }
        done += n;
    }
    if (code == 0 && ::fdatasync(fd) != 0)
        code = errno;
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code != 0) {
        ::unlink(path.constData());
        if (diskFull)
            *diskFull = code == ENOSPC || code == EDQUOT;
        return fail(QString::fromLocal8Bit(std::strerror(code)));
    }
    return true;
}

} // namespace common::db
