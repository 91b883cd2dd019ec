// The desktop's colour scheme read from a desktop portal of the test's own, on a private session
// bus: the first read (ReadOne, or Read from an older portal), the changes it signals, and a bus
// without a portal.

#include "PrivateSessionBus.h"
#include "platform/desktop/PortalColorSchemeWatcher.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using platform::PortalColorSchemeWatcher;

namespace {

// A Settings object holds the colour scheme and logs each read; one of two adaptors shows it under
// the portal's interface, and startPortal puts it on the bus. makeWatcher gives the watcher under
// test a connection of its own to the same daemon, so answers and signals really cross the bus and
// arrive through the event loop, hence the timed waits. The daemon runs from initTestCase to
// cleanupTestCase, while cleanup takes down the portal and the watcher's connection after each
// data row, so that a row starts with neither.
constexpr int waitMs = 20000;

// The portal's settings: the appearance namespace's colour scheme and one other key.
class Settings : public QObject {
    Q_OBJECT

public:
    // The type matters: value() wraps it as it is, so it travels as a D-Bus uint32.
    uint colorScheme = 0;
    // One "namespace key" entry per read. Its size tells a test that a read has reached the
    // portal, its content that there was just the one expected.
    QStringList calls;

    QDBusVariant value(const QString &settingNamespace, const QString &key) {
        calls << settingNamespace + u' ' + key;
        if (settingNamespace == PortalColorSchemeWatcher::appearanceNamespace &&
            key == PortalColorSchemeWatcher::colorSchemeKey)
            return QDBusVariant(QVariant::fromValue(colorScheme));
        // A text, so that a read of the wrong key can't pass for a scheme number.
        return QDBusVariant(QVariant::fromValue(QStringLiteral("unrelated")));
    }
};

// A portal of today: ReadOne gives the value itself.
class CurrentSettingsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // The settings object must be the parent: ExportAdaptors looks for adaptors among the children
    // of the registered object. It also deletes the adaptor with itself, so m_settings can't
    // dangle.
    explicit CurrentSettingsAdaptor(Settings *settings)
        : QDBusAbstractAdaptor(settings), m_settings(settings) {}

public slots:
    // QtDBus exports a public slot under its own name and sends the return value as the reply's
    // argument, so the name and the signature are the protocol here.
    QDBusVariant ReadOne(const QString &settingNamespace, const QString &key) {
        return m_settings->value(settingNamespace, key);
    }

private:
    Settings *m_settings;
};

// An older portal: only Read, which wraps the value in one more variant.
class OlderSettingsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit OlderSettingsAdaptor(Settings *settings)
        : QDBusAbstractAdaptor(settings), m_settings(settings) {}

public slots:
    // The reply is a variant holding a variant holding the uint. A ReadOne call finds no slot here
    // and is answered with an error by QtDBus.
    QDBusVariant Read(const QString &settingNamespace, const QString &key) {
        return QDBusVariant(QVariant::fromValue(m_settings->value(settingNamespace, key)));
    }

private:
    Settings *m_settings;
};

} // namespace

class PortalColorSchemeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // When this fails, Qt Test runs none of the test functions, so they can count on a running
        // bus.
        QVERIFY2(m_bus.start(QStringLiteral("portal-owner"), waitMs),
                 "no dbus-daemon could be started and reached");
        // Kept for makeWatcher, which opens a second connection to the same daemon.
        m_address = m_bus.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    }
    void cleanup() {
        // This also runs after rows that started no portal; then there is nothing to reset and the
        // unregister calls have no effect.
        m_settings.reset();
        m_bus.connection().unregisterObject(PortalColorSchemeWatcher::path);
        m_bus.connection().unregisterService(PortalColorSchemeWatcher::service);
        // connectToBus hands back an existing connection for a name in use, so without this the
        // next watcher would get the old connection. The watcher itself was local to the test and
        // is already gone.
        QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
    }
    void cleanupTestCase() { m_bus.stop(); }

    // The first read: 1 prefers dark; 2 (light) and 0 (no preference) do not; from either kind
    // of portal.
    void theFirstReadTellsThePreference_data() {
        QTest::addColumn<bool>("older");
        QTest::addColumn<uint>("scheme");
        QTest::addColumn<bool>("dark");
        QTest::newRow("ReadOne, dark") << false << 1u << true;
        QTest::newRow("ReadOne, light") << false << 2u << false;
        QTest::newRow("ReadOne, no preference") << false << 0u << false;
        QTest::newRow("Read, dark") << true << 1u << true;
        QTest::newRow("Read, light") << true << 2u << false;
    }
    void theFirstReadTellsThePreference() {
        QFETCH(bool, older);
        QFETCH(uint, scheme);
        QFETCH(bool, dark);
        startPortal(older, scheme);
        const auto watcher = makeWatcher();
        QSignalSpy changed(watcher.get(), &platform::ColorSchemeWatcher::changed);
        // The check and the spy made just above rely on the answer being handled in the event
        // loop, which first runs in the wait below.
        QVERIFY(!watcher->prefersDark()); // nothing known before the answer
        // Dark turns the preference from false to true and is signalled. For 2 and 0 no change is
        // due, so the wait goes by the read logged at the portal.
        if (dark)
            QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, waitMs);
        else
            QTRY_COMPARE_WITH_TIMEOUT(m_settings->calls.size(), 1, waitMs);
        QCOMPARE(watcher->prefersDark(), dark);
        // One entry for the older portal too: an attempt at ReadOne fails there before it gets to
        // Settings::value.
        QCOMPARE(m_settings->calls,
                 QStringList{QStringLiteral("org.freedesktop.appearance color-scheme")});
    }

    // SettingChanged of the colour scheme is followed; other keys and namespaces are not.
    void changesAreFollowed_data() {
        QTest::addColumn<QString>("settingNamespace");
        QTest::addColumn<QString>("key");
        QTest::addColumn<uint>("scheme");
        QTest::addColumn<bool>("dark");
        const QString appearance = PortalColorSchemeWatcher::appearanceNamespace;
        QTest::newRow("to dark") << appearance << "color-scheme" << 1u << true;
        QTest::newRow("to no preference") << appearance << "color-scheme" << 0u << false;
        QTest::newRow("another key") << appearance << "accent-color" << 1u << false;
        QTest::newRow("another namespace") << "org.gnome.desktop.interface"
                                           << "color-scheme" << 1u << false;
    }
    void changesAreFollowed() {
        QFETCH(QString, settingNamespace);
        QFETCH(QString, key);
        QFETCH(uint, scheme);
        QFETCH(bool, dark);
        // Starting from 2 (light), a change to 1 flips the preference and a change to 0 does not.
        startPortal(false, 2);
        const auto watcher = makeWatcher();
        // The portal answers the first read on the connection that sends the signals below, so the
        // answer reaches the watcher ahead of them.
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->calls.size(), 1, waitMs);
        QSignalSpy changed(watcher.get(), &platform::ColorSchemeWatcher::changed);

        QDBusMessage signal = QDBusMessage::createSignal(PortalColorSchemeWatcher::path,
                                                         PortalColorSchemeWatcher::interface,
                                                         QStringLiteral("SettingChanged"));
        // The QDBusVariant makes the third argument a variant on the bus (signature ssv); a bare
        // uint would go out as u.
        signal << settingNamespace << key << QVariant::fromValue(QDBusVariant(scheme));
        QVERIFY(m_bus.connection().send(signal));
        // A change of the colour scheme the other way marks that the first one arrived.
        QDBusMessage back = QDBusMessage::createSignal(PortalColorSchemeWatcher::path,
                                                       PortalColorSchemeWatcher::interface,
                                                       QStringLiteral("SettingChanged"));
        back << PortalColorSchemeWatcher::appearanceNamespace
             << PortalColorSchemeWatcher::colorSchemeKey
             << QVariant::fromValue(QDBusVariant(dark ? 2u : 1u));
        QVERIFY(m_bus.connection().send(back));
        // "to dark" goes 2, 1, 2: two changes, ending not dark. "to no preference" goes 2, 0, 1:
        // only the last step is a change, ending dark. So the final preference is the opposite of
        // `dark` in each row.
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), dark ? 2 : 1, waitMs);
        QCOMPARE(watcher->prefersDark(), !dark);
    }

    // Without a portal on the bus nothing is preferred and nothing is signalled.
    void withoutAPortalNothingIsPreferred() {
        const auto watcher = makeWatcher();
        QSignalSpy changed(watcher.get(), &platform::ColorSchemeWatcher::changed);
        // On the same connection, the answer to a later call comes after the error answering
        // the watcher's read; both are then waiting in the event queue.
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("watcher"));
        // The name "watcher" was already in use, so connectToBus returned the watcher's own
        // connection. This call blocks for its reply, which gives the order described above.
        QVERIFY(!bus.interface()->isServiceRegistered(PortalColorSchemeWatcher::service));
        QCoreApplication::processEvents();
        QVERIFY(!watcher->prefersDark());
        QCOMPARE(changed.size(), 0);
    }

    void nestedVariantsAreUnwrapped_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("dark");
        QTest::newRow("plain 1") << QVariant::fromValue(1u) << true;
        QTest::newRow("wrapped once")
            << QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u))) << true;
        // The shape of the older portal's reply to Read; ReadOne's reply is wrapped once.
        QTest::newRow("wrapped twice")
            << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1u)))) << true;
        QTest::newRow("2") << QVariant::fromValue(2u) << false;
        QTest::newRow("a text") << QVariant::fromValue(QStringLiteral("dark")) << false;
        QTest::newRow("nothing") << QVariant() << false;
    }
    void nestedVariantsAreUnwrapped() {
        QFETCH(QVariant, value);
        QFETCH(bool, dark);
        QCOMPARE(PortalColorSchemeWatcher::valuePrefersDark(value), dark);
    }

private:
    void startPortal(bool older, uint scheme) {
        m_settings = std::make_unique<Settings>();
        m_settings->colorScheme = scheme;
        // Neither pointer is kept, as the settings object owns its adaptor. The adaptor must exist
        // before registerObject exports it.
        if (older)
            new OlderSettingsAdaptor(m_settings.get());
        else
            new CurrentSettingsAdaptor(m_settings.get());
        QVERIFY(m_bus.connection().registerObject(PortalColorSchemeWatcher::path, m_settings.get(),
                                                  QDBusConnection::ExportAdaptors));
        // The name comes last, so whoever sees the service on the bus also finds its object.
        QVERIFY(m_bus.connection().registerService(PortalColorSchemeWatcher::service));
    }
    // Connects by address and not through sessionBus(), which could reach the desktop's real
    // portal. A test that wants a portal calls startPortal first, so that the watcher's first read
    // finds it.
    std::unique_ptr<PortalColorSchemeWatcher> makeWatcher() {
        return std::make_unique<PortalColorSchemeWatcher>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("watcher")));
    }

    PrivateSessionBus m_bus;
    QString m_address;
    std::unique_ptr<Settings> m_settings;
};

// QtDBus needs an event loop, so a QCoreApplication is made, but no window system is needed.
QTEST_GUILESS_MAIN(PortalColorSchemeTest)
#include "tst_portal_color_scheme.moc"
