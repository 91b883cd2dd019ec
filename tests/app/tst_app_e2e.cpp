// Drives the real binary on an X server with a tray host (jwm), as a person would: clicks with
// xdotool, the global hot key, typing, and a second start. The sample library lives in the test's
// own data folder.

#include "support/XWindows.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <csignal>

namespace {

constexpr int waitMs = 30000;
// A freshly started Ledeboard loads its views before its first window or icon shows: more on a
// loaded machine.
constexpr int startupWaitMs = 3 * waitMs;
constexpr int settleMs = 1500;
constexpr QSize popoverSize(420, 640);
// Where the toolbar's Settings button sits, from the top-right corner of a dashboard.
constexpr QPoint settingsButtonFromTopRight(-54, 44);

QPoint settingsButtonOf(const QRect &dashboard) {
    return dashboard.topRight() + settingsButtonFromTopRight;
}

QString binary() {
    return QStringLiteral(LEDEBOARD_BINARY);
}

using xwindows::geometryOf;
using xwindows::run;
using xwindows::windowsNamed;
using xwindows::xdotool;

// The first window whose title matches `pattern`, once one shows; empty when none does in time.
// (A window manager may unmap a window for a moment while it takes it in, so waits for windows
// act on the answer that ended them rather than asking again.)
QString firstWindowNamed(const QString &pattern) {
    QStringList found;
    if (!QTest::qWaitFor([&] { return !(found = windowsNamed(pattern)).isEmpty(); }, 30000))
        return QString();
    return found.constFirst();
}

// The window's X11 class hint, as xprop prints it: "instance", "class".
QString wmClassOf(const QString &window) {
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_CLASS")})
        .section(QStringLiteral(" = "), 1);
}

// Every window goes by the same class hint, whichever program started the application.
const QString ourWmClass = QStringLiteral("\"ledeboard\", \"Ledeboard\"");

// Our mapped windows (the tray icon, the popover, the panel and the windows).
QStringList visibleWindowsOfOurs() {
    return xwindows::visibleWindowsOfClass(QStringLiteral("ledeboard"));
}

// Dashboard windows, shown or not. The popover and the toolkit's 1 x 1 leader window carry the
// program's name too; they are told apart by their size.
int dashboardWindowCount() {
    int count = 0;
    for (const QString &window : windowsNamed(QStringLiteral("^Ledeboard$"), false)) {
        const QSize size = geometryOf(window).size();
        count += size != popoverSize && size.width() >= 360 ? 1 : 0;
    }
    return count;
}

// The popover's place on screen, or an empty rectangle while it is hidden.
QRect visiblePopover() {
    for (const QString &window : visibleWindowsOfOurs()) {
        const QRect rect = geometryOf(window);
        if (rect.size() == popoverSize)
            return rect;
    }
    return {};
}

// What the dashboard draws in colours of its own, to be told apart on screen: the ring around the
// control with the keyboard focus, and the highlighted item of an open menu.
struct Rgb {
    int red;
    int green;
    int blue;
};
constexpr Rgb focusRingColour{0, 95, 204};
constexpr Rgb menuHighlightColour{0, 110, 230};
// A focus ring at least this wide marks a story card (or a row of the list): the controls of the
// header card are narrower, all of them inside its padding.
constexpr int cardRingMinimumWidth = 370;

// The smallest rectangle holding every pixel of `colour` (within 2 per channel) shown in `area`
// of the screen; empty when there is none.
QRect pixelsOfColour(const QRect &area, Rgb colour) {
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_get_image_reply_t *image = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, qint16(area.x()),
                      qint16(area.y()), quint16(area.width()), quint16(area.height()), ~0U),
        nullptr);
    QRect found;
    // A 24-bit screen stores a pixel in four bytes: blue, green, red, unused.
    if (image && image->depth == 24 &&
        xcb_get_image_data_length(image) == area.width() * area.height() * 4) {
        const uint8_t *pixels = xcb_get_image_data(image);
        const auto near = [](int value, int wanted) { return qAbs(value - wanted) <= 2; };
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 0; x < area.width(); ++x) {
                const uint8_t *pixel = pixels + 4 * (y * area.width() + x);
                if (near(pixel[2], colour.red) && near(pixel[1], colour.green) &&
                    near(pixel[0], colour.blue))
                    found = found.united(QRect(area.x() + x, area.y() + y, 1, 1));
            }
        }
    }
    free(image);
    xcb_disconnect(connection);
    return found;
}

