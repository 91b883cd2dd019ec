/*
 * Turns a hot key into a Qt key sequence: one key taken from its text, combined with its modifier
 * flags.
 */
#include "dashboard/ShortcutBinding.h"

#include <QTextBoundaryFinder>

QKeySequence applyShortcut(const Hotkey &hotkey) {
    const QString lowered = hotkey.key.toLower();
    if (lowered.isEmpty())
        return {};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, lowered);
    const qsizetype end = graphemes.toNextBoundary();
    // toNextBoundary gives -1 when it finds no boundary; the whole text is then kept.
    const QString character = lowered.left(end > 0 ? end : lowered.size());
    // Qt names a character's key by the upper-case form of its first code point.
    const char32_t codePoint = character.toUcs4().value(0);
    // Upper-casing can lengthen the text, and only its first code point counts: "ß" becomes "SS"
    // and gives Key_S.
    const QString upper = QString::fromUcs4(&codePoint, 1).toUpper();
    const auto key = static_cast<Qt::Key>(upper.toUcs4().value(0));

    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ControlModifier, hotkey.command);
    modifiers.setFlag(Qt::AltModifier, hotkey.option);
    modifiers.setFlag(Qt::MetaModifier, hotkey.control);
    modifiers.setFlag(Qt::ShiftModifier, hotkey.shift);
    return QKeySequence(QKeyCombination(modifiers, key));
}
