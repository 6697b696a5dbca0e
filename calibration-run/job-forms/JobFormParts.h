#pragma once
// The controls of the job sheet window, one group per panel, made by the builders below.
// The builders only create and lay the controls out; JobForm connects them to the sheet.

#include "calibration-run/job/JobSheet.h"

#include <array>
#include <QString>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace runval {

// Run mode: the tabs of job lines, report, job comments and quote, and the column of totals.
struct JobServiceControls {
    QFrame* panel = nullptr;
    QTabWidget* tabs = nullptr;
    // One entry per job line (1 .. kJobLines; entry 0 is unused).
    std::array<QComboBox*, kJobLines + 1> quantity{};
    std::array<QComboBox*, kJobLines + 1> description{};
    std::array<QLineEdit*, kJobLines + 1> price{};
    std::array<QPushButton*, kJobLines + 1> add{};
    std::array<QPushButton*, kJobLines + 1> clear{};
    QPlainTextEdit* report = nullptr;
    std::array<QComboBox*, 2> jobComments{};
    std::array<QPushButton*, 2> jobCommentLists{}; // "..." beside each job comment line
    QPushButton* quote = nullptr;
    QLineEdit* partsCost = nullptr;
    QLineEdit* repairCost = nullptr;
    QLineEdit* calCost = nullptr;
    QLineEdit* repairTime = nullptr;
    QLineEdit* testTime = nullptr;
    QComboBox* engineer = nullptr;
    QPushButton* partsList = nullptr; // "Edit &Parts List"
};

// Comments-only mode: the two comment lines.
struct JobCommentControls {
    QGroupBox* frame = nullptr;
    std::array<QComboBox*, 2> lines{};
    std::array<QPushButton*, 2> lists{}; // "..." beside each line
};

// Repair mode: the unit, the engineer, the comments and the parts used.
struct JobRepairControls {
    QFrame* panel = nullptr;
    QLabel* desc = nullptr;
    QLabel* model = nullptr;
    QLabel* serial = nullptr;
    QLabel* job = nullptr;
    QLabel* status = nullptr;
    QLineEdit* engineer = nullptr;
    std::array<QLineEdit*, 2> customerComments{};
    std::array<QLineEdit*, 2> jobComments{};
    QListWidget* parts = nullptr;
    QLabel* editPart = nullptr;
    QComboBox* partCombo = nullptr;
    QPushButton* partCodes = nullptr; // "..." beside the part being edited
};

// `currency`: the laboratory's currency symbol, whole, beside every price (ReadCurrencySymbol).
JobServiceControls buildJobServicePanel(QWidget* parent, const QString& currency);
JobCommentControls buildJobCommentFrame(QWidget* parent);
JobRepairControls buildJobRepairPanel(QWidget* parent);

// A label or button named for the window's tables and tests.
QLabel* jobLabel(QWidget* parent, const QString& name, const QString& text);
QPushButton* jobButton(QWidget* parent, const QString& name, const QString& caption);

} // namespace runval
