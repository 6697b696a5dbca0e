/*
 * Gives fuzz targets one private root per process and a fresh sandbox folder in it per input.
 * LLVMFuzzerInitialize builds the root first, and everything else reads its path through
 * rootPathSlot(). A target then makes a Sandbox, puts its input there, runs its reader and calls
 * check() while the Sandbox still exists, since the destructor only cleans up. Failed checks end
 * in require(), which aborts.
 */
#include "FuzzSupport.h"

#include "common/files/FileLayer.h"
#include "common/services/ErrorPolicy.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringDecoder>
#include <unistd.h>

namespace fuzzsupport {

const QByteArray kSecret("SECRET of a file outside any laboratory");

// The static is first used before the exit handler is registered, so the string is destroyed only
// after that handler has removed the root.
QString& rootPathSlot() {
    static QString path;
    return path;
}

// Errors the code reports on the way are part of what it does with a bad input.
class QuietPolicy : public common::ErrorPolicy {
public:
    void report(const common::CaughtError&) override {}
};

void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

void require(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    // abort() skips atexit handlers, so the root folder of a failed run stays on disk.
    std::abort();
}

void require(bool holds, const QString& what) {
    require(holds, what.toLocal8Bit().constData());
}

QString text(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Stateless makes a sequence cut off at the end count as an error, so a lone trailing byte
    // 0xC3 sends the whole input to Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    if (!utf8.hasError())
        return decoded;
    return common::files::fromWindows1252(bytes);
}

std::vector<QByteArray> parts(const uint8_t* data, size_t size, size_t count) {
    std::vector<QByteArray> out(count);
    size_t part = 0;
    for (size_t i = 0; i < size; ++i) {
        // Once the last part is reached, NUL bytes are kept as data: with count 2, "a", NUL, "b",
        // NUL, "c" gives "a" and "b", NUL, "c". A count of 0 is allowed only for empty input.
        if (data[i] == 0 && part + 1 < count) {
            ++part;
            continue;
        }
        out[part] += static_cast<char>(data[i]);
    }
    return out;
}

bool isFinite(double value) {
    return std::isfinite(value);
}

bool namesNonFinite(const QString& text) {
    // Only letters on either side prevent a match: "-inf" and "nan;" are found, "info" and "nano"
    // are not.
    static const QRegularExpression word(QStringLiteral("(^|[^A-Za-z])(inf|nan)([^A-Za-z]|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return word.match(text).hasMatch();
}

QString root() {
    return rootPathSlot();
}

QString outsideSecret() {
    return QDir(rootPathSlot()).filePath(QStringLiteral("outside-secret"));
}

Sandbox::Sandbox() : previousFolder_(QDir::currentPath()) {
    // The reader runs with the root as its current folder, so that what it writes there is
    // seen; libFuzzer's own paths are read and written in the folder it was started in.
    QDir::setCurrent(rootPathSlot());
    path_ = QDir(rootPathSlot()).filePath(QStringLiteral("sandbox"));
    QDir(path_).removeRecursively();
    require(QDir().mkpath(path_), "the sandbox could not be made");
}

Sandbox::~Sandbox() {
    // Folders a reader made without the owner's rights are made removable first.
    QDirIterator it(path_, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    // setPermissions follows links, so the iterator leaves them out; otherwise a link to a folder
    // outside would have that folder's rights changed.
    while (it.hasNext())
        QFile::setPermissions(it.next(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir(path_).removeRecursively();
    QDir::setCurrent(previousFolder_);
}

QString Sandbox::file(const QString& name) const {
    return QDir(path_).filePath(name);
}

QString Sandbox::put(const QString& name, const QByteArray& bytes) {
    const QString path = file(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    require(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size(), "an input file could not be put");
    // Entries are added, never replaced: putting one name twice with different bytes makes check()
    // fail on the older entry.
    put_.emplace_back(path, bytes);
    return path;
}

void Sandbox::link(const QString& name, const QString& target) {
    const QString path = file(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::link(target, path);
}

void Sandbox::check() const {
    for (const auto& [path, bytes] : put_) {
        QFile f(path);
        require(f.open(QIODevice::ReadOnly) && f.readAll() == bytes,
                QStringLiteral("the file read was changed: ") + path);
    }
    QStringList rootEntries =
        QDir(rootPathSlot()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Names the root may hold are taken out, so whatever remains was written by the reader through
    // a relative or stray path. The contents of "tmp" are checked separately below.
    rootEntries.removeAll(QStringLiteral("sandbox"));
    rootEntries.removeAll(QStringLiteral("tmp"));
    rootEntries.removeAll(QStringLiteral("outside-secret"));
    rootEntries.removeAll(QStringLiteral("outside-folder"));
    rootEntries.removeAll(QStringLiteral("fixtures")); // what a target makes once for every input
    require(rootEntries.isEmpty(), QStringLiteral("written outside the sandbox: ") + rootEntries.join(u' '));
    const QStringList temporary = QDir(QDir(rootPathSlot()).filePath(QStringLiteral("tmp")))
                                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    require(temporary.isEmpty(), QStringLiteral("left in the temporary folder: ") + temporary.join(u' '));
    QFile secret(outsideSecret());
    require(secret.open(QIODevice::ReadOnly) && secret.readAll() == kSecret, "the file outside was changed");
}

} // namespace fuzzsupport

// Once per process: the application (offscreen), quiet logs and error reports, the root.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Must be set before the application is constructed, because Qt picks its platform plugin
    // there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(*argc, *argv);
    qInstallMessageHandler(fuzzsupport::quietMessages);
    static fuzzsupport::QuietPolicy policy;
    // Declared after the policy it was given, so it is destroyed before it.
    static common::ScopedErrorPolicy quiet(policy);
    const char* base = std::getenv("TMPDIR");
    QByteArray folder = QByteArray(base && *base ? base : "/tmp") + "/suite-fuzz-XXXXXX";
    // mkdtemp fills in the X's in the buffer itself and returns null on failure, which becomes an
    // empty string that the next check catches.
    fuzzsupport::rootPathSlot() = QString::fromLocal8Bit(::mkdtemp(folder.data()));
    fuzzsupport::require(!fuzzsupport::rootPathSlot().isEmpty(), "no root folder");
    const QString tmp = QDir(fuzzsupport::rootPathSlot()).filePath(QStringLiteral("tmp"));
    QDir().mkpath(tmp);
    QDir().mkpath(QDir(fuzzsupport::rootPathSlot()).filePath(QStringLiteral("outside-folder")));
    QFile secret(fuzzsupport::outsideSecret());
    secret.open(QIODevice::WriteOnly);
    secret.write(fuzzsupport::kSecret);
    secret.close();
    QFile hosts(QDir(fuzzsupport::rootPathSlot()).filePath(QStringLiteral("outside-folder/hosts")));
    hosts.open(QIODevice::WriteOnly);
    hosts.write(fuzzsupport::kSecret);
    // Set only after the old value has served to place the root; from here Qt's temporary files
    // land where check() looks.
    qputenv("TMPDIR", QFile::encodeName(tmp));
    // The root goes with the process.
    std::atexit([] { QDir(fuzzsupport::rootPathSlot()).removeRecursively(); });
    return 0;
}
