#include "reader/StoryReads.h"

#include "reader/LibraryState.h"
#include "reader/StoryRows.h"

#include <QFile>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// The live notes' row numbers and dates, with the same conditions as the stories query: the
// columns lie before the texts in Bear's rows, so that this reads no text.
constexpr const char *liveRowsSql =
    "SELECT rowid, ZMODIFICATIONDATE FROM ZSFNOTE WHERE ZTRASHED = 0 AND ZARCHIVED = 0;";
constexpr const char *storiesSql =
    "SELECT rowid, ZUNIQUEIDENTIFIER, ZTITLE, ZTEXT, ZMODIFICATIONDATE\nFROM ZSFNOTE\nWHERE "
    "ZTRASHED = 0 AND ZARCHIVED = 0 AND ZUNIQUEIDENTIFIER IS NOT NULL;";
constexpr const char *storyAtRowSql =
    "SELECT ZUNIQUEIDENTIFIER, ZTITLE, ZTEXT, ZMODIFICATIONDATE\nFROM ZSFNOTE\nWHERE rowid = ?1 "
    "AND ZTRASHED = 0 AND ZARCHIVED = 0 AND ZUNIQUEIDENTIFIER IS NOT NULL;";

// The most notes that are read one by one; beyond it, one pass over all of them costs less.
qsizetype mostChangedRows(qsizetype rows) {
    return std::max<qsizetype>(64, rows / 8);
}

// A prepared statement, finalized when it goes (before the connection closes).
struct Statement {
    sqlite3_stmt *handle = nullptr;
    Statement() = default;
    ~Statement() { sqlite3_finalize(handle); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
};

std::optional<ReadFailure> prepare(const BearDatabase::CopyConnection &copy, const char *sql,
                                   Statement &statement) {
    if (sqlite3_prepare_v2(copy.connection(), sql, -1, &statement.handle, nullptr) == SQLITE_OK)
        return std::nullopt;
    return copy.failureOf(sqlite3_errcode(copy.connection()));
}

// The same date as the last read found, stored the same way. A date stored as text or bytes is
// taken as moved every time.
template <typename Row> bool sameDate(const Row &a, const Row &b) {
    return a.dateType == b.dateType && a.dateBits == b.dateBits && a.dateType != SQLITE_TEXT &&
           a.dateType != SQLITE_BLOB;
}

qsizetype textBytes(const StoryNote &story) {
    return story.text.utf8().size();
}

// The list's order: newest first, equal dates by row number (the stories query's row order).
bool listedBefore(const StoryNote &a, std::int64_t aNumber, const StoryNote &b,
                  std::int64_t bNumber) {
    if (modifiedLater(a, b))
        return true;
    if (modifiedLater(b, a))
        return false;
    return aNumber < bNumber;
}

// When the file was made, in nanoseconds (0 where the file system does not say): a file put in
// the library's place may get the number of the one it replaced, never its birth.
std::int64_t birthNs(const QString &path) {
    struct statx info {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_BTIME, &info) != 0 ||
        !(info.stx_mask & STATX_BTIME))
        return 0;
    return std::int64_t(info.stx_btime.tv_sec) * 1'000'000'000 + info.stx_btime.tv_nsec;
}

} // namespace

StoryReads::StoryReads(BearDatabase::NoteTexts texts) : m_texts(texts) {}

StoryReads::Kind StoryReads::lastKind() const {
    const QMutexLocker locker(&m_mutex);
    return m_lastKind;
}

