/*
 * Loads the simulated GPIB library at run time and forwards a test's scripting calls to it through
 * function pointers found by name. The constructor does the loading, finds every symbol and starts
 * the bus from a clean state. Unless all of that succeeded, the scripting calls do nothing and the
 * queries answer zero or an empty list, so a test checks loaded() first. Script and call log live
 * in the library, not in this object.
 */
#include "SimGpibBus.h"

#include <cstring>
#include <QCoreApplication>

namespace testsupport {

namespace {
// Looks up one symbol and stores it in a typed pointer. A missing name clears `ok` and leaves the
// target null; `ok` is never set back to true, so one flag can gather the result of many calls.
template <typename T> void resolveInto(QLibrary& lib, const char* name, T& target, bool& ok) {
    const QFunctionPointer symbol = lib.resolve(name);
    if (!symbol) {
        ok = false;
        return;
    }
    static_assert(sizeof(target) == sizeof(symbol));
    // Copies the pointer's bits instead of casting between unrelated function types; the assertion
    // above guarantees that the sizes agree.
    std::memcpy(&target, &symbol, sizeof(target));
}
} // namespace

QString SimGpibBus::libraryPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libgpibsim.so");
}

SimGpibBus::SimGpibBus() : lib_(libraryPath()) {
    if (!lib_.load()) {
        error_ = lib_.errorString();
        return;
    }
    bool ok = true;
    resolveInto(lib_, "gpibsim_reset", reset_, ok);
    resolveInto(lib_, "gpibsim_add_instrument", addInstrument_, ok);
    resolveInto(lib_, "gpibsim_add_rule", addRule_, ok);
    resolveInto(lib_, "gpibsim_set_default_reply", setDefault_, ok);
    resolveInto(lib_, "gpibsim_set_fault", setFault_, ok);
    resolveInto(lib_, "gpibsim_set_fault_after_writes", setFaultAfterWrites_, ok);
    resolveInto(lib_, "gpibsim_set_board_fault", setBoardFault_, ok);
    resolveInto(lib_, "gpibsim_set_silent_reads", setSilentReads_, ok);
    resolveInto(lib_, "gpibsim_open_descriptors", openDescriptors_, ok);
    resolveInto(lib_, "gpibsim_log_count", logCount_, ok);
    resolveInto(lib_, "gpibsim_log_entry", logEntry_, ok);
    // Must be set before reset() is called below, because reset() does nothing while it is false.
    loaded_ = ok;
    if (!ok)
        error_ = QStringLiteral("the simulated bus library lacks its scripting calls");
    else
        reset();
}

void SimGpibBus::reset() {
    if (loaded_)
        reset_();
}

void SimGpibBus::addInstrument(int address) {
    if (loaded_)
        addInstrument_(address);
}

void SimGpibBus::reply(int address, const QByteArray& request, const QByteArray& reply) {
    // The lengths travel with the pointers, so requests and replies may contain zero bytes.
    if (loaded_)
        addRule_(address, request.constData(), request.size(), reply.constData(), reply.size());
}

void SimGpibBus::setDefaultReply(int address, const QByteArray& reply) {
    if (loaded_)
        setDefault_(address, reply.constData(), reply.size());
}

void SimGpibBus::setFault(int address, Fault fault) {
    if (loaded_)
        setFault_(address, static_cast<int>(fault));
}

void SimGpibBus::setFaultAfterWrites(int address, Fault fault, int writes) {
    if (loaded_)
        setFaultAfterWrites_(address, static_cast<int>(fault), writes);
}

void SimGpibBus::setBoardFault(bool on) {
    if (loaded_)
        setBoardFault_(on ? 1 : 0);
}

void SimGpibBus::setSilentReads(int address, int reads) {
    if (loaded_)
        setSilentReads_(address, reads);
}

int SimGpibBus::openDescriptors() const {
    return loaded_ ? openDescriptors_() : 0;
}

std::vector<QByteArray> SimGpibBus::log() const {
    std::vector<QByteArray> entries;
    if (!loaded_)
        return entries;
    const int count = logCount_();
    for (int i = 0; i < count; ++i) {
        // Called with no buffer, the library only reports the entry's length; the second call
        // fills an array of that size.
        const long length = logEntry_(i, nullptr, 0);
        QByteArray entry(static_cast<qsizetype>(std::max(0L, length)), '\0');
        logEntry_(i, entry.data(), length);
        entries.push_back(entry);
    }
    return entries;
}

std::vector<QByteArray> SimGpibBus::writes(int address) const {
    std::vector<QByteArray> result;
    // The trailing space keeps addresses apart: for address 2 the prefix is "ibwrt 2 ", which an
    // entry "ibwrt 22 ..." does not start with.
    const QByteArray prefix = "ibwrt " + QByteArray::number(address) + ' ';
    for (const QByteArray& entry : log())
        if (entry.startsWith(prefix))
            result.push_back(entry.mid(prefix.size()));
    return result;
}

} // namespace testsupport