void key(const QString &keys) {
    xdotool({QStringLiteral("key"), keys});
}

// Closes `window` with Alt+F4 as a person does, and waits until the window manager has let go of
// it: unmapped and no longer the active window. A window shown before that would lose the keyboard
// to the window manager's late change of focus (and the popover closes when it loses it).
bool closeWithAltF4(const QString &window) {
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    key(QStringLiteral("alt+F4"));
    return QTest::qWaitFor(
        [&window] {
            return !visibleWindowsOfOurs().contains(window) &&
                   xdotool({QStringLiteral("getactivewindow")}) != window;
        },
        waitMs);
}

// Presses Tab until the focus ring in `popover` marks a story card, waiting after each press
// until the ring has moved; false when no card comes within the dashboard's controls.
bool tabToACard(const QRect &popover) {
    QRect ring = pixelsOfColour(popover, focusRingColour);
    for (int press = 0; press < 16; ++press) {
        const QRect before = ring;
        key(QStringLiteral("Tab"));
        if (!QTest::qWaitFor(
                [&] { return (ring = pixelsOfColour(popover, focusRingColour)) != before; },
                waitMs))
            return false;
        if (ring.width() >= cardRingMinimumWidth)
            return true;
    }
    return false;
}

// Whether an open menu in `popover` shows a highlighted item.
bool menuHighlightShown(const QRect &popover) {
    return pixelsOfColour(popover, menuHighlightColour).width() >= 100;
}

void click(const QPoint &point) {
    xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

bool systemTrayOwned() {
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const QByteArray name = "_NET_SYSTEM_TRAY_S0";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr);
    bool owned = false;
    if (atom) {
        xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
        owned = owner && owner->owner != XCB_NONE;
        free(owner);
        free(atom);
    }
    xcb_disconnect(connection);
    return owned;
}

// The process owning a window of ours, from the _NET_WM_PID the toolkit sets.
qint64 processOf(const QString &window) {
    return xdotool({QStringLiteral("getwindowpid"), window}).toLongLong();
}

// The processes behind our windows, shown or not (the toolkit's leader window exists from the
// connection to the X server on).
QSet<qint64> processesOfOurWindows() {
    QSet<qint64> processes;
    for (const QString &window : xdotool({QStringLiteral("search"), QStringLiteral("--classname"),
                                          QStringLiteral("ledeboard")})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        processes.insert(processOf(window));
    processes.remove(0);
    return processes;
}

// True while the process exists and has not ended (an ended one that nobody has reaped yet
// shows the state Z).
bool processAlive(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
}

// Whether the process has loaded a graphics stack to draw Qt Quick scenes with: the toolkit's
// OpenGL integration for X11 or a Mesa driver.
bool graphicsStackLoaded(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray mapped = maps.readAll();
    return mapped.contains("/xcbglintegrations/") || mapped.contains("/dri/") ||
           mapped.contains("libGLX_mesa");
}

} // namespace

class AppEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void withoutTrayHostTheDashboardOpensAtLaunchAndClosingItQuits();
    void captureStartsLedeboardWhenNoneRunsAndShowsThePanel();
    void aTrayHostThatComesLaterGetsTheIconAndEndsWindowMode();
    void atScaleTwoThePopoverIsShrunkToFitTheScreen();
    void theTrayIconIsShown();
    void clickingTheIconOpensThePopover();
    void aClickOnTheBareDesktopClosesThePopover();
    void aClickInAnotherApplicationClosesThePopover();
    void escapeClosesThePopover();
    void aBeatChoiceClosesTheBeatMenu();
    void tabReachesACardAndReturnOpensIt();
    void shiftF10ThenAChoiceMovesTheStory();
    void theGlobalHotKeyShowsTheCapturePanel();
    void returnCreatesTheStoryWhichTheListShowsAfterTheRefresh();
    void aSearchThatFindsNothingStartsTheStory();
    void openInWindowTwiceGivesOneWindow();
    void settingsFromPopoverAndDashboardGiveOneWindow();
    void aSecondStartHandsOverToTheFirst();
    void captureShowsThePanelOfTheRunningInstance();
    void theQuitButtonEndsTheProcess();

