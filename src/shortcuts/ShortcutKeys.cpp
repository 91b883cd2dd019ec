/*
 * Translates between Qt's key events, the stored Hotkey and the text shown to the user.
 * hotkeyFromKeyPress picks the character of a press and lets isUsableKey decide on it; keySequence
 * goes the other way through qtKeyOf and modifiersOf. nativeText builds on keySequence and then
 * adjusts Qt's name for the Meta key.
 */
#include "shortcuts/ShortcutKeys.h"

#include "shortcuts/UsableKey.h"

#include <QKeySequence>

namespace shortcutkeys {

namespace {

// Qt's key codes below this value are Unicode code points (upper case for letters).
constexpr int firstNonCharacterKey = 0x01000000;

QString firstCharacter(const QString &text) {
    if (text.isEmpty())
        return {};
    // A character outside the basic plane takes two UTF-16 units; cutting after one would leave
    // half a surrogate pair.
    const int length = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(length);
}

Qt::KeyboardModifiers modifiersOf(const Hotkey &hotkey) {
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ControlModifier, hotkey.command);
    modifiers.setFlag(Qt::AltModifier, hotkey.option);
    modifiers.setFlag(Qt::MetaModifier, hotkey.control);
    modifiers.setFlag(Qt::ShiftModifier, hotkey.shift);
    return modifiers;
}

int qtKeyOf(const QString &key) {
    const QList<uint> codePoints = key.toUcs4();
    if (codePoints.isEmpty())
        return 0;
    const uint codePoint = codePoints.first();
    // Tested apart because Qt's code for Delete lies outside the character range. The control
    // codes below 0x20 give 0, which keySequence turns into an empty sequence.
    if (codePoint == 0x7f)
        return Qt::Key_Delete;
    if (codePoint < 0x20)
        return 0;
    const QString upper =
        QString::fromUcs4(reinterpret_cast<const char32_t *>(&codePoint), 1).toUpper();
    const QList<uint> upperCodePoints = upper.toUcs4();
    // Upper-casing may give several code points: "ß" becomes "SS", so its own code is kept, while
    // "n" becomes 0x4E, Qt::Key_N.
    return upperCodePoints.size() == 1 ? int(upperCodePoints.first()) : int(codePoint);
}

} // namespace

std::optional<Hotkey> hotkeyFromKeyPress(int qtKey, const QString &text,
                                         Qt::KeyboardModifiers modifiers) {
    QString produced;
    // The key code is preferred to the text because a held Ctrl can change the text: Ctrl+N may
    // carry the control character 0x0E, but its key code 0x4E still gives "n".
    if (qtKey > 0 && qtKey < firstNonCharacterKey) {
        const char32_t codePoint = char32_t(qtKey);
        produced = QString::fromUcs4(&codePoint, 1);
    } else {
        produced = text;
    }
    // Cut after lower-casing, since that can lengthen the text, and isUsableKey accepts one
    // character only.
    const QString key = firstCharacter(produced.toLower());
    if (!isUsableKey(key))
        return std::nullopt;

    Hotkey hotkey;
    hotkey.key = key;
    hotkey.command = modifiers.testFlag(Qt::ControlModifier);
    hotkey.option = modifiers.testFlag(Qt::AltModifier);
    hotkey.control = modifiers.testFlag(Qt::MetaModifier);
    hotkey.shift = modifiers.testFlag(Qt::ShiftModifier);
    return hotkey;
}

QKeySequence keySequence(const Hotkey &hotkey) {
    const int qtKey = qtKeyOf(hotkey.key);
    if (qtKey == 0)
        return {};
    return QKeySequence(QKeyCombination(modifiersOf(hotkey), Qt::Key(qtKey)));
}

namespace {

QString qtNativeText(const Hotkey &hotkey) {
    const QKeySequence sequence = keySequence(hotkey);
    if (!sequence.isEmpty())
        return sequence.toString(QKeySequence::NativeText);
    // Only modifiers: Qt names them with a trailing "+", which reads as an unfinished text.
    QString text = QKeySequence(modifiersOf(hotkey).toInt()).toString(QKeySequence::NativeText);
    if (text.endsWith(QLatin1Char('+')))
        text.chop(1);
    return text;
}

// Qt calls the Meta modifier "Meta" and puts it first; on a PC keyboard that key is Super (the
// Windows key).
QString inPcWords(QString text, bool super) {
#ifdef Q_OS_MACOS
    Q_UNUSED(super);
    return text;
#else
    static const QString meta = QStringLiteral("Meta");
    // The name is replaced only at the start and only with `control` held: "Meta+Shift+K" becomes
    // "Super+Shift+K".
    if (super && text.startsWith(meta))
        text.replace(0, meta.size(), QStringLiteral("Super"));
    return text;
#endif
}

} // namespace

QString nativeText(const Hotkey &hotkey) {
    return inPcWords(qtNativeText(hotkey), hotkey.control);
}

} // namespace shortcutkeys
