/*
 * Checks the URLs that reach Bear, byte for byte, when a note is opened, a story's status is
 * changed or a new story is created. Status tests store a note in a BearLibrary, fetch its text
 * through BearDatabase, build the request from that text and open it, and FakeBear records what
 * arrives. Creation tests do the same with the template text, and the last one reads the result
 * back through LedeboardModel. The library sits at one default path shared by the tests, so
 * cleanup removes its folder after each row. A FakeBear has to exist before a request is opened,
 * as it is what receives the URL.
 */
#include "bear/BearService.h"
#include "bear/StoryTemplate.h"
#include "reader/BearDatabase.h"
#include "store/LedeboardModel.h"
#include "support/BearLibrary.h"
#include "support/FakeBear.h"
#include "support/Stories.h"
#include "support/TestSupport.h"

#include <QTest>

using namespace testsupport;
using Items = QList<std::pair<QString, QString>>;

namespace {

// Sets only the path and the query items; the scheme and host in the expected URLs are added by
// the encoding itself.
BearService::Callback callback(const QString &path, const Items &items) {
    BearService::Callback request;
    request.components.path = path;
    request.components.queryItems = items;
    return request;
}

// Every character a note may hold, including the ones URL readers take for syntax.
const QString awkwardText = QStringLiteral(
    "# A & B = 100% #1 + 2\n\u00e7a \u00fcber caf\u00e9 \U0001F4F0 ~a-b.c_d /?:@!$'()*,;[]\r\n"
    "#stories/in-progress");
// Written out by hand so that the encoder is not checked against itself. Letters, digits and - . _
// ~ stay as they are; each other byte of the UTF-8 form becomes % and two uppercase hex digits, so
// é (C3 A9) gives %C3%A9, a space %20 and CR LF %0D%0A.
const QByteArray awkwardTextEncoded =
    "%23%20A%20%26%20B%20%3D%20100%25%20%231%20%2B%202%0A%C3%A7a%20%C3%BCber%20caf%C3%A9%20%F0%9F"
    "%93%B0%20~a-b.c_d%20%2F%3F%3A%40%21%24%27%28%29%2A%2C%3B%5B%5D%0D%0A%23stories%2Fin-"
    "progress";

// Re-tags the story as the story model does: the request, handed to the system.
void sendStatusChange(const StoryNote &story, Status to, const std::optional<QString> &current) {
    // No request comes back when there is nothing to change or the text cannot be used, and then
    // nothing is opened.
    if (const std::optional<BearService::Callback> request =
            BearService::changeStatusRequest(story, to, current))
        request->open();
}

} // namespace

class TestBearService : public QObject {
    Q_OBJECT

private slots:
    // Runs after every data row. Reading the database must leave no temporary copy behind, and
    // removing the folder keeps one row's library from being found by the next.
    void cleanup() {
        QCOMPARE(temporaryCopyFolders(), QStringList());
        QDir(QFileInfo(BearLibrary::defaultPath()).absolutePath()).removeRecursively();
    }

