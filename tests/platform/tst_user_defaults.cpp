#include "RefusingUserDefaults.h"
#include "platform/SettingsUserDefaults.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::SettingsUserDefaults;

class TestUserDefaults : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("defaults.conf")); }

    QByteArray fileContent() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QByteArray &content) const {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

private slots:
    void init() { QFile::remove(path()); }

    void textRoundTripsThroughTheFile_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("raw value") << QStringLiteral("extraLarge");
        QTest::newRow("non-ASCII") << QStringLiteral("Ünïcødé ⌘ 🙂");
        QTest::newRow("looks like data") << QStringLiteral("@ByteArray(abc)");
        QTest::newRow("with comma") << QStringLiteral("a, b");
        QTest::newRow("empty") << QString();
    }
    void textRoundTripsThroughTheFile() {
        QFETCH(QString, value);
        SettingsUserDefaults(path()).setText(QStringLiteral("k"), value);
        const SettingsUserDefaults reread(path());
        QCOMPARE(reread.text(QStringLiteral("k")), std::optional<QString>(value));
        QCOMPARE(reread.data(QStringLiteral("k")), std::nullopt);
    }

    void dataRoundTripsThroughTheFile_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("json") << QByteArray(R"({"refresh":{"key":"r"}})");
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
        const QByteArray content = fileContent();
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
        QTest::newRow("list is neither") << QByteArray("[General]\nk=a, b\n") << noText << noData;
        QTest::newRow("no file") << QByteArray() << noText << noData;
    }
    void readsHandWrittenValues() {
        QFETCH(QByteArray, file);
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<QByteArray>, data);
        if (!file.isEmpty())
            writeFile(file);
        const SettingsUserDefaults defaults(path());
        QCOMPARE(defaults.text(QStringLiteral("k")), text);
        QCOMPARE(defaults.data(QStringLiteral("k")), data);
    }

    void overwritingChangesTheKind() {
        SettingsUserDefaults defaults(path());
        defaults.setText(QStringLiteral("k"), QStringLiteral("text"));
        defaults.setData(QStringLiteral("k"), QByteArray("data"));
        QCOMPARE(SettingsUserDefaults(path()).text(QStringLiteral("k")), std::nullopt);
        QCOMPARE(SettingsUserDefaults(path()).data(QStringLiteral("k")),
                 std::optional<QByteArray>("data"));
    }

    void standardStoreLivesInTheUsersConfigFolder() {
        const auto &standard =
            dynamic_cast<const SettingsUserDefaults &>(platform::standardUserDefaults());
        QCOMPARE(standard.fileName(),
                 qEnvironmentVariable("XDG_CONFIG_HOME") + u"/Ledeboard/Ledeboard.conf"_qs);
        QVERIFY(!QFile::exists(standard.fileName()));
    }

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
