// Every place of a run where the operator types a number, over one table of forms by locale
// (TypedNumberForms.h): the reading of the value and the calibrator-sourced screens, the entry
// screen's room conditions, the cold-junction box of a thermocouple test and a script's USERIP.
// A form the locale writes is read whole as its number (and reaches the instrument and the run in
// its one form); any other is refused with a word that names it, never read up to a sign and cut.
#include "calibration-run/context/CurrentTest.h"
#include "calibration-run/job/JobLines.h"
#include "calibration-run/run-flow/start/EntryChecks.h"
#include "calibration-run/testing/screens/MulFormLogic.h"
#include "calibration-run/testing/screens/PromptLogic.h"
#include "calibration-run/testing/screens/ReadingText.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/ValueFormLogic.h"
#include "common/text/EngValue.h"

#include "NumberLocales.h"
#include "QStringPrinter.h"
#include "scripts/ScriptFixture.h"
#include "TypedNumberForms.h"

#include <gtest/gtest.h>

namespace {

class TypedNumberPlaces : public scripttest::VirtualScripts {
protected:
    // A 1000 V test whose tolerance of 2 V puts 1000.5 V at 25 % of specification.
    void setThousandVoltTest(const char* kind) {
        run.RunResults.reset(1);
        run.TestNumber = 1;
        run.MarginalPass = 80;
        run.ValuePattern = QStringLiteral("0.0");
        run.ReadingPattern = run.ValuePattern;
        auto& t = run.CurrentTest;
        t = runval::CurrentTestData{};
        t.Title = QStringLiteral("Thousand");
        t.TestKind = QString::fromLatin1(kind);
        t.Function = QStringLiteral("1");
        t.NominalText = QStringLiteral("1000V");
        t.NominalNumber = 1000;
        t.NominalUnit = QStringLiteral("V");
        t.PlusLimitText = QStringLiteral("2V");
        t.MinusLimitText = t.PlusLimitText;
        t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
        t.InputMethod = QStringLiteral("KB");
        t.ModelCode = QStringLiteral("3458");
        t.MeterFunction = QStringLiteral("DCV");
        t.InstRange = QStringLiteral("1000V");
        t.ProceedOnPass = QStringLiteral("N");
    }

    // The per cent of specification of a reading of `value` in the 1000 V test of 2 V.
    static double perSpecOf(double value) { return (value - 1000) / 2 * 100; }

    void valueScreen(const QString& typed, bool read, double value) {
        setThousandVoltTest("Value");
        runval::ValueFormLogic logic(run, dialogs, hooks);
        ASSERT_TRUE(logic.load());
        const auto entry = logic.processReading(typed);
        if (read) {
            EXPECT_EQ(entry, runval::ValueFormLogic::Entry::Taken);
            EXPECT_NEAR(logic.result().perSpec, perSpecOf(value), 1e-2);
        } else {
            EXPECT_EQ(entry, runval::ValueFormLogic::Entry::NotANumber);
            EXPECT_TRUE(runval::ValueFormLogic::refusedText(typed).contains(typed.trimmed()));
        }
    }

    void calibratorSourcedScreen(const QString& typed, bool read, double value) {
        setThousandVoltTest("Dorvanex");
        runval::MulFormLogic logic(run, dialogs, hooks, nullptr);
        ASSERT_TRUE(logic.load());
        EXPECT_EQ(runval::MulFormLogic::entryRefused(typed), !read);
        if (read) {
            logic.processReading(typed);
            EXPECT_NEAR(logic.result().perSpec, perSpecOf(value), 1e-2);
        } else {
            dialogs.expectMessage(QStringLiteral("Reading Not Accepted"));
            EXPECT_TRUE(logic.refuseEntry(typed));
            dialogs.verify();
            EXPECT_TRUE(dialogs.last().text.contains(typed.trimmed()));
        }
    }

    // Each of the four room conditions in turn, the other entries right. A room temperature is
    // also the run's cold junction: one outside its range is refused as such.
    void entryScreen(const QString& typed, bool read, const QString& number, const QLocale& locale) {
        const runval::EntryTexts texts;
        using L = runval::EntryTexts::Label;
        const std::pair<QString runval::EntryFields::*, L> boxes[] = {
            {&runval::EntryFields::RoomTempCombo, L::RoomTemperature},
            {&runval::EntryFields::HumCombo, L::Humidity},
            {&runval::EntryFields::MainsVCombo, L::MainsVoltage},
            {&runval::EntryFields::MainsFCombo, L::MainsFrequency},
        };
        for (const auto& [box, label] : boxes) {
            runval::EntryFields f;
            f.Serialbox = QStringLiteral("S1");
            f.CintervalBox = QStringLiteral("52");
            f.CdateBox = common::text::ShortDate(QDate(2026, 12, 18), locale);
            f.CertTypeCombo = 0;
            f.*box = typed;
            const runval::ValidationResult check = runval::EntryChecks(texts, locale).validate(f);
            if (read && label == L::RoomTemperature) {
                EXPECT_TRUE(check.message.contains(
                    runval::roomTemperatureOutside(texts.label(label), typed.trimmed())))
                    << check.message.toStdString();
                EXPECT_EQ(runval::StoredCondition(typed, locale), number);
            } else if (read) {
                EXPECT_EQ(check.message, QString());
                EXPECT_EQ(runval::StoredCondition(typed, locale), number);
            } else {
                EXPECT_TRUE(check.message.contains(runval::conditionNotANumber(texts.label(label), typed)))
                    << check.message.toStdString();
            }
        }
    }

