#pragma once
// Test double of the print system: queues in memory with CUPS's answers (a queue that is not
// accepting jobs, one that is not there, a scheduler that does not answer), and the jobs it
// took, each with its PDF.

#include "common/services/PrintSystem.h"

#include <map>
#include <QFile>
#include <vector>

namespace testsupport {

class FakePrintSystem : public common::PrintSystem {
public:
    struct Job {
        QString queue;
        common::JobOptions options;
        QByteArray pdf;
    };

    FakePrintSystem() : install_(*this) {}

    // A queue; the first added is the default unless `defaultQueue` says otherwise.
    FakePrintSystem& add(const QString& name,
                         common::QueueState::Kind kind = common::QueueState::Kind::Ready) {
        states[name] = {kind, kind == common::QueueState::Kind::NotAccepting
                                  ? QStringLiteral("Rejecting Jobs")
                                  : QString()};
        order << name;
        if (defaultQueue.isEmpty())
            defaultQueue = name;
        return *this;
    }

    common::PrintQueues queues() override {
        if (!running)
            return {false, {}, {}};
        return {true, order, defaultQueue};
    }
    common::QueueState queue(const QString& name) override {
        ++asked;
        if (!running)
            return {common::QueueState::Kind::Unreachable, {}};
        const auto it = states.find(name);
        return it == states.end() ? common::QueueState{common::QueueState::Kind::NotInstalled, {}}
                                  : it->second;
    }
    common::JobAnswer print(const QString& name, const QString& pdfFile,
                            const common::JobOptions& options) override {
        if (!running)
            return {0, QStringLiteral("No such file or directory")};
        const auto it = states.find(name);
        if (it == states.end())
            return {0, QStringLiteral("The printer or class does not exist.")};
        if (it->second.kind == common::QueueState::Kind::NotAccepting || !refuseJobs.isEmpty())
            return {0, refuseJobs.isEmpty()
                           ? QStringLiteral("Destination \"%1\" is not accepting jobs.").arg(name)
                           : refuseJobs};
        QFile file(pdfFile);
        file.open(QIODevice::ReadOnly);
        jobs.push_back({name, options, file.readAll()});
        return {static_cast<int>(jobs.size()), {}};
    }

    bool running = true;
    QString defaultQueue;
    QStringList order;
    std::map<QString, common::QueueState> states;
    // Not empty: every job is refused with this answer, whatever the queue's state said before.
    QString refuseJobs;
    std::vector<Job> jobs;
    int asked = 0;

private:
    common::ScopedPrintSystem install_;
};

} // namespace testsupport
