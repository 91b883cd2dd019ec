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

class NoteWriter {
public:
    explicit NoteWriter(std::uint64_t seed) : m_random(seed) {}

    bool chance(double probability) { return std::bernoulli_distribution(probability)(m_random); }
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    template <typename Array> auto pick(const Array &array) {
        return array[static_cast<std::size_t>(below(static_cast<int>(array.size())))];
    }

    QByteArray sentence() {
        QByteArray text;
        const int length = 6 + below(14);
        for (int i = 0; i < length; ++i) {
            QByteArray word = pick(words);
            if (i == 0)
                word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            text += word;
            text += i + 1 < length ? " " : ". ";
        }
        return text;
    }

    QByteArray title() {
        QByteArray text;
        const int length = 2 + below(5);
        for (int i = 0; i < length; ++i) {
            QByteArray word = pick(words);
            if (i == 0)
                word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            text += (i ? " " : "") + word;
        }
        return text;
    }

    // Text lengths spread evenly on a log scale between 200 bytes and 20 KB: many short notes,
    // some long ones.
    int textLength() {
        return static_cast<int>(std::exp(
            std::uniform_real_distribution<double>(std::log(200.0), std::log(20000.0))(m_random)));
    }

    // The note's Markdown: heading, then for a story the status and beat lines of the
    // template, then paragraphs under the template's section headings.
    QByteArray text(const QByteArray &title, bool story) {
        const int target = textLength();
        QByteArray text = "# " + title + "\n\n";
        if (story) {
            text += "**Date:** 5 Mar 2024 at 2:07 PM\n**Status:** ";
            text += pick(statusTags);
            if (chance(0.05))
                text += QByteArray(" ") + pick(statusTags);
            text += "\n**Beat:** #beats/";
            if (chance(0.75))
                text += pick(beats);
            text += "\n";
        } else if (chance(0.1)) {
            text += QByteArray("#beats/") + pick(beats) + "\n";
        }
        const qsizetype header = text.size();
        while (text.size() < target) {
            text += QByteArray("\n## ") + pick(headings) + "\n";
            for (int paragraph = 1 + below(3); paragraph > 0 && text.size() < target; --paragraph) {
                for (int sentences = 2 + below(5); sentences > 0; --sentences)
                    text += sentence();
                text += "\n";
            }
        }
        text.truncate(std::max<qsizetype>(target, header));
        // A cut inside a multi-byte character would leave invalid UTF-8, which Bear never stores.
        while (!text.isEmpty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.chop(1);
        if (!text.isEmpty() && static_cast<unsigned char>(text.back()) >= 0xC0)
            text.chop(1);
        return text;
    }

    double modified() {
        // Spread over the three years before early 2025, at Bear's sub-second precision.
        return std::uniform_real_distribution<double>(6.3e8, 7.6e8)(m_random);
    }

private:
    std::mt19937_64 m_random;
};

qint64 fileSize(const QString &path) {
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

} // namespace

GeneratedLibrary generateLibrary(const QString &path, const LibraryShape &shape) {
    GeneratedLibrary result;
    // Like Bear: WAL mode; the last rows written stay in the -wal file because the writer
    // neither checkpoints automatically nor on closing.
    bool ok = false;
    {
        demo::BearNotesTable table(path, demo::BearNotesTable::Journal::wal);
        NoteWriter writer(shape.seed);
        const int inWal = std::max(1, shape.notes / 100);
        ok = table.begin();
        for (int i = 0; ok && i < shape.notes; ++i) {
            if (i == shape.notes - inWal) {
                ok = table.commit() && table.checkpoint() && table.begin();
                if (!ok)
                    break;
            }
            const bool story = writer.chance(0.6);
            const bool trashed = writer.chance(0.03);
            const bool archived = !trashed && writer.chance(0.05);
            const QByteArray title = writer.title();
            const QByteArray text = writer.text(title, story);
            const double modified = writer.modified();
            demo::BearNoteRow row{.id = demo::BearNotesTable::newNoteId(),
                                  .title = QString::fromUtf8(title),
                                  .text = QString::fromUtf8(text),
                                  .modified = modified,
                                  .trashed = trashed,
                                  .archived = archived};
            row.pinned = writer.chance(0.02);
            row.created = modified - writer.below(86400 * 30);
            ok = table.insertNote(row) >= 0;
            if (story && !trashed && !archived)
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
