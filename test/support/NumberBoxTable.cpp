#include "NumberBoxTable.h"

#include "common/gui/NumberBoxes.h"

#include "NumberLocales.h"
#include "TypedNumberForms.h"

#include <cmath>
#include <functional>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QWidget>

namespace testsupport {

namespace {

using common::gui::TakenNumber;

QString boxName(const QWidget* box) {
    QString name = box->objectName();
    if (name.isEmpty())
        name =
            QStringLiteral("(a %1 without a name)").arg(QString::fromLatin1(box->metaObject()->className()));
    return name;
}

// A text as a fault line names it: a long one by its start and its length.
QString named(const QString& text) {
    return text.size() <= 40 ? text : text.left(12) + QStringLiteral("... (%1 characters)").arg(text.size());
}

void typeInto(QWidget* box, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else if (auto* list = qobject_cast<QComboBox*>(box))
        list->setEditText(text);
}

QString shown(const TakenNumber& taken) {
    switch (taken.kind) {
    case TakenNumber::Kind::Number:
        return QStringLiteral("taken as %1").arg(taken.value, 0, 'g', 17);
    case TakenNumber::Kind::Words:
        return QStringLiteral("kept as words");
    case TakenNumber::Kind::Refused:
        break;
    }
    return QStringLiteral("refused (\"%1\")").arg(named(taken.word));
}

bool same(const TakenNumber& a, const TakenNumber& b) {
    if (a.kind != b.kind)
        return false;
    if (a.kind != TakenNumber::Kind::Number)
        return true;
    return std::fabs(a.value - b.value) <= 1e-9 * std::max(1.0, std::fabs(b.value));
}

// Where the table types: a box, or a column of a grid (whose cells its taker reads as typed).
struct Target {
    QString name;
    common::gui::NumberBoxMark mark;
    // Types the text and gives back what the box holds of it.
    std::function<QString(const QString&)> type;
    // Gives the box back the text it held before the table typed into it.
    std::function<void()> restore = [] {};
};

// One box in one locale: the text typed, and what its window takes from it.
class BoxInLocale {
public:
    BoxInLocale(const Target& target, const QString& place, const QString& localeName, QStringList& faults)
        : target_(target), mark_(target.mark), faults_(faults),
          where_(place + QLatin1Char(' ') + target.name + QStringLiteral(" in ") + localeName) {}

    TakenNumber take(const QString& number) {
        const QString typed = number + mark_.unit;
        const QString held = target_.type(typed);
        if (held != typed && typed.startsWith(held))
            fault(typed, QStringLiteral("the box holds only \"%1\"").arg(named(held)));
        return mark_.take(held);
    }

    void fault(const QString& typed, const QString& what) {
        faults_ << QStringLiteral("%1: \"%2\" %3").arg(where_, named(typed), what);
    }

    // `number` must be taken as `plain` was (the same number written plainly).
    void expectAsPlain(const QString& number, const TakenNumber& plain) {
        const TakenNumber taken = take(number);
        if (!same(taken, plain))
            fault(number + mark_.unit, shown(taken) + QStringLiteral(", as written plainly ") + shown(plain));
    }

    // `number` must be refused, naming it; a text that is no number at all may be refused by a
    // box's own rule in its own words, or kept as words where the box takes them.
    void expectRefusal(const QString& number, bool noNumber) {
        const TakenNumber taken = take(number);
        if (noNumber && taken.kind == TakenNumber::Kind::Words)
            return;
        if (taken.kind != TakenNumber::Kind::Refused)
            fault(number + mark_.unit,
                  shown(taken) + QStringLiteral(", where it is no number of the locale"));
        else if (!noNumber && !taken.word.contains(number.trimmed()))
            fault(number + mark_.unit,
                  QStringLiteral("refused with a word that does not name it: \"%1\"").arg(named(taken.word)));
    }

private:
    const Target& target_;
    const common::gui::NumberBoxMark& mark_;
    QStringList& faults_;
    QString where_;
};

// Every form in every locale, into one box.
void tableOfOne(const Target& target, const QString& place, QStringList& faults) {
    const common::gui::NumberBoxMark* mark = &target.mark;
    for (const QString& name : TypingLocaleNames()) {
        const QLocale locale = TypingLocale(name);
        InLocale desktop(locale);
        BoxInLocale in(target, place, name, faults);
        const auto plain = [&](double value) {
            QString text = QString::number(value, 'f', value == std::trunc(value) ? 0 : 1);
            return in.take(TypedIn(locale, text));
        };
        const TakenNumber thousandAndAHalf = plain(1000.5);
        const TakenNumber lessThousandAndAHalf = plain(-1000.5);
        for (const TypedForm& form : EveryTypedForm()) {
            if (form.readIn.contains(name))
                in.expectAsPlain(form.text, form.value < 0 ? lessThousandAndAHalf : thousandAndAHalf);
            else
                in.expectRefusal(form.text, form.noNumber);
        }
        const TakenNumber thousand = plain(1000);
        const TakenNumber one = plain(1);
        const bool display = mark->lone == common::text::LoneSign::Decimal;
        for (const LoneSignForm& form : LoneSignForms())
            in.expectAsPlain(form.text, !display && form.groupsIn.contains(name) ? thousand : one);
    }
}

// The number boxes and number columns of `window`.
std::vector<Target> targets(QWidget* window) {
    std::vector<Target> out;
    for (QWidget* box : common::gui::TypingBoxes(window)) {
        if (const auto mark = common::gui::NumberBoxMarkOf(box))
            out.push_back({boxName(box), *mark,
                           [box](const QString& text) {
                               typeInto(box, text);
                               return common::gui::TypedText(box);
                           },
                           [box, before = common::gui::TypedText(box)] { typeInto(box, before); }});
    }
    for (QTableWidget* grid : window->findChildren<QTableWidget*>()) {
        for (int c = 0; c < grid->columnCount(); ++c)
            if (const auto mark = common::gui::NumberColumnMarkOf(grid, c))
                out.push_back({boxName(grid) + QStringLiteral(" column %1").arg(c), *mark,
                               [](const QString& text) { return text; }});
    }
    return out;
}

} // namespace

QStringList UnmarkedBoxes(QWidget* window, const QString& place) {
    QStringList out;
    for (QWidget* box : common::gui::TypingBoxes(window))
        if (!common::gui::NumberBoxMarkOf(box) && !common::gui::IsTextBox(box))
            out << place + QLatin1Char(' ') + boxName(box);
    return out;
}

int NumberBoxCount(QWidget* window) {
    return window ? static_cast<int>(targets(window).size()) : 0;
}

QStringList NumberBoxFaults(QWidget* window, const QString& place) {
    QStringList faults;
    if (!window)
        return faults;
    for (const Target& target : targets(window)) {
        tableOfOne(target, place, faults);
        target.restore();
    }
    return faults;
}

} // namespace testsupport
