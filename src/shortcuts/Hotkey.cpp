/*
 * Gives a key combination its symbols, its comparison and its default for each action.
 * sameCombination rests on isNone, so that cleared actions do not count as sharing.
 */
#include "shortcuts/Hotkey.h"

QString Hotkey::displayString() const {
    QString text;
    if (control)
        text += QChar(0x2303);
    if (option)
        text += QChar(0x2325);
    if (shift)
        text += QChar(0x21E7);
    if (command)
        text += QChar(0x2318);
    return text + key.toUpper();
}

bool Hotkey::isNone() const {
    return key.isEmpty() && !command && !option && !control && !shift;
}

bool sameCombination(const Hotkey &first, const Hotkey &second) {
    // Two cleared combinations are equal field by field, so without this test they would pass as
    // the same.
    if (first.isNone() || second.isNone())
        return false;
    return first.key.toLower() == second.key.toLower() && first.command == second.command &&
           first.option == second.option && first.control == second.control &&
           first.shift == second.shift;
}

Hotkey defaultHotkey(HotkeyAction action) {
    // Fields left out of the initialisers keep their member defaults, so the defaults here never
    // hold Control or Shift.
    switch (action) {
    case HotkeyAction::globalNewStory:
        return {.key = QStringLiteral("n"), .command = true, .option = true};
    case HotkeyAction::newStory:
        return {.key = QStringLiteral("n"), .command = true};
    case HotkeyAction::refresh:
        return {.key = QStringLiteral("r"), .command = true};
    case HotkeyAction::viewNotStarted:
        return {.key = QStringLiteral("1"), .command = true};
    case HotkeyAction::viewInProgress:
        return {.key = QStringLiteral("2"), .command = true};
    case HotkeyAction::viewCompleted:
        return {.key = QStringLiteral("3"), .command = true};
    }
    // Reached only by a value outside the enumerators; the result is a cleared combination.
    return {};
}
