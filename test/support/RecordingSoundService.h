#pragma once
// Test double of the sound service: records what was played.

#include "common/services/SoundService.h"

#include <vector>

namespace testsupport {

struct SoundCall {
    QString soundFile; // empty for a beep
    bool wait = false;
};

class RecordingSoundService : public common::SoundService {
public:
    void play(const QString& soundFile, bool wait = false) override { calls_.push_back({soundFile, wait}); }
    void beep() override { calls_.push_back({QString(), false}); }

    const std::vector<SoundCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    std::vector<SoundCall> calls_;
};

} // namespace testsupport
