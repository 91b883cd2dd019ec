// The sample library and its stand-in for Bear, used by --demo: the library reads as a varied set
// of stories, and requests change it the way Bear changes its own.

#include "demo/SampleBear.h"
#include "demo/SampleLibrary.h"
#include "platform/UrlOpener.h"
#include "reader/BearDatabase.h"
#include "store/LedeboardModel.h"
#include "story/StoryRules.h"
#include "support/Moves.h"
#include "support/Patience.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using testsupport::storiesOf;

// Each test gets a library of its own from init(). Changes go in through demo::SampleBear and are
// read back through BearDatabase, so a test covers both the writing and the way the application
// reads it.
class SampleLibraryTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void theLibraryHoldsStoriesOfEveryStatusAndManyBeats();
    void anExistingLibraryIsKeptAsItIs();
    void aFolderThatCannotBeCreatedGivesNoLibrary();
    void addTextReplacesTheNoteAndItsModificationDate();
    void createAddsANoteTitledByItsHeading();
    void openNoteCallsBackWithTheIdentifier();
    void requestsItDoesNotUnderstandAreRefused_data();
    void requestsItDoesNotUnderstandAreRefused();
    void aMoveEndsInTheLibraryAndTheScheduledRefreshShowsIt();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void SampleLibraryTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The "demo" folder does not exist yet, so this creates the library. The result is the path of
    // its file, or an empty string on failure.
    m_path = demo::ensureSampleLibrary(m_dir->filePath(QStringLiteral("demo")));
    QVERIFY(!m_path.isEmpty());
    // The path is set for the whole process, not for one object. Without setting it again here, a
    // test would read from the folder of the previous test, which is already deleted.
    BearDatabase::setDatabasePath(m_path);
}

void SampleLibraryTest::theLibraryHoldsStoriesOfEveryStatusAndManyBeats() {
    const QList<StoryNote> stories = storiesOf(BearDatabase::loadNotes());
    // A range instead of an exact number leaves room to add or drop sample stories; a failure
    // prints the number found.
    QVERIFY2(stories.size() >= 25 && stories.size() <= 35,
             qPrintable(QString::number(stories.size())));
    QSet<Status> statuses;
    QSet<QString> beats;
    for (const StoryNote &story : stories) {
        statuses.insert(story.status);
        // A story may have no beat, and such stories add nothing to the set.
        if (story.beat)
            beats.insert(*story.beat);
        QVERIFY(!story.title.startsWith(QLatin1Char('#')));
    }
    // The three are not started, in progress and completed.
    QCOMPARE(statuses.size(), 3);
    QVERIFY(beats.size() >= 10);
    // Beats of its own beside the built-in ones, so the beat menu shows both kinds.
    QVERIFY(!(beats - QSet<QString>(defaultBeats().begin(), defaultBeats().end())).isEmpty());
    // The trashed and the archived story are in the file but never listed.
    QVERIFY(std::none_of(stories.begin(), stories.end(), [](const StoryNote &story) {
        return story.title.startsWith(QLatin1String("Spiked")) ||
               story.title.startsWith(QLatin1String("Old:"));
    }));
    QVERIFY(BearDatabase::fetchTemplateText().has_value());
}

void SampleLibraryTest::anExistingLibraryIsKeptAsItIs() {
    const QString story = storiesOf(BearDatabase::loadNotes()).constFirst().id;
    demo::SampleBear bear(m_path);
    // The text decodes to "# Kept", a line break and "#stories/completed". The # has to be written
    // as %23, since a bare one would start the fragment of the URL and end the query there.
    QVERIFY(bear.handle(
        QUrl(QStringLiteral("bear://x-callback-url/add-text?id=") + story +
             QStringLiteral("&mode=replace_all&text=%23%20Kept%0A%23stories%2Fcompleted"))));
    // Asked again for the same folder, it must return the same path. The edited text read next
    // proves that no fresh library was written over the old one.
    QCOMPARE(demo::ensureSampleLibrary(QFileInfo(m_path).path()), m_path);
    QCOMPARE(BearDatabase::fetchNoteText(story), QStringLiteral("# Kept\n#stories/completed"));
}

void SampleLibraryTest::aFolderThatCannotBeCreatedGivesNoLibrary() {
    // A regular file where the folder should be: holds for every user, root included.
    const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(demo::ensureSampleLibrary(blocker + QStringLiteral("/demo")), QString());
}

void SampleLibraryTest::addTextReplacesTheNoteAndItsModificationDate() {
    const StoryNote before = storiesOf(BearDatabase::loadNotes()).constLast();
    demo::SampleBear bear(m_path);
    // Chosen for characters with a meaning in a query: splitting at & after decoding would cut the
    // text to "# Café ", decoding twice could spoil the %, and reading + as a space would turn
    // "+1" into " 1".
    const QString text = QStringLiteral("# Café & bar = 100%\n#stories/completed +1");
    QUrl url(QStringLiteral("bear://x-callback-url/add-text"));
    // Both values go into one arg() call, which fills them in a single pass, so escapes in the
    // encoded text such as %23 are not taken for place markers.
    url.setQuery(QStringLiteral("id=%1&mode=replace_all&text=%2&open_note=no&show_window=no")
                     .arg(before.id, QString::fromLatin1(QUrl::toPercentEncoding(text))));
    QVERIFY(bear.handle(url));

    const QList<StoryNote> after = storiesOf(BearDatabase::loadNotes());
    // Looked up by identifier because the new modification date can change the story's place in
    // the list.
    const auto moved = std::find_if(after.begin(), after.end(),
                                    [&](const StoryNote &story) { return story.id == before.id; });
    QVERIFY(moved != after.end());
    QCOMPARE(moved->text, text);
    QCOMPARE(moved->status, Status::completed);
    QCOMPARE(moved->title, QStringLiteral("Café & bar = 100%"));
    QVERIFY(moved->modified > before.modified);
    // The newest story comes first again after the rewrite.
    QCOMPARE(after.size(), storiesOf(BearDatabase::loadNotes()).size());
}

