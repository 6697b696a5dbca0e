#include "common/users/PasswordHash.h"

#include <crypt.h>
#include <cstring>
#include <memory>
#include <QByteArray>
#include <QStringList>

namespace common::users {

namespace {

constexpr char kPrefix[] = "$y$";

// Longest pass phrase handed to the library (its own limit is larger; this keeps
// pathological input cheap).
constexpr qsizetype kMaxPassphraseBytes = 512;

bool usablePassphrase(const QByteArray& bytes) {
    return !bytes.contains('\0') && bytes.size() <= kMaxPassphraseBytes;
}

bool isCryptChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '/';
}

// crypt_r with a zeroed work area of its own; the result copied out, the work area
// (which held the pass phrase) wiped before it is freed.
std::optional<QByteArray> runCrypt(const QByteArray& phrase, const QByteArray& setting) {
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char* out = crypt_r(phrase.constData(), setting.constData(), data.get());
    std::optional<QByteArray> result;
    // On failure the library returns NULL or a token starting with '*'.
    if (out && out[0] == '$')
        result = QByteArray(out);
    std::memset(data.get(), 0, sizeof(crypt_data));
    return result;
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

std::optional<QString> hashPassword(const QString& password) {
    QByteArray phrase = password.toUtf8();
    if (!usablePassphrase(phrase))
        return std::nullopt;
    char setting[CRYPT_GENSALT_OUTPUT_SIZE] = {};
    // No random bytes given: the library takes them from the system.
    if (!crypt_gensalt_rn(kPrefix, 0, nullptr, 0, setting, sizeof setting))
        return std::nullopt;
    std::optional<QByteArray> hashed = runCrypt(phrase, QByteArray(setting));
    phrase.fill('\0');
    if (!hashed || hashed->size() > kPasswordFieldWidth || !isHashedPassword(QString::fromLatin1(*hashed)))
        return std::nullopt;
    return QString::fromLatin1(*hashed);
}

bool isHashedPassword(const QString& stored) {
    // "$y$" params "$" salt "$" hash: four '$'-separated parts after the leading one,
    // each non-empty and of the library's alphabet.
    if (!stored.startsWith(QLatin1String(kPrefix)) || stored.size() > kPasswordFieldWidth)
        return false;
    const QStringList parts = stored.mid(1).split(QLatin1Char('$'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty())
            return false;
        for (QChar c : part) {
            if (c.unicode() > 0x7f || !isCryptChar(static_cast<char>(c.unicode())))
                return false;
        }
    }
    return true;
}

bool passwordMatches(const QString& typed, const QString& stored) {
    if (!isHashedPassword(stored))
        return sameBytes(typed.toUtf8(), stored.toUtf8());
    QByteArray phrase = typed.toUtf8();
    if (!usablePassphrase(phrase))
        return false;
    const QByteArray expected = stored.toLatin1();
    std::optional<QByteArray> hashed = runCrypt(phrase, expected);
    phrase.fill('\0');
    return hashed && sameBytes(*hashed, expected);
}

} // namespace common::users