private:
    void startWindowManager(bool withTray);
    void stopWindowManager();
    void startApp(QProcess &app);
    int runCapture();
    QProcessEnvironment appEnvironment() const;
    QString trayIconWindow() const;
    QRect openPopover();
    void closePopover();
    QStringList demoList();
    QJsonArray demoStories();
    void chooseInBeatMenu(int downPresses);

    QTemporaryDir m_home;
    bool m_stepFailed = false;
    QProcess m_windowManager;
    QProcess m_app;
};

QProcessEnvironment AppEndToEndTest::appEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

void AppEndToEndTest::initTestCase() {
    QVERIFY(m_home.isValid());
    QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("data"))));
    QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("config"))));
    if (qgetenv("DISPLAY").isEmpty())
        QSKIP("needs an X server (the test runs under xvfb-run)");
}

void AppEndToEndTest::cleanupTestCase() {
    if (m_app.state() != QProcess::NotRunning) {
        m_app.kill();
        m_app.waitForFinished();
    }
    stopWindowManager();
}

void AppEndToEndTest::init() {
    if (m_stepFailed)
        QSKIP("an earlier step of the session failed");
}

void AppEndToEndTest::cleanup() {
    // From the tray icon on, the tests are steps of one session: after a failure, the rest
    // would only fail in its wake. The sessions before it stand alone.
    const QByteArray test = QTest::currentTestFunction();
    if (QTest::currentTestFailed() &&
        test != "withoutTrayHostTheDashboardOpensAtLaunchAndClosingItQuits" &&
        test != "aTrayHostThatComesLaterGetsTheIconAndEndsWindowMode" &&
        test != "atScaleTwoThePopoverIsShrunkToFitTheScreen" &&
        test != "captureStartsLedeboardWhenNoneRunsAndShowsThePanel")
        m_stepFailed = true;
}

