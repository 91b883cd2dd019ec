// A second start while Ledeboard runs, on an X server, with the real binary: whatever library it
// names, and however it spells it, it hands its arguments to the running instance and exits 0.
// The running one switches only when another library is named, and says on standard error
// (LEDEBOARD_REPORT_LISTS) each library it switches to and which library each list it shows came
// from.

#include "support/BearLibrary.h"
#include "support/XWindows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int waitMs = 90000;

QString binary() {
    return QStringLiteral(LEDEBOARD_BINARY);
}

// Our mapped windows titled exactly `title`.
QStringList windowsTitled(const QString &title) {
    return xwindows::windowsNamed(u'^' + title + u'$');
}

} // namespace

class SecondStartTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (qgetenv("DISPLAY").isEmpty())
            QSKIP("needs an X server (the test runs under xvfb-run)");
        QVERIFY(m_home.isValid());
        QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("data"))));
        QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("config"))));
    }
    void cleanup() {
        if (m_app.state() != QProcess::NotRunning) {
            m_app.kill();
            m_app.waitForFinished();
        }
    }

    void laterStartsReachTheRunningInstance() {
        // A Bear library synced to this computer, and a link to its folder.
        const QString folder = m_home.filePath(QStringLiteral("synced"));
        QVERIFY(QDir().mkpath(folder));
        const QString library = folder + QStringLiteral("/database.sqlite");
        {
            testsupport::BearLibrary synced(library);
            synced.insertNote(
                testsupport::note(QStringLiteral("A-1"), QStringLiteral("Budget vote"),
                                  QStringLiteral("#stories/in-progress"), 700000000.0));
            synced.insertNote(testsupport::note(QStringLiteral("B-2"), QStringLiteral("Summit"),
                                                QStringLiteral("#stories/completed"), 700000001.0));
        }
        const QString link = m_home.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(folder, link));
        const QString canonicalLibrary = QFileInfo(library).canonicalFilePath();
        const QString sample = QDir(m_home.filePath(QStringLiteral("data"))).canonicalPath() +
                               QStringLiteral("/Ledeboard/Ledeboard/demo/");

        m_app.setProcessEnvironment(environment(true));
        m_app.start(binary(), {QStringLiteral("--database"), library});
        QVERIFY(m_app.waitForStarted(waitMs));
        QVERIFY(waitForLibraries({canonicalLibrary}));
        QTRY_COMPARE_WITH_TIMEOUT(windowsTitled(QStringLiteral("Ledeboard")).size(), 1, waitMs);

        // The same library spelt relative to another folder: no switch.
        QCOMPARE(startAgain({QStringLiteral("--database=synced/./database.sqlite")}), 0);
        // The sample library.
        QCOMPARE(startAgain({QStringLiteral("--demo")}), 0);
        QVERIFY(waitForLibraries({canonicalLibrary, sample}));
        // The synced library again, through the link.
        QCOMPARE(
            startAgain({QStringLiteral("--database"), link + QStringLiteral("/database.sqlite")}),
            0);
        QVERIFY(waitForLibraries({canonicalLibrary, sample, canonicalLibrary}));
        // No library named: the running one keeps its own.
        QCOMPARE(startAgain({}), 0);
        // The desktop entry's "New Story" on the sample library: the running one's panel.
        QCOMPARE(startAgain({QStringLiteral("--demo"), QStringLiteral("capture")}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(windowsTitled(QStringLiteral("New Story")).size(), 1, waitMs);
        QVERIFY(waitForLibraries({canonicalLibrary, sample, canonicalLibrary, sample}));

        // One instance all along, with one dashboard.
        QCOMPARE(m_app.state(), QProcess::Running);
        QCOMPARE(windowsTitled(QStringLiteral("Ledeboard")).size(), 1);
    }

private:
    QProcessEnvironment environment(bool reportLists) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           m_home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("LEDEBOARD_BEAR_DATABASE"));
        if (reportLists)
            environment.insert(QStringLiteral("LEDEBOARD_REPORT_LISTS"), QStringLiteral("1"));
        return environment;
    }

    // A later start from the home folder; its exit code.
    int startAgain(const QStringList &arguments) {
        QProcess later;
        later.setProcessEnvironment(environment(false));
        later.setWorkingDirectory(m_home.path());
        later.setProcessChannelMode(QProcess::ForwardedChannels);
        later.start(binary(), arguments);
        if (!later.waitForFinished(waitMs) || later.exitStatus() != QProcess::NormalExit)
            return -1;
        return later.exitCode();
    }

    // The library a line of the running instance names: the one it switched to, or the one
    // whose stories it listed; empty for other lines.
    static QString libraryIn(const QByteArray &line) {
        const QByteArray switched = "ledeboard: switched to ";
        if (line.startsWith(switched))
            return QString::fromUtf8(line.mid(switched.size()));
        const qsizetype of = line.indexOf(" stories of ");
        if (line.startsWith("ledeboard: listed ") && of >= 0)
            return QString::fromUtf8(line.mid(of + 12));
        return {};
    }

    // Waits until the libraries the running instance switched to or listed, one after another
    // (a library named again in a row counts once), are `expected`: paths, or for the sample
    // library its folder. False when they differ.
    bool waitForLibraries(const QStringList &expected) {
        const auto matches = [&](const QStringList &listed) {
            if (listed.size() != expected.size())
                return false;
            for (qsizetype i = 0; i < listed.size(); ++i) {
                if (expected.at(i).endsWith(u'/') ? !listed.at(i).startsWith(expected.at(i))
                                                  : listed.at(i) != expected.at(i))
                    return false;
            }
            return true;
        };
        QStringList listed;
        const bool enough = QTest::qWaitFor(
            [&] {
                m_said += m_app.readAllStandardError();
                listed.clear();
                for (const QByteArray &line : m_said.split('\n')) {
                    const QString path = libraryIn(line);
                    if (!path.isEmpty() && (listed.isEmpty() || listed.last() != path))
                        listed << path;
                }
                return listed.size() >= expected.size();
            },
            waitMs);
        if (enough && matches(listed))
            return true;
        qWarning("listed: %s", qPrintable(listed.join(u", ")));
        return false;
    }

    QTemporaryDir m_home;
    QProcess m_app;
    QByteArray m_said;
};

QTEST_GUILESS_MAIN(SecondStartTest)
#include "tst_second_start_e2e.moc"