ReadResult<QList<StoryNote>> StoryReads::read() {
    const QMutexLocker locker(&m_mutex);
    const QString path = BearDatabase::databasePath();
    const FileState file = fileState(path);
    const std::int64_t born = birthNs(path);
    const bool mayPatch = m_state && m_state->patchable && m_state->path == path &&
                          m_state->device == file.device && m_state->inode == file.inode &&
                          m_state->bornNs == born && m_state->staleBytes <= m_state->textBytes;
    State next;
    Kind kind = Kind::whole;
    const std::optional<ReadFailure> failure =
        BearDatabase::readCopy([&](const BearDatabase::CopyConnection &copy) {
            std::optional<ReadFailure> patchFailure;
            if (mayPatch && readPatched(copy, next, patchFailure)) {
                kind = Kind::patched;
                return patchFailure;
            }
            next = State();
            kind = Kind::whole;
            return readWhole(copy, next);
        });
    if (failure)
        return *failure;
    next.path = path;
    next.device = file.device;
    next.inode = file.inode;
    next.bornNs = born;
    m_state = std::move(next);
    m_lastKind = kind;
    return m_state->listed.stories;
}

namespace {

// Reads the live notes' row numbers and dates into `rows`; `ordered` tells whether they came in
// the order of their numbers.
template <typename Row>
std::optional<ReadFailure> readLiveRows(const BearDatabase::CopyConnection &copy,
                                        std::vector<Row> &rows, bool &ordered) {
    Statement statement;
    if (std::optional<ReadFailure> failure = prepare(copy, liveRowsSql, statement))
        return failure;
    ordered = true;
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement.handle)) == SQLITE_ROW) {
        Row row;
        row.number = sqlite3_column_int64(statement.handle, 0);
        row.dateType = sqlite3_column_type(statement.handle, 1);
        if (row.dateType == SQLITE_FLOAT || row.dateType == SQLITE_INTEGER) {
            const double date = sqlite3_column_double(statement.handle, 1);
            std::memcpy(&row.dateBits, &date, sizeof date);
        }
        if (!rows.empty() && rows.back().number >= row.number)
            ordered = false;
        rows.push_back(row);
    }
    if (result != SQLITE_DONE)
        return copy.failureOf(result);
    return std::nullopt;
}

} // namespace

std::optional<ReadFailure> StoryReads::readWhole(const BearDatabase::CopyConnection &copy,
                                                 State &next) {
    bool ordered = false;
    if (std::optional<ReadFailure> failure = readLiveRows(copy, next.rows, ordered))
        return failure;
    Statement statement;
    if (std::optional<ReadFailure> failure = prepare(copy, storiesSql, statement))
        return failure;
    StoryRows rows(m_texts == BearDatabase::NoteTexts::kept);
    QList<StoryNote> inRowOrder;
    std::vector<std::int64_t> numbers;
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement.handle)) == SQLITE_ROW) {
        std::optional<StoryNote> story = rows.story(statement.handle, 1);
        if (!story)
            continue;
        const std::int64_t number = sqlite3_column_int64(statement.handle, 0);
        if (!numbers.empty() && numbers.back() >= number)
            ordered = false;
        numbers.push_back(number);
        inRowOrder.append(*std::move(story));
    }
    // Stories up to a failing row are not all the stories.
    if (result != SQLITE_DONE)
        return copy.failureOf(result);

    // Sorted as the model sorts a whole read: newest first, equal dates in row order.
    std::vector<qsizetype> order(size_t(inRowOrder.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return modifiedLater(inRowOrder[a], inRowOrder[b]);
    });
    next.listed.stories.reserve(inRowOrder.size());
    next.listed.numbers.reserve(order.size());
    for (const qsizetype index : order) {
        next.textBytes += textBytes(inRowOrder[index]);
        next.listed.stories.append(std::move(inRowOrder[index]));
        next.listed.numbers.push_back(numbers[size_t(index)]);
    }
    next.patchable = ordered;
    if (ordered) {
        // Both in the order of their numbers: the stories' rows are found in one walk.
        auto row = next.rows.begin();
        for (const std::int64_t number : numbers) {
            while (row != next.rows.end() && row->number < number)
                ++row;
            if (row != next.rows.end() && row->number == number)
                row->isStory = true;
        }
    }
    return std::nullopt;
}