void AppEndToEndTest::startWindowManager(bool withTray) {
    const QString config =
        m_home.filePath(withTray ? QStringLiteral("jwmrc-tray") : QStringLiteral("jwmrc-plain"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n<JWM>\n");
    if (withTray)
        file.write(
            "  <Tray x=\"0\" y=\"0\" height=\"32\" autohide=\"off\"><Spacer/><Dock/></Tray>\n");
    file.write("  <Key mask=\"A\" key=\"F4\">close</Key>\n  <FocusModel>click</FocusModel>\n"
               "</JWM>\n");
    file.close();
    m_windowManager.setProcessChannelMode(QProcess::ForwardedChannels);
    m_windowManager.start(QStringLiteral("jwm"), {QStringLiteral("-f"), config});
    QVERIFY(m_windowManager.waitForStarted());
    if (withTray)
        QTRY_VERIFY_WITH_TIMEOUT(systemTrayOwned(), waitMs);
    else
        QTest::qWait(500);
}

void AppEndToEndTest::stopWindowManager() {
    if (m_windowManager.state() == QProcess::NotRunning)
        return;
    m_windowManager.terminate();
    if (!m_windowManager.waitForFinished(3000))
        m_windowManager.kill();
    m_windowManager.waitForFinished();
}

void AppEndToEndTest::startApp(QProcess &app) {
    app.setProcessEnvironment(appEnvironment());
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(binary(), {QStringLiteral("--demo")});
    QVERIFY(app.waitForStarted());
}

// `ledeboard --demo capture`, as a desktop's keyboard shortcut runs it; its exit code.
int AppEndToEndTest::runCapture() {
    QProcess capture;
    capture.setProcessEnvironment(appEnvironment());
    capture.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    capture.start(binary(), {QStringLiteral("--demo"), QStringLiteral("capture")});
    if (!capture.waitForFinished(startupWaitMs) || capture.exitStatus() != QProcess::NormalExit)
        return -1;
    return capture.exitCode();
}

QString AppEndToEndTest::trayIconWindow() const {
    // The tray host embeds our icon window in its 32-pixel strip at the top of the screen.
    for (const QString &window : visibleWindowsOfOurs()) {
        const QRect rect = geometryOf(window);
        if (rect.top() < 32 && rect.width() <= 32 && rect.height() <= 32 && !rect.isEmpty())
            return window;
    }
    return {};
}

QRect AppEndToEndTest::openPopover() {
    // The tray may unmap its icon for a moment while it lays itself out again.
    QString icon;
    if (!QTest::qWaitFor([this, &icon] { return !(icon = trayIconWindow()).isEmpty(); }, waitMs))
        return {};
    click(geometryOf(icon).center());
    if (!QTest::qWaitFor([] { return visiblePopover().isValid(); }, waitMs))
        return {};
    QTest::qWait(settleMs); // as a person looks before clicking on
    return visiblePopover();
}

void AppEndToEndTest::closePopover() {
    const QString icon = trayIconWindow();
    QVERIFY(!icon.isEmpty());
    click(geometryOf(icon).center());
    QTRY_VERIFY_WITH_TIMEOUT(!visiblePopover().isValid(), waitMs);
    QTest::qWait(settleMs);
}

QJsonArray AppEndToEndTest::demoStories() {
    QProcess list;
    list.setProcessEnvironment(appEnvironment());
    list.start(binary(),
               {QStringLiteral("--demo"), QStringLiteral("list"), QStringLiteral("--json")});
    list.waitForFinished(waitMs);
    return QJsonDocument::fromJson(list.readAllStandardOutput()).array();
}

QStringList AppEndToEndTest::demoList() {
    QStringList titles;
    for (const QJsonValue &story : demoStories())
        titles << story.toObject().value(QStringLiteral("title")).toString();
    return titles;
}

// Opens the popover's beat menu from the keyboard (Tab to its button, Space), walks down
// `downPresses` items and takes the highlighted one with Return; the menu must be gone then,
// Escape closing the popover at once (an open menu would take that Escape).
void AppEndToEndTest::chooseInBeatMenu(int downPresses) {
    const QRect popover = openPopover();
    QVERIFY(popover.isValid());
    // New Story, Search, then the beat menu's button.
    for (int press = 0; press < 3; ++press)
        key(QStringLiteral("Tab"));
    key(QStringLiteral("space"));
    for (int press = 0; press < downPresses; ++press)
        key(QStringLiteral("Down"));
    QTRY_VERIFY_WITH_TIMEOUT(menuHighlightShown(popover), waitMs);
    key(QStringLiteral("Return"));
    QTRY_VERIFY_WITH_TIMEOUT(!menuHighlightShown(popover), waitMs);
    key(QStringLiteral("Escape"));
    QTRY_VERIFY_WITH_TIMEOUT(!visiblePopover().isValid(), waitMs);
    QTest::qWait(settleMs); // the icon ignores a click right after a close
}

void AppEndToEndTest::withoutTrayHostTheDashboardOpensAtLaunchAndClosingItQuits() {
    startWindowManager(false);
    const auto stopAll = qScopeGuard([this] { stopWindowManager(); });
    QProcess app;
    startApp(app);
    const auto stopApp = qScopeGuard([&app] {
        app.kill();
        app.waitForFinished();
    });
    QVERIFY(QTest::qWaitFor([] { return windowsNamed(QStringLiteral("^Ledeboard$")).size() == 1; },
                            startupWaitMs));
    const QString window = firstWindowNamed(QStringLiteral("^Ledeboard$"));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    QVERIFY(app.waitForFinished(waitMs));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
}

void AppEndToEndTest::captureStartsLedeboardWhenNoneRunsAndShowsThePanel() {
    startWindowManager(false);
    const auto stopAll = qScopeGuard([this] { stopWindowManager(); });
    QVERIFY(windowsNamed(QStringLiteral("^New Story$")).isEmpty());
    QVERIFY(processesOfOurWindows().isEmpty());
    // The Ledeboard that capture starts is no child of this test: whatever happens, it must not
    // outlive this step, or the later steps' application would hand over to it.
    const auto stopStarted = qScopeGuard([] {
        for (const qint64 process : processesOfOurWindows())
            ::kill(static_cast<pid_t>(process), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(processesOfOurWindows().isEmpty(), waitMs);
    });

    QCOMPARE(runCapture(), 0);
    QVERIFY(QTest::qWaitFor([] { return windowsNamed(QStringLiteral("^New Story$")).size() == 1; },
                            startupWaitMs));
    const qint64 started = processOf(firstWindowNamed(QStringLiteral("^New Story$")));
    QVERIFY(started > 0);
    // Started by capture from the tray program itself, it still goes by the same class.
    QCOMPARE(wmClassOf(firstWindowNamed(QStringLiteral("^New Story$"))), ourWmClass);

    // Asked again, the Ledeboard it started shows the same panel: no second process.
    QCOMPARE(runCapture(), 0);
    QTest::qWait(settleMs);
    QCOMPARE(windowsNamed(QStringLiteral("^New Story$")).size(), 1);
    QCOMPARE(processOf(firstWindowNamed(QStringLiteral("^New Story$"))), started);

    // Without a tray it is in window mode: closing its dashboard ends it.
    QVERIFY(QTest::qWaitFor([] { return windowsNamed(QStringLiteral("^Ledeboard$")).size() == 1; },
                            waitMs));
    const QString dashboard = firstWindowNamed(QStringLiteral("^Ledeboard$"));
    QCOMPARE(processOf(dashboard), started);
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dashboard});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    QTRY_VERIFY_WITH_TIMEOUT(!processAlive(started), waitMs);
}

void AppEndToEndTest::aTrayHostThatComesLaterGetsTheIconAndEndsWindowMode() {
    // Started before the panel, as autostart does: the dashboard window stands in.
    startWindowManager(false);
    const auto stopAll = qScopeGuard([this] { stopWindowManager(); });
    QProcess app;
    startApp(app);
    const auto stopApp = qScopeGuard([&app] {
        app.kill();
        app.waitForFinished();
    });
    QVERIFY(QTest::qWaitFor([] { return windowsNamed(QStringLiteral("^Ledeboard$")).size() == 1; },
                            startupWaitMs));
    QVERIFY(trayIconWindow().isEmpty());

    // The panel comes: the icon is docked in its tray.
    stopWindowManager();
    startWindowManager(true);
    QTRY_VERIFY_WITH_TIMEOUT(!trayIconWindow().isEmpty(), waitMs);

    // Closing the window no longer quits: the icon still opens the popover.
    QVERIFY(closeWithAltF4(firstWindowNamed(QStringLiteral("^Ledeboard$"))));
    QTRY_VERIFY_WITH_TIMEOUT(windowsNamed(QStringLiteral("^Ledeboard$")).isEmpty(), waitMs);
    QVERIFY(openPopover().isValid());
    QCOMPARE(app.state(), QProcess::Running);
    closePopover();

    // The panel dies and comes back: the icon is docked again and works.
    m_windowManager.kill();
    m_windowManager.waitForFinished();
    QTRY_VERIFY_WITH_TIMEOUT(trayIconWindow().isEmpty(), waitMs);
    startWindowManager(true);
    QTRY_VERIFY_WITH_TIMEOUT(!trayIconWindow().isEmpty(), waitMs);
    QVERIFY(openPopover().isValid());
    closePopover();
    QCOMPARE(app.state(), QProcess::Running);
}

void AppEndToEndTest::atScaleTwoThePopoverIsShrunkToFitTheScreen() {
    // The 1280 x 1024 screen at scale 2 is 640 x 512 logical, too low for the popover's 640.
    startWindowManager(true);
    const auto stopAll = qScopeGuard([this] { stopWindowManager(); });
    QProcess app;
    QProcessEnvironment environment = appEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(binary(), {QStringLiteral("--demo")});
    QVERIFY(app.waitForStarted());
    const auto stopApp = qScopeGuard([&app] {
        app.kill();
        app.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(!trayIconWindow().isEmpty(), waitMs);
    click(geometryOf(trayIconWindow()).center());

    const auto popover = [] {
        for (const QString &window : visibleWindowsOfOurs()) {
            const QRect rect = geometryOf(window);
            if (rect.width() > 100 && rect.height() > 100)
                return rect;
        }
        return QRect();
    };
    QTRY_VERIFY_WITH_TIMEOUT(popover().isValid(), waitMs);
    const QRect placed = popover();
    const QRect screen(0, 0, 1280, 1024);
    QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                     .arg(placed.x())
                                                     .arg(placed.y())
                                                     .arg(placed.width())
                                                     .arg(placed.height())));
    QVERIFY(placed.top() >= 32); // under the tray strip
    QCOMPARE(placed.width(), 2 * popoverSize.width());
    QVERIFY(placed.height() < 2 * popoverSize.height());
}

// With only its icon shown the program has drawn no Qt Quick scene: it has no graphics stack
// loaded (the popover loads it, below).
void AppEndToEndTest::theTrayIconIsShown() {
    startWindowManager(true);
    startApp(m_app);
    QTRY_VERIFY_WITH_TIMEOUT(!trayIconWindow().isEmpty(), startupWaitMs);
    QTest::qWait(settleMs);
    QVERIFY(!graphicsStackLoaded(m_app.processId()));
}

void AppEndToEndTest::clickingTheIconOpensThePopover() {
    const QRect popover = openPopover();
    QVERIFY(popover.isValid());
    QVERIFY(graphicsStackLoaded(m_app.processId()));
    // It hangs below the icon in the tray strip at the top.
    QVERIFY(popover.top() >= 32);
    closePopover();
}

void AppEndToEndTest::aClickOnTheBareDesktopClosesThePopover() {
    QVERIFY(openPopover().isValid());
    click(QPoint(1180, 960)); // the root window, far from the popover and the tray
    QTRY_VERIFY_WITH_TIMEOUT(!visiblePopover().isValid(), waitMs);
    QTest::qWait(settleMs); // the icon ignores a click right after a close
}

void AppEndToEndTest::aClickInAnotherApplicationClosesThePopover() {
    QProcess other;
    other.start(QStringLiteral("xmessage"),
                {QStringLiteral("-geometry"), QStringLiteral("+760+600"), QStringLiteral("-name"),
                 QStringLiteral("otherapp"),
                 QStringLiteral("Another application, with a long enough line")});
    QVERIFY(other.waitForStarted());
    const auto stopOther = qScopeGuard([&other] {
        other.kill();
        other.waitForFinished();
    });
    QStringList found;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--classname"), QStringLiteral("otherapp")})
                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
             .isEmpty(),
        waitMs);
    const QRect window = geometryOf(found.constLast());

    QVERIFY(openPopover().isValid());
    click(window.topLeft() + QPoint(12, 8)); // on its text, not its button
    QTRY_VERIFY_WITH_TIMEOUT(!visiblePopover().isValid(), waitMs);
    QCOMPARE(other.state(), QProcess::Running);
    QTest::qWait(settleMs); // the icon ignores a click right after a close
}

