// The desktop portal's global shortcuts, against a stand-in portal on a private session bus of
// the test's own: the request flow, the binding of the stored combination, and presses reaching
// the hot-key manager's onFire.

#include "PrivateSessionBus.h"
#include "platform/desktop/AnsiKeyCodes.h"
#include "platform/desktop/PortalHotKeyService.h"
#include "shortcuts/GlobalHotKeyManager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QTest>

#include <memory>

using platform::HotKeyId;
using platform::PortalHotKeyService;
namespace carbon = platform::carbon;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// An upper limit only: the QTRY macros go on as soon as their condition holds.
constexpr int waitMs = 20000;
// Codes of keys, not of characters: 18 is the key that gives "1".
constexpr std::uint32_t keyN = 45;
constexpr std::uint32_t key1 = 18;
constexpr std::uint32_t keyPeriod = 47;
constexpr std::uint32_t keyGrave = 50;
constexpr std::uint32_t keySpace = 49; // not in the ANSI table

} // namespace

class PortalHotKeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void triggerSyntax_data();
    void triggerSyntax();
    void withoutAPortalNothingIsOffered();
    void thePortalIsOffered();
    void aRegistrationCreatesASessionAndBindsThePreferredTrigger();
    void aPressReachesOnFire();
    void reRegisteringClosesTheOldSession();
    void aKeyOutsideTheTableIsRefused();

private:
    QStringList portalCalls();
    void press(const QString &session, const QString &shortcut);
    // The session of the last BindShortcuts call with `trigger`.
    QString boundSession(const QString &trigger);

    PrivateSessionBus m_bus;
    QProcess m_portal;
};

void PortalHotKeyTest::initTestCase() {
    QVERIFY2(m_bus.start(QStringLiteral("portal-test"), waitMs),
             "no dbus-daemon could be started and reached");
}

void PortalHotKeyTest::cleanupTestCase() {
    m_portal.kill();
    m_portal.waitForFinished();
    m_bus.stop();
}

QStringList PortalHotKeyTest::portalCalls() {
    const QDBusMessage reply = m_bus.connection().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/control"),
        QStringLiteral("org.ledeboard.PortalStandIn"), QStringLiteral("Calls")));
    return reply.arguments().value(0).toStringList();
}

void PortalHotKeyTest::press(const QString &session, const QString &shortcut) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/control"),
        QStringLiteral("org.ledeboard.PortalStandIn"), QStringLiteral("Press"));
    // The session goes as a D-Bus object path, not as a string, which would change the call's
    // signature.
    call << QVariant::fromValue(QDBusObjectPath(session)) << shortcut;
    QCOMPARE(m_bus.connection().call(call).type(), QDBusMessage::ReplyMessage);
}

QString PortalHotKeyTest::boundSession(const QString &trigger) {
    QString session;
    for (const QString &call : portalCalls()) {
        // A line reads "BindShortcuts session id trigger description", so word 1 is the session
        // and word 3 the trigger. value() gives an empty string for shorter lines such as
        // "CreateSession session", which then don't match.
        const QStringList words = call.split(u' ');
        if (words.value(0) == u"BindShortcuts" && words.value(3) == trigger)
            session = words.value(1);
    }
    // Empty while nothing is bound with the trigger, which is what the callers poll on.
    return session;
}

void PortalHotKeyTest::triggerSyntax_data() {
    QTest::addColumn<std::uint32_t>("keyCode");
    QTest::addColumn<std::uint32_t>("modifiers");
    QTest::addColumn<std::optional<QString>>("trigger");
    const auto text = [](const char *value) {
        return std::optional<QString>(QString::fromLatin1(value));
    };
    QTest::newRow("command option n")
        << keyN << (carbon::cmdKey | carbon::optionKey) << text("CTRL+ALT+n");
    QTest::newRow("shift 1") << key1 << carbon::shiftKey << text("SHIFT+1");
    QTest::newRow("control period") << keyPeriod << carbon::controlKey << text("LOGO+period");
    // The modifiers come out in a fixed order, CTRL, ALT, SHIFT, LOGO, from command, option, shift
    // and control.
    QTest::newRow("all four, grave")
        << keyGrave << (carbon::cmdKey | carbon::optionKey | carbon::shiftKey | carbon::controlKey)
        << text("CTRL+ALT+SHIFT+LOGO+grave");
    // No trigger at all, rather than "CTRL+" without a key.
    QTest::newRow("space is not in the table")
        << keySpace << carbon::cmdKey << std::optional<QString>();
}

void PortalHotKeyTest::triggerSyntax() {
    QFETCH(std::uint32_t, keyCode);
    QFETCH(std::uint32_t, modifiers);
    QFETCH(std::optional<QString>, trigger);
    QCOMPARE(PortalHotKeyService::trigger(keyCode, modifiers), trigger);
}

void PortalHotKeyTest::withoutAPortalNothingIsOffered() {
    QVERIFY(!PortalHotKeyService::isOffered(m_bus.connection()));
}

void PortalHotKeyTest::thePortalIsOffered() {
    m_portal.setProcessEnvironment(m_bus.environment());
    m_portal.setProcessChannelMode(QProcess::ForwardedChannels);
    m_portal.start(QStringLiteral(PORTAL_STANDIN), {});
    QVERIFY(m_portal.waitForStarted());
    // A started process has not necessarily taken its bus name yet, so the name is waited for
    // separately.
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.connection().interface()->isServiceRegistered(
                                 QStringLiteral("org.freedesktop.portal.Desktop")),
                             waitMs);
    QVERIFY(PortalHotKeyService::isOffered(m_bus.connection()));
}