    void coldJunctionBox(const QString& typed, bool read, const QString& number, const QLocale& locale) {
        run.ColdJunctionTyped = QStringLiteral("21.5");
        EXPECT_EQ(runval::SetColdJunctionTemp(run, typed, locale), read);
        EXPECT_EQ(run.coldJunctionTemp(), read ? number : QStringLiteral("21.5"));
        if (!read) {
            EXPECT_TRUE(runval::ColdJunctionRefusalText(typed).contains(typed));
        }
    }

    // USERIP and the command that sends the register: a number the operator typed goes out in its
    // one form; a text that is no number as typed; one that is no number of the locale is named in
    // a question, and typed again.
    void userInput(const testsupport::TypedForm& form, bool read) {
        bus.reset();
        bus.addInstrument(22);
        run.Scripts = runval::ScriptRegisters{};
        const size_t before = dialogs.shown().size();
        dialogs.expectInput(QStringLiteral("Volts"), form.text);
        const bool refused = !read && !form.noNumber;
        if (refused) {
            dialogs.expectMessage(QStringLiteral("User Input"), common::MsgAnswer::No); // typed again
            dialogs.expectInput(QStringLiteral("Volts"), QStringLiteral("2.5"));
        }
        scripts.RunCommandScript(QStringLiteral("USERIP, Volts\r\n22 VOLT >UI"));
        dialogs.verify();
        if (refused) {
            EXPECT_TRUE(dialogs.shown().size() > before + 1 &&
                        dialogs.shown()[before + 1].text.contains(form.text));
        }
        const QByteArray sent = read      ? "VOLT " + form.number.toUtf8()
                                : refused ? "VOLT 2.5"
                                          : "VOLT " + form.text.toUtf8();
        EXPECT_EQ(bus.writes(22), std::vector<QByteArray>{sent});
    }

    // The calibrator-sourced screen's applied value, typed with its unit: the test's nominal in its
    // one form (what "set the output again" sends), or refused naming it, the nominal as it was.
    void appliedValueBox(const QString& typed, bool read, const QString& number, double value) {
        setThousandVoltTest("Dorvanex");
        runval::MulFormLogic logic(run, dialogs, hooks, nullptr);
        ASSERT_TRUE(logic.load());
        const QString loaded = run.CurrentTest.NominalText;
        logic.editApplied(typed + QStringLiteral("mV"));
        if (read) {
            EXPECT_EQ(logic.typedBoxRefusal(), QString());
            EXPECT_EQ(run.CurrentTest.NominalText, number + QStringLiteral("mV"));
            EXPECT_DOUBLE_EQ(run.CurrentTest.NominalNumber, value / 1000);
        } else {
            EXPECT_TRUE(logic.typedBoxRefusal().contains(typed.trimmed()))
                << logic.typedBoxRefusal().toStdString();
            EXPECT_EQ(run.CurrentTest.NominalText, loaded);
            dialogs.expectMessage(runval::RefusedReadingTitle());
            EXPECT_EQ(logic.refuseTypedBoxes(), runval::MulFormLogic::TypedBox::Applied);
            dialogs.verify();
        }
    }

    // Its uncertainty box: the uncertainty kept in its one form and stored so, or refused naming
    // it, no uncertainty kept.
    void uncertaintyBox(const QString& typed, bool read, const QString& number) {
        setThousandVoltTest("Dorvanex");
        run.CurrentTest.UncertaintyText = QStringLiteral("1V");
        runval::MulFormLogic logic(run, dialogs, hooks, nullptr);
        ASSERT_TRUE(logic.load());
        logic.editUncertainty(typed + QStringLiteral("uV"));
        if (read) {
            EXPECT_EQ(logic.typedBoxRefusal(), QString());
            EXPECT_EQ(run.CurrentTest.UncertaintyText, number + QStringLiteral("uV"));
            EXPECT_EQ(logic.result().uncertainty, number + QStringLiteral("uV"));
        } else {
            EXPECT_TRUE(logic.typedBoxRefusal().contains(typed.trimmed()))
                << logic.typedBoxRefusal().toStdString();
            EXPECT_EQ(run.CurrentTest.UncertaintyText, QString());
            dialogs.expectMessage(runval::RefusedReadingTitle());
            EXPECT_EQ(logic.refuseTypedBoxes(), runval::MulFormLogic::TypedBox::Uncertainty);
            dialogs.verify();
        }
    }

