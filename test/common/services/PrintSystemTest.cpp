// What a queue's attributes, as the print system gives them, say of it: ready, not accepting
// jobs or paused, with the reason given for it; and the words a box says it in.
#include "common/services/PrintSystem.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using common::QueueAttributes;
using common::QueueState;
using QueueKind = common::QueueState::Kind;

// The attributes of an idle queue that takes jobs, as the print system lists them, changed by
// `changes`.
QueueAttributes queue(const QueueAttributes& changes) {
    // This base has no "printer-state-message", so a case that wants a message adds one.
    QueueAttributes attributes{{"printer-is-accepting-jobs", "true"},
                               {"printer-state", "3"},
                               {"printer-state-reasons", "none"},
                               {"printer-type", "8425492"},
                               {"printer-uri-supported", "ipp://localhost/printers/Lab"}};
    // A change replaces the base value or adds a new name. It cannot remove one, so the "nothing
    // known" case sets its attributes to empty text instead.
    for (const auto& [name, value] : changes)
        attributes[name] = value;
    return attributes;
}

// Refusal is settled before pause: a queue that is both stopped and rejecting comes out as
// NotAccepting. A pause is seen from state 5 or from the reason "paused", either of them being
// enough. Attributes with empty values count as Ready, so a lack of information never blocks
// printing.
TEST(QueueStateOf, ReadsRefusalAndPauseWithTheReasonGiven) {
    struct Case {
        const char* what;
        QueueAttributes changes;
        QueueKind kind;
        QString reason;
    };
    // A message becomes the reason only if the queue has a problem and the text adds something.
    // "Out of paper" is kept, while "Rejecting Jobs" and "Paused" merely repeat the state and are
    // dropped. State reasons are a comma-separated list compared by whole words:
    // "media-low-warning, paused" is a pause, "paused-for-cleaning-report" is not.
    const Case cases[] = {
        {"idle", {}, QueueKind::Ready, {}},
        {"printing", {{"printer-state", "4"}}, QueueKind::Ready, {}},
        {"a message of an idle queue is no reason",
         {{"printer-state-message", "Ready to print."}},
         QueueKind::Ready,
         {}},
        {"rejecting with a reason",
         {{"printer-is-accepting-jobs", "false"}, {"printer-state-message", "Out of paper"}},
         QueueKind::NotAccepting,
         "Out of paper"},
        {"rejecting in the print system's own words",
         {{"printer-is-accepting-jobs", "false"}, {"printer-state-message", "Rejecting Jobs"}},
         QueueKind::NotAccepting,
         {}},
        {"rejecting, no message", {{"printer-is-accepting-jobs", "false"}}, QueueKind::NotAccepting, {}},
        {"paused",
         {{"printer-state", "5"}, {"printer-state-reasons", "paused"}, {"printer-state-message", "Paused"}},
         QueueKind::Paused,
         {}},
        {"paused with a reason",
         {{"printer-state", "5"},
          {"printer-state-reasons", "paused"},
          {"printer-state-message", "Toner change"}},
         QueueKind::Paused,
         "Toner change"},
        {"stopped alone", {{"printer-state", "5"}}, QueueKind::Paused, {}},
        {"paused among other reasons",
         {{"printer-state-reasons", "media-low-warning, paused"}},
         QueueKind::Paused,
         {}},
        {"a reason that only starts like paused",
         {{"printer-state-reasons", "paused-for-cleaning-report"}},
         QueueKind::Ready,
         {}},
        {"paused and rejecting: refused",
         {{"printer-state", "5"},
          {"printer-state-reasons", "paused"},
          {"printer-is-accepting-jobs", "false"},
          {"printer-state-message", "Out of paper"}},
         QueueKind::NotAccepting,
         "Out of paper"},
        {"nothing known",
         {{"printer-is-accepting-jobs", ""}, {"printer-state", ""}, {"printer-state-reasons", ""}},
         QueueKind::Ready,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh idle queue, so no change carries over to the next one.
        const QueueState state = common::queueStateOf(queue(c.changes));
        EXPECT_EQ(state.kind, c.kind);
        EXPECT_EQ(state.reason, c.reason);
    }
}

TEST(QueueProblemText, SaysAPauseAndARefusalWithTheirReasons) {
    struct Case {
        QueueState state;
        QString name;
        QString text;
    };
    // A ready queue gives an empty text, which means there is nothing to say. A refusal puts its
    // reason after a colon and a pause puts it in brackets; without a reason, the colon or the
    // brackets go too. An empty name is worded as "The default printer", so no empty quotes
    // appear.
    const Case cases[] = {
        {{QueueKind::Ready, {}}, "Lab", {}},
        {{QueueKind::NotAccepting, "Out of paper"},
         "Lab",
         "The printer 'Lab' is not accepting jobs: Out of paper."},
        {{QueueKind::NotAccepting, {}}, "Lab", "The printer 'Lab' is not accepting jobs."},
        {{QueueKind::Paused, {}},
         "Lab",
         "The printer 'Lab' is paused: the print system holds the documents sent to it until it is resumed."},
        {{QueueKind::Paused, "Toner change"},
         "",
         "The default printer is paused (Toner change): the print system holds the documents sent to it "
         "until "
         "it is resumed."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::queueProblemText(c.state, c.name), c.text);
}

} // namespace
