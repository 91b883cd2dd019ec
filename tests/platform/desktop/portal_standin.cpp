// A stand-in for the desktop portal's GlobalShortcuts interface on the bus of
// DBUS_SESSION_BUS_ADDRESS: it grants every session and binding at once, answering through the
// portal's Request objects as the real one does, and records the calls it receives. Tests drive
// it through org.ledeboard.PortalStandIn on /control: Calls() lists what was received, and
// Press(session, shortcut) emits Activated as a press of that shortcut would.

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>
#include <QTimer>

#include <QDBusMetaType>

#include <cstdio>

// One entry of BindShortcuts' list, (sa{sv}) on the bus.
struct Shortcut {
    QString id;
    QVariantMap properties;
};

// Writes the fields in the same order as the reader below; together they fix the wire form, so a
// change to one needs the same change in the other.
QDBusArgument &operator<<(QDBusArgument &argument, const Shortcut &shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Shortcut &shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// Has to stand outside the anonymous namespace, because the macro specialises a Qt template.
Q_DECLARE_METATYPE(Shortcut)

namespace {

const QString desktopPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Turns a unique bus name into a path element: ":1.42" loses its first character, taken to be the
// colon, and becomes "1_42", as a dot is not allowed in an object path.
QString senderElement(const QString &sender) {
    QString element = sender.mid(1);
    element.replace(QLatin1Char('.'), QLatin1Char('_'));
    return element;
}

// The object registered on the bus; the call context of its adaptor's slots is set on it.
class Portal : public QObject, public QDBusContext {
    Q_OBJECT

public:
    // The shared log, in order of arrival: the portal's methods and Session::Close append to it,
    // Control::Calls reads it, and nothing clears it.
    QStringList calls;

    // Answers the request of `token` from `sender` once the method's reply is on its way.
    void respond(const QString &sender, const QString &token, const QVariantMap &results) {
        // Must equal the path that createSession and bindShortcuts return. Sender ":1.42" with
        // token "t1" gives /org/freedesktop/portal/desktop/request/1_42/t1.
        const QString path =
            desktopPath + QStringLiteral("/request/") + senderElement(sender) + u'/' + token;
        // The zero timer fires only once control is back in the event loop, after the calling slot
        // has returned its handle; sent directly, the signal would overtake the reply. Path and
        // results are captured by value because the locals are gone by then.
        QTimer::singleShot(0, this, [path, results] {
            QDBusMessage response = QDBusMessage::createSignal(
                path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            // Response code 0 means success. It must be unsigned, as the signal carries a uint
            // followed by the results map.
            response << 0u << results;
            QDBusConnection::sessionBus().send(response);
        });
    }

    QDBusObjectPath createSession(const QString &sender, const QVariantMap &options);
    QDBusObjectPath bindShortcuts(const QString &sender, const QDBusObjectPath &session,
                                  const QList<Shortcut> &shortcuts, const QVariantMap &options);
};

// One granted session, exported at its own path. It has no QObject parent and lives until Close is
// called over the bus.
class Session : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

public:
    Session(Portal *portal, QString path) : m_portal(portal), m_path(std::move(path)) {}

public slots:
    void Close() {
        m_portal->calls << QStringLiteral("Close ") + m_path;
        QDBusConnection::sessionBus().unregisterObject(m_path);
        // Deletion waits for the event loop, since this runs inside a slot of the object being
        // deleted.
        deleteLater();
    }

private:
    Portal *m_portal;
    QString m_path;
};

QDBusObjectPath Portal::createSession(const QString &sender, const QVariantMap &options) {
    const QString token = options.value(QStringLiteral("handle_token")).toString();
    const QString session = desktopPath + QStringLiteral("/session/") + senderElement(sender) +
                            u'/' + options.value(QStringLiteral("session_handle_token")).toString();
    calls << QStringLiteral("CreateSession ") + session;
    // Registered before the response is queued, so the session can already be closed when the
    // client learns its handle.
    QDBusConnection::sessionBus().registerObject(session, new Session(this, session),
                                                 QDBusConnection::ExportAllSlots);
    // The handle goes out as a string, not as an object path, because `session` is a QString.
    respond(sender, token, {{QStringLiteral("session_handle"), session}});
    return QDBusObjectPath(desktopPath + QStringLiteral("/request/") + senderElement(sender) +
                           u'/' + token);
}

QDBusObjectPath Portal::bindShortcuts(const QString &sender, const QDBusObjectPath &session,
                                      const QList<Shortcut> &shortcuts,
                                      const QVariantMap &options) {
    const QString token = options.value(QStringLiteral("handle_token")).toString();
    // Adds one log line per shortcut, so an empty list logs nothing but is still answered. A
    // missing property leaves its place in the line empty. The four values go into a single arg
    // call, so a "%1" inside a description is not replaced in turn.
    for (const Shortcut &shortcut : shortcuts) {
        calls << QStringLiteral("BindShortcuts %1 %2 %3 %4")
                     .arg(session.path(), shortcut.id,
                          shortcut.properties.value(QStringLiteral("preferred_trigger")).toString(),
                          shortcut.properties.value(QStringLiteral("description")).toString());
    }
    respond(sender, token, {});
    return QDBusObjectPath(desktopPath + QStringLiteral("/request/") + senderElement(sender) +
                           u'/' + token);
}

class GlobalShortcutsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    // Having the portal as parent is what attaches the adaptor to the exported object.
    explicit GlobalShortcutsAdaptor(Portal *portal)
        : QDBusAbstractAdaptor(portal), m_portal(portal) {}

    uint version() const { return 1; }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap &options) {
        // The message's service is the caller's unique bus name, from which the request and
        // session paths are built.
        return m_portal->createSession(m_portal->message().service(), options);
    }
    // The unnamed string is not used, but it belongs to the method's D-Bus signature; without it
    // calls would no longer match.
    QDBusObjectPath BindShortcuts(const QDBusObjectPath &session, const QList<Shortcut> &shortcuts,
                                  const QString &, const QVariantMap &options) {
        return m_portal->bindShortcuts(m_portal->message().service(), session, shortcuts, options);
    }

private:
    Portal *m_portal;
};

