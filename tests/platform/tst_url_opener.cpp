// Handing URLs to the system: every outcome of the freedesktop lookup and the opener, waiting
// and without waiting, with stand-in xdg-mime and xdg-open programs as the only ones on PATH.

#include "platform/UrlOpener.h"
#include "support/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>
#include <optional>

namespace {

using Outcome = platform::UrlOpenResult::Outcome;
using testsupport::readFile;

// A URL of exactly `length` bytes.
QUrl urlOfLength(qsizetype length) {
    // This beginning is 34 bytes long, so length must be at least 34: for 80, 46 letters follow.
    // The letter a is never percent-encoded, so the encoded URL has exactly the length asked for.
    const QByteArray start = "bear://x-callback-url/create?text=";
    return QUrl::fromEncoded(start + QByteArray(length - start.size(), 'a'), QUrl::StrictMode);
}

} // namespace

// One table of outcomes is run twice, through the call that waits and the one that reports later.
// setUpPrograms() and verifyOutcome() fetch their columns from the current row themselves, so they
// work only in cases that have this table. The scripts leave files in the row's folder, and those
// files are the evidence of which program ran and with what arguments.
class TestUrlOpener : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void outcomes_data();
    void outcomes();
    void outcomesArriveLater_data() { outcomes_data(); }
    void outcomesArriveLater();
    void slowLookupLeavesTheThreadFreeAndKeepsTheOrder();
    void anInstalledHandlerTakesEveryUrl();

private:
    void writeStandIn(const QString &name, const QByteArray &body);
    void setUpPrograms(const QUrl &url);
    void verifyOutcome(const QUrl &url, const platform::UrlOpenResult &result);
    QString received() const { return m_bin + QStringLiteral("/received"); }
    QString lookedUp() const { return m_bin + QStringLiteral("/looked-up"); }

    QString m_bin;
    QByteArray m_path;
};

void TestUrlOpener::init() {
    // The row's tag becomes part of the folder name. Tags contain spaces, which is why the scripts
    // put their @BIN@ paths in double quotes. A case without rows has no tag and gets plain
    // "bin-".
    m_bin = QDir::homePath() + QStringLiteral("/bin-") + QTest::currentDataTag();
    // Both outcome cases use the same tags and therefore the same folders. A "received" file from
    // the first run would look as if the opener had run in the second.
    QDir(m_bin).removeRecursively();
    QVERIFY(QDir().mkpath(m_bin));
    m_path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_bin));
}

void TestUrlOpener::cleanup() {
    qputenv("PATH", m_path);
}

void TestUrlOpener::writeStandIn(const QString &name, const QByteArray &body) {
    // Only the stand-ins are on PATH: the scripts use shell built-ins and absolute paths.
    QVERIFY(testsupport::writeProgram(m_bin + u'/' + name,
                                      QByteArray(body).replace("@BIN@", QFile::encodeName(m_bin))));
}