    void encodedUrl_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Items>("items");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("open a note")
            << "/open-note" << Items{{"id", "ABC-123"}, {"show_window", "yes"}}
            << QByteArray("bear://x-callback-url/open-note?id=ABC-123&show_window=yes");
        QTest::newRow("every awkward character")
            << "/create" << Items{{"text", awkwardText}, {"open_note", "yes"}}
            << "bear://x-callback-url/create?text=" + awkwardTextEncoded + "&open_note=yes";
        // Keys are encoded like values. A raw + would be read as a space by form decoders, so +
        // becomes %2B and a space %20 on both sides of the equals sign.
        QTest::newRow("plus and space never raw")
            << "/add-text" << Items{{"a+b c", "1+1 = 2"}}
            << QByteArray("bear://x-callback-url/add-text?a%2Bb%20c=1%2B1%20%3D%202");
        // An empty value keeps its key and equals sign, whereas a request without items, in the
        // next row, has no question mark either.
        QTest::newRow("empty value, no items")
            << "/create" << Items{{"text", ""}} << QByteArray("bear://x-callback-url/create?text=");
        QTest::newRow("no query") << "/open-note" << Items{}
                                  << QByteArray("bear://x-callback-url/open-note");
    }
    void encodedUrl() {
        QFETCH(QString, path);
        QFETCH(Items, items);
        QFETCH(QByteArray, expected);
        const BearService::Callback request = callback(path, items);
        QCOMPARE(request.encodedUrl(), expected);
        // QUrl may normalise percent sequences when it parses; getting the same bytes back shows
        // that passing through it changes nothing.
        QVERIFY(request.url().isValid());
        QCOMPARE(request.url().toEncoded(), expected);
        // What Bear decodes is what was meant.
        const BearRequest decoded = decodeBearUrl(expected);
        QCOMPARE(decoded.action, path);
        if (!items.isEmpty())
            QCOMPARE(decoded.items, items);
    }

    // The bytes that reach the system's URL handler are exactly the encoded ones.
    void openSendsExactBytes() {
        // Must be in place before the two requests below are opened; they are then recorded in the
        // order sent.
        FakeBear bear;
        callback("/create", {{"text", awkwardText}}).open();
        BearService::openNote("ABC-123");
        QCOMPARE(bear.encodedUrls(),
                 (QList<QByteArray>{"bear://x-callback-url/create?text=" + awkwardTextEncoded,
                                    "bear://x-callback-url/open-note?id=ABC-123&show_window=yes"}));
    }

    void changeStatus_data() {
        QTest::addColumn<QString>("stored");   // the note's text in Bear's database
        QTest::addColumn<QString>("inMemory"); // the story's text as last read
        QTest::addColumn<Status>("from");
        QTest::addColumn<Status>("to");
        QTest::addColumn<QByteArray>("expected"); // empty: nothing is sent
        // The whole text of the note is replaced, so what follows text= must be the complete note
        // and not only the new tag.
        const QByteArray start = "bear://x-callback-url/add-text?id=NOTE-1&mode=replace_all&text=";
        const QByteArray end = "&open_note=no&show_window=no";
        QTest::newRow("in progress to completed")
            << "# Vote\n#stories/in-progress"
            << "# Vote\n#stories/in-progress" << Status::inProgress << Status::completed
            << start + "%23%20Vote%0A%23stories%2Fcompleted" + end;
        // The stored text holds the tag three times, twice with nothing between, and the text in
        // memory only once: all three are replaced, which also shows that the stored text is the
        // one used.
        QTest::newRow("every occurrence replaced")
            << "#stories/not-started a #stories/not-started#stories/not-started"
            << "#stories/not-started" << Status::notStarted << Status::inProgress
            << start +
                   "%23stories%2Fin-progress%20a%20%23stories%2Fin-progress%23stories%2Fin-"
                   "progress" +
                   end;
        // The note carries two status tags. Only the one for the status being left is rewritten;
        // the in-progress tag stays.
        QTest::newRow("only the known status's tag")
            << "#stories/completed #stories/in-progress"
            << "#stories/completed #stories/in-progress" << Status::completed << Status::notStarted
            << start + "%23stories%2Fnot-started%20%23stories%2Fin-progress" + end;
        QTest::newRow("current text is sent, not the one in memory")
            << "# Edited in Bear\n#stories/in-progress"
            << "# Old\n#stories/in-progress" << Status::inProgress << Status::completed
            << start + "%23%20Edited%20in%20Bear%0A%23stories%2Fcompleted" + end;
        // The encoded text ends in the status name, so cutting its last 11 characters, the length
        // of "in-progress", and adding "not-started" gives the expected bytes, with the CR LF and
        // all other characters untouched.
        QTest::newRow("awkward characters arrive unchanged")
            << awkwardText << awkwardText << Status::inProgress << Status::notStarted
            << start + awkwardTextEncoded.chopped(int(strlen("in-progress"))) + "not-started" + end;
        QTest::newRow("same status")
            << "#stories/completed"
            << "#stories/completed" << Status::completed << Status::completed << QByteArray();
        // The story was last read as in progress, but the stored note is already completed. With
        // no old tag to replace, the newer state in Bear is not overwritten.
        QTest::newRow("old tag gone since the last read")
            << "#stories/completed"
            << "#stories/in-progress" << Status::inProgress << Status::notStarted << QByteArray();
        // A plain substring search would find the tag here, as U+0301 only follows its last
        // letter. The mark combines with that s into another character, so the tag does not count
        // as present.
        QTest::newRow("a combining mark makes another tag")
            << QStringLiteral("#stories/in-progress\u0301") << "#stories/in-progress"
            << Status::inProgress << Status::completed << QByteArray();
    }
    void changeStatus() {
        QFETCH(QString, stored);
        QFETCH(QString, inMemory);
        QFETCH(Status, from);
        QFETCH(Status, to);
        QFETCH(QByteArray, expected);
        BearLibrary library;
        library.insertNote(note("NOTE-1", "Vote", stored, 1));
        FakeBear bear;
        // The current text is read from the database at this point, while the story carries the
        // possibly older one.
        sendStatusChange(story("NOTE-1", "Title", from, std::nullopt, 1, inMemory), to,
                         BearDatabase::fetchNoteText("NOTE-1"));
        // An empty expectation stands for no request at all, not for one request with an empty
        // URL.
        QCOMPARE(bear.encodedUrls(),
                 expected.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{expected});
    }

    // A stored text that is not well-formed UTF-8 would reach Bear with replacement characters
    // in place of the user's bytes: nothing is sent.
    void changeStatusOfUndecodableText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("sent");
        // The byte FF never occurs in UTF-8.
        QTest::newRow("invalid byte after the tag")
            << QByteArray("#stories/in-progress \xff") << false;
        // C3 opens a two-byte sequence, but the bracket after it is not a continuation byte.
        QTest::newRow("invalid byte before the tag")
            << QByteArray("# Vote \xc3(\n#stories/in-progress") << false;
        // E2 82 are the first two bytes of a three-byte sequence whose last byte is absent.
        QTest::newRow("truncated sequence at the end")
            << QByteArray("#stories/in-progress\n\xe2\x82") << false;
        // The valid counterpart, C3 A9 for é, shows that the rows above are refused for their
        // bytes and nothing else.
        QTest::newRow("well-formed bytes")
            << QByteArray("# Caf\xc3\xa9\n#stories/in-progress") << true;
    }
    void changeStatusOfUndecodableText() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, sent);
        BearLibrary library;
        // The note goes in with empty text and gets its raw bytes afterwards, because a QString
        // cannot carry malformed UTF-8.
        library.insertNote(note("NOTE-1", "Vote", "", 1));
        QVERIFY(library.setTextBytes("NOTE-1", bytes));
        FakeBear bear;
        sendStatusChange(
            story("NOTE-1", "Title", Status::inProgress, std::nullopt, 1, "#stories/in-progress"),
            Status::completed, BearDatabase::fetchNoteText("NOTE-1"));
        QCOMPARE(bear.requests().size(), sent ? 1 : 0);
        if (sent)
            QCOMPARE(bear.requests()[0].item("text"),
                     std::optional(QString::fromUtf8(bytes).replace("in-progress", "completed")));
    }

    void changeStatusWithoutTheNote_data() {
        QTest::addColumn<bool>("libraryExists");
        QTest::newRow("note no longer in Bear") << true;
        QTest::newRow("database cannot be copied") << false;
    }
    void changeStatusWithoutTheNote() {
        QFETCH(bool, libraryExists);
        // Left empty for the second row, so that no database file is created; emplace builds the
        // library only when the row wants one.
        std::optional<BearLibrary> library;
        if (libraryExists)
            library.emplace().insertNote(note("OTHER", "x", "#stories/in-progress", 1));
        FakeBear bear;
        sendStatusChange(
            story("NOTE-1", "Title", Status::inProgress, std::nullopt, 1, "#stories/in-progress"),
            Status::completed, BearDatabase::fetchNoteText("NOTE-1"));
        QVERIFY(bear.requests().isEmpty());
    }

    // No library is created here, so there is no user template to find and the built-in one is
    // used.
    void createStoryFromBuiltInTemplate() {
        FakeBear bear;
        BearService::createStory("  Budget vote ", Status::notStarted, QString("uk-politics"),
                                 BearDatabase::fetchTemplateText());
        QCOMPARE(bear.requests().size(), 1);
        const BearRequest &request = bear.requests()[0];
        QVERIFY(request.encoded.startsWith(
            "bear://x-callback-url/create?text=%23%20Budget%20vote%0A%0A%2A%2ADate%3A%2A%2A%20"));
        QVERIFY(request.encoded.endsWith("&open_note=yes&show_window=yes"));
        QCOMPARE(request.items.size(), 3);
        QStringList lines = request.item("text")->split('\n');
        QStringList expected = BearService::builtInTemplate.split('\n');
        // Checked before lines[2] is read: a failed QCOMPARE returns from the test, so the index
        // is always in range.
        QCOMPARE(lines.size(), 20);
        QVERIFY(lines[2].startsWith("**Date:** "));
        // The date comes from the clock, so only its label is checked and the line is then taken
        // out of the comparison.
        lines[2] = expected[2];
        expected[0] = "# Budget vote";
        expected[3] = "**Status:** #stories/not-started";
        expected[4] = "**Beat:** #beats/uk-politics";
        QCOMPARE(lines, expected);
    }

    // The user's "Story Slug" note is the template.
    void createStoryFromTheUsersTemplate() {
        // This template has no status or beat line, and none is added: only the heading text
        // changes, keeping its three marks and the tag below.
        BearLibrary library;
        library.insertNote(note("T", "Story Slug", "### Story Slug\nBody #tag", 5));
        FakeBear bear(&library);
        BearService::createStory("Budget vote", Status::inProgress, std::nullopt,
                                 BearDatabase::fetchTemplateText());
        QCOMPARE(bear.requests().size(), 1);
        QCOMPARE(bear.requests()[0].item("text"),
                 std::optional<QString>("### Budget vote\nBody #tag"));
    }

    // Bear files the new story, and the next refresh lists it.
    void createdStoryShowsUpAfterRefresh() {
        BearLibrary library;
        library.insertNote(note("T", "Story Slug", "# Story Slug\n**Status:**\n**Beat:**", 5));
        FakeBear bear(&library);
        // An empty slug falls back to "Story Slug", the same title as the template's. The template
        // has no status tag and is not listed, so the single note with a status and beat is the
        // new one.
        BearService::createStory("", Status::completed, QString("arts"),
                                 BearDatabase::fetchTemplateText());
        LedeboardModel model;
        model.refresh();
        QCOMPARE(model.notes().size(), 1);
        QCOMPARE(model.notes()[0].title, QString("Story Slug"));
        QCOMPARE(model.notes()[0].status, Status::completed);
        QCOMPARE(model.notes()[0].beat, std::optional<QString>("arts"));
    }
};

QTEST_MAIN(TestBearService)
#include "tst_bearservice.moc"