void AppEndToEndTest::escapeClosesThePopover() {
    QVERIFY(openPopover().isValid());
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_VERIFY_WITH_TIMEOUT(!visiblePopover().isValid(), waitMs);
    QTest::qWait(settleMs); // the icon ignores a click right after a close
}

void AppEndToEndTest::aBeatChoiceClosesTheBeatMenu() {
    chooseInBeatMenu(2); // the first beat, after "All Beats" and the divider
    chooseInBeatMenu(1); // "All Beats" again, for the steps after this one
}

// The sample library's stand-in for Bear brings the dashboard window forward for the note it is
// asked to open.
void AppEndToEndTest::tabReachesACardAndReturnOpensIt() {
    QVERIFY(windowsNamed(QStringLiteral("^Ledeboard$")).isEmpty());
    const QRect popover = openPopover();
    QVERIFY(popover.isValid());
    QVERIFY(tabToACard(popover));
    key(QStringLiteral("Return"));
    QTRY_VERIFY_WITH_TIMEOUT(!visiblePopover().isValid(), waitMs);
    const QString dashboard = firstWindowNamed(QStringLiteral("^Ledeboard$"));
    QVERIFY(!dashboard.isEmpty());
    QVERIFY(closeWithAltF4(dashboard));
    QTRY_VERIFY_WITH_TIMEOUT(windowsNamed(QStringLiteral("^Ledeboard$")).isEmpty(), waitMs);
}

