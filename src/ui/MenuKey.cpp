#include "ui/MenuKey.h"

bool MenuKey::opensContextMenu(int key, int modifiers) {
    // The keypad flag comes with some keyboards' keys and says nothing about the combination.
    const int held = modifiers & ~Qt::KeypadModifier;
    if (key == Qt::Key_Menu)
        return (held & ~Qt::ShiftModifier) == 0;
    return key == Qt::Key_F10 && held == Qt::ShiftModifier;
}
