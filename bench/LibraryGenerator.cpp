#include "LibraryGenerator.h"

#include "data/BearSchema.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <random>

namespace bench {
namespace {

constexpr const char *insertNote =
    "INSERT INTO ZSFNOTE (Z_ENT, Z_OPT, ZARCHIVED, ZENCRYPTED, ZHASFILES, ZHASIMAGES, "
    "ZHASSOURCECODE, ZLOCKED, ZORDER, ZPERMANENTLYDELETED, ZPINNED, ZSHOWNINTODAYWIDGET, "
    "ZSKIPSYNC, ZTODOCOMPLETED, ZTODOINCOMPLETED, ZTRASHED, ZVERSION, ZCREATIONDATE, "
    "ZMODIFICATIONDATE, ZORDERDATE, ZLASTEDITINGDEVICE, ZSUBTITLE, ZTEXT, ZTITLE, "
    "ZUNIQUEIDENTIFIER) VALUES (5, 4, ?1, 0, 0, 0, 0, 0, 0, 0, ?2, 0, 0, 0, 0, ?3, 3, ?4, ?5, ?5, "
    "'MacBook', substr(?6, 1, 120), ?6, ?7, ?8)";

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

bool execute(sqlite3 *db, const char *sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

qint64 fileSize(const QString &path) {
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

} // namespace

GeneratedLibrary generateLibrary(const QString &path, const LibraryShape &shape) {
    GeneratedLibrary result;
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return result;
    }
    // Like Bear: WAL mode; the last rows written stay in the -wal file because this connection
    // neither checkpoints automatically nor on close.
    int noCheckpointOnClose = 0;
    bool ok = execute(db, "PRAGMA journal_mode=WAL") && execute(db, BearSchema::createTables) &&
              sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &noCheckpointOnClose) ==
                  SQLITE_OK;
    sqlite3_stmt *insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, insertNote, -1, &insert, nullptr) == SQLITE_OK;

    NoteWriter writer(shape.seed);
    const int inWal = std::max(1, shape.notes / 100);
    ok = ok && execute(db, "BEGIN");
    for (int i = 0; ok && i < shape.notes; ++i) {
        if (i == shape.notes - inWal) {
            ok = execute(db, "COMMIT") && execute(db, "PRAGMA wal_checkpoint(TRUNCATE)") &&
                 execute(db, "PRAGMA wal_autocheckpoint=0") && execute(db, "BEGIN");
            if (!ok)
                break;
        }
        const bool story = writer.chance(0.6);
        const bool trashed = writer.chance(0.03);
        const bool archived = !trashed && writer.chance(0.05);
        const QByteArray title = writer.title();
        const QByteArray text = writer.text(title, story);
        const double modified = writer.modified();
        const QByteArray id =
            QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
        sqlite3_bind_int(insert, 1, archived);
        sqlite3_bind_int(insert, 2, writer.chance(0.02));
        sqlite3_bind_int(insert, 3, trashed);
        sqlite3_bind_double(insert, 4, modified - writer.below(86400 * 30));
        sqlite3_bind_double(insert, 5, modified);
        sqlite3_bind_text(insert, 6, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 7, title.constData(), static_cast<int>(title.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 8, id.constData(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        if (story && !trashed && !archived)
            ++result.stories;
    }
    ok = ok && execute(db, "COMMIT");
    sqlite3_finalize(insert);
    sqlite3_close(db);

    result.ok = ok;
    result.bytes = fileSize(path) + fileSize(path + QStringLiteral("-wal")) +
                   fileSize(path + QStringLiteral("-shm"));
    return result;
}

} // namespace bench
