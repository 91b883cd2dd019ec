/*
 * Registers system-wide hot keys through the desktop portal, giving each registration a portal
 * session of its own. registerEventHotKey stores the registration and sends CreateSession; the
 * Response signal reaches requestAnswered, which records the session and calls bind to send
 * BindShortcuts. Presses then come as Activated signals, which activated matches to a registration
 * before calling the handlers. Apart from isOffered, no method waits for the portal's answer, so a
 * registration can be removed while its session is still being made; m_pending ties each answer to
 * its reference.
 */
#include "platform/desktop/PortalHotKeyService.h"

#include "platform/desktop/AnsiKeyCodes.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>

#include <algorithm>

namespace platform {

// One entry of BindShortcuts' shortcut list: an id and its properties, a (sa{sv}) on the bus.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace platform

// Must stand outside the namespace and before the type is first used in a QVariant or with
// qDBusRegisterMetaType.
Q_DECLARE_METATYPE(platform::PortalShortcut)

namespace platform {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");
constexpr int offeredTimeoutMs = 5000;

// The names of the punctuation keysyms; letters and digits are their own names.
QString keysymName(char character) {
    switch (character) {
    case '=':
        return QStringLiteral("equal");
    case '-':
        return QStringLiteral("minus");
    case ']':
        return QStringLiteral("bracketright");
    case '[':
        return QStringLiteral("bracketleft");
    case '\'':
        return QStringLiteral("apostrophe");
    case ';':
        return QStringLiteral("semicolon");
    case '\\':
        return QStringLiteral("backslash");
    case ',':
        return QStringLiteral("comma");
    case '/':
        return QStringLiteral("slash");
    case '.':
        return QStringLiteral("period");
    case '`':
        return QStringLiteral("grave");
    default:
        return QString(QLatin1Char(character));
    }
}

// The shortcut's id: the four characters of the signature and the number ("LBHK-1").
QString shortcutId(HotKeyId id) {
    QString signature;
    for (int shift = 24; shift >= 0; shift -= 8)
        signature += QLatin1Char(static_cast<char>((id.signature >> shift) & 0xff));
    return signature + QLatin1Char('-') + QString::number(id.id);
}

// The path the portal gives a request made with `token` by the connection `bus`.
QString requestPath(const QDBusConnection &bus, const QString &token) {
    // A connection named `:1.42` gives the sender element `1_42`: the portal drops the colon and
    // turns dots into underscores, and the path must match its own for the answer to be heard.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// A token for the last element of a request or session path, unique in the process: the paths
// are per connection, and several services may share one.
QString uniqueToken(const char *prefix) {
    static unsigned next = 1;
    return QString::fromLatin1(prefix) + QString::number(next++);
}

// The handle may come as a plain string or as an object path; both give the path text, and a
// missing value gives an empty string.
QString sessionHandle(const QVariant &value) {
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

PortalHotKeyService::PortalHotKeyService(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus) {
    // Without these registrations QtDBus could not marshal the shortcut list that bind sends.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    m_bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                  SLOT(activated(QDBusMessage)));
}

bool PortalHotKeyService::isOffered(const QDBusConnection &bus) {
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    // Reading the interface's version tells whether the portal implements it; an error reply or a
    // timeout counts as not offered. This blocks the caller for up to offeredTimeoutMs, here 5
    // seconds.
    get << shortcutsInterface << QStringLiteral("version");
    return bus.call(get, QDBus::Block, offeredTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

// Builds the trigger text in the portal's notation: code 0x25 with cmdKey and shiftKey (0x300)
// gives `CTRL+SHIFT+l`. A code missing from ansiKeys gives none; modifier bits outside the four
// tested are ignored.
std::optional<QString> PortalHotKeyService::trigger(std::uint32_t keyCode,
                                                    std::uint32_t modifiers) {
    const auto found = std::find_if(ansiKeys.begin(), ansiKeys.end(),
                                    [&](const AnsiKey &key) { return key.code == keyCode; });
    if (found == ansiKeys.end())
        return std::nullopt;
    QStringList parts;
    // The Mac command key becomes Ctrl, so the Mac control key takes the logo key and the two stay
    // distinct.
    if (modifiers & carbon::cmdKey)
        parts << QStringLiteral("CTRL");
    if (modifiers & carbon::optionKey)
        parts << QStringLiteral("ALT");
    if (modifiers & carbon::shiftKey)
        parts << QStringLiteral("SHIFT");
    if (modifiers & carbon::controlKey)
        parts << QStringLiteral("LOGO");
    parts << keysymName(found->character);
    return parts.join(QLatin1Char('+'));
}

void PortalHotKeyService::installEventHandler(EventHandler handler) {
    m_handlers.push_back(std::move(handler));
}

// Returns as soon as CreateSession is sent, so a reference means that the key code is known, not
// that the portal has granted the key. Only an unknown key code is refused here.
std::optional<HotKeyRef> PortalHotKeyService::registerEventHotKey(std::uint32_t keyCode,
                                                                  std::uint32_t modifiers,
                                                                  HotKeyId id) {
    const auto combination = trigger(keyCode, modifiers);
    if (!combination)
        return std::nullopt;
    const HotKeyRef ref = m_nextRef++;
    m_registrations.emplace(ref, Registration{id, *combination, {}});
    request(ref, Step::createSession, QStringLiteral("CreateSession"), {},
            {{QStringLiteral("session_handle_token"), uniqueToken("ledeboard_session_")}});
    return ref;
}

void PortalHotKeyService::unregisterEventHotKey(HotKeyRef ref) {
    const auto found = m_registrations.find(ref);
    if (found == m_registrations.end())
        return;
    // A session still being created is closed when the portal reports it (requestAnswered).
    if (!found->second.session.isEmpty())
        closeSession(found->second.session);
    m_registrations.erase(found);
}

// Sends one portal method whose result comes later as a Response signal on a request object. The
// options map goes last in the arguments, as CreateSession and BindShortcuts both expect, and
// carries the handle_token that lets the request's path be worked out beforehand.
void PortalHotKeyService::request(HotKeyRef ref, Step step, const QString &method,
                                  QVariantList arguments, QVariantMap options) {
    const QString token = uniqueToken("ledeboard_request_");
    const QString path = requestPath(m_bus, token);
    // Listening before the call: the answer may come before the call's own reply.
    m_bus.connect(portalService, path, requestInterface, QStringLiteral("Response"), this,
                  SLOT(requestAnswered(QDBusMessage)));
    m_pending.insert(path, PendingRequest{ref, step});
    options.insert(QStringLiteral("handle_token"), token);
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    arguments << options;
    call.setArguments(arguments);
    m_bus.send(call);
}

void PortalHotKeyService::requestAnswered(const QDBusMessage &response) {
    const QString path = response.path();
    // A request answers once, so its subscription is dropped here; otherwise one would pile up for
    // each request.
    m_bus.disconnect(portalService, path, requestInterface, QStringLiteral("Response"), this,
                     SLOT(requestAnswered(QDBusMessage)));
    const auto pending = m_pending.constFind(path);
    if (pending == m_pending.constEnd())
        return;
    const PendingRequest request = *pending;
    m_pending.erase(pending);

    const QVariantList arguments = response.arguments();
    // A response holds a code and a results map; code 0 means success. A BindShortcuts answer
    // needs nothing more, as presses arrive through Activated.
    const bool granted = arguments.size() == 2 && arguments.at(0).toUInt() == 0;
    if (!granted || request.step != Step::createSession)
        return;
    // The nested map arrives as a QDBusArgument, which qdbus_cast unpacks.
    const QVariantMap results = qdbus_cast<QVariantMap>(arguments.at(1));
    const QString session = sessionHandle(results.value(QStringLiteral("session_handle")));
    if (session.isEmpty())
        return;
    const auto registration = m_registrations.find(request.ref);
    if (registration == m_registrations.end()) {
        closeSession(session); // unregistered meanwhile
        return;
    }
    registration->second.session = session;
    bind(request.ref);
}

void PortalHotKeyService::bind(HotKeyRef ref) {
    // `at` throws for an unknown reference, so the registration must be in the map, as
    // requestAnswered has just checked.
    const Registration &registration = m_registrations.at(ref);
    const PortalShortcut shortcut{
        shortcutId(registration.id),
        {{QStringLiteral("description"),
          QCoreApplication::applicationName() + QStringLiteral(": global hot key")},
         {QStringLiteral("preferred_trigger"), registration.trigger}}};
    // The trigger is only a preference: the desktop or the user may assign another combination.
    // request appends the options as the fourth argument.
    request(ref, Step::bindShortcuts, QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(registration.session)),
             QVariant::fromValue(QList<PortalShortcut>{shortcut}), QString()},
            {});
}

// Closing the session also releases the shortcuts bound in it, so no separate unbinding is sent.
void PortalHotKeyService::closeSession(const QString &session) {
    m_bus.send(QDBusMessage::createMethodCall(portalService, session, sessionInterface,
                                              QStringLiteral("Close")));
}

void PortalHotKeyService::activated(const QDBusMessage &signal) {
    // (o session_handle, s shortcut_id, t timestamp, a{sv} options)
    const QVariantList arguments = signal.arguments();
    if (arguments.size() < 2)
        return;
    const QString session = arguments.at(0).value<QDBusObjectPath>().path();
    const QString shortcut = arguments.at(1).toString();
    for (const auto &[ref, registration] : m_registrations) {
        // Session and id must both match, since several services may share the connection and hear
        // each other's signals.
        if (registration.session != session || shortcutId(registration.id) != shortcut)
            continue;
        // A handler may register or unregister keys; work on copies.
        const HotKeyId id = registration.id;
        const auto handlers = m_handlers;
        for (const auto &handler : handlers)
            handler(id);
        // The loop must not go on: a handler may have erased this entry, which leaves the iterator
        // invalid.
        return;
    }
}

} // namespace platform
