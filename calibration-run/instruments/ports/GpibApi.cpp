/*
 * Loads an NI-488.2 library at run time and forwards calls to it through function pointers. The
 * constructor keeps the first candidate that loads and exports all eight bus calls; lib_ then
 * marks the object as usable. Forwarded calls go through afterCall, whose stored return value is
 * the last resort of ibsta when the library exports no status symbol. Without a library the object
 * can still be called: ibdev gives -1, the other bus calls give ERR, and iberr gives EDVR.
 */
#include "calibration-run/instruments/ports/GpibApi.h"

#include <cstring>
#include <QLibrary>

namespace runval {

namespace gpib {
QString errorDescription(int iberr) {
    switch (iberr) {
    case EDVR:
        return QStringLiteral("System error");
    case ECIC:
        return QStringLiteral("Function requires GPIB board to be CIC");
    case ENOL:
        return QStringLiteral("No Listeners on the GPIB");
    case EADR:
        return QStringLiteral("GPIB board not addressed correctly");
    case EARG:
        return QStringLiteral("Invalid argument to function call");
    case ESAC:
        return QStringLiteral("GPIB board not System Controller as required");
    case EABO:
        return QStringLiteral("I/O operation aborted (timeout)");
    case ENEB:
        return QStringLiteral("Nonexistent GPIB board");
    // The codes matched by bare number have no named constant in the gpib namespace.
    case 8:
        return QStringLiteral("DMA error");
    case 10:
        return QStringLiteral("Asynchronous I/O in progress");
    case 11:
        return QStringLiteral("No capability for operation");
    case 12:
        return QStringLiteral("File system error");
    case EBUS:
        return QStringLiteral("GPIB bus error");
    case 15:
        return QStringLiteral("Serial poll status byte queue overflow");
    case 16:
        return QStringLiteral("SRQ stuck in ON position");
    case 20:
        return QStringLiteral("Table problem");
    default:
        return QStringLiteral("Unknown GPIB error");
    }
}
} // namespace gpib

namespace {
// Symbol addresses converted without a cast between function and object pointers.
template <typename T> T symbolAs(QFunctionPointer symbol) {
    // Copies the pointer's bytes, so it serves function and variable addresses alike; the
    // assertion stops the build where the two sizes differ. A symbol that was not found stays
    // null, which the tests in resolveAll rely on.
    T result = nullptr;
    static_assert(sizeof(result) == sizeof(symbol));
    std::memcpy(&result, &symbol, sizeof(result));
    return result;
}
} // namespace

QStringList GpibLibrary::defaultCandidates() {
    return {QStringLiteral("libgpib.so.0"), QStringLiteral("libgpib.so")};
}

GpibLibrary::GpibLibrary(const QStringList& candidates) {
    QStringList failures;
    for (const QString& candidate : candidates) {
        // The candidate stays local until all its calls are resolved, so lib_ is still null if the
        // last one is rejected.
        auto lib = std::make_unique<QLibrary>(candidate);
        if (!lib->load()) {
            failures << lib->errorString();
            continue;
        }
        if (!resolveAll(*lib)) {
            failures << QStringLiteral("%1: the NI-488.2 calls are missing").arg(candidate);
            lib->unload();
            continue;
        }
        loadedFrom_ = lib->fileName();
        lib_ = std::move(lib);
        return;
    }
    // Reached only when no candidate was accepted. The text lists the names tried, then the
    // failures in the same order, parted by semicolons.
    reason_ =
        QStringLiteral("No GPIB driver library found (tried %1)").arg(candidates.join(QStringLiteral(", ")));
    if (!failures.isEmpty())
        reason_ += QStringLiteral(": ") + failures.join(QStringLiteral("; "));
}

GpibLibrary::~GpibLibrary() = default; // the library stays loaded, as drivers expect

bool GpibLibrary::resolveAll(QLibrary& lib) {
    ibdev_ = symbolAs<IbdevFn>(lib.resolve("ibdev"));
    ibwrt_ = symbolAs<IbwrtFn>(lib.resolve("ibwrt"));
    ibrd_ = symbolAs<IbrdFn>(lib.resolve("ibrd"));
    ibonl_ = symbolAs<Ud2Fn>(lib.resolve("ibonl"));
    ibclr_ = symbolAs<Ud1Fn>(lib.resolve("ibclr"));
    ibsic_ = symbolAs<Ud1Fn>(lib.resolve("ibsic"));
    ibsre_ = symbolAs<Ud2Fn>(lib.resolve("ibsre"));
    ibwait_ = symbolAs<Ud2Fn>(lib.resolve("ibwait"));
    // Leaving before the status symbols are looked up keeps their pointers null for a rejected
    // library. ibsta and ibcnt need this, since they test those pointers and not lib_.
    if (!ibdev_ || !ibwrt_ || !ibrd_ || !ibonl_ || !ibclr_ || !ibsic_ || !ibsre_ || !ibwait_)
        return false;
    // Status of the last call: per-thread functions where the library has them (Linux
    // GPIB), the NI names next, the global variables last.
    staFn_ = symbolAs<IntFn>(lib.resolve("ThreadIbsta"));
    errFn_ = symbolAs<IntFn>(lib.resolve("ThreadIberr"));
    cntFn_ = symbolAs<LongFn>(lib.resolve("ThreadIbcntl"));
    // Status, error and count fall back separately: a library with ThreadIbsta but no ThreadIbcntl
    // is used through ThreadIbsta and Ibcnt.
    if (!staFn_)
        staFn_ = symbolAs<IntFn>(lib.resolve("Ibsta"));
    if (!errFn_)
        errFn_ = symbolAs<IntFn>(lib.resolve("Iberr"));
    // Ibcnt is called as returning int and ThreadIbcntl as returning long, so each has a pointer
    // of its own type.
    if (!cntFn_)
        cntIntFn_ = symbolAs<IntFn>(lib.resolve("Ibcnt"));
    if (!staFn_)
        staVar_ = symbolAs<const volatile int*>(lib.resolve("ibsta"));
    if (!errFn_)
        errVar_ = symbolAs<const volatile int*>(lib.resolve("iberr"));
    if (!cntFn_ && !cntIntFn_)
        cntVar_ = symbolAs<const volatile long*>(lib.resolve("ibcntl"));
    return true;
}

bool GpibLibrary::available() const {
    return lib_ != nullptr;
}

int GpibLibrary::afterCall(int returned) {
    lastReturn_ = returned;
    return returned;
}

int GpibLibrary::ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
    // The result of ibdev is a descriptor, so failure is a negative number here and not the ERR
    // bit the other calls return.
    if (!lib_)
        return afterCall(-1);
    return afterCall(ibdev_(board, pad, sad, tmo, eot, eos));
}

