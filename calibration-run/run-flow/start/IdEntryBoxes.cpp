/*
 * Tracks which search box is on show, tests a typed key before a lookup and finds the box that
 * counts. A box's value serves directly as an array index, so the names in the messages and both
 * searches rely on one order: system ID, serial, certificate, job.
 */
#include "calibration-run/run-flow/start/IdEntryBoxes.h"

#include "common/files/FileLayer.h"

namespace runval {

void IdEntryBoxes::setLayout(Box box) {
    visible_.fill(false);
    visible_[static_cast<size_t>(box)] = true;
    instDataVisible_ = box == Box::SerialNumber;
    showAllVisible_ = box == Box::SystemId || box == Box::SerialNumber;
}

QString IdEntryBoxes::checkTypedKey(Box box, const QString& text) {
    static const std::array<QString, BoxCount> names = {
        QStringLiteral("system ID"), QStringLiteral("serial number"), QStringLiteral("certificate number"),
        QStringLiteral("job number")};
    const QString& name = names[static_cast<size_t>(box)];
    const int limit = maxKeyLength(box);
    // A job number of 10 characters passes and one of 11 is refused; the other boxes take up to
    // 20.
    if (text.size() > limit)
        return QStringLiteral("The %1 '%2' is too long: it may have at most %3 characters.")
            .arg(name, text)
            .arg(limit);
    for (QChar c : text)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("The %1 may not hold control characters.").arg(name);
    // A system ID names the unit's recovery file and readings log.
    const QString forbidden = box == Box::SystemId ? QStringLiteral("\\/:*?\"<>|") : QStringLiteral("*?\"");
    // An ID that fails as a file name is refused on the loop's first pass, even if it holds none
    // of the listed characters. Empty text skips the loop and is accepted; typedKeyBox passes on
    // filled boxes only.
    const bool unusableName = box == Box::SystemId && !common::files::usableAsFileName(text);
    for (QChar c : text)
        if (unusableName || forbidden.contains(c))
            return QStringLiteral("The %1 '%2' may not hold any of the characters %3")
                .arg(name, text, forbidden);
    return {};
}

std::optional<IdEntryBoxes::Box> IdEntryBoxes::firstNonEmpty() const {
    for (int i = 0; i < BoxCount; ++i)
        if (!texts_[static_cast<size_t>(i)].isEmpty())
            return static_cast<Box>(i);
    return std::nullopt;
}

std::optional<IdEntryBoxes::Box> IdEntryBoxes::firstVisible() const {
    for (int i = 0; i < BoxCount; ++i)
        if (visible_[static_cast<size_t>(i)])
            return static_cast<Box>(i);
    return std::nullopt;
}

} // namespace runval
