/*
 * Checks a store that keeps text and bytes by key in a settings file. Most cases write through one
 * store object, or plant a file by hand, and read through a new object on the same path, so that
 * values must pass through the file. A key holds one kind at a time, and asking for the other kind
 * gives nothing. Further cases cover what may stand at the path instead of a regular file, where
 * the standard store lives, and a store that keeps nothing.
 */
#include "RefusingUserDefaults.h"
#include "platform/SettingsUserDefaults.h"
#include "platform/UserDefaults.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

using testsupport::readFile;
using testsupport::writeFile;

using Plant = std::function<bool(const QString &path, const QString &aside)>;
// Makes the function type usable as a column of a test table; the macro has to stand outside any
// namespace. A Plant puts something at path, may use aside as the target of a link, and returns
// whether it succeeded.
Q_DECLARE_METATYPE(Plant)

namespace {

// Leaves a listening-less Unix socket at `path`; the descriptor may close, the file stays. The
// socket is bound by its bare name from inside its folder, so a folder path longer than a socket
// address can hold (a deep build or temporary folder) does not matter.
bool plantSocket(const QString &path) {
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.fileName());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // With >= and not >, at least one zero byte of the cleared address remains after the name and
    // ends it.
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const QString previous = QDir::currentPath();
    // The current folder belongs to the whole process. From here on the function must reach its
    // last line, which puts it back, so a failing socket or bind is only remembered in bound.
    if (!QDir::setCurrent(info.absolutePath()))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind() is what creates the file; closing the descriptor afterwards does not remove it.
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        ::close(fd);
    // Going back stands first, because && would skip it if bound were false.
    return QDir::setCurrent(previous) && bound;
}

} // namespace

using platform::SettingsUserDefaults;

class TestUserDefaults : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("defaults.conf")); }

