#pragma once
// The priority lists of the units waiting in the laboratory: which units each list kind
// selects, the fixed-width line of a unit, and the order of the overdue and due lists.

#include "common/repositories/ResultsRepository.h"

#include <memory>
#include <optional>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace runval {

// The list kinds of the menus and the start screen.
enum class PriorityKind { ActiveJobs = 1, AwaitingCalibration, AwaitingRepair, AwaitingQuote, Customer };

// The status letters a kind selects.
QStringList priorityStatuses(PriorityKind kind);
// The English category text of the no-units message; `pattern` is the typed customer.
QString priorityCategoryText(PriorityKind kind, const QString& pattern = {});
// The English status legend of the status header.
QString priorityStatusLegend();

// Days from `today` to the date of receipt plus the agreed duration; negative when overdue.
// nullopt when the stored date cannot be read.
std::optional<int> priorityDueDays(const QString& receiptDate, std::optional<int> duration,
                                   const QDate& today);
// A unit's line (see the column layout in PriorityLists.cpp).
QString priorityLine(const common::repositories::PriorityUnit& unit, int dueDays);
// What a line says back: its system ID (the last 20 characters), its model (columns 55-66),
// whether it is overdue ("OD" in columns 13-14) and its days (overdue or due).
QString priorityLineInstId(const QString& line);
QString priorityLineModel(const QString& line);
bool priorityLineOverdue(const QString& line);
int priorityLineDays(const QString& line);

// The screen's captions: English, or the laboratory's language ([RVScreen 15]). Cancel takes
// N: C is Calibrate's, A the main window's About menu.
struct PriorityTexts {
    bool english = true;
    QString caption = QStringLiteral("Instrument Calibration Priority List");
    QString cancel = QStringLiteral("Ca&ncel");
    QString refresh = QStringLiteral("&Refresh List");
    QString calibrate = QStringLiteral("&Calibrate Instrument");
    QStringList headers{QStringLiteral(" Date of Receipt [Return]"),
                        QStringLiteral(" Customer Name"),
                        QStringLiteral(" Status"),
                        QStringLiteral(" Model Number"),
                        QStringLiteral(" Serial Number"),
                        QStringLiteral(" Job Number")};
    QString overdue = QStringLiteral("O V E R D U E");
    QString due = QStringLiteral("     D U E");
    QString selectInstrument = QStringLiteral("Please select an instrument to calibrate.");
    QString legendTitle = QStringLiteral("Status Code Definitions");
    QString legend = priorityStatusLegend();

    void InitLang(const QString& languageDatabasePath, const QString& languageName);
};

// The two lists, each line made when it is asked for (priorityLine of its unit and days): a
// screen of 100,000 units makes only the lines it shows.
struct PriorityLists {
    struct Line {
        size_t unit = 0; // in `units`
        int dueDays = 0;
    };
    using Lines = std::vector<Line, common::repositories::LargePageAllocator<Line>>;
    std::shared_ptr<const common::repositories::PriorityUnitRows> units;
    Lines overdue;               // most overdue first
    Lines due;                   // soonest first
    QStringList unreadableDates; // system IDs whose date of receipt could not be read

    bool empty() const { return overdue.empty() && due.empty(); }
    // No lines and no units, the room of the lines kept for the next lists.
    void clear();
    QString text(const Line& line) const;
    // Every line of a list at once.
    QStringList overdueLines() const;
    QStringList dueLines() const;
};

// Sorts the units into the two lists in the order the screen shows them: an overdue line goes
// above the lines overdue by as many days, a due line below those due in as many days.
PriorityLists buildPriorityLists(common::repositories::PriorityUnitRows units, const QDate& today);
PriorityLists buildPriorityLists(std::shared_ptr<const common::repositories::PriorityUnitRows> units,
                                 const QDate& today);
PriorityLists buildPriorityLists(const std::vector<common::repositories::PriorityUnit>& units,
                                 const QDate& today);
// The same, made in `lists` (cleared first), whose room a window keeps from one list to the next.
void buildPriorityLists(PriorityLists& lists,
                        std::shared_ptr<const common::repositories::PriorityUnitRows> units,
                        const QDate& today);

} // namespace runval
