#pragma once
// Several processes on one laboratory tree: forked children that start together, and the
// iteration counts of the tests that run them (a few in CI; SUITE_STRESS_ITERATIONS and
// SUITE_STRESS_KILLS make the same tests a longer stress run, see bench/stress-shared-files.sh).

#include <functional>
#include <sys/types.h>

namespace testsupport {

// Runs `work(index)` in `count` forked child processes that start at the same moment; each
// child exits with what `work` returns. True when every child exited with 0.
bool runInChildren(int count, const std::function<int(int)>& work);

// Starts `work()` in one forked child and returns its process id (or -1); the child exits
// with what `work` returns.
pid_t startChild(const std::function<int()>& work);
// Waits for a child; its exit code, or -1 when it was killed or could not be waited for.
int waitForChild(pid_t pid);

// The same as startChild, the child leading a process group of its own (its id), which the
// programs it starts join.
pid_t startChildInOwnGroup(const std::function<int()>& work);
// Waits up to `timeoutMs` until no process of the group `group` is left running (zombies
// aside): a killed child's programs may still be starting (holding copies of its open files
// and their locks until they exec) or finishing. True when none is left.
bool waitForGroupToEnd(pid_t group, int timeoutMs);

// SUITE_STRESS_ITERATIONS when set to a positive number, else `ciDefault`.
int stressIterations(int ciDefault);
// SUITE_STRESS_KILLS when set to a positive number, else `ciDefault`.
int stressKills(int ciDefault);

} // namespace testsupport