private slots:
    // Removes a file or a link but not a folder, so the case that plants a folder cleans it up
    // itself.
    void init() { QFile::remove(path()); }

    void textRoundTripsThroughTheFile_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("raw value") << QStringLiteral("extraLarge");
        QTest::newRow("non-ASCII") << QStringLiteral("Ünïcødé ⌘ 🙂");
        // The file marks bytes in this very form, so text that looks like it must be escaped to
        // come back as text.
        QTest::newRow("looks like data") << QStringLiteral("@ByteArray(abc)");
        // An unquoted comma in the file separates the items of a list, so this value must be
        // written in a way that keeps it whole.
        QTest::newRow("with comma") << QStringLiteral("a, b");
        // Empty text is still a value: it must be read back as empty, not as a missing key.
        QTest::newRow("empty") << QString();
    }
    void textRoundTripsThroughTheFile() {
        QFETCH(QString, value);
        // The store is a temporary and gone at the end of the statement, so the next one can get
        // the value only from the file.
        SettingsUserDefaults(path()).setText(QStringLiteral("k"), value);
        const SettingsUserDefaults reread(path());
        QCOMPARE(reread.text(QStringLiteral("k")), std::optional<QString>(value));
        QCOMPARE(reread.data(QStringLiteral("k")), std::nullopt);
    }

    void dataRoundTripsThroughTheFile_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("json") << QByteArray(R"({"refresh":{"key":"r"}})");
        // The length is given because the value starts with a zero byte, where a C string would
        // end. The 8 bytes are the seven spelled out and the literal's closing zero.
        QTest::newRow("binary") << QByteArray("\0\x01\xff\n=,\"", 8);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("utf-8") << QStringLiteral("⌥⌘é").toUtf8();
    }
    void dataRoundTripsThroughTheFile() {
        QFETCH(QByteArray, value);
        SettingsUserDefaults(path()).setData(QStringLiteral("k"), value);
        const SettingsUserDefaults reread(path());
        QCOMPARE(reread.data(QStringLiteral("k")), std::optional<QByteArray>(value));
        QCOMPARE(reread.text(QStringLiteral("k")), std::nullopt);
    }

    void writesTheTwoKindsInDistinctForms() {
        SettingsUserDefaults defaults(path());
        defaults.setText(QStringLiteral("textSize.v1"), QStringLiteral("small"));
        defaults.setData(QStringLiteral("hotkeys.v1"), QByteArray("{}"));
        // The store is still alive here, so both values must reach the file without waiting for
        // its destruction.
        const QByteArray content = readFile(path());
        QVERIFY2(content.contains("textSize.v1=small\n"), content.constData());
        QVERIFY2(content.contains("hotkeys.v1=@ByteArray({})\n"), content.constData());
    }

    void readsHandWrittenValues_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<QByteArray>>("data");
        const std::optional<QString> noText;
        const std::optional<QByteArray> noData;
        QTest::newRow("number reads as its text")
            << QByteArray("[General]\nk=5\n") << std::optional<QString>(u"5"_qs) << noData;
        QTest::newRow("plain text")
            << QByteArray("[General]\nk=dusk\n") << std::optional<QString>(u"dusk"_qs) << noData;
        QTest::newRow("byte array") << QByteArray("[General]\nk=@ByteArray(xy)\n") << noText
                                    << std::optional<QByteArray>("xy");
        QTest::newRow("missing key") << QByteArray("[General]\nother=1\n") << noText << noData;
        // Unquoted, this is a list of two items, which is neither text nor bytes. The same
        // characters stored through setText() do read back as text.
        QTest::newRow("list is neither") << QByteArray("[General]\nk=a, b\n") << noText << noData;
        QTest::newRow("no file") << QByteArray() << noText << noData;
    }
    void readsHandWrittenValues() {
        QFETCH(QByteArray, file);
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<QByteArray>, data);
        // An empty column means that no file is written, and the store starts without one.
        if (!file.isEmpty())
            QVERIFY(writeFile(path(), file));
        const SettingsUserDefaults defaults(path());
        QCOMPARE(defaults.text(QStringLiteral("k")), text);
        QCOMPARE(defaults.data(QStringLiteral("k")), data);
    }

    // Both setters share one slot for each key: storing bytes makes the earlier text disappear.
    void overwritingChangesTheKind() {
        SettingsUserDefaults defaults(path());
        defaults.setText(QStringLiteral("k"), QStringLiteral("text"));
        defaults.setData(QStringLiteral("k"), QByteArray("data"));
        QCOMPARE(SettingsUserDefaults(path()).text(QStringLiteral("k")), std::nullopt);
        QCOMPARE(SettingsUserDefaults(path()).data(QStringLiteral("k")),
                 std::optional<QByteArray>("data"));
    }

    void standardStoreLivesInTheUsersConfigFolder() {
        // The cast to a reference throws if the standard store is of another type, which fails the
        // case.
        const auto &standard =
            dynamic_cast<const SettingsUserDefaults &>(platform::standardUserDefaults());
        QCOMPARE(standard.fileName(),
                 qEnvironmentVariable("XDG_CONFIG_HOME") + u"/Ledeboard/Ledeboard.conf"_qs);
        // Obtaining the store and asking for its name must not create the file.
        QVERIFY(!QFile::exists(standard.fileName()));
    }

    // Something other than a regular file where the settings belong is neither read (a FIFO
    // would block the start) nor written through (a link would have another file written): the
    // store starts from the defaults and keeps its values in memory.
    void otherKindsOfFileAreLeftAlone_data() {
        QTest::addColumn<Plant>("plant");
        QTest::newRow("FIFO") << Plant([](const QString &path, const QString &) {
            return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        });
        QTest::newRow("folder") << Plant(
            [](const QString &path, const QString &) { return QDir().mkdir(path); });
        QTest::newRow("socket") << Plant(
            [](const QString &path, const QString &) { return plantSocket(path); });
        QTest::newRow("link to a settings file")
            << Plant([](const QString &path, const QString &aside) {
                   QFile target(aside);
                   // The chain stops at the first failure. The comma closes the file before the
                   // link is made and then yields the result of making it.
                   return target.open(QIODevice::WriteOnly) &&
                          target.write("[General]\ntextSize.v1=large\n") > 0 &&
                          (target.close(), QFile::link(aside, path));
               });
        QTest::newRow("dangling link") << Plant(
            [](const QString &path, const QString &aside) { return QFile::link(aside, path); });
    }
    void otherKindsOfFileAreLeftAlone() {
        QFETCH(Plant, plant);
        const QString aside = m_dir.filePath(QStringLiteral("elsewhere.conf"));
        QFile::remove(aside);
        QVERIFY(plant(path(), aside));
        // Only whether the target exists is noted. It does in the row that links to a settings
        // file; in the dangling row, writing through the link would create it.
        const QByteArray asideBefore = QFile::exists(aside) ? QByteArray("exists") : QByteArray();
        {
            // The inner block ends the store's life before the checks below, so anything written
            // on destruction would be noticed too.
            SettingsUserDefaults defaults(path());
            QVERIFY(!defaults.keepsFile());
            // The linked file holds "large" for this key, so any value here would mean that the
            // link was followed.
            QCOMPARE(defaults.text(QStringLiteral("textSize.v1")), std::nullopt);
            defaults.setText(QStringLiteral("textSize.v1"), QStringLiteral("small"));
            // The value is kept in memory and can be read back from the same object.
            QCOMPARE(defaults.text(QStringLiteral("textSize.v1")),
                     std::optional<QString>(QStringLiteral("small")));
        }
        QCOMPARE(QFile::exists(aside) ? QByteArray("exists") : QByteArray(), asideBefore);
        if (QFile::exists(aside)) {
            QFile target(aside);
            QVERIFY(target.open(QIODevice::ReadOnly));
            QVERIFY(!target.readAll().contains("small"));
        }
        QFile::remove(path());
        // remove() above deals with the FIFO, the socket and the links, rmdir() with the folder.
        // In each row one of the two has nothing to do, so their results are not checked.
        QDir().rmdir(path());
        QFile::remove(aside);
    }

    void aRegularFileOrNoneIsKept() {
        // At this point no file exists: a missing file is one the store may create, so it counts
        // as kept.
        QVERIFY(SettingsUserDefaults(path()).keepsFile());
        QVERIFY(writeFile(path(), "[General]\nk=v\n"));
        QVERIFY(SettingsUserDefaults(path()).keepsFile());
    }

    // The setters give no sign of refusal; it shows only when the values are read back.
    void refusingStoreKeepsNothing() {
        platform::RefusingUserDefaults defaults;
        defaults.setText(QStringLiteral("k"), QStringLiteral("v"));
        defaults.setData(QStringLiteral("d"), QByteArray("v"));
        QCOMPARE(defaults.text(QStringLiteral("k")), std::nullopt);
        QCOMPARE(defaults.data(QStringLiteral("d")), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestUserDefaults)
#include "tst_user_defaults.moc"