// Shift+F10 on the highlighted card opens "Change status" with "Not Started" highlighted; two
// steps down "Completed" is taken, and the story moves there in the library.
void AppEndToEndTest::shiftF10ThenAChoiceMovesTheStory() {
    const auto inProgress = [this] {
        QSet<QString> ids;
        for (const QJsonValue &story : demoStories()) {
            if (story.toObject().value(QStringLiteral("status")).toString() ==
                QStringLiteral("inProgress"))
                ids.insert(story.toObject().value(QStringLiteral("id")).toString());
        }
        return ids;
    };
    const QSet<QString> before = inProgress();
    QVERIFY(!before.isEmpty());
    const QRect popover = openPopover();
    QVERIFY(popover.isValid());
    QVERIFY(tabToACard(popover));
    key(QStringLiteral("shift+F10"));
    QTRY_VERIFY_WITH_TIMEOUT(menuHighlightShown(popover), waitMs);
    key(QStringLiteral("Down"));
    key(QStringLiteral("Down"));
    key(QStringLiteral("Return"));
    QTRY_VERIFY_WITH_TIMEOUT(!menuHighlightShown(popover), waitMs);
    QSet<QString> after;
    QTRY_VERIFY_WITH_TIMEOUT((after = inProgress()).size() == before.size() - 1, waitMs);
    const QString moved = *(QSet<QString>(before).subtract(after)).constBegin();
    QString status;
    for (const QJsonValue &story : demoStories()) {
        if (story.toObject().value(QStringLiteral("id")).toString() == moved)
            status = story.toObject().value(QStringLiteral("status")).toString();
    }
    QCOMPARE(status, QStringLiteral("completed"));
    key(QStringLiteral("Escape"));
    QTRY_VERIFY_WITH_TIMEOUT(!visiblePopover().isValid(), waitMs);
    QTest::qWait(settleMs); // the icon ignores a click right after a close
}

