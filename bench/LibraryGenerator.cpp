/*
 * Fills a note database with pseudo-random notes and reports how many live stories it holds and
 * how many bytes it takes on disk. One NoteWriter, seeded from the shape, supplies the draws, so
 * the order of the calls in drawNote decides which notes a seed gives. For mixed scripts two
 * counting passes in textScale come first; they throw their notes away and keep the byte totals,
 * from which the text scale follows. generateLibrary then draws again with that scale, and commits
 * and checkpoints shortly before the end, so that the last rows go to the -wal file alone.
 */
#include "LibraryGenerator.h"

#include "demo/BearNotesTable.h"

#include <QByteArray>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <random>

namespace bench {
namespace {

// Several entries have multi-byte letters, so even English texts can be cut inside a character.
// Each entry starts with an ASCII letter, which the capitalising in sentence() and title() can
// handle.
constexpr std::array words{
    "the",       "minister",  "said",      "vote",      "parliament", "budget",    "government",
    "council",   "report",    "sources",   "according", "week",       "policy",    "election",
    "campaign",  "spokesman", "documents", "court",     "ruling",     "inquiry",   "funding",
    "officials", "church",    "bishop",    "border",    "migrants",   "ceasefire", "talks",
    "treaty",    "defence",   "army",      "Brussels",  "Kyiv",       "Jerusalem", "Washington",
    "London",    "and",       "of",        "to",        "in",         "a",         "for",
    "on",        "with",      "by",        "after",     "before",     "during",    "crown",
    "palace",    "broadcast", "newspaper", "interview", "statement",  "résumé",    "café",
    "naïve",     "Zürich",    "Straße",    "São",       "economy",    "inflation", "housing",
    "schools",   "hospital",  "strike",    "unions",    "sanctions",  "exports",   "trade",
    "tariffs",   "summit"};

constexpr std::array headings{"Story Idea",
                              "Reporting Notes",
                              "Sources & Contacts",
                              "Key Documents",
                              "Links & References",
                              "Background",
                              "Quotes",
                              "Timeline"};

constexpr std::array statusTags{"#stories/not-started", "#stories/in-progress",
                                "#stories/completed"};

constexpr std::array beats{"defense",        "europe",    "uk-politics", "uk-religion", "uk-us",
                           "uk-life",        "uk-royals", "israel",      "ukraine",     "uk-media",
                           "uk-immigration", "arts",      "climate",     "tech-policy", "health"};

// Words of each script, as UTF-8, the first list English.
QList<QList<QByteArray>> scriptWords() {
    const auto utf8 = [](std::initializer_list<QString> texts) {
        QList<QByteArray> list;
        for (const QString &text : texts)
            list.append(text.toUtf8());
        return list;
    };
    // English has to stay at index 0: nextNote() skips that index when it draws a note's own
    // script, and word() uses it for the English share.
    QList<QByteArray> english;
    for (const char *word : words)
        english.append(word);
    return {
        english,
        // Decomposed accents.
        utf8({QStringLiteral("e\u0301te\u0301"), QStringLiteral("de\u0301ja\u0300"),
              QStringLiteral("re\u0301sume\u0301"), QStringLiteral("cafe\u0301"),
              QStringLiteral("pre\u0301sident"), QStringLiteral("l'E\u0301tat"),
              QStringLiteral("fe\u0302te"), QStringLiteral("garc\u0327on"),
              QStringLiteral("Zu\u0308rich"), QStringLiteral("No\u0308el")}),
        // Turkish.
        utf8({QStringLiteral("\u0130stanbul"), QStringLiteral("\u0131l\u0131k"),
              QStringLiteral("I\u011eDIR"), QStringLiteral("\u0130ZM\u0130R"),
              QStringLiteral("ba\u015fkan"), QStringLiteral("se\u00e7im"),
              QStringLiteral("h\u00fck\u00fcmet"), QStringLiteral("\u00e7\u0131kt\u0131"),
              QStringLiteral("D\u0130YARBAKIR"), QStringLiteral("kad\u0131n")}),
        // Pointed Hebrew, and a word without points.
        utf8({QStringLiteral("\u05e9\u05c1\u05b8\u05dc\u05d5\u05b9\u05dd"),
              QStringLiteral("\u05d1\u05bc\u05b0\u05e8\u05b5\u05d0\u05e9\u05c1\u05b4\u05d9\u05ea"),
              QStringLiteral(
                  "\u05d9\u05b0\u05e8\u05d5\u05bc\u05e9\u05c1\u05b8\u05dc\u05b7\u05d9\u05b4\u05dd"),
              QStringLiteral("\u05de\u05b6\u05dc\u05b6\u05da\u05b0"),
              QStringLiteral("\u05e2\u05b4\u05d9\u05e8"),
              QStringLiteral("\u05db\u05bc\u05b0\u05e0\u05b6\u05e1\u05b6\u05ea"),
              QStringLiteral("\u05d1\u05d7\u05d9\u05e8\u05d5\u05ea")}),
        // Arabic with its marks, and a word without them.
        utf8({QStringLiteral("\u0627\u0644\u0633\u0651\u064e\u0644\u064e\u0627\u0645\u064f"),
              QStringLiteral("\u0645\u064e\u0631\u0652\u062d\u064e\u0628\u064b\u0627"),
              QStringLiteral("\u0627\u0644\u062d\u064f\u0643\u064f\u0648\u0645\u064e\u0629"),
              QStringLiteral("\u0628\u0650\u0633\u0652\u0645\u0650"),
              QStringLiteral("\u0627\u0646\u062a\u062e\u0627\u0628\u0627\u062a")}),
        // Emoji sequences and flags.
        utf8({QStringLiteral("\U0001F468\u200d\U0001F469\u200d\U0001F467\u200d\U0001F466"),
              QStringLiteral("\U0001F469\U0001F3FD\u200d\U0001F4BB"),
              QStringLiteral("\U0001F3F3\ufe0f\u200d\U0001F308"),
              QStringLiteral("\U0001F1EC\U0001F1E7"), QStringLiteral("\U0001F1FA\U0001F1E6"),
              QStringLiteral("\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA"),
              QStringLiteral("\U0001F44D\U0001F3FB"), QStringLiteral("\u2764\ufe0f"),
              QStringLiteral("\U0001F5F3\ufe0f")}),
        // Cyrillic.
        utf8({QStringLiteral("\u041f\u0430\u0440\u043b\u0430\u043c\u0435\u043d\u0442"),
              QStringLiteral("\u0432\u044b\u0431\u043e\u0440\u044b"),
              QStringLiteral("\u041a\u0438\u0435\u0432"),
              QStringLiteral(
                  "\u043f\u0440\u0430\u0432\u0438\u0442\u0435\u043b\u044c\u0441\u0442\u0432\u043e"),
              QStringLiteral("\u0451\u043b\u043a\u0430"),
              QStringLiteral("\u0432\u043e\u0439\u043d\u0430"),
              QStringLiteral("\u0415\u0432\u0440\u043e\u043f\u0430")}),
        // CJK.
        utf8({QStringLiteral("\u8b70\u4f1a"), QStringLiteral("\u9078\u6319"),
              QStringLiteral("\u653f\u5e9c"), QStringLiteral("\u6771\u4eac"),
              QStringLiteral("\u5317\u4eac"), QStringLiteral("\u4e88\u7b97"),
              QStringLiteral("\u6295\u7968"), QStringLiteral("\u65b0\u805e"),
              QStringLiteral("\u3067\u3059"), QStringLiteral("\u9996\u76f8")}),
    };
}

class NoteWriter {
public:
    NoteWriter(std::uint64_t seed, Language language)
        : m_random(seed), m_language(language), m_scripts(scriptWords()) {}

