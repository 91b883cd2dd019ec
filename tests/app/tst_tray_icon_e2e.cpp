// The tray icon as a person sees it: the real binary docked in jwm's tray, dark and light, and in a
// tray that names the colour of its icons. The icon's pixels are read off the screen and set
// against the tray's own.

#include "support/XWindows.h"
#include "ui/Contrast.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <optional>

namespace {

constexpr int waitMs = 30000;
// A freshly started Ledeboard loads its views before its icon shows: more on a loaded machine.
constexpr int startupWaitMs = 3 * waitMs;
constexpr int trayHeight = 32;

using xwindows::geometryOf;
using xwindows::run;

// Where our icon sits in the tray strip at the top of the screen; empty until it is docked.
QRect trayIconGeometry() {
    for (const QString &window : xwindows::visibleWindowsOfClass(QStringLiteral("ledeboard"))) {
        const QRect rect = geometryOf(window);
        if (rect.top() < trayHeight && rect.width() <= trayHeight && rect.height() <= trayHeight &&
            !rect.isEmpty())
            return rect;
    }
    return {};
}

// The window that owns the tray's selection, the one a tray sets its colours on.
xcb_window_t trayOwner() {
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const QByteArray name = "_NET_SYSTEM_TRAY_S0";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr);
    xcb_window_t owner = XCB_NONE;
    if (atom) {
        xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
        owner = reply ? reply->owner : static_cast<xcb_window_t>(XCB_NONE);
        std::free(reply);
        std::free(atom);
    }
    xcb_disconnect(connection);
    return owner;
}

// The tray's _NET_SYSTEM_TRAY_COLORS, every one of its four colours `colour`, as a panel sets it.
void setTrayColours(const QColor &colour) {
    QStringList components;
    for (int i = 0; i < 4; ++i) {
        const QRgba64 rgb = colour.rgba64();
        components << QString::number(rgb.red()) << QString::number(rgb.green())
                   << QString::number(rgb.blue());
    }
    run(QStringLiteral("xprop"),
        {QStringLiteral("-id"), QString::number(trayOwner()), QStringLiteral("-f"),
         QStringLiteral("_NET_SYSTEM_TRAY_COLORS"), QStringLiteral("32c"), QStringLiteral("-set"),
         QStringLiteral("_NET_SYSTEM_TRAY_COLORS"), components.join(QLatin1Char(','))});
}

// What is on the screen, as a screenshot tool reads it.
QImage screen(const QTemporaryDir &folder) {
    const QString file = folder.filePath(QStringLiteral("screen.png"));
    QFile::remove(file);
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// The icon as seen against the tray: the glyph's colour is the most common of the icon's pixels
// that are not the tray's, and `share` the part of the icon it covers.
struct SeenIcon {
    QColor tray;
    QColor glyph;
    double share = 0;
    double contrast() const { return contrast::ratio(glyph, tray); }
};

std::optional<SeenIcon> seenIcon(const QImage &screen, const QRect &icon) {
    if (screen.isNull() || icon.isEmpty())
        return std::nullopt;
    // The middle of the strip, far from the icon at its right end, is bare tray.
    SeenIcon seen;
    seen.tray = screen.pixelColor(screen.width() / 2, trayHeight / 2);
    QHash<QRgb, int> counts;
    for (int y = icon.top(); y <= icon.bottom(); ++y) {
        for (int x = icon.left(); x <= icon.right(); ++x) {
            const QRgb pixel = screen.pixel(x, y);
            if (pixel == seen.tray.rgb())
                continue;
            ++counts[pixel];
        }
    }
    if (counts.isEmpty())
        return seen;
    QRgb common = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > counts.value(common))
            common = it.key();
    }
    seen.glyph = QColor::fromRgb(common);
    seen.share = double(counts.value(common)) / (icon.width() * icon.height());
    return seen;
}

QString describe(const std::optional<SeenIcon> &seen) {
    if (!seen)
        return QStringLiteral("no icon on screen");
    return QStringLiteral("glyph %1 on tray %2, %3:1, covering %4% of the icon")
        .arg(seen->glyph.name(), seen->tray.name())
        .arg(seen->contrast(), 0, 'f', 2)
        .arg(seen->share * 100, 0, 'f', 0);
}

} // namespace

class TrayIconEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void theIconReadsOnTheTray_data();
    void theIconReadsOnTheTray();
    void theIconTakesTheColourTheTrayNames();

