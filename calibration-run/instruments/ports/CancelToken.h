#pragma once
// What a waiting exchange asks between its checks to learn whether it should stop: the
// caller's stop flag, a window closing, a test giving up. The port layer knows nothing of
// who asks; a default token never stops.

#include <functional>
#include <utility>

namespace runval {

class CancelToken {
public:
    CancelToken() = default;
    explicit CancelToken(std::function<bool()> asked) : asked_(std::move(asked)) {}
    // A token that stops once `flag` is set (the flag must outlive the token).
    static CancelToken watching(const bool& flag) {
        return CancelToken([&flag] { return flag; });
    }

    bool cancelled() const { return asked_ && asked_(); }

private:
    std::function<bool()> asked_;
};

} // namespace runval