    // The next note's own script, in turn; English notes have only English words.
    void nextNote() {
        // With eight lists, 1 + below(7) gives 1 to 7, so the note's own script is some list other
        // than the English one at 0. Two notes in a row may draw the same script.
        if (m_language == Language::mixedScripts)
            m_script = 1 + below(int(m_scripts.size()) - 1);
    }
    // A note's text takes `scale` times its drawn length; the one after `exactly` bytes.
    void setScale(double scale) { m_scale = scale; }
    // Holds for one call of text(), which resets it; 0 means that no length is set. The length is
    // taken as given, without the scale.
    void setNextLength(int length) { m_nextLength = length; }

    bool chance(double probability) { return std::bernoulli_distribution(probability)(m_random); }
    // Gives 0 to bound - 1. The bound must be at least 1, since the distribution is undefined for
    // an upper limit below its lower one; pick() therefore needs a list that isn't empty.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    template <typename Array> auto pick(const Array &array) {
        return array[static_cast<std::size_t>(below(static_cast<int>(array.size())))];
    }

    // English words, or in a note of mixed scripts mostly its own script's, some English and
    // some of any script.
    QByteArray word() {
        if (m_language == Language::english)
            return pick(words);
        // Of 20 equally likely draws, 0 to 11 (60 %) take the note's own script, 12 to 16 (25 %)
        // English, and 17 to 19 (15 %) a list drawn from all eight, which can again be either of
        // those.
        const int draw = below(20);
        const int script = draw < 12 ? m_script : draw < 17 ? 0 : below(int(m_scripts.size()));
        return pick(m_scripts[script]);
    }

