/*
 * Reads the state of printer queues and hands PDF files to them through the CUPS client library.
 * CupsPrintSystem gets the library at the start of each operation and, before it reads queues,
 * probes the server, so that a silent server is told apart from a missing queue. A queue's
 * attributes become a QueueState in queueStateOf, and queueProblemText turns that state into words
 * for a box. The installed system is a shared pointer that ScopedPrintSystem swaps; while it is
 * null, printSystem() falls back to CUPS.
 */
#include "common/services/PrintSystem.h"

#include "common/services/CupsLibrary.h"

#include <algorithm>

namespace common {

namespace {

PrintSystem* installedPrintSystem = nullptr;

// True when the print system answers at all: a scheduler that is stopped or unreachable
// would otherwise look like a system without the queue.
bool schedulerAnswers(const CupsLibrary& cups) {
    // The attempt blocks, with a timeout of 5000 ms, and AF_UNSPEC admits both IPv4 and IPv6. The
    // connection serves only as a test: it is closed at once, and later calls use
    // CUPS_HTTP_DEFAULT.
    http_t* http = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                                     cups.cupsEncryption(), 1, 5000, nullptr);
    if (!http)
        return false;
    cups.httpClose(http);
    return true;
}

// The state message of the queue at `uri` (printer-uri-supported), which the destination
// lists of the client library leave out; empty when there is none or it cannot be had.
QString stateMessage(const CupsLibrary& cups, const char* uri) {
    // cupsGetOption gives null for an option the destination does not have, so a missing URI ends
    // here without a request.
    if (!uri || !*uri)
        return {};
    ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                      "printer-state-message");
    // cupsDoRequest frees the request whatever the outcome, so only the response is deleted below.
    ipp_t* response = cups.cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return {};
    QString message;
    if (ipp_attribute_t* found = cups.ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        message = QString::fromUtf8(cups.ippGetString(found, 0, nullptr));
    // The text found belongs to the response; fromUtf8 has copied it by now.
    cups.ippDelete(response);
    return message;
}

// Compares whole words between commas: "none, Paused" holds "paused", but "moving-to-paused" does
// not.
bool hasKeyword(const QString& list, QLatin1StringView keyword) {
    const auto words = QStringView(list).split(u',');
    return std::any_of(words.begin(), words.end(), [&](QStringView word) {
        return word.trimmed().compare(keyword, Qt::CaseInsensitive) == 0;
    });
}

// A missing attribute reads as an empty string, so callers can compare the result directly.
QString valueOf(const QueueAttributes& attributes, const char* name) {
    const auto found = attributes.find(QLatin1String(name));
    return found == attributes.end() ? QString() : found->second.trimmed();
}

} // namespace

// Empty text stays empty, so that no lone full stop appears. "Out of toner" becomes "Out of
// toner." while "Jammed!" is kept as it is.
QString asSentence(const QString& text) {
    static const QString ends = QStringLiteral(".!?");
    return text.isEmpty() || ends.contains(text.back()) ? text : text + QLatin1Char('.');
}

// Only an explicit "false" counts as a refusal, so a queue with no attributes at all comes out
// Ready. With accepting "false" and state "5" the first test wins, and the kind is NotAccepting.
QueueState queueStateOf(const QueueAttributes& attributes) {
    QueueState state;
    if (valueOf(attributes, "printer-is-accepting-jobs").compare(u"false", Qt::CaseInsensitive) == 0)
        state.kind = QueueState::Kind::NotAccepting;
    else if (valueOf(attributes, "printer-state") == QLatin1String("5") ||
             hasKeyword(valueOf(attributes, "printer-state-reasons"), QLatin1StringView("paused")))
        state.kind = QueueState::Kind::Paused;
    else
        return state;
    const QString said = valueOf(attributes, "printer-state-message");
    // A paused queue whose message is "paused" gets an empty reason; one that says "Toner change"
    // keeps that text.
    const QLatin1StringView ownWords(state.kind == QueueState::Kind::Paused ? "Paused" : "Rejecting Jobs");
    if (said.compare(ownWords, Qt::CaseInsensitive) != 0)
        state.reason = said;
    return state;
}

CupsPrintSystem::CupsPrintSystem(QString libraryFile) : libraryFile_(std::move(libraryFile)) {}

CupsPrintSystem::CupsPrintSystem() : CupsPrintSystem(kCupsLibraryFile) {}

const CupsLibrary* CupsPrintSystem::library() {
    return CupsLibrary::load(libraryFile_, &problem_);
}

PrintQueues CupsPrintSystem::queues() {
    PrintQueues found;
    const CupsLibrary* cups = library();
    if (!cups || !schedulerAnswers(*cups)) {
        found.reachable = false;
        // A library that did not load explains itself through problem_; a server that stays silent
        // leaves the reason empty.
        found.reason = cups ? QString() : problem_;
        return found;
    }
    cups_dest_t* dests = nullptr;
    const int count = cups->cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        // An instance is a saved set of options for a queue, such as "office/draft"; skipping it
        // keeps the list to the queues themselves.
        if (dests[i].instance)
            continue;
        const QString name = QString::fromUtf8(dests[i].name);
        found.names << name;
        if (dests[i].is_default)
            found.defaultName = name;
    }
    // The names are copied into QStrings above, so nothing in the result points into this array.
    cups->cupsFreeDests(count, dests);
    return found;
}

