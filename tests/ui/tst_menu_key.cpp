// The keys that open a context menu on a PC keyboard.

#include "ui/MenuKey.h"

#include <QTest>

// Checks key and modifier pairs against MenuKey::opensContextMenu, one table row at a time, with
// no widget or key event involved.
class TestMenuKey : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with the slot of the same name without _data, and runs that slot once per
    // row.
    void opensContextMenu_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier) << true;
        QTest::newRow("Shift+Menu") << int(Qt::Key_Menu) << int(Qt::ShiftModifier) << true;
        // KeypadModifier tells where the key sits, not that another key is held, so it must not
        // block the menu.
        QTest::newRow("Menu on the keypad") << int(Qt::Key_Menu) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Ctrl+Menu") << int(Qt::Key_Menu) << int(Qt::ControlModifier) << false;
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true;
        QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier) << false;
        // Shift alone opens the menu with F10, but adding Ctrl must turn the result to false.
        QTest::newRow("Ctrl+Shift+F10")
            << int(Qt::Key_F10) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("Shift+F9") << int(Qt::Key_F9) << int(Qt::ShiftModifier) << false;
    }
    void opensContextMenu() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        QCOMPARE(MenuKey::opensContextMenu(key, modifiers), opens);
    }
};

QTEST_GUILESS_MAIN(TestMenuKey)
#include "tst_menu_key.moc"