    QByteArray sentence() {
        QByteArray text;
        // 6 to 19 words. The last one is followed by a full stop and a space, so text() can append
        // sentences without a separator.
        const int length = 6 + below(14);
        for (int i = 0; i < length; ++i) {
            QByteArray word = this->word();
            // Only the first byte is raised. In the C locale toupper changes ASCII letters alone,
            // so the lead byte of a multi-byte character stays as it is and the word remains valid
            // UTF-8. The cast to unsigned char is needed because toupper is undefined for negative
            // values other than EOF.
            if (i == 0)
                word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            text += word;
            text += i + 1 < length ? " " : ". ";
        }
        return text;
    }

    QByteArray title() {
        QByteArray text;
        // 2 to 6 words, with no space or full stop at the end, since the title also becomes the
        // heading line of the text.
        const int length = 2 + below(5);
        for (int i = 0; i < length; ++i) {
            QByteArray word = this->word();
            if (i == 0)
                word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            text += (i ? " " : "") + word;
        }
        return text;
    }

    // Text lengths spread evenly on a log scale between 200 bytes and 20 KB: many short notes,
    // some long ones.
    int textLength() {
        // The middle of the log range is the square root of 200 * 20000, which is 2000: about half
        // of the notes are shorter than 2000 bytes, and as many fall between 200 and 2000 as
        // between 2000 and 20000.
        return static_cast<int>(std::exp(
            std::uniform_real_distribution<double>(std::log(200.0), std::log(20000.0))(m_random)));
    }