int GpibLibrary::ibwrt(int ud, const char* data, long count) {
    return lib_ ? afterCall(ibwrt_(ud, data, count)) : afterCall(gpib::ERR);
}

int GpibLibrary::ibrd(int ud, char* buffer, long count) {
    return lib_ ? afterCall(ibrd_(ud, buffer, count)) : afterCall(gpib::ERR);
}

int GpibLibrary::ibonl(int ud, int online) {
    return lib_ ? afterCall(ibonl_(ud, online)) : afterCall(gpib::ERR);
}
int GpibLibrary::ibclr(int ud) {
    return lib_ ? afterCall(ibclr_(ud)) : afterCall(gpib::ERR);
}
int GpibLibrary::ibsic(int ud) {
    return lib_ ? afterCall(ibsic_(ud)) : afterCall(gpib::ERR);
}
int GpibLibrary::ibsre(int ud, int value) {
    return lib_ ? afterCall(ibsre_(ud, value)) : afterCall(gpib::ERR);
}
int GpibLibrary::ibwait(int ud, int mask) {
    return lib_ ? afterCall(ibwait_(ud, mask)) : afterCall(gpib::ERR);
}

int GpibLibrary::ibsta() const {
    if (staFn_)
        return staFn_();
    if (staVar_)
        return *staVar_;
    // After ibdev the stored value is a descriptor: 5 passes through without the ERR bit. A -1 has
    // all bits set and would also read as TIMO and END, so it is turned into ERR alone.
    return lastReturn_ < 0 ? gpib::ERR : lastReturn_;
}

// EDVR is 0, so a zero here does not mean success; the code has a meaning only after a call that
// reported ERR.
int GpibLibrary::iberr() const {
    if (!lib_)
        return gpib::EDVR;
    if (errFn_)
        return errFn_();
    if (errVar_)
        return *errVar_;
    return gpib::EDVR;
}

long GpibLibrary::ibcnt() const {
    if (cntFn_)
        return cntFn_();
    if (cntIntFn_)
        return cntIntFn_();
    if (cntVar_)
        return *cntVar_;
    // With no count symbol at all, GpibRead takes this zero as an empty reply.
    return 0;
}

} // namespace runval
