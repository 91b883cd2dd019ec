#pragma once

#include "reader/BearDatabase.h"
#include "reader/ReadFailure.h"
#include "story/StoryNote.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <cstdint>
#include <optional>
#include <sys/types.h>
#include <vector>

// Reads Bear's stories, newest first (equal dates in the database's row order), keeping what it
// needs to read the next time only what changed. The first read reads every note whole. Each
// later read copies the database as every read does, but then reads of each live note (neither
// trashed nor archived) only its row number and modification date, which lie before the texts
// in Bear's rows: a note whose date moved (either way), that is new, or that came back from the
// trash or the archive is read whole; a note gone, trashed or archived leaves the list; every
// other story is taken over from the last list. The list is the one a whole read gives, as long
// as every change of a note moves its modification date, as Bear's changes do. A read whole is
// made again when the library is another one (another path, or another file put in its
// place), when its rows do not come in the order of their numbers, when many notes changed,
// when the texts of the stories left behind outweigh those kept, and after anything unexpected
// (the first query failing, say for a changed schema).
class StoryReads {
public:
    // How the last read was made.
    enum class Kind : std::uint8_t { none, whole, patched };

    explicit StoryReads(BearDatabase::NoteTexts texts);

    // Reads the stories; a failure leaves what the next read starts from as it was.
    ReadResult<QList<StoryNote>> read();
    Kind lastKind() const;

private:
    // A live note as the last read found it.
    struct Row {
        std::int64_t number = 0;
        int dateType = 0;           // the date's storage class
        std::uint64_t dateBits = 0; // the date's bits, when it is a number
        bool isStory = false;
    };
    // The last read's list with the row number of each story.
    struct Listed {
        QList<StoryNote> stories;
        std::vector<std::int64_t> numbers;
    };
    struct State {
        QString path;
        // Which file the library was: one put in its place is another library.
        dev_t device = 0;
        ino_t inode = 0;
        std::int64_t bornNs = 0;
        bool patchable = false; // the rows came in the order of their numbers
        std::vector<Row> rows;  // by number
        Listed listed;
        qsizetype textBytes = 0;  // the texts of the listed stories
        qsizetype staleBytes = 0; // the texts of stories dropped since the last whole read
    };

    std::optional<ReadFailure> readWhole(const BearDatabase::CopyConnection &copy, State &next);
    // False when the rows cannot be patched and the read has to be whole.
    bool readPatched(const BearDatabase::CopyConnection &copy, State &next,
                     std::optional<ReadFailure> &failure);

    BearDatabase::NoteTexts m_texts;
    mutable QMutex m_mutex;
    std::optional<State> m_state;
    Kind m_lastKind = Kind::none;
};