void TestUrlOpener::outcomes_data() {
    QTest::addColumn<QByteArray>("lookup"); // the stand-in xdg-mime's body, empty for none
    QTest::addColumn<QByteArray>("opener"); // the stand-in xdg-open's body, empty for none
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("openerRan");

    // Notes each argument on a line of its own, then names a handler on standard output, which is
    // what makes the lookup succeed.
    const QByteArray handler = "printf '%s\\n' \"$@\" > \"@BIN@/looked-up\"\n"
                               "echo bear.desktop\n";
    // Succeeds but prints nothing, which means that no handler is set.
    const QByteArray noHandler = "printf '%s\\n' \"$@\" > \"@BIN@/looked-up\"\n";
    // Notes the argument count before the URL, so a URL split in two would show as 2. The line on
    // standard error must not affect the outcome.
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
    // Without a lookup program the opener is still tried, and its exit status 3 decides.
    QTest::newRow("no lookup, the opener's status tells")
        << QByteArray() << opens + "exit 3\n"
        << qsizetype(80) << Outcome::openerFailed << 3 << true;
    // A lookup that fails is not taken as "no handler". Its status 5 does not reach the result
    // either: the expected exit code is the opener's 0.
    QTest::newRow("lookup failing, the opener opens")
        << QByteArray("exit 5\n") << opens << qsizetype(80) << Outcome::opened << 0 << true;
    QTest::newRow("longest URL the system passes")
        << handler << opens << platform::maxUrlLength << Outcome::opened << 0 << true;
    // Together with the row above this pins the limit: maxUrlLength itself passes, and one more
    // byte is refused before the opener runs.
    QTest::newRow("one byte over the limit")
        << handler << opens << platform::maxUrlLength + 1 << Outcome::tooLong << 0 << false;
    // exec turns the opener into a process that runs for 30 seconds. The outcome must come without
    // its exit: the case that hears later gives up after 20 seconds.
    QTest::newRow("handler kept in the opener's foreground")
        << handler << opens + "exec /bin/sleep 30\n"
        << qsizetype(80) << Outcome::opened << 0 << true;
}

void TestUrlOpener::setUpPrograms(const QUrl &url) {
    QFETCH(QByteArray, lookup);
    QFETCH(QByteArray, opener);
    QFETCH(qsizetype, length);
    if (!lookup.isEmpty())
        writeStandIn(QStringLiteral("xdg-mime"), lookup);
    if (!opener.isEmpty())
        writeStandIn(QStringLiteral("xdg-open"), opener);
    QCOMPARE(url.toEncoded().size(), length);
}

void TestUrlOpener::verifyOutcome(const QUrl &url, const platform::UrlOpenResult &result) {
    QFETCH(qsizetype, length);
    QFETCH(Outcome, outcome);
    QFETCH(int, exitCode);
    QFETCH(bool, openerRan);
    QCOMPARE(result.outcome, outcome);
    // The length in bytes is reported for each outcome, including a URL that was too long to pass
    // on.
    QCOMPARE(result.length, length);
    QCOMPARE(result.exitCode, exitCode);
    // Running the opener is not enough: in the rows where it exits with 3 or 4, openerRan is true
    // but handedOver() is false.
    QCOMPARE(result.handedOver(), outcome == Outcome::opened);
    QCOMPARE(QFile::exists(received()), openerRan);
    if (openerRan)
        QCOMPARE(readFile(received()), "1\n" + url.toEncoded() + '\n');
    // Not each row has a lookup that leaves this file. Where one did, it must have been asked for
    // the default handler of the URL's scheme.
    if (QFile::exists(lookedUp()))
        QCOMPARE(readFile(lookedUp()), QByteArray("query\ndefault\nx-scheme-handler/bear\n"));
}

void TestUrlOpener::outcomes() {
    QFETCH(qsizetype, length);
    const QUrl url = urlOfLength(length);
    setUpPrograms(url);

    verifyOutcome(url, platform::openUrl(url));
}

// The same outcomes reach the caller through the event loop of its thread.
void TestUrlOpener::outcomesArriveLater() {
    QFETCH(qsizetype, length);
    const QUrl url = urlOfLength(length);
    setUpPrograms(url);

    QObject context;
    std::optional<platform::UrlOpenResult> heard;
    platform::openUrlLater(url, &context,
                           [&heard](const platform::UrlOpenResult &result) { heard = result; });
    QTRY_VERIFY_WITH_TIMEOUT(heard.has_value(), 20000);

    verifyOutcome(url, *heard);
}

