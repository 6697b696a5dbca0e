#include "common/text/FieldText.h"

namespace common::text {

bool holdsControlCharacter(QStringView text) {
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            return true;
    return false;
}

QString controlCharacterRefusal(const QString& field, QStringView text) {
    if (!holdsControlCharacter(text))
        return {};
    return QStringLiteral("The field %1 holds a line break, a tab or another control character, which it "
                          "cannot hold. Type it again on one line, without them.")
        .arg(field);
}

} // namespace common::text
