// The shell completions shipped in the package offer every command and option the command line
// accepts, so that adding one without completing it fails here.

#include "app/CliCommands.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

QString completion(const QString &name) {
    QFile file(QStringLiteral(LEDEBOARD_COMPLETIONS "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool containsWord(const QString &text, const QString &word) {
    return text.contains(QRegularExpression(
        QStringLiteral("(^|[^\\w-])%1($|[^\\w-])").arg(QRegularExpression::escape(word))));
}

} // namespace

class TestCompletions : public QObject {
    Q_OBJECT

private slots:
    void everyCommandAndOptionIsOffered_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("longOption"); // how the file names an option "--x"
        QTest::newRow("bash") << QStringLiteral("ledeboard.bash") << QStringLiteral("--%1");
        QTest::newRow("zsh") << QStringLiteral("_ledeboard") << QStringLiteral("--%1");
        QTest::newRow("fish") << QStringLiteral("ledeboard.fish") << QStringLiteral("-l %1");
    }
    void everyCommandAndOptionIsOffered() {
        QFETCH(QString, file);
        QFETCH(QString, longOption);
        const QString text = completion(file);
        QVERIFY2(!text.isEmpty(), qPrintable(file));
        QStringList options{QStringLiteral("--help"), QStringLiteral("--version"),
                            QStringLiteral("--demo")};
        for (const cli::Command &command : cli::commands()) {
            QVERIFY2(containsWord(text, command.spec.name), qPrintable(command.spec.name));
            options << command.spec.valueOptions << command.spec.flags;
        }
        for (const QString &option : std::as_const(options)) {
            const QString written = longOption.arg(option.mid(2));
            QVERIFY2(containsWord(text, written), qPrintable(written));
        }
        for (const char *status : {"notStarted", "inProgress", "completed"})
            QVERIFY2(containsWord(text, QString::fromLatin1(status)), status);
    }

    void theBashCompletionParses() {
        QProcess bash;
        bash.start(QStringLiteral("bash"),
                   {QStringLiteral("-n"), QStringLiteral(LEDEBOARD_COMPLETIONS "/ledeboard.bash")});
        QVERIFY(bash.waitForFinished(30000));
        QCOMPARE(bash.readAllStandardError(), QByteArray());
        QCOMPARE(bash.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCompletions)
#include "tst_completions.moc"