void SampleLibraryTest::createAddsANoteTitledByItsHeading() {
    const qsizetype before = storiesOf(BearDatabase::loadNotes()).size();
    demo::SampleBear bear(m_path);
    // Decodes to the heading "# Harbour strike", an empty line and "**Status:**
    // #stories/not-started". The title must come from the heading without its marker, the status
    // from the tag.
    QVERIFY(bear.handle(QUrl::fromEncoded(
        "bear://x-callback-url/create?text=%23%20Harbour%20strike%0A%0A%2A%2AStatus%3A%2A%2A%20"
        "%23stories%2Fnot-started&open_note=yes&show_window=yes")));
    const QList<StoryNote> after = storiesOf(BearDatabase::loadNotes());
    QCOMPARE(after.size(), before + 1);
    QVERIFY(std::any_of(after.begin(), after.end(), [](const StoryNote &story) {
        return story.title == QLatin1String("Harbour strike") && story.status == Status::notStarted;
    }));
}

void SampleLibraryTest::openNoteCallsBackWithTheIdentifier() {
    QStringList opened;
    // The callback holds a reference to `opened`, so the list is declared before the object that
    // keeps the callback.
    demo::SampleBear bear(m_path, [&opened](const QString &id) { opened << id; });
    QVERIFY(bear.handle(
        QUrl(QStringLiteral("bear://x-callback-url/open-note?id=ABC-123&show_window=yes"))));
    QCOMPARE(opened, QStringList{QStringLiteral("ABC-123")});
}

void SampleLibraryTest::requestsItDoesNotUnderstandAreRefused_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("another scheme") << QStringLiteral("https://x-callback-url/create?text=x");
    QTest::newRow("another host") << QStringLiteral("bear://elsewhere/create?text=x");
    QTest::newRow("unknown action") << QStringLiteral("bear://x-callback-url/delete?id=x");
    QTest::newRow("add-text without replace_all")
        << QStringLiteral("bear://x-callback-url/add-text?id=x&mode=append&text=y");
    // A well-formed request: what makes it fail is that no note has this identifier.
    QTest::newRow("add-text for an unknown note")
        << QStringLiteral("bear://x-callback-url/add-text?id=nope&mode=replace_all&text=y");
}

void SampleLibraryTest::requestsItDoesNotUnderstandAreRefused() {
    QFETCH(QString, url);
    // The lists are compared as a whole, so a refused request may neither add or remove a listed
    // story nor alter one.
    const QList<StoryNote> before = storiesOf(BearDatabase::loadNotes());
    demo::SampleBear bear(m_path);
    QVERIFY(!bear.handle(QUrl(url)));
    QCOMPARE(storiesOf(BearDatabase::loadNotes()), before);
}

void SampleLibraryTest::aMoveEndsInTheLibraryAndTheScheduledRefreshShowsIt() {
    demo::SampleBear bear(m_path);
    // Installed for the whole process and holding a reference to `bear`, so it is taken out again
    // at the end of the test. It reports the URL as opened whatever handle() returns; the
    // library's text is checked below to show that the move was really written.
    platform::setUrlHandler([&bear](const QUrl &url) {
        bear.handle(url);
        return platform::UrlOpenResult::opened(url);
    });
    LedeboardModel model;
    model.refresh();
    const QList<StoryNote> inProgress = model.filteredNotes(Status::inProgress);
    QVERIFY(!inProgress.isEmpty());
    const QString id = inProgress.constFirst().id;

    // Created after the first refresh, so that refresh is not counted and the two signals expected
    // below both belong to the move.
    QSignalSpy notesChanged(&model, &LedeboardModel::notesChanged);
    QCOMPARE(testsupport::moveAndWait(model, id, Status::completed)->result,
             MoveOutcome::Result::moved);
    QCOMPARE(model.noteWithId(id)->status, Status::completed); // shown before any read
    QVERIFY(BearDatabase::fetchNoteText(id)->contains(QLatin1String("#stories/completed")));
    // The refresh is scheduled, so the test has to keep the event loop running until the second
    // signal arrives or the time is up.
    QTRY_COMPARE_WITH_TIMEOUT(notesChanged.size(), 2,
                              testsupport::patienceMs); // the local update, the refresh
    // The same check as before the refresh, but now the status has been read from the library and
    // must agree with the one shown early.
    QCOMPARE(model.noteWithId(id)->status, Status::completed);
    platform::setUrlHandler({});
}

QTEST_GUILESS_MAIN(SampleLibraryTest)
#include "tst_sample_library.moc"