private:
    void startSession(const QColor &trayBackground);
    // Waits until the icon is docked and looks `good`; the last sight of it.
    std::optional<SeenIcon> waitForIcon(const std::function<bool(const SeenIcon &)> &good);

    QTemporaryDir m_home;
    QProcess m_windowManager;
    QProcess m_app;
};

void TrayIconEndToEndTest::initTestCase() {
    QVERIFY(m_home.isValid());
    QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("data"))));
    QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("config"))));
    if (qgetenv("DISPLAY").isEmpty())
        QSKIP("needs an X server (the test runs under xvfb-run)");
}

void TrayIconEndToEndTest::cleanup() {
    for (QProcess *process : {&m_app, &m_windowManager}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(waitMs))
            process->kill();
        process->waitForFinished();
    }
}

void TrayIconEndToEndTest::startSession(const QColor &trayBackground) {
    const QString config = m_home.filePath(QStringLiteral("jwmrc"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<JWM>\n"
                              "  <Tray x=\"0\" y=\"0\" height=\"%1\" autohide=\"off\">"
                              "<Spacer/><Dock/></Tray>\n"
                              "  <TrayStyle><Background>%2</Background></TrayStyle>\n"
                              "</JWM>\n")
                   .arg(trayHeight)
                   .arg(trayBackground.name())
                   .toUtf8());
    file.close();
    m_windowManager.setProcessChannelMode(QProcess::ForwardedChannels);
    m_windowManager.start(QStringLiteral("jwm"), {QStringLiteral("-f"), config});
    QVERIFY(m_windowManager.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(trayOwner() != XCB_NONE, waitMs);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_app.setProcessEnvironment(environment);
    m_app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_app.start(QStringLiteral(LEDEBOARD_BINARY), {QStringLiteral("--demo")});
    QVERIFY(m_app.waitForStarted());
}

std::optional<SeenIcon>
TrayIconEndToEndTest::waitForIcon(const std::function<bool(const SeenIcon &)> &good) {
    std::optional<SeenIcon> seen;
    // The last sight tells what went wrong when it never looks good: no need for the answer.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            seen = seenIcon(screen(m_home), trayIconGeometry());
            return seen && good(*seen);
        },
        startupWaitMs));
    return seen;
}

void TrayIconEndToEndTest::theIconReadsOnTheTray_data() {
    QTest::addColumn<QColor>("tray");
    QTest::newRow("dark tray") << QColor(0x20, 0x20, 0x20);
    QTest::newRow("light tray") << QColor(0xe8, 0xe8, 0xe8);
    QTest::newRow("dark grey tray") << QColor(0x5a, 0x5a, 0x5a);
    QTest::newRow("dark blue tray") << QColor(0x1e, 0x3a, 0x5f);
}

void TrayIconEndToEndTest::theIconReadsOnTheTray() {
    QFETCH(QColor, tray);
    startSession(tray);
    // Drawn at least at the readable contrast, as a glyph and not a dot.
    const std::optional<SeenIcon> seen = waitForIcon([](const SeenIcon &icon) {
        return icon.contrast() >= contrast::readable && icon.share >= 0.15;
    });
    qInfo().noquote() << describe(seen);
    QVERIFY2(seen, "the icon was not docked in the tray");
    QCOMPARE(seen->tray, tray);
    QVERIFY2(seen->contrast() >= contrast::readable, qPrintable(describe(seen)));
    QVERIFY2(seen->share >= 0.15, qPrintable(describe(seen)));
}

void TrayIconEndToEndTest::theIconTakesTheColourTheTrayNames() {
    // A dark tray that asks for amber icons, after the icon has docked: the icon follows.
    const QColor tray(0x20, 0x20, 0x20);
    const QColor amber(0xff, 0xb0, 0x00);
    startSession(tray);
    std::optional<SeenIcon> seen =
        waitForIcon([](const SeenIcon &icon) { return icon.contrast() >= contrast::readable; });
    QVERIFY2(seen && seen->glyph != amber, qPrintable(describe(seen)));

    setTrayColours(amber);
    seen = waitForIcon([&](const SeenIcon &icon) { return icon.glyph == amber; });
    qInfo().noquote() << describe(seen);
    QVERIFY2(seen && seen->glyph == amber, qPrintable(describe(seen)));
    QVERIFY2(seen->contrast() >= contrast::readable, qPrintable(describe(seen)));
}

QTEST_GUILESS_MAIN(TrayIconEndToEndTest)
#include "tst_tray_icon_e2e.moc"