void PortalHotKeyTest::aRegistrationCreatesASessionAndBindsThePreferredTrigger() {
    PortalHotKeyService service(m_bus.connection());
    QList<HotKeyId> pressed;
    service.installEventHandler([&pressed](HotKeyId id) { pressed << id; });
    // The signature's bytes are the ASCII letters LBHK; with the number 1 they give the shortcut
    // id "LBHK-1" used below.
    const HotKeyId id{0x4C42484B, 1};
    const auto ref = service.registerEventHotKey(keyN, carbon::cmdKey | carbon::optionKey, id);
    QVERIFY(ref);

    QTRY_VERIFY_WITH_TIMEOUT(!boundSession(QStringLiteral("CTRL+ALT+n")).isEmpty(), waitMs);
    const QStringList calls = portalCalls();
    const QString session = boundSession(QStringLiteral("CTRL+ALT+n"));
    // First the session, then the binding in it, under the id and a description.
    QCOMPARE(calls.indexOf(QStringLiteral("CreateSession ") + session), calls.size() - 2);
    QCOMPARE(calls.constLast(),
             QStringLiteral("BindShortcuts %1 LBHK-1 CTRL+ALT+n %2: global hot key")
                 .arg(session, QCoreApplication::applicationName()));

    press(session, QStringLiteral("LBHK-1"));
    QTRY_COMPARE_WITH_TIMEOUT(pressed.size(), 1, waitMs);
    QCOMPARE(pressed.constFirst(), id);
    // Another shortcut id, or another session, is not ours.
    press(session, QStringLiteral("LBHK-2"));
    press(session + QStringLiteral("x"), QStringLiteral("LBHK-1"));
    // Sent after the two foreign presses, so once it has arrived they would have too. With the
    // earlier press that makes 2.
    press(session, QStringLiteral("LBHK-1"));
    QTRY_COMPARE_WITH_TIMEOUT(pressed.size(), 2, waitMs);
    // The wait above ends at the first moment the count is 2; this leaves time for a stray third
    // press to show.
    QTest::qWait(200);
    QCOMPARE(pressed.size(), 2);
    service.unregisterEventHotKey(*ref);
    QTRY_VERIFY_WITH_TIMEOUT(portalCalls().contains(QStringLiteral("Close ") + session), waitMs);
}

void PortalHotKeyTest::aPressReachesOnFire() {
    PortalHotKeyService service(m_bus.connection());
    // The service is declared first and so outlives the manager that uses it.
    GlobalHotKeyManager manager(service);
    int fired = 0;
    manager.onFire = [&fired] { ++fired; };
    Hotkey hotkey;
    hotkey.key = QStringLiteral("k");
    hotkey.command = true;
    hotkey.shift = true;
    manager.registerHotkey(hotkey);
    QVERIFY(manager.isRegistered());
    QVERIFY(manager.offersGlobalKeys());

    QTRY_VERIFY_WITH_TIMEOUT(!boundSession(QStringLiteral("CTRL+SHIFT+k")).isEmpty(), waitMs);
    // The manager's hot key goes by the id "LBHK-1" as well.
    press(boundSession(QStringLiteral("CTRL+SHIFT+k")), QStringLiteral("LBHK-1"));
    QTRY_COMPARE_WITH_TIMEOUT(fired, 1, waitMs);
}

void PortalHotKeyTest::reRegisteringClosesTheOldSession() {
    PortalHotKeyService service(m_bus.connection());
    GlobalHotKeyManager manager(service);
    int fired = 0;
    manager.onFire = [&fired] { ++fired; };
    Hotkey first;
    first.key = QStringLiteral("j");
    first.option = true;
    manager.registerHotkey(first);
    QTRY_VERIFY_WITH_TIMEOUT(!boundSession(QStringLiteral("ALT+j")).isEmpty(), waitMs);
    const QString oldSession = boundSession(QStringLiteral("ALT+j"));

    Hotkey second = first;
    second.key = QStringLiteral("h");
    manager.registerHotkey(second);
    QTRY_VERIFY_WITH_TIMEOUT(portalCalls().contains(QStringLiteral("Close ") + oldSession), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!boundSession(QStringLiteral("ALT+h")).isEmpty(), waitMs);
    const QString newSession = boundSession(QStringLiteral("ALT+h"));
    QVERIFY(newSession != oldSession);

    // Both sessions use the id "LBHK-1", so only the session tells the presses apart. The old one
    // is pressed first, and a count of 1 means it was dropped.
    press(oldSession, QStringLiteral("LBHK-1"));
    press(newSession, QStringLiteral("LBHK-1"));
    QTRY_COMPARE_WITH_TIMEOUT(fired, 1, waitMs);
    QTest::qWait(200);
    QCOMPARE(fired, 1);
}

void PortalHotKeyTest::aKeyOutsideTheTableIsRefused() {
    PortalHotKeyService service(m_bus.connection());
    const int before = static_cast<int>(portalCalls().size());
    QVERIFY(!service.registerEventHotKey(keySpace, carbon::cmdKey, HotKeyId{1, 1}));
    // Reading the log adds nothing to it, so an equal size means the refusal came without a call
    // to the portal.
    QCOMPARE(portalCalls().size(), before);
}

QTEST_GUILESS_MAIN(PortalHotKeyTest)
#include "tst_portal_hotkey.moc"
