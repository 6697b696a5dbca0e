#pragma once
// The number of copies typed in the print dialog's copies box.

#include <optional>
#include <QLocale>
#include <QString>

namespace tolmere {

// A whole number of copies from 1 to 32767 typed in `locale`, read whole; nullopt for any
// other text (CopiesRefusal says why).
std::optional<int> TypedCopies(const QString& typed, const QLocale& locale = QLocale());
// "One or more copies must be printed.", after the word that names a typed text which is no
// number of the locale.
QString CopiesRefusal(const QString& typed, const QLocale& locale = QLocale());

} // namespace tolmere
