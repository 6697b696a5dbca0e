#pragma once
// The NI-488.2 calls the GPIB transport uses, with the status of the last call.

#include <memory>
#include <QString>
#include <QStringList>

class QLibrary;

namespace runval {

namespace gpib {
// Status bits (ibsta).
constexpr int ERR = 0x8000;
constexpr int TIMO = 0x4000;
constexpr int END = 0x2000;
constexpr int CMPL = 0x0100;

// Error codes (iberr).
constexpr int EDVR = 0;
constexpr int ECIC = 1;
constexpr int ENOL = 2;
constexpr int EADR = 3;
constexpr int EARG = 4;
constexpr int ESAC = 5;
constexpr int EABO = 6;
constexpr int ENEB = 7;
constexpr int EBUS = 14;

// Time-limit codes of ibdev.
constexpr int T1s = 11;
constexpr int T3s = 12;
constexpr int T10s = 13;
constexpr int T30s = 14;

// End-of-string mode: reads stop at a LF byte.
constexpr int ReadStopsAtLf = 0x040A;

// The driver's description of an iberr code.
QString errorDescription(int iberr);
} // namespace gpib

class GpibApi {
public:
    virtual ~GpibApi() = default;

    // False when no driver library could be loaded; reason() says why.
    virtual bool available() const = 0;
    virtual QString reason() const = 0;

    // Return values as the driver gives them: a descriptor (negative on failure) for
    // ibdev, the status word for the others.
    virtual int ibdev(int board, int pad, int sad, int tmo, int eot, int eos) = 0;
    virtual int ibwrt(int ud, const char* data, long count) = 0;
    virtual int ibrd(int ud, char* buffer, long count) = 0;
    virtual int ibonl(int ud, int online) = 0;
    virtual int ibclr(int ud) = 0;
    virtual int ibsic(int ud) = 0;
    virtual int ibsre(int ud, int value) = 0;
    virtual int ibwait(int ud, int mask) = 0;

    // Status, error and byte count of the last call.
    virtual int ibsta() const = 0;
    virtual int iberr() const = 0;
    virtual long ibcnt() const = 0;
};

// An NI-488.2 compatible shared library loaded at run time (the Linux GPIB project's
// libgpib.so.0 exports these calls). Nothing is needed at build time.
class GpibLibrary : public GpibApi {
public:
    // Tries each candidate (a path or a library name) in order.
    explicit GpibLibrary(const QStringList& candidates = defaultCandidates());
    ~GpibLibrary() override;
    GpibLibrary(const GpibLibrary&) = delete;
    GpibLibrary& operator=(const GpibLibrary&) = delete;

    static QStringList defaultCandidates();
    // The file that was loaded, empty when none.
    QString loadedFrom() const { return loadedFrom_; }

    bool available() const override;
    QString reason() const override { return reason_; }
    int ibdev(int board, int pad, int sad, int tmo, int eot, int eos) override;
    int ibwrt(int ud, const char* data, long count) override;
    int ibrd(int ud, char* buffer, long count) override;
    int ibonl(int ud, int online) override;
    int ibclr(int ud) override;
    int ibsic(int ud) override;
    int ibsre(int ud, int value) override;
    int ibwait(int ud, int mask) override;
    int ibsta() const override;
    int iberr() const override;
    long ibcnt() const override;

private:
    using IbdevFn = int (*)(int, int, int, int, int, int);
    using IbwrtFn = int (*)(int, const void*, long);
    using IbrdFn = int (*)(int, void*, long);
    using Ud1Fn = int (*)(int);
    using Ud2Fn = int (*)(int, int);
    using IntFn = int (*)();
    using LongFn = long (*)();

    bool resolveAll(QLibrary& lib);
    int afterCall(int returned);

    std::unique_ptr<QLibrary> lib_;
    QString loadedFrom_;
    QString reason_;
    IbdevFn ibdev_ = nullptr;
    IbwrtFn ibwrt_ = nullptr;
    IbrdFn ibrd_ = nullptr;
    Ud2Fn ibonl_ = nullptr;
    Ud1Fn ibclr_ = nullptr;
    Ud1Fn ibsic_ = nullptr;
    Ud2Fn ibsre_ = nullptr;
    Ud2Fn ibwait_ = nullptr;
    IntFn staFn_ = nullptr;
    IntFn errFn_ = nullptr;
    LongFn cntFn_ = nullptr;
    IntFn cntIntFn_ = nullptr;
    const volatile int* staVar_ = nullptr;
    const volatile int* errVar_ = nullptr;
    const volatile long* cntVar_ = nullptr;
    int lastReturn_ = 0;
};

} // namespace runval