bool StoryReads::readPatched(const BearDatabase::CopyConnection &copy, State &next,
                             std::optional<ReadFailure> &failure) {
    const State &last = *m_state;
    bool ordered = false;
    failure = readLiveRows(copy, next.rows, ordered);
    if (failure)
        return true;
    if (!ordered)
        return false;

    // Walk the last rows and these together, both in the order of their numbers.
    std::vector<size_t> changed;              // indices into next.rows
    std::vector<std::int64_t> droppedNumbers; // stories of the last list that go, in order
    auto old = last.rows.begin();
    for (size_t index = 0; index < next.rows.size(); ++index) {
        Row &row = next.rows[index];
        for (; old != last.rows.end() && old->number < row.number; ++old) {
            if (old->isStory)
                droppedNumbers.push_back(old->number);
        }
        if (old != last.rows.end() && old->number == row.number) {
            if (sameDate(*old, row)) {
                row.isStory = old->isStory;
            } else {
                changed.push_back(index);
                if (old->isStory)
                    droppedNumbers.push_back(old->number);
            }
            ++old;
        } else {
            changed.push_back(index);
        }
    }
    for (; old != last.rows.end(); ++old) {
        if (old->isStory)
            droppedNumbers.push_back(old->number);
    }
    if (qsizetype(changed.size()) > mostChangedRows(qsizetype(next.rows.size())))
        return false;

    // The changed notes, read whole from the same copy.
    Statement statement;
    failure = prepare(copy, storyAtRowSql, statement);
    if (failure)
        return true;
    StoryRows rows(m_texts == BearDatabase::NoteTexts::kept);
    Listed fresh;
    for (const size_t index : changed) {
        Row &row = next.rows[index];
        sqlite3_reset(statement.handle);
        sqlite3_bind_int64(statement.handle, 1, row.number);
        const int result = sqlite3_step(statement.handle);
        if (result == SQLITE_DONE)
            continue;
        if (result != SQLITE_ROW) {
            failure = copy.failureOf(result);
            return true;
        }
        if (std::optional<StoryNote> story = rows.story(statement.handle)) {
            row.isStory = true;
            fresh.stories.append(*std::move(story));
            fresh.numbers.push_back(row.number);
        }
    }
    std::vector<qsizetype> order(size_t(fresh.stories.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return listedBefore(fresh.stories[a], fresh.numbers[size_t(a)], fresh.stories[b],
                            fresh.numbers[size_t(b)]);
    });

    // The last list without the stories that went, merged with the changed ones.
    next.staleBytes = last.staleBytes;
    next.textBytes = last.textBytes;
    const qsizetype total =
        last.listed.stories.size() - qsizetype(droppedNumbers.size()) + fresh.stories.size();
    next.listed.stories.reserve(total);
    next.listed.numbers.reserve(size_t(total));
    auto freshIndex = order.begin();
    const auto takeFresh = [&] {
        const StoryNote &story = fresh.stories[*freshIndex];
        next.textBytes += textBytes(story);
        next.listed.stories.append(story);
        next.listed.numbers.push_back(fresh.numbers[size_t(*freshIndex)]);
        ++freshIndex;
    };
    for (qsizetype i = 0; i < last.listed.stories.size(); ++i) {
        const StoryNote &story = last.listed.stories[i];
        const std::int64_t number = last.listed.numbers[size_t(i)];
        if (std::binary_search(droppedNumbers.begin(), droppedNumbers.end(), number)) {
            next.textBytes -= textBytes(story);
            next.staleBytes += textBytes(story);
            continue;
        }
        while (freshIndex != order.end() &&
               listedBefore(fresh.stories[*freshIndex], fresh.numbers[size_t(*freshIndex)], story,
                            number))
            takeFresh();
        next.listed.stories.append(story);
        next.listed.numbers.push_back(number);
    }
    while (freshIndex != order.end())
        takeFresh();
    next.patchable = true;
    return true;
}