// A lookup that takes its time leaves the calling thread to its work: the URLs wait their turn
// and reach the opener in the order given; a caller gone meanwhile hears nothing, though its
// URL is still handed over.
void TestUrlOpener::slowLookupLeavesTheThreadFreeAndKeepsTheOrder() {
    // Each lookup adds one empty line to "lookups" and then waits until the file "released"
    // exists, so the test decides when lookups may finish.
    writeStandIn(QStringLiteral("xdg-mime"),
                 "echo >> \"@BIN@/lookups\"\n"
                 "while [ ! -e \"@BIN@/released\" ]; do /bin/sleep 0.05; done\n"
                 "echo bear.desktop\n");
    writeStandIn(QStringLiteral("xdg-open"), "printf '%s\\n' \"$1\" >> \"@BIN@/received\"\n");
    const QString lookups = m_bin + QStringLiteral("/lookups");
    QObject context;
    auto goneMeanwhile = std::make_unique<QObject>();
    QStringList heard;
    // The returned callback runs after hear() has ended, so it holds the name by value; the shared
    // list is held by reference.
    const auto hear = [&heard](const QString &name) {
        return [&heard, name](const platform::UrlOpenResult &result) {
            heard << name + (result.handedOver() ? " opened" : " not opened");
        };
    };

    // The different lengths tell the three URLs apart in the opener's file.
    platform::openUrlLater(urlOfLength(60), &context, hear("first"));
    platform::openUrlLater(urlOfLength(70), goneMeanwhile.get(), hear("second"));
    platform::openUrlLater(urlOfLength(80), &context, hear("third"));

    QVERIFY(heard.isEmpty());
    // One newline means one lookup has started. The other two URLs are still waiting behind it.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(lookups), QByteArray("\n"), 10000);
    // Delivers whatever is already queued, so that the check after it would notice a result that
    // came too early.
    QCoreApplication::processEvents();
    QVERIFY(heard.isEmpty());
    QVERIFY(!QFile::exists(received()));
    // Destroyed while its URL is still waiting, so its callback must be dropped.
    goneMeanwhile.reset();

    QFile released(m_bin + QStringLiteral("/released"));
    QVERIFY(released.open(QIODevice::WriteOnly));
    released.close();
    // Two results and not three: the second caller no longer exists.
    QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 2, 20000);
    QCOMPARE(heard, (QStringList{"first opened", "third opened"}));
    QCOMPARE(readFile(received()), urlOfLength(60).toEncoded() + '\n' +
                                       urlOfLength(70).toEncoded() + '\n' +
                                       urlOfLength(80).toEncoded() + '\n');
    // Three lookups for three URLs, although all have the same scheme: an answer is not reused for
    // the next URL.
    QCOMPARE(readFile(lookups), QByteArray("\n\n\n"));
}

void TestUrlOpener::anInstalledHandlerTakesEveryUrl() {
    QList<QUrl> taken;
    platform::setUrlHandler([&taken](const QUrl &url) {
        taken.append(url);
        // noHandler tells this answer apart from the normal path, which without programs on PATH
        // gives openerMissing, as the last check shows.
        return platform::UrlOpenResult{Outcome::noHandler, 7, 0};
    });
    // Ten bytes over the limit, yet the handler gets it: the length is not checked before an
    // installed handler is called.
    const QUrl url = urlOfLength(platform::maxUrlLength + 10);

    const platform::UrlOpenResult result = platform::openUrl(url);

    std::optional<platform::UrlOpenResult> heard;
    platform::openUrlLater(url, nullptr,
                           [&heard](const platform::UrlOpenResult &later) { heard = later; });
    QVERIFY(heard.has_value()); // at once: nothing waits
    QCOMPARE(heard->outcome, Outcome::noHandler);
    // The handler refers to the local list, so it must be taken out before this function ends.
    platform::setUrlHandler({});

    QCOMPARE(taken, (QList<QUrl>{url, url}));
    QCOMPARE(result.outcome, Outcome::noHandler);
    QVERIFY(!platform::urlHandler());
    QCOMPARE(platform::openUrl(urlOfLength(60)).outcome, Outcome::openerMissing);
}

QTEST_GUILESS_MAIN(TestUrlOpener)
#include "tst_url_opener.moc"
