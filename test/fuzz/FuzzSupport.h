#pragma once
// What every fuzz target of the suite shares: a Qt application, quiet logs, and a sandbox
// folder made afresh for each input, in which the target puts the input as the file its
// reader reads. After the reader has run, the sandbox checks what must hold for any input:
// the file the reader read is byte for byte what was put there, and nothing was written
// outside the sandbox (the process's temporary folder and current folder are inside the
// target's own root, next to the sandbox, and must be empty). A check that fails ends the
// process, so that libFuzzer keeps the input.

#include "common/services/DialogService.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace fuzzsupport {

// Ends the process with `what` (and the input is kept) when `holds` is false.
void require(bool holds, const char* what);
void require(bool holds, const QString& what);

// The input as text: UTF-8 where it is valid, otherwise Windows-1252, as the suite's files are.
QString text(const uint8_t* data, size_t size);
// The input cut into `count` parts at NUL bytes (missing parts are empty), for a reader of
// several fields or files.
std::vector<QByteArray> parts(const uint8_t* data, size_t size, size_t count);

// True when `value` is finite.
bool isFinite(double value);
// True when `text` names a number that is not finite ("inf", "nan", in any case, as a word):
// what QString::number writes for one.
bool namesNonFinite(const QString& text);

// Boxes a reader shows: answered OK (or not at all, for the other kinds).
class SilentDialogs : public common::DialogService {
public:
    common::MsgAnswer message(const common::MessageRequest&) override { return common::MsgAnswer::Ok; }
    std::optional<QString> input(const common::InputRequest&) override { return std::nullopt; }
    std::optional<QString> file(const common::FileRequest&) override { return std::nullopt; }
    std::optional<common::PrinterChoice> printer(const QString&, const common::PrinterChoice&) override {
        return std::nullopt;
    }
};

class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const QString& path() const { return path_; }
    QString file(const QString& name) const;
    // Writes `bytes` as `name` (folders on the way made) and remembers them for check().
    QString put(const QString& name, const QByteArray& bytes);
    // A link `name` to `target`.
    void link(const QString& name, const QString& target);
    // The files put are unchanged; the root holds the sandbox alone, the temporary folder
    // nothing (what the reader made in the sandbox is its own).
    void check() const;

private:
    QString previousFolder_;
    QString path_;
    std::vector<std::pair<QString, QByteArray>> put_;
};

// The root of the target's folders (the process's temporary and current folder); a file
// `outside-secret` in it stands for a file of the system outside any laboratory.
QString root();
QString& rootPathSlot();
class QuietPolicy;
void quietMessages(QtMsgType, const QMessageLogContext&, const QString&);
QString outsideSecret();
extern const QByteArray kSecret;

} // namespace fuzzsupport