class Control : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.ledeboard.PortalStandIn")

public:
    explicit Control(Portal *portal) : m_portal(portal) {}

public slots:
    QStringList Calls() const { return m_portal->calls; }
    void Press(const QDBusObjectPath &session, const QString &shortcut) {
        // Sent from the desktop path, where clients listen for the interface's signals. Neither
        // the session nor the shortcut is checked against what was granted.
        QDBusMessage activated = QDBusMessage::createSignal(
            desktopPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
            QStringLiteral("Activated"));
        // The order and types are the signal's signature: object path, string, 64-bit unsigned
        // time, map. Without the cast the time would go out as a signed integer.
        activated << QVariant::fromValue(session) << shortcut
                  << static_cast<qulonglong>(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
        QDBusConnection::sessionBus().send(activated);
    }

private:
    Portal *m_portal;
};

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // The struct and its list are registered separately, and before the portal is exported, since
    // BindShortcuts takes the list as an argument.
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    Portal portal;
    // Allocated with new and not deleted here: the portal, as its parent, deletes it.
    new GlobalShortcutsAdaptor(&portal);
    Control control(&portal);
    // The service name comes last, so a client that waits for it finds both objects in place. A
    // failure at any step ends the program with 1.
    if (!bus.registerObject(desktopPath, &portal, QDBusConnection::ExportAdaptors) ||
        !bus.registerObject(QStringLiteral("/control"), &control,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fputs("portal_standin: cannot register on the bus\n", stderr);
        return 1;
    }
    return app.exec();
}

#include "portal_standin.moc"