    // The job sheet's quantity and price.
    void jobSheet(const QString& typed, bool read, const QString& number) {
        runval::JobLines lines(dialogs);
        if (read) {
            EXPECT_TRUE(lines.setQuantity(1, typed));
            EXPECT_TRUE(lines.setPrice(2, typed));
            // A negative quantity changes nothing.
            EXPECT_EQ(lines.line(1).quantity, number.startsWith(u'-') ? QString() : number);
            EXPECT_EQ(lines.line(2).price, number);
        } else {
            dialogs.expectMessage(QStringLiteral("Quantity Not Valid"));
            dialogs.expectMessage(QStringLiteral("Price Not Valid"));
            EXPECT_FALSE(lines.setQuantity(1, typed));
            EXPECT_FALSE(lines.setPrice(2, typed));
            dialogs.verify();
            EXPECT_TRUE(dialogs.last().text.contains(typed));
        }
    }

    runval::ScreenHooks hooks;
};

TEST_F(TypedNumberPlaces, EachFormIsReadWholeOrRefusedWithAWordInEveryLocale) {
    for (const QString& name : testsupport::TypingLocaleNames()) {
        const QLocale locale = testsupport::TypingLocale(name);
        testsupport::InLocale desktop(locale);
        for (const testsupport::TypedForm& form : testsupport::EveryTypedForm()) {
            const bool read = form.readIn.contains(name);
            SCOPED_TRACE(name.toStdString() + ", " + form.form + ": " + form.text.toStdString());
            {
                SCOPED_TRACE("the value screen's reading");
                valueScreen(form.text, read, form.value);
            }
            {
                SCOPED_TRACE("the calibrator-sourced screen's reading");
                calibratorSourcedScreen(form.text, read, form.value);
            }
            {
                SCOPED_TRACE("the entry screen's room conditions");
                entryScreen(form.text, read, form.number, locale);
            }
            {
                SCOPED_TRACE("the cold-junction box");
                coldJunctionBox(form.text, read, form.number, locale);
            }
            {
                SCOPED_TRACE("USERIP");
                userInput(form, read);
            }
            {
                SCOPED_TRACE("the applied-value box");
                appliedValueBox(form.text, read, form.number, form.value);
            }
            {
                SCOPED_TRACE("the uncertainty box");
                uncertaintyBox(form.text, read, form.number);
            }
            {
                SCOPED_TRACE("the job sheet's quantity and price");
                jobSheet(form.text, read, form.number);
            }
        }
    }
}

// A "." or "," alone that the locale groups with: the thousand the locale writes in every box of a
// person's own number (the applied value, the uncertainty, the job sheet, the room conditions,
// USERIP), and 1 on the reading screens, which take it as a meter's display shows it and show the
// number they read before it is stored.
TEST_F(TypedNumberPlaces, ALoneGroupSignIsTheLocalesThousandExceptInAReading) {
    for (const QString& name : testsupport::TypingLocaleNames()) {
        const QLocale locale = testsupport::TypingLocale(name);
        testsupport::InLocale desktop(locale);
        for (const testsupport::LoneSignForm& form : testsupport::LoneSignForms()) {
            SCOPED_TRACE(name.toStdString() + ": " + form.text.toStdString());
            const bool thousand = form.groupsIn.contains(name);
            const QString number = thousand ? QStringLiteral("1000") : QStringLiteral("1.000");
            appliedValueBox(form.text, true, number, thousand ? 1000 : 1);
            uncertaintyBox(form.text, true, number);
            jobSheet(form.text, true, number);
            EXPECT_EQ(runval::StoredCondition(form.text, locale), number);
            coldJunctionBox(form.text, true, number, locale);
            testsupport::TypedForm asTyped{"lone group sign", form.text, {name}};
            asTyped.number = number;
            userInput(asTyped, true);
            // The reading screens: 1, shown as such before it is stored.
            setThousandVoltTest("Dorvanex");
            run.ReadingPattern = QStringLiteral("0.000");
            runval::MulFormLogic logic(run, dialogs, hooks, nullptr);
            ASSERT_TRUE(logic.load());
            logic.processReading(form.text);
            EXPECT_EQ(logic.numberBoxText(), locale.toString(1.0, 'f', 3) + QStringLiteral("V"));
            EXPECT_EQ(logic.result().reading, 1);
        }
    }
}

} // namespace