void AppEndToEndTest::theGlobalHotKeyShowsTheCapturePanel() {
    QVERIFY(windowsNamed(QStringLiteral("^New Story$")).isEmpty());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+n")});
    // The panel's view is loaded on its first showing.
    QVERIFY(QTest::qWaitFor([] { return windowsNamed(QStringLiteral("^New Story$")).size() == 1; },
                            startupWaitMs));
}

void AppEndToEndTest::returnCreatesTheStoryWhichTheListShowsAfterTheRefresh() {
    QVERIFY(!demoList().contains(QStringLiteral("Harbour strike")));
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
             QStringLiteral("Harbour strike")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_VERIFY_WITH_TIMEOUT(windowsNamed(QStringLiteral("^New Story$")).isEmpty(), waitMs);
    // The stand-in for Bear has created the note; the popover's list, read afresh, shows it.
    QTRY_VERIFY_WITH_TIMEOUT(demoList().contains(QStringLiteral("Harbour strike")), waitMs);
    QVERIFY(openPopover().isValid());
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                   QStringLiteral(LEDEBOARD_E2E_SCREENSHOT)});
    closePopover();
}

void AppEndToEndTest::aSearchThatFindsNothingStartsTheStory() {
    QVERIFY(!demoList().contains(QStringLiteral("Quokka")));
    const QRect popover = openPopover();
    QVERIFY(popover.isValid());
    // Ctrl+F shows the search row with the cursor in its field: typing can start once the
    // field's focus ring, as wide as the row, shows.
    key(QStringLiteral("ctrl+f"));
    QTRY_VERIFY_WITH_TIMEOUT(pixelsOfColour(popover, focusRingColour).width() > 300, waitMs);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
             QStringLiteral("Quokka")});
    // Down reaches "New story “Quokka”", Return takes it: the panel opens with the slug filled.
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY(QTest::qWaitFor([] { return windowsNamed(QStringLiteral("^New Story$")).size() == 1; },
                            waitMs));
    const QString panel = windowsNamed(QStringLiteral("^New Story$")).constFirst();
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), panel});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_VERIFY_WITH_TIMEOUT(windowsNamed(QStringLiteral("^New Story$")).isEmpty(), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(demoList().contains(QStringLiteral("Quokka")), waitMs);
    if (visiblePopover().isValid())
        closePopover();
}

