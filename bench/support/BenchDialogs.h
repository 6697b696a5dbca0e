#pragma once
// The dialog service of the benchmarks: no window opens; every box gets `answer` and is
// counted, and with `report` its title goes to stderr (a benchmark that shows a box is
// measuring an error path). Inputs, files and printers are cancelled.

#include "common/services/DialogService.h"

#include <cstdio>

namespace bench {

class BenchDialogs : public common::DialogService {
public:
    explicit BenchDialogs(common::MsgAnswer answer = common::MsgAnswer::Ok, bool report = false)
        : answer_(answer), report_(report) {}
    common::MsgAnswer message(const common::MessageRequest& r) override {
        if (report_)
            std::fprintf(stderr, "unexpected box: %s\n", qPrintable(r.title));
        ++boxes;
        return answer_;
    }
    std::optional<QString> input(const common::InputRequest&) override { return std::nullopt; }
    std::optional<QString> file(const common::FileRequest&) override { return std::nullopt; }
    std::optional<common::PrinterChoice> printer(const QString&, const common::PrinterChoice&) override {
        return std::nullopt;
    }
    int boxes = 0;

private:
    common::MsgAnswer answer_;
    bool report_;
};

} // namespace bench
