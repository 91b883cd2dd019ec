/*
 * Checks that text size, theme and appearance survive a round trip through a settings file,
 * looking at the exact text on disk as well as at the getters and signals. Tests other than the
 * table check and the shared-instance one build a store on a temporary path and then an
 * AppSettings on top of it. Stored values are picked up at creation, so a test that needs some
 * writes the file first. Two pieces of state outlive a test: the process-wide dark flag in
 * SystemColors, which the appearance test puts back, and the shared instance, which keeps its file
 * outside the temporary directory.
 */
#include "platform/SettingsUserDefaults.h"
#include "settings/AppSettings.h"
#include "settings/AppTextSize.h"
#include "support/Files.h"
#include "ui/Contrast.h"
#include "ui/SystemColors.h"

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using testsupport::readFile;
using testsupport::writeFile;

// Qt Test runs the private slots in declaration order and pairs each X with X_data, calling X once
// per row. QFETCH looks a column up by its name and type, so both must match the addColumn call
// exactly.
class TestAppSettings : public QObject {
    Q_OBJECT

private:
    // One directory serves the whole run and is deleted with the test object; between tests only
    // the file inside it goes.
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("defaults.conf")); }
private slots:
    // Called by Qt Test before each test function and before each data row, so no row sees what
    // the previous one stored. The result of remove is ignored because having no file to delete is
    // normal.
    void init() { QFile::remove(path()); }

    void textSizes_data() {
        QTest::addColumn<AppTextSize>("size");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("scale");
        QTest::newRow("small") << AppTextSize::small << u"small"_qs << u"Small"_qs << 0.9;
        QTest::newRow("medium") << AppTextSize::medium << u"medium"_qs << u"Medium"_qs << 1.0;
        QTest::newRow("large") << AppTextSize::large << u"large"_qs << u"Large"_qs << 1.2;
        QTest::newRow("extraLarge")
            << AppTextSize::extraLarge << u"extraLarge"_qs << u"Extra Large"_qs << 1.45;
    }
    void textSizes() {
        QFETCH(AppTextSize, size);
        QFETCH(QString, raw);
        QFETCH(QString, label);
        QFETCH(double, scale);
        QCOMPARE(rawValue(size), raw);
        // The :: is needed here and on the next line: QFETCH declares locals called label and
        // scale, which hide the functions of the same name.
        QCOMPARE(::label(size), label);
        QCOMPARE(::scale(size), scale);
        // Compared with a filled optional, so a raw value that isn't recognised fails here instead
        // of being dereferenced.
        QCOMPARE(fromRawValue<AppTextSize>(raw), std::optional(size));
        // Ties the order of allCases to the enumerators' numeric values: the entry at index size
        // must be size itself. If the list were too short, at() would throw rather than read past
        // its end.
        QCOMPARE(allCases<AppTextSize>().at(static_cast<std::size_t>(size)), size);
        // This matches the scale of medium (1.0), not that of the size a first run starts with,
        // which is large (1.2).
        QCOMPARE(defaultFontScale, 1.0);
    }

    void firstRunUsesTheDefaultsAndWritesNothing() {
        platform::SettingsUserDefaults defaults(path());
        AppSettings settings(defaults);
        // The key names are pinned because they are the names in users' files: with a changed key,
        // a value stored earlier would no longer be found.
        QCOMPARE(AppSettings::key, u"textSize.v1"_qs);
        QCOMPARE(AppSettings::themeKey, u"appTheme"_qs);
        QCOMPARE(settings.textSize(), AppTextSize::large);
        QCOMPARE(settings.fontScale(), 1.2);
        QCOMPARE(settings.theme(), AppTheme::aurora);
        QCOMPARE(settings.textSizeName(), u"large"_qs);
        QCOMPARE(settings.themeName(), u"aurora"_qs);
        QCOMPARE(settings.accentColor(), QColor(14, 165, 233));
        QCOMPARE(settings.accentSecondaryColor(), QColor(139, 92, 246));
        // Checked last, so that neither construction nor any of the getters above may create the
        // file.
        QVERIFY(!QFile::exists(path()));
    }

    // What is stored at creation: restored when it is exactly a raw value, else the default;
    // either way the file is left as it was.
    void storedValuesAtCreation_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<AppTextSize>("size");
        QTest::addColumn<AppTheme>("theme");
        QTest::newRow("both restored")
            << QByteArray("[General]\ntextSize.v1=extraLarge\nappTheme=dusk\n")
            << AppTextSize::extraLarge << AppTheme::dusk;
        QTest::newRow("capitalised values fall back")
            << QByteArray("[General]\ntextSize.v1=Large\nappTheme=Aurora\n") << AppTextSize::large
            << AppTheme::aurora;
        QTest::newRow("unknown values fall back")
            << QByteArray("[General]\ntextSize.v1=huge\nappTheme=neon\n") << AppTextSize::large
            << AppTheme::aurora;
        // The quotes make the spaces part of the value. If they were trimmed, the row would give
        // small and rose, so getting large and aurora shows that matching is exact.
        QTest::newRow("padded values fall back")
            << QByteArray("[General]\ntextSize.v1=\" small\"\nappTheme=\"rose \"\n")
            << AppTextSize::large << AppTheme::aurora;
        // @ByteArray(...) is how QSettings writes a byte array. The bytes spell valid raw values,
        // yet a value that isn't text counts as unrecognised.
        QTest::newRow("data instead of text falls back")
            << QByteArray("[General]\ntextSize.v1=@ByteArray(small)\nappTheme=@ByteArray(rose)\n")
            << AppTextSize::large << AppTheme::aurora;
        // The two keys are judged separately: a missing size takes its default without disturbing
        // the stored theme.
        QTest::newRow("only one stored") << QByteArray("[General]\nappTheme=midnight\n")
                                         << AppTextSize::large << AppTheme::midnight;
        QTest::newRow("a number") << QByteArray("[General]\ntextSize.v1=2\nappTheme=0\n")
                                  << AppTextSize::large << AppTheme::aurora;
    }
    void storedValuesAtCreation() {
        QFETCH(QByteArray, file);
        QFETCH(AppTextSize, size);
        QFETCH(AppTheme, theme);
        QVERIFY(writeFile(path(), file));
        platform::SettingsUserDefaults defaults(path());
        AppSettings settings(defaults);
        QCOMPARE(settings.textSize(), size);
        QCOMPARE(settings.theme(), theme);
        QCOMPARE(readFile(path()), file);
    }

    void everyAssignmentIsStoredAndNotified() {
        platform::SettingsUserDefaults defaults(path());
        AppSettings settings(defaults);
        QSignalSpy sizeChanged(&settings, &AppSettings::textSizeChanged);
        QSignalSpy themeChanged(&settings, &AppSettings::themeChanged);

        // On a fresh file, large is only the default and is not stored. The setter must not skip
        // an equal value, or this choice would never reach the file.
        settings.setTextSize(AppTextSize::large); // the value it already has
        QCOMPARE(sizeChanged.count(), 1);
        QCOMPARE(themeChanged.count(), 0);
        // Read while the settings and the store are still alive, so the write has to happen within
        // the setter and not in a destructor.
        QCOMPARE(readFile(path()), QByteArray("[General]\ntextSize.v1=large\n"));

        settings.setTheme(AppTheme::ocean);
        QCOMPARE(themeChanged.count(), 1);
        QCOMPARE(settings.accentColor(), accent(AppTheme::ocean));
        settings.setTextSize(AppTextSize::small);
        QCOMPARE(sizeChanged.count(), 2);
        QCOMPARE(settings.fontScale(), 0.9);
        // appTheme comes first although the size was stored before it: the comparison relies on
        // the order in which the store writes keys, not on the order of assignment.
        QCOMPARE(readFile(path()), QByteArray("[General]\nappTheme=ocean\ntextSize.v1=small\n"));

        // The next run starts from what was stored.
        platform::SettingsUserDefaults reread(path());
        AppSettings next(reread);
        QCOMPARE(next.textSize(), AppTextSize::small);
        QCOMPARE(next.theme(), AppTheme::ocean);
    }

    // The unrecognised Large already reads back as the default large, so the assignment changes
    // nothing in memory. The file must still go from Large to large.
    void choosingASizeOverwritesAnUnrecognisedStoredText() {
        QVERIFY(writeFile(path(), "[General]\ntextSize.v1=Large\n"));
        platform::SettingsUserDefaults defaults(path());
        AppSettings settings(defaults);
        settings.setTextSize(AppTextSize::large);
        QCOMPARE(readFile(path()), QByteArray("[General]\ntextSize.v1=large\n"));
    }

    void qmlPropertiesByRawValue() {
        platform::SettingsUserDefaults defaults(path());
        AppSettings settings(defaults);
        QSignalSpy sizeChanged(&settings, &AppSettings::textSizeChanged);
        QSignalSpy themeChanged(&settings, &AppSettings::themeChanged);

        // setProperty returns true only for a declared, writable property; a misspelt or renamed
        // one would become a dynamic property and return false.
        QVERIFY(settings.setProperty("textSizeName", u"extraLarge"_qs));
        QCOMPARE(settings.property("fontScale").toDouble(), 1.45);
        QVERIFY(settings.setProperty("themeName", u"rose"_qs));
        QCOMPARE(settings.property("accent").value<QColor>(), accent(AppTheme::rose));
        QCOMPARE(settings.property("accentSecondary").value<QColor>(),
                 accentSecondary(AppTheme::rose));
        QCOMPARE(sizeChanged.count(), 1);
        QCOMPARE(themeChanged.count(), 1);

        // Unknown raw values change nothing and store nothing.
        const QByteArray before = readFile(path());
        // The current size is extraLarge, so a wrong fall back to the default large would show up
        // in the checks below.
        settings.setTextSizeName(u"Large"_qs);
        settings.setThemeName(u"neon"_qs);
        QCOMPARE(settings.textSize(), AppTextSize::extraLarge);
        QCOMPARE(settings.theme(), AppTheme::rose);
        QCOMPARE(sizeChanged.count(), 1);
        QCOMPARE(themeChanged.count(), 1);
        QCOMPARE(readFile(path()), before);
    }

    // The shared instance reads and writes the user's own store.
    void sharedSettingsUseTheUsersStore() {
        // XDG_CONFIG_HOME must point to a configuration directory that doesn't hold this file yet,
        // or the next check fails.
        const QString conf =
            qEnvironmentVariable("XDG_CONFIG_HOME") + u"/Ledeboard/Ledeboard.conf"_qs;
        QVERIFY(!QFile::exists(conf));
        AppSettings &settings = AppSettings::shared();
        QCOMPARE(&settings, &AppSettings::shared());
        QCOMPARE(settings.textSize(), AppTextSize::large);
        QVERIFY(!QFile::exists(conf));
        settings.setTheme(AppTheme::forest);
        QFile file(conf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[General]\nappTheme=forest\n"));
    }

    // The appearance is light unless it follows a desktop that prefers dark; the choice is
    // stored, the desktop's preference is not; the palette and the theme's colours follow.
    void appearanceFollowsTheDesktopOnlyWhenChosen_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("desktopDark");
        QTest::addColumn<bool>("dark");
        QTest::newRow("nothing stored, desktop dark") << QByteArray() << true << false;
        QTest::newRow("light, desktop dark") << QByteArray("light") << true << false;
        QTest::newRow("follow, desktop light") << QByteArray("followDesktop") << false << false;
        QTest::newRow("follow, desktop dark") << QByteArray("followDesktop") << true << true;
        // Unrecognised text counts as light, even though the word resembles the desktop's
        // preference.
        QTest::newRow("unknown text, desktop dark") << QByteArray("Dark") << true << false;
    }
    void appearanceFollowsTheDesktopOnlyWhenChosen() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, desktopDark);
        QFETCH(bool, dark);
        if (!stored.isEmpty())
            QVERIFY(writeFile(path(), "[General]\nappearance=" + stored + "\n"));
        const QByteArray before = readFile(path());
        platform::SettingsUserDefaults defaults(path());
        AppSettings settings(defaults);
        // The dark flag is process-wide and a failing QCOMPARE returns early. The guard resets it
        // on every way out, so later tests that use SystemColors still get the light palette.
        const auto light = qScopeGuard([] { SystemColors::setDark(false); });
        // Taken before the desktop's preference is set, while the light palette applies; the
        // comparison further down needs it as its baseline.
        const QColor lightAccent = settings.accentColor();
        QSignalSpy appearance(&settings, &AppSettings::appearanceChanged);
        QSignalSpy theme(&settings, &AppSettings::themeChanged);
        settings.setDesktopPrefersDark(desktopDark);
        QCOMPARE(settings.isDark(), dark);
        QCOMPARE(SystemColors::isDark(), dark);
        // Signals follow the effective appearance, not the call: with light chosen and a dark
        // desktop, nothing changes and both counts stay 0. The theme signal goes along because the
        // accent may change with the palette.
        QCOMPARE(appearance.size(), dark ? 1 : 0);
        QCOMPARE(theme.size(), dark ? 1 : 0);
        QCOMPARE(readFile(path()), before);
        // surface() is read after the switch, so in the dark row it is the dark surface. The
        // accent may change only if the light one falls below 3:1 there; in the other rows both
        // sides are false and the accent must stay the same.
        QCOMPARE(settings.accentColor() != lightAccent,
                 dark && contrast::ratio(lightAccent, SystemColors::surface()) < 3.0);
        if (dark)
            QVERIFY(contrast::ratio(settings.accentColor(), SystemColors::surface()) >= 3.0);

        // Choosing light ends it at once, and is stored.
        settings.setAppearance(AppAppearance::light);
        QVERIFY(!settings.isDark());
        QVERIFY(!SystemColors::isDark());
        QVERIFY(readFile(path()).contains("appearance=light"));
        settings.setAppearance(AppAppearance::followDesktop);
        // The desktop's preference isn't passed again, so it must have been remembered while light
        // was in force. In the row "light, desktop dark" this turns dark for the first time.
        QCOMPARE(settings.isDark(), desktopDark);
        QVERIFY(readFile(path()).contains("appearance=followDesktop"));
        // appearance() gives the stored choice rather than the resulting darkness, so this holds
        // for a light desktop too.
        QCOMPARE(AppSettings(defaults).appearance(), AppAppearance::followDesktop);
    }

    // Text drawn on the accent (a selected segment) and the beat chip's text reach 4.5:1 in
    // every theme; the theme's own colours stay, and the chip keeps the accent itself where it
    // reads.
    void textOnAccentsReads_data() {
        QTest::addColumn<AppTheme>("theme");
        QTest::addColumn<bool>("darkOnAccent");
        QTest::addColumn<bool>("chipKeepsAccent");
        QTest::newRow("aurora") << AppTheme::aurora << true << false;
        QTest::newRow("sunset") << AppTheme::sunset << true << false;
        QTest::newRow("ocean") << AppTheme::ocean << true << false;
        QTest::newRow("forest") << AppTheme::forest << true << false;
        QTest::newRow("dusk") << AppTheme::dusk << false << false;
        QTest::newRow("rose") << AppTheme::rose << true << false;
        QTest::newRow("midnight") << AppTheme::midnight << false << true;
    }
    void textOnAccentsReads() {
        QFETCH(AppTheme, theme);
        QFETCH(bool, darkOnAccent);
        QFETCH(bool, chipKeepsAccent);
        platform::SettingsUserDefaults defaults(path());
        AppSettings settings(defaults);
        settings.setTheme(theme);
        QCOMPARE(settings.accentColor(), accent(theme));

        QVERIFY(contrast::ratio(settings.textOnAccent(), settings.accentColor()) >=
                contrast::smallText);
        // The text is either the palette's label colour or white. label() depends on the dark
        // flag, so the expected values assume the light palette.
        QCOMPARE(settings.textOnAccent(), darkOnAccent ? SystemColors::label() : QColor(Qt::white));

        const QColor chipFill = settings.chipFill();
        // The fill must be opaque: the colour seen through a translucent one would depend on what
        // lies behind it, and the ratio below would not describe the screen.
        QCOMPARE(chipFill.alphaF(), 1.0f);
        QVERIFY(chipFill != SystemColors::surface()); // still tinted with the accent
        QVERIFY2(contrast::ratio(settings.chipText(), chipFill) >= contrast::smallText,
                 qPrintable(settings.chipText().name()));
        // Works in both directions: midnight must keep its accent unchanged, and the other six
        // themes must not.
        QCOMPARE(settings.chipText() == settings.accentColor(), chipKeepsAccent);
        if (!chipKeepsAccent) {
            // Shaded, not replaced: the same hue, darker.
            QCOMPARE(settings.chipText().hslHue(), settings.accentColor().hslHue());
            QVERIFY(settings.chipText().lightnessF() < settings.accentColor().lightnessF());
        }
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display; QColor is a
// plain value type and needs no GUI application.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_app_settings.moc"