QueueState CupsPrintSystem::queue(const QString& name) {
    const CupsLibrary* cups = library();
    if (!cups)
        return {QueueState::Kind::Unreachable, problem_};
    if (!schedulerAnswers(*cups))
        return {QueueState::Kind::Unreachable, {}};
    cups_dest_t* dest = cups->cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
    if (!dest)
        return {QueueState::Kind::NotInstalled, {}};
    QueueAttributes attributes;
    for (int i = 0; i < dest->num_options; ++i)
        attributes[QString::fromUtf8(dest->options[i].name)] = QString::fromUtf8(dest->options[i].value);
    // A queue that does not print: the reason given for it is asked for on its own.
    if (!queueStateOf(attributes).ready() && !attributes.contains(QStringLiteral("printer-state-message")))
        attributes[QStringLiteral("printer-state-message")] =
            stateMessage(*cups, cups->cupsGetOption("printer-uri-supported", dest->num_options, dest->options));
    // Must come after stateMessage, because the URI passed to it points into this destination.
    cups->cupsFreeDests(1, dest);
    // Worked out again because the message may have been added since the check above.
    return queueStateOf(attributes);
}

JobAnswer CupsPrintSystem::print(const QString& name, const QString& pdfFile, const JobOptions& options) {
    const CupsLibrary* cups = library();
    if (!cups)
        return {0, problem_};
    cups_option_t* settings = nullptr;
    // Zero or negative copies are raised to 1. cupsAddOption may move the array and returns its
    // new length, so both count and settings must come from the latest call.
    int count = cups->cupsAddOption("copies", QByteArray::number(std::max(1, options.copies)).constData(), 0,
                                    &settings);
    if (!options.media.isEmpty())
        count = cups->cupsAddOption("media", options.media.toUtf8().constData(), count, &settings);
    JobAnswer answer;
    // No probe is made first: a server that does not answer shows up as a failed send, with the
    // error text from CUPS.
    answer.jobId =
        cups->cupsPrintFile2(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), pdfFile.toLocal8Bit().constData(),
                             options.title.toUtf8().constData(), count, settings);
    if (answer.jobId <= 0) {
        answer.jobId = 0;
        // Read at once, before another CUPS call can replace the last error.
        answer.reason = QString::fromUtf8(cups->cupsLastErrorString());
    }
    cups->cupsFreeOptions(count, settings);
    return answer;
}

PrintSystem& printSystem() {
    // Built on the first call, even if another system is installed then, and kept until the
    // program exits.
    static CupsPrintSystem cups;
    return installedPrintSystem ? *installedPrintSystem : cups;
}

// The saved pointer may be null, which stands for CUPS. The scope keeps only the address of
// `system`, which must outlive it.
ScopedPrintSystem::ScopedPrintSystem(PrintSystem& system) : previous_(installedPrintSystem) {
    installedPrintSystem = &system;
}

ScopedPrintSystem::~ScopedPrintSystem() {
    installedPrintSystem = previous_;
}

QString queueFor(PrintSystem& system, const QString& name) {
    return name.isEmpty() ? system.queues().defaultName : name;
}

// queue() must not be given an empty name, so the default is looked up first. When there is none,
// NotInstalled together with the empty name makes queueProblemText say that no printer is set up.
QueueState queueStateFor(PrintSystem& system, const QString& name) {
    if (!name.isEmpty())
        return system.queue(name);
    const PrintQueues queues = system.queues();
    if (!queues.reachable)
        return {QueueState::Kind::Unreachable, queues.reason};
    if (queues.defaultName.isEmpty())
        return {QueueState::Kind::NotInstalled, {}};
    return system.queue(queues.defaultName);
}

QString queueProblemText(const QueueState& state, const QString& name) {
    const QString printer =
        name.isEmpty() ? QStringLiteral("The default printer") : QStringLiteral("The printer '%1'").arg(name);
    switch (state.kind) {
    case QueueState::Kind::Ready:
        return {};
    case QueueState::Kind::NotInstalled:
        return name.isEmpty() ? QStringLiteral("No printer is set up on this computer.")
                              : printer + QStringLiteral(" is not installed on this computer.");
    case QueueState::Kind::NotAccepting:
        // For 'Lab' with the reason "Out of toner" this gives "The printer 'Lab' is not accepting
        // jobs: Out of toner."
        return printer + QStringLiteral(" is not accepting jobs") +
               (state.reason.isEmpty() ? QStringLiteral(".")
                                       : QStringLiteral(": ") + asSentence(state.reason));
    case QueueState::Kind::Paused:
        // The reason stands in brackets inside the sentence, so it goes in as it came, without
        // asSentence.
        return printer + QStringLiteral(" is paused") +
               (state.reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(state.reason)) +
               QStringLiteral(": the print system holds the documents sent to it until it is resumed.");
    case QueueState::Kind::Unreachable:
        // Why, when more is known than that it does not answer (its library missing).
        if (!state.reason.isEmpty())
            return QStringLiteral("The print system of this computer (CUPS) cannot be reached: ") +
                   state.reason + QLatin1Char(' ') +
                   (name.isEmpty() ? QStringLiteral("No printer can be used until then.")
                                   : printer + QStringLiteral(" cannot be used until then."));
        return QStringLiteral("The print system of this computer (CUPS) cannot be reached: it is not "
                              "running, or it does not answer. ") +
               (name.isEmpty() ? QStringLiteral("No printer can be used until it does.")
                               : printer + QStringLiteral(" cannot be used until it does."));
    }
    return {};
}

// A given reason ends the text unchanged; without one, a full stop closes the sentence.
QString jobRefusedText(const QString& name, const QString& reason) {
    return QStringLiteral("The print system did not take the document for the printer '%1'").arg(name) +
           (reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason);
}

QString otherPrinterText() {
    return QStringLiteral("Choose another printer, or print to a PDF file.");
}

} // namespace common
