#include "procedure-editor/library/core/ProcedureSearch.h"

#include <algorithm>

namespace stenrow {

namespace repos = common::repositories;

namespace {

const QString kSeparator = QStringLiteral("\u00A6 ");

QString valueOf(const repos::Text& text) {
    return text ? *text : QString();
}

} // namespace

QString criterionName(Criterion criterion) {
    switch (criterion) {
    case Criterion::Number:
        return QStringLiteral("Procedure Number");
    case Criterion::Version:
        return QStringLiteral("Procedure Version");
    case Criterion::Manufacturer:
        return QStringLiteral("Manufacturer");
    case Criterion::Description:
        return QStringLiteral("Description");
    case Criterion::Model:
        return QStringLiteral("Model Number");
    case Criterion::Date:
        return QStringLiteral("Date Created / Edited");
    }
    return {};
}

QString orderCaption(Criterion criterion) {
    switch (criterion) {
    case Criterion::Number:
        return QStringLiteral(">> Ordered By Procedure Number");
    case Criterion::Version:
        return QStringLiteral(">> Ordered By Procedure Version");
    case Criterion::Manufacturer:
        return QStringLiteral(">> Ordered By Manufacturer");
    case Criterion::Description:
        return QStringLiteral(">> Ordered By Description");
    case Criterion::Model:
        return QStringLiteral(">> Ordered By Model Number");
    case Criterion::Date:
        return QStringLiteral(">> Ordered By Date Created/Edited");
    }
    return {};
}

std::optional<SearchMessage> missingEntries(const SearchEntries& entries) {
    QString text = QStringLiteral("Search requires the following item(s) to continue :");
    bool missing = false;
    for (int i = 0; i < kCriterionCount; ++i) {
        const auto c = static_cast<Criterion>(i);
        if (entries.isSelected(c) && entries.text(c).trimmed().isEmpty()) {
            text += QLatin1Char('\n') + criterionName(c);
            missing = true;
        }
    }
    if (!missing)
        return std::nullopt;
    return SearchMessage{QStringLiteral("Unspecified Search Information"), text};
}

repos::RegistryCriteria registryCriteria(const SearchEntries& entries) {
    repos::RegistryCriteria criteria;
    const auto take = [&](Criterion c, bool trim) -> std::optional<QString> {
        if (!entries.isSelected(c))
            return std::nullopt;
        return trim ? entries.text(c).trimmed() : entries.text(c);
    };
    criteria.procedure = take(Criterion::Number, false);
    criteria.version = take(Criterion::Version, false);
    criteria.manufacturer = take(Criterion::Manufacturer, false);
    criteria.description = take(Criterion::Description, true);
    criteria.model = take(Criterion::Model, true);
    criteria.idNumber = take(Criterion::Date, true);
    criteria.standard = entries.standard;
    criteria.accredited = entries.accredited;
    return criteria;
}

repos::RegistryOrder registryOrder(Criterion order) {
    switch (order) {
    case Criterion::Number:
        return repos::RegistryOrder::Procedure;
    case Criterion::Version:
        return repos::RegistryOrder::Version;
    case Criterion::Manufacturer:
        return repos::RegistryOrder::Manufacturer;
    case Criterion::Description:
        return repos::RegistryOrder::Description;
    case Criterion::Model:
        return repos::RegistryOrder::Model;
    case Criterion::Date:
        return repos::RegistryOrder::IdNumber;
    }
    return repos::RegistryOrder::Procedure;
}

SearchMessage noMatchMessage(const SearchEntries& entries, Mode mode) {
    const bool anySelected =
        std::find(entries.selected.begin(), entries.selected.end(), true) != entries.selected.end();
    const bool bothTicks = entries.standard && entries.accredited;
    if (anySelected || !bothTicks) {
        QString caption = QStringLiteral("Procedure Search Completed");
        if (!bothTicks)
            caption = (entries.standard ? QStringLiteral("Standard ") : QStringLiteral("UKAS ")) + caption;
        return {caption, QStringLiteral("No Procedures found matching search parameters.")};
    }
    const QString empty = QStringLiteral("No Procedures on system.\n\n");
    QString text;
    switch (mode) {
    case Mode::Save:
    case Mode::GenWeb:
        text = empty + QStringLiteral("Unable to save any procedure(s).");
        break;
    case Mode::Delete:
        text = empty + QStringLiteral("Unable to delete any procedure(s).");
        break;
    case Mode::Copy:
        text = empty + QStringLiteral("Unable to copy any procedure(s).");
        break;
    case Mode::Print:
        text = empty + QStringLiteral("Unable to print any procedure(s).");
        break;
    case Mode::Edit:
        text = empty +
               QStringLiteral("Use CREATE, LOAD, or AUTO-CREATE\nfunctions to add procedures to the system.");
        break;
    default:
        break;
    }
    return {QStringLiteral("Procedure Library Empty"), text};
}

QString searchCaption(Mode mode) {
    switch (mode) {
    case Mode::Edit:
        return QStringLiteral("Select Procedure [Edit Mode]");
    case Mode::Delete:
        return QStringLiteral("Select Procedures [Delete Mode]");
    case Mode::Copy:
        return QStringLiteral("Select Procedure [Copy Mode]");
    case Mode::Save:
    case Mode::GenWeb:
        return QStringLiteral("Select Procedures [Export Mode]");
    case Mode::Print:
        return QStringLiteral("Select Procedure [Print Mode]");
    case Mode::UConv:
        return QStringLiteral("Select Procedures - Convert Standard to UKAS Mode");
    case Mode::SConv:
        return QStringLiteral("Select Procedures - Convert UKAS to Standard Mode");
    case Mode::FalConv:
        return QStringLiteral("Select Procedures - Convert Falwick Procedure Mode");
    case Mode::DorConv:
        return QStringLiteral("Select Procedures - Convert Dorvanex Procedure Mode");
    case Mode::HarnConv:
        return QStringLiteral("Select Procedures - Convert Oscilloscope Cal Procedure Mode");
    default:
        return {};
    }
}

QString fixedWidth(const QString& text, int width) {
    return text.leftJustified(width, QLatin1Char(' '), true);
}

QString resultLine(const RegistryRecord& row) {
    const QString description = valueOf(row.DESCRIPTION);
    const QString shownDescription =
        description.size() <= 30 ? fixedWidth(description, 29) : description.left(26) + QStringLiteral(" > ");
    QString line;
    line.reserve(kResultLineLength);
    line += fixedWidth(valueOf(row.PROCEDURE), 5);
    line += kSeparator;
    line += shownDescription;
    line += kSeparator;
    line += fixedWidth(valueOf(row.MANUFACTURER), 20);
    line += kSeparator;
    line += fixedWidth(valueOf(row.MODEL), 10);
    line += kSeparator;
    line += fixedWidth(valueOf(row.VERSION), 10);
    return line;
}

std::optional<int> procedureNumber(const RegistryRecord& row) {
    if (!row.PROCEDURE)
        return std::nullopt;
    const QString text = row.PROCEDURE->trimmed();
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int n = text.toInt();
    if (n < 1 || n > 32767)
        return std::nullopt;
    return n;
}

} // namespace stenrow