    // The note's Markdown: heading, then for a story the status and beat lines of the
    // template, then paragraphs under the template's section headings.
    QByteArray text(const QByteArray &title, bool story) {
        const int drawn = textLength();
        // A set length wins over the drawn one. Otherwise the scale applies: a drawn 2000 with a
        // scale of 0.5 aims at 1000 bytes.
        const int target = m_nextLength > 0 ? m_nextLength : static_cast<int>(drawn * m_scale);
        // Cleared at once, so that the note after a large one gets a drawn length again.
        m_nextLength = 0;
        QByteArray text = "# " + title + "\n\n";
        if (story) {
            text += "**Date:** 5 Mar 2024 at 2:07 PM\n**Status:** ";
            text += pick(statusTags);
            // One story in twenty gets a second status tag on the same line, which may repeat the
            // first.
            if (chance(0.05))
                text += QByteArray(" ") + pick(statusTags);
            text += "\n**Beat:** #beats/";
            // A quarter of the stories keep the bare beat prefix with no beat after it.
            if (chance(0.75))
                text += pick(beats);
            text += "\n";
        } else if (chance(0.1)) {
            text += QByteArray("#beats/") + pick(beats) + "\n";
        }
        // Everything up to here is kept whole, even when it is longer than the target; the loop
        // then adds nothing and the text ends with the header.
        const qsizetype header = text.size();
        while (text.size() < target) {
            text += QByteArray("\n## ") + pick(headings) + "\n";
            // The target is checked before each paragraph but not between its 2 to 6 sentences, so
            // the text usually runs past it and is cut to size below.
            for (int paragraph = 1 + below(3); paragraph > 0 && text.size() < target; --paragraph) {
                for (int sentences = 2 + below(5); sentences > 0; --sentences)
                    text += sentence();
                text += "\n";
            }
        }
        // The larger of the two lengths keeps the cut out of the title and the tag lines, so a
        // story can't lose its status to a short target.
        text.truncate(std::max<qsizetype>(target, header));
        // A cut inside a multi-byte character would leave invalid UTF-8, which Bear never stores.
        while (!text.isEmpty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.chop(1);
        // The loop above took the trailing continuation bytes; this takes the lead byte they
        // belonged to. For é, the bytes C3 A9, a cut between them leaves C3, which goes here. A
        // complete multi-byte character at the end is dropped as well, so a text can end up to
        // four bytes short of its target.
        if (!text.isEmpty() && static_cast<unsigned char>(text.back()) >= 0xC0)
            text.chop(1);
        return text;
    }

    double modified() {
        // Spread over the three years before early 2025, at Bear's sub-second precision.
        return std::uniform_real_distribution<double>(6.3e8, 7.6e8)(m_random);
    }

private:
    // Each draw advances this one engine, so adding, removing or reordering a draw changes all
    // that follows for the same seed. The standard leaves the distributions' algorithms open, so
    // another standard library may give other notes.
    std::mt19937_64 m_random;
    Language m_language;
    QList<QList<QByteArray>> m_scripts;
    // Stays 0, the English list, unless nextNote() draws another for a library of mixed scripts.
    int m_script = 0;
    double m_scale = 1.0;
    int m_nextLength = 0;
};

// The notes written for a shape: which are stories, trashed or archived, and their texts.
struct NoteDraw {
    bool story = false;
    // At most one of trashed and archived is set; a live note has neither.
    bool trashed = false;
    bool archived = false;
    QByteArray title;
    QByteArray text;
    double modified = 0;
    bool pinned = false;
    double created = 0;
};

// Shared by the counting passes and the writing pass, so that both draw in the same order.
// nextNote() has to come first, because the title and the text take their words from the script it
// picks.
NoteDraw drawNote(NoteWriter &writer) {
    NoteDraw note;
    writer.nextNote();
    note.story = writer.chance(0.6);
    note.trashed = writer.chance(0.03);
    // For a trashed note the && skips the draw, so it uses one draw fewer than the others.
    note.archived = !note.trashed && writer.chance(0.05);
    note.title = writer.title();
    note.text = writer.text(note.title, note.story);
    note.modified = writer.modified();
    note.pinned = writer.chance(0.02);
    // Up to 30 days in seconds before the modification, so a note is not created after it was
    // modified.
    note.created = note.modified - writer.below(86400 * 30);
    return note;
}

// The notes of 1 to 4 MB in a library of mixed scripts: every 2,500th, each a story.
constexpr int largeNoteEvery = 2500;
// The sizes go round in MiB: note 1250 gets 1, note 3750 gets 2, 6250 gets 3, 8750 gets 4, and
// 11250 starts again with 1.
int largeNoteBytes(int index) {
    return (1 + index / largeNoteEvery % 4) << 20;
}

// The texts' size in all: that of the English notes, and the scale of the other notes' texts
// that makes a library of mixed scripts, with its large notes, as large.
qint64 textBytes(const LibraryShape &shape, double scale) {
    // A writer of its own with the shape's seed, so that counting leaves the draws of the writing
    // pass untouched.
    NoteWriter writer(shape.seed, shape.language);
    writer.setScale(scale);
    qint64 bytes = 0;
    for (int i = 0; i < shape.notes; ++i) {
        // Large notes sit in the middle of each block of 2500, the first at index 1250, so a
        // smaller library has none. The same positions are used in textScale and generateLibrary;
        // all three must change together.
        if (shape.language == Language::mixedScripts && i % largeNoteEvery == largeNoteEvery / 2)
            writer.setNextLength(largeNoteBytes(i));
        const NoteDraw note = drawNote(writer);
        // The title counts on its own and again as the heading in the text, just as a row stores
        // it.
        bytes += note.title.size() + note.text.size();
    }
    return bytes;
}

double textScale(const LibraryShape &shape) {
    if (shape.language == Language::english)
        return 1.0;
    // The fields are given by position, so their order in LibraryShape matters here.
    const qint64 english = textBytes({shape.notes, shape.seed, Language::english}, 1.0);
    const qint64 unscaled = textBytes(shape, 1.0);
    qint64 large = 0;
    // For example, with 50 MB of English notes, 90 MB unscaled and 10 MB of large notes, the scale
    // is (50 - 10) / (90 - 10) = 0.5. When the large notes alone exceed the English total, the
    // floor of 0.1 keeps the scale positive, and the inner maximum rules out a division by zero.
    // The result is an estimate: scaled texts use another number of draws, so later notes differ
    // from those counted.
    for (int i = largeNoteEvery / 2; i < shape.notes; i += largeNoteEvery)
        large += largeNoteBytes(i);
    // The large notes' sizes stay; the others' grow or shrink with the scale, all but the
    // headers that every text has.
    return std::max(0.1, double(english - large) / double(std::max<qint64>(1, unscaled - large)));
}

// A missing file counts as 0, so a database without one of its companions can still be summed.
qint64 fileSize(const QString &path) {
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

} // namespace

// Rows are inserted in two transactions with a checkpoint between them. The first failure ends the
// loop through ok and skips the commit; the story count and the size then don't describe a whole
// library.
GeneratedLibrary generateLibrary(const QString &path, const LibraryShape &shape) {
    GeneratedLibrary result;
    // Like Bear: WAL mode; the last rows written stay in the -wal file because the writer
    // neither checkpoints automatically nor on closing.
    bool ok = false;
    {
        // The enclosing block destroys the table before the sizes are read below, so they are
        // those of the files it leaves behind.
        demo::BearNotesTable table(path, demo::BearNotesTable::Journal::wal);
        NoteWriter writer(shape.seed, shape.language);
        writer.setScale(textScale(shape));
        // One row in a hundred, but at least one: of 1000 notes the last 10 stay in the -wal file,
        // of 50 just the last.
        const int inWal = std::max(1, shape.notes / 100);
        ok = table.begin();
        for (int i = 0; ok && i < shape.notes; ++i) {
            if (i == shape.notes - inWal) {
                // The commit comes before the checkpoint so that the checkpoint covers the rows so
                // far; the new transaction then takes the rest, which nothing here checkpoints.
                ok = table.commit() && table.checkpoint() && table.begin();
                if (!ok)
                    break;
            }
            const bool large = shape.language == Language::mixedScripts &&
                               i % largeNoteEvery == largeNoteEvery / 2;
            // Must be set before drawNote, which uses the length up.
            if (large)
                writer.setNextLength(largeNoteBytes(i));
            NoteDraw note = drawNote(writer);
            // The note may have been drawn as something else, without a status line, so the flags
            // are overridden and a status tag is put in front of its text. It thereby counts as a
            // live story.
            if (large) {
                note.story = true;
                note.trashed = note.archived = false;
                note.text = "#stories/in-progress\n" + note.text;
            }
            // QString::fromUtf8 replaces invalid bytes with U+FFFD, so a text cut inside a
            // character would reach the table altered; text() trims such remains beforehand.
            demo::BearNoteRow row{.id = demo::BearNotesTable::newNoteId(),
                                  .title = QString::fromUtf8(note.title),
                                  .text = QString::fromUtf8(note.text),
                                  .modified = note.modified,
                                  .trashed = note.trashed,
                                  .archived = note.archived};
            row.pinned = note.pinned;
            row.created = note.created;
            ok = table.insertNote(row) >= 0;
            if (note.story && !note.trashed && !note.archived)
                ++result.stories;
        }
        ok = ok && table.commit();
    }

    result.ok = ok;
    result.bytes = fileSize(path) + fileSize(path + QStringLiteral("-wal")) +
                   fileSize(path + QStringLiteral("-shm"));
    return result;
}

} // namespace bench
