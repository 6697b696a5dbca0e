// A simulated GPIB bus with scripted instruments, built as a shared library that exports
// the NI-488.2 calls, so that tests load it exactly as the program loads the real driver.
// Tests script it through the gpibsim_* calls (see SimGpibBus.h).

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int ERR = 0x8000;
constexpr int TIMO = 0x4000;
constexpr int END = 0x2000;
constexpr int CMPL = 0x0100;
constexpr int ENOL = 2;
constexpr int EARG = 4;
constexpr int EABO = 6;
constexpr int ENEB = 7;

// Faults an instrument can show.
enum Fault {
    NoFault = 0,
    Silent = 1,      // takes commands, never answers a read (the read times out)
    NoListener = 2,  // not on the bus: every write fails with ENOL
    WriteTimeout = 3 // writes time out
};

struct Rule {
    std::string request; // empty: any write
    std::string reply;
};

struct Instrument {
    std::vector<Rule> rules;
    std::string defaultReply;
    bool hasDefault = false;
    std::vector<std::string> pendingReplies;
    int fault = NoFault;
    int silentReads = 0; // reads still to time out before the instrument answers
    int laterFault = NoFault;
    int writesBeforeFault = -1; // writes still taken before `laterFault` comes on; -1: none
};

struct Descriptor {
    int pad = 0;
    int timeout = 0;
    int eos = 0;
};

struct Bus {
    std::mutex mutex;
    std::map<int, Instrument> instruments;
    std::map<int, Descriptor> descriptors;
    std::vector<std::string> log;
    int nextUd = 1;
    bool boardFault = false;
};

Bus& bus() {
    static Bus b;
    return b;
}

std::string join(std::initializer_list<std::string> parts) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty())
            out += ' ';
        out += p;
    }
    return out;
}

} // namespace

extern "C" {

// Status of the last call, as the driver exports it.
volatile int ibsta = 0;
volatile int iberr = 0;
volatile int ibcnt = 0;
volatile long ibcntl = 0;

static int finish(int sta, int err, long count) {
    ibsta = sta;
    iberr = (sta & ERR) ? err : 0;
    ibcntl = count;
    ibcnt = static_cast<int>(count);
    return sta;
}

int ThreadIbsta(void) {
    return ibsta;
}
int ThreadIberr(void) {
    return iberr;
}
int ThreadIbcnt(void) {
    return ibcnt;
}
long ThreadIbcntl(void) {
    return ibcntl;
}

int ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    b.log.push_back(join({"ibdev", std::to_string(board), std::to_string(pad), std::to_string(sad),
                          std::to_string(tmo), std::to_string(eot), std::to_string(eos)}));
    if (board != 0 || b.boardFault) {
        finish(ERR, ENEB, 0);
        return -1;
    }
    if (pad < 0 || pad > 30 || tmo < 0 || tmo > 17) {
        finish(ERR, EARG, 0);
        return -1;
    }
    const int ud = b.nextUd++;
    b.descriptors[ud] = Descriptor{pad, tmo, eos};
    finish(CMPL, 0, 0);
    return ud;
}

int ibwrt(int ud, const void* data, long count) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    const auto d = b.descriptors.find(ud);
    const std::string bytes(static_cast<const char*>(data), static_cast<size_t>(std::max(0L, count)));
    b.log.push_back("ibwrt " + std::to_string(d == b.descriptors.end() ? -1 : d->second.pad) + " " + bytes);
    if (d == b.descriptors.end())
        return finish(ERR, EARG, 0);
    const auto it = b.instruments.find(d->second.pad);
    if (it != b.instruments.end() && it->second.writesBeforeFault == 0) {
        it->second.fault = it->second.laterFault;
        it->second.writesBeforeFault = -1;
    }
    if (it == b.instruments.end() || it->second.fault == NoListener)
        return finish(ERR, ENOL, 0);
    Instrument& inst = it->second;
    if (inst.fault == WriteTimeout)
        return finish(ERR | TIMO, EABO, 0);
    if (inst.writesBeforeFault > 0)
        --inst.writesBeforeFault;
    for (const Rule& rule : inst.rules) {
        if (rule.request.empty() || rule.request == bytes) {
            inst.pendingReplies.push_back(rule.reply);
            return finish(CMPL, 0, count);
        }
    }
    return finish(CMPL, 0, count);
}