void AppEndToEndTest::openInWindowTwiceGivesOneWindow() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QRect popover = openPopover();
        QVERIFY(popover.isValid());
        click(QPoint(popover.left() + 60, popover.bottom() - 16)); // "Open in Window"
        QTRY_VERIFY_WITH_TIMEOUT(!visiblePopover().isValid(), waitMs);
        QTest::qWait(settleMs);
        QVERIFY(QTest::qWaitFor(
            [] { return windowsNamed(QStringLiteral("^Ledeboard$")).size() == 1; }, waitMs));
    }
    QCOMPARE(dashboardWindowCount(), 1);
}

void AppEndToEndTest::settingsFromPopoverAndDashboardGiveOneWindow() {
    const QRect popover = openPopover();
    QVERIFY(popover.isValid());
    click(settingsButtonOf(popover));
    QVERIFY(QTest::qWaitFor(
        [] { return windowsNamed(QStringLiteral("^Ledeboard Settings$")).size() == 1; }, waitMs));
    const QString dashboard = firstWindowNamed(QStringLiteral("^Ledeboard$"));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dashboard});
    click(settingsButtonOf(geometryOf(dashboard)));
    QTest::qWait(1000);
    QCOMPARE(windowsNamed(QStringLiteral("^Ledeboard Settings$"), false).size(), 1);
}

void AppEndToEndTest::aSecondStartHandsOverToTheFirst() {
    const QString dashboard = firstWindowNamed(QStringLiteral("^Ledeboard$"));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dashboard});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    QTRY_VERIFY_WITH_TIMEOUT(windowsNamed(QStringLiteral("^Ledeboard$")).isEmpty(), waitMs);

    QProcess second;
    startApp(second);
    QVERIFY(second.waitForFinished(waitMs));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(QTest::qWaitFor([] { return windowsNamed(QStringLiteral("^Ledeboard$")).size() == 1; },
                            waitMs));
    QCOMPARE(m_app.state(), QProcess::Running);
    QCOMPARE(wmClassOf(firstWindowNamed(QStringLiteral("^Ledeboard$"))), ourWmClass);
}

void AppEndToEndTest::captureShowsThePanelOfTheRunningInstance() {
    QVERIFY(windowsNamed(QStringLiteral("^New Story$")).isEmpty());

    QCOMPARE(runCapture(), 0);
    QVERIFY(QTest::qWaitFor([] { return windowsNamed(QStringLiteral("^New Story$")).size() == 1; },
                            waitMs));
    const QString panel = firstWindowNamed(QStringLiteral("^New Story$"));
    QCOMPARE(processOf(panel), m_app.processId());

    // Escape cancels the panel; the running instance goes on.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), panel});
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_VERIFY_WITH_TIMEOUT(windowsNamed(QStringLiteral("^New Story$")).isEmpty(), waitMs);
    QTest::qWait(settleMs);
    QCOMPARE(m_app.state(), QProcess::Running);
}

void AppEndToEndTest::theQuitButtonEndsTheProcess() {
    const QRect popover = openPopover();
    QVERIFY(popover.isValid());
    click(QPoint(popover.right() - 22, popover.bottom() - 16)); // the power button
    QVERIFY(m_app.waitForFinished(waitMs));
    QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_app.exitCode(), 0);
}

QTEST_GUILESS_MAIN(AppEndToEndTest)
#include "tst_app_e2e.moc"
