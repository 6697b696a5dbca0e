#pragma once
// The computer's print system (CUPS): its queues, whether a queue takes jobs now, and the
// document handed to it with its answer (the job it made, or why it made none). Every print
// to a queue asks it before drawing and hands the finished document over through it, so that
// a queue that refuses a job, a printer removed or a print system that is not running is
// told rather than reported as printed. Tests install a double with the same answers.
//
// CUPS's client library is loaded when the print system is first asked (CupsLibrary.h); where
// it cannot be loaded the print system counts as not reachable, and the reason says why.

#include <map>
#include <QString>
#include <QStringList>

namespace common {

// The queues the print system offers, in its order, with its default (empty: none).
struct PrintQueues {
    bool reachable = true; // false: the print system did not answer
    QStringList names;
    QString defaultName;
    QString reason; // not reachable: why, when more is known than that it did not answer
};

// Whether a queue takes a job now. A paused queue takes jobs but holds them until it is
// resumed: nothing comes out of the printer.
struct QueueState {
    enum class Kind { Ready, NotAccepting, Paused, NotInstalled, Unreachable };
    Kind kind = Kind::Ready;
    QString reason; // NotAccepting, Paused: the reason given for it, when one was; Unreachable: why, when known
    bool ready() const { return kind == Kind::Ready; }
};

// A queue's attributes as the print system gives them, by name, each value as its text:
// "printer-is-accepting-jobs" ("true", "false"), "printer-state" ("3" idle, "4" printing,
// "5" stopped), "printer-state-reasons" (keywords joined by commas, "paused" among them when
// the queue is paused) and "printer-state-message" (the reason given to a refusal or a pause).
using QueueAttributes = std::map<QString, QString>;

// What the attributes say of a queue: not accepting jobs before paused, paused when it is
// stopped or its reasons say so, else ready. The reason is the state message, unless it only
// repeats the state in the print system's own default words ("Rejecting Jobs", "Paused").
QueueState queueStateOf(const QueueAttributes& attributes);

// How a document is to be printed.
struct JobOptions {
    QString title;
    int copies = 1;
    QString media;          // the paper's name as the print system knows it ("A4"); empty: the queue's
    bool landscape = false; // the pages are drawn across the paper
};

// The print system's answer to a document handed to it.
struct JobAnswer {
    int jobId = 0;  // the job it made; 0: none
    QString reason; // why it made none, in its words
    bool taken() const { return jobId > 0; }
};

class PrintSystem {
public:
    virtual ~PrintSystem() = default;
    virtual PrintQueues queues() = 0;
    // The state of the named queue (never empty: see defaultQueue).
    virtual QueueState queue(const QString& name) = 0;
    // Hands the PDF file to the named queue as one job.
    virtual JobAnswer print(const QString& name, const QString& pdfFile, const JobOptions& options) = 0;
};

struct CupsLibrary;

// CUPS through its client library, at the server its settings name (CUPS_SERVER, client.conf).
class CupsPrintSystem final : public PrintSystem {
public:
    // `libraryFile`: the client library, loaded when the print system is first asked.
    explicit CupsPrintSystem(QString libraryFile);
    CupsPrintSystem();
    PrintQueues queues() override;
    QueueState queue(const QString& name) override;
    JobAnswer print(const QString& name, const QString& pdfFile, const JobOptions& options) override;

private:
    // The loaded library; nullptr when it cannot be loaded, `problem_` saying why.
    const CupsLibrary* library();

    QString libraryFile_;
    QString problem_;
};

// The installed print system: CUPS unless a ScopedPrintSystem is alive.
PrintSystem& printSystem();

// Installs a print system for its own lifetime, then puts back the one it replaced.
class ScopedPrintSystem {
public:
    explicit ScopedPrintSystem(PrintSystem& system);
    ~ScopedPrintSystem();
    ScopedPrintSystem(const ScopedPrintSystem&) = delete;
    ScopedPrintSystem& operator=(const ScopedPrintSystem&) = delete;

private:
    PrintSystem* previous_;
};

// The queue a document for `name` goes to: `name`, or the print system's default when it is
// empty (empty when there is none).
QString queueFor(PrintSystem& system, const QString& name);
// The state of the queue a document for `name` (empty: the default) goes to.
QueueState queueStateFor(PrintSystem& system, const QString& name);

// Why a document for `name` (empty: the default queue) cannot be printed, for a box:
// "No printer is set up on this computer.", the printer not installed, not accepting jobs or
// paused (with the reason given), or the print system not reachable; empty when ready.
QString queueProblemText(const QueueState& state, const QString& name);
// The print system's refusal of a document handed to the printer `name`.
QString jobRefusedText(const QString& name, const QString& reason);
// The text ending as a sentence does ("." added unless it ends in ".", "!" or "?"), so that
// another can follow it.
QString asSentence(const QString& text);
// What the user can do when a printer cannot print: "Choose another printer, or print to a
// PDF file."
QString otherPrinterText();

} // namespace common