int ibrd(int ud, void* buffer, long count) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    const auto d = b.descriptors.find(ud);
    b.log.push_back("ibrd " + std::to_string(d == b.descriptors.end() ? -1 : d->second.pad) + " " +
                    std::to_string(count));
    if (d == b.descriptors.end())
        return finish(ERR, EARG, 0);
    const auto it = b.instruments.find(d->second.pad);
    if (it == b.instruments.end())
        return finish(ERR, ENOL, 0);
    Instrument& inst = it->second;
    std::string reply;
    if (inst.silentReads > 0) {
        --inst.silentReads;
        return finish(ERR | TIMO, EABO, 0);
    }
    if (inst.fault == Silent || (inst.pendingReplies.empty() && !inst.hasDefault))
        return finish(ERR | TIMO, EABO, 0);
    if (!inst.pendingReplies.empty()) {
        reply = inst.pendingReplies.front();
        inst.pendingReplies.erase(inst.pendingReplies.begin());
    } else {
        reply = inst.defaultReply;
    }
    // End-of-string mode 0x04xx: the read stops after the EOS byte.
    if ((d->second.eos & 0x0400) != 0) {
        const char eosByte = static_cast<char>(d->second.eos & 0xFF);
        const auto at = reply.find(eosByte);
        if (at != std::string::npos)
            reply.resize(at + 1);
    }
    const long n = std::min<long>(count, static_cast<long>(reply.size()));
    std::memcpy(buffer, reply.data(), static_cast<size_t>(n));
    return finish(CMPL | END, 0, n);
}

int ibonl(int ud, int online) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    b.log.push_back("ibonl " + std::to_string(ud) + " " + std::to_string(online));
    if (b.descriptors.erase(ud) == 0 && online == 0)
        return finish(ERR, EARG, 0);
    return finish(CMPL, 0, 0);
}

int ibclr(int ud) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    const auto d = b.descriptors.find(ud);
    b.log.push_back("ibclr " + std::to_string(d == b.descriptors.end() ? -1 : d->second.pad));
    if (d == b.descriptors.end())
        return finish(ERR, EARG, 0);
    const auto it = b.instruments.find(d->second.pad);
    if (it == b.instruments.end() || it->second.fault == NoListener)
        return finish(ERR, ENOL, 0);
    it->second.pendingReplies.clear();
    return finish(CMPL, 0, 0);
}

int ibsic(int ud) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    b.log.push_back("ibsic " + std::to_string(ud));
    if (ud != 0 || b.boardFault)
        return finish(ERR, ENEB, 0);
    return finish(CMPL, 0, 0);
}

int ibsre(int ud, int value) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    b.log.push_back("ibsre " + std::to_string(ud) + " " + std::to_string(value));
    if (ud != 0 || b.boardFault)
        return finish(ERR, ENEB, 0);
    return finish(CMPL, 0, 0);
}

int ibwait(int ud, int mask) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    b.log.push_back("ibwait " + std::to_string(ud) + " " + std::to_string(mask));
    if (b.descriptors.find(ud) == b.descriptors.end() && ud != 0)
        return finish(ERR, EARG, 0);
    return finish(CMPL, 0, 0);
}

// ---- scripting of the simulated bus ----

void gpibsim_reset(void) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    b.instruments.clear();
    b.descriptors.clear();
    b.log.clear();
    b.boardFault = false;
    finish(0, 0, 0);
}

void gpibsim_add_instrument(int pad) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    b.instruments[pad];
}

// After a write of exactly `request` (any write when empty), the next read gets `reply`.
void gpibsim_add_rule(int pad, const char* request, long requestLength, const char* reply, long replyLength) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    b.instruments[pad].rules.push_back(Rule{std::string(request, static_cast<size_t>(requestLength)),
                                            std::string(reply, static_cast<size_t>(replyLength))});
}

// A reply for reads that no write asked for.
void gpibsim_set_default_reply(int pad, const char* reply, long replyLength) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    Instrument& inst = b.instruments[pad];
    inst.defaultReply.assign(reply, static_cast<size_t>(replyLength));
    inst.hasDefault = true;
}

void gpibsim_set_fault(int pad, int fault) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    b.instruments[pad].fault = fault;
}

// The instrument takes `writes` more writes, then shows the fault (a cable pulled mid-sequence).
void gpibsim_set_fault_after_writes(int pad, int fault, int writes) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    Instrument& inst = b.instruments[pad];
    inst.laterFault = fault;
    inst.writesBeforeFault = writes;
}

// The next `reads` reads of the instrument time out, as a meter still measuring.
void gpibsim_set_silent_reads(int pad, int reads) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    b.instruments[pad].silentReads = reads;
}

void gpibsim_set_board_fault(int on) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    b.boardFault = on != 0;
}

int gpibsim_open_descriptors(void) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    return static_cast<int>(b.descriptors.size());
}

int gpibsim_log_count(void) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    return static_cast<int>(b.log.size());
}

// Copies log entry i into the buffer; returns its full length (-1 past the end).
long gpibsim_log_entry(int i, char* buffer, long capacity) {
    Bus& b = bus();
    std::lock_guard lock(b.mutex);
    if (i < 0 || i >= static_cast<int>(b.log.size()))
        return -1;
    const std::string& entry = b.log[static_cast<size_t>(i)];
    const long n = std::min<long>(capacity, static_cast<long>(entry.size()));
    if (n > 0)
        std::memcpy(buffer, entry.data(), static_cast<size_t>(n));
    return static_cast<long>(entry.size());
}

} // extern "C"
