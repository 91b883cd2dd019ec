// Handing URLs to the system: every outcome of the freedesktop lookup and the opener, with
// stand-in xdg-mime and xdg-open programs as the only ones on PATH.

#include "platform/UrlOpener.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

using Outcome = platform::UrlOpenResult::Outcome;

// A URL of exactly `length` bytes.
QUrl urlOfLength(qsizetype length) {
    const QByteArray start = "bear://x-callback-url/create?text=";
    return QUrl::fromEncoded(start + QByteArray(length - start.size(), 'a'), QUrl::StrictMode);
}

} // namespace

class TestUrlOpener : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void outcomes_data();
    void outcomes();
    void anInstalledHandlerTakesEveryUrl();

private:
    void writeProgram(const QString &name, const QByteArray &body);
    QString received() const { return m_bin + QStringLiteral("/received"); }
    QString lookedUp() const { return m_bin + QStringLiteral("/looked-up"); }

    QString m_bin;
    QByteArray m_path;
};

void TestUrlOpener::init() {
    m_bin = QDir::homePath() + QStringLiteral("/bin-") + QTest::currentDataTag();
    QDir(m_bin).removeRecursively();
    QVERIFY(QDir().mkpath(m_bin));
    m_path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_bin));
}

void TestUrlOpener::cleanup() {
    qputenv("PATH", m_path);
}

void TestUrlOpener::writeProgram(const QString &name, const QByteArray &body) {
    QFile program(m_bin + u'/' + name);
    QVERIFY(program.open(QIODevice::WriteOnly));
    // Only the stand-ins are on PATH: the scripts use shell built-ins and absolute paths.
    program.write("#!/bin/sh\n" + QByteArray(body).replace("@BIN@", QFile::encodeName(m_bin)));
    program.close();
    QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TestUrlOpener::outcomes_data() {
    QTest::addColumn<QByteArray>("lookup"); // the stand-in xdg-mime's body, empty for none
    QTest::addColumn<QByteArray>("opener"); // the stand-in xdg-open's body, empty for none
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("openerRan");

    const QByteArray handler = "printf '%s\\n' \"$@\" > \"@BIN@/looked-up\"\n"
                               "echo bear.desktop\n";
    const QByteArray noHandler = "printf '%s\\n' \"$@\" > \"@BIN@/looked-up\"\n";
    const QByteArray opens = "echo \"$1\" >&2\nprintf '%s\\n' \"$#\" \"$1\" > "
                             "\"@BIN@/received\"\n";
    QTest::newRow("handler found")
        << handler << opens << qsizetype(80) << Outcome::opened << 0 << true;
    QTest::newRow("no handler") << noHandler << opens << qsizetype(80) << Outcome::noHandler << 0
                                << false;
    QTest::newRow("opener missing")
        << handler << QByteArray() << qsizetype(80) << Outcome::openerMissing << 0 << false;
    QTest::newRow("opener failing") << handler << opens + "exit 4\n"
                                    << qsizetype(80) << Outcome::openerFailed << 4 << true;
    QTest::newRow("no lookup, the opener's status tells")
        << QByteArray() << opens + "exit 3\n"
        << qsizetype(80) << Outcome::openerFailed << 3 << true;
    QTest::newRow("lookup failing, the opener opens")
        << QByteArray("exit 5\n") << opens << qsizetype(80) << Outcome::opened << 0 << true;
    QTest::newRow("longest URL the system passes")
        << handler << opens << platform::maxUrlLength << Outcome::opened << 0 << true;
    QTest::newRow("one byte over the limit")
        << handler << opens << platform::maxUrlLength + 1 << Outcome::tooLong << 0 << false;
    QTest::newRow("handler kept in the opener's foreground")
        << handler << opens + "exec /bin/sleep 30\n"
        << qsizetype(80) << Outcome::opened << 0 << true;
}

void TestUrlOpener::outcomes() {
    QFETCH(QByteArray, lookup);
    QFETCH(QByteArray, opener);
    QFETCH(qsizetype, length);
    QFETCH(Outcome, outcome);
    QFETCH(int, exitCode);
    QFETCH(bool, openerRan);
    if (!lookup.isEmpty())
        writeProgram(QStringLiteral("xdg-mime"), lookup);
    if (!opener.isEmpty())
        writeProgram(QStringLiteral("xdg-open"), opener);
    const QUrl url = urlOfLength(length);
    QCOMPARE(url.toEncoded().size(), length);

    const platform::UrlOpenResult result = platform::openUrl(url);

    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.length, length);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.handedOver(), outcome == Outcome::opened);
    QCOMPARE(QFile::exists(received()), openerRan);
    if (openerRan) {
        QFile arguments(received());
        QVERIFY(arguments.open(QIODevice::ReadOnly));
        QCOMPARE(arguments.readAll(), "1\n" + url.toEncoded() + '\n');
    }
    if (QFile::exists(lookedUp())) {
        QFile arguments(lookedUp());
        QVERIFY(arguments.open(QIODevice::ReadOnly));
        QCOMPARE(arguments.readAll(), QByteArray("query\ndefault\nx-scheme-handler/bear\n"));
    }
}

void TestUrlOpener::anInstalledHandlerTakesEveryUrl() {
    QList<QUrl> taken;
    platform::setUrlHandler([&taken](const QUrl &url) {
        taken.append(url);
        return platform::UrlOpenResult{Outcome::noHandler, 7, 0};
    });
    const QUrl url = urlOfLength(platform::maxUrlLength + 10);

    const platform::UrlOpenResult result = platform::openUrl(url);
    platform::setUrlHandler({});

    QCOMPARE(taken, QList<QUrl>{url});
    QCOMPARE(result.outcome, Outcome::noHandler);
    QVERIFY(!platform::urlHandler());
    QCOMPARE(platform::openUrl(urlOfLength(60)).outcome, Outcome::openerMissing);
}

QTEST_GUILESS_MAIN(TestUrlOpener)
#include "tst_url_opener.moc"
