/*
 * Writes the note databases that the scenes read, through demo::BearNotesTable. One path writes a
 * small fixed set of stories plus a plain note; the other generates as many stories as asked for
 * per status, reusing the titles of the fixed set. In both, a story's status and beat exist only
 * as tags in the note's text, and dates count back from the middle of December 2024, so the
 * content is the same on every run.
 */
#include "SampleLibrary.h"

#include "demo/BearNotesTable.h"

#include <QDateTime>
#include <QStringList>

#include <array>
#include <iterator>

namespace {

// Seconds since 2001-01-01 UTC for a day of December 2024 at 10:00 UTC.
double december(int day) {
    // Day 14 gives 1734170400 seconds since 1970; less 978307200, the Unix time of 2001-01-01 UTC,
    // that is 755863200.
    const QDateTime moment(QDate(2024, 12, day), QTime(10, 0), Qt::UTC);
    return static_cast<double>(moment.toSecsSinceEpoch() - 978307200);
}

// `tags` goes into the note as its second line, unchanged; `day` is a day of December 2024 for
// december().
struct Story {
    const char *id;
    const char *title;
    const char *tags;
    int day;
};

// Scenes depend on these words: "vote" is in four titles across all three statuses, S08 is the one
// completed uk-politics story, and no story has the beat "israel", which gives the empty
// dashboard. S04 has no beat on purpose of its tags alone.
constexpr Story stories[] = {
    {"S01", "Budget vote: rebels plan amendment", "#stories/in-progress #beats/uk-politics", 14},
    {"S02", "Coronation anniversary guest list", "#stories/in-progress #beats/uk-royals", 13},
    {"S03", "Channel crossings: new figures", "#stories/in-progress #beats/uk-immigration", 12},
    {"S04", "Synod vote on blessings", "#stories/in-progress", 11},
    {"S05", "NATO summit preview: the spending vote", "#stories/not-started #beats/defense", 10},
    {"S06", "BBC charter review and what comes after the licence fee",
     "#stories/not-started #beats/uk-media", 9},
    {"S07", "Kyiv winter energy", "#stories/completed #beats/ukraine", 8},
    {"S08", "By-election vote in Wellingborough", "#stories/completed #beats/uk-politics", 6},
    {"S09", "Trade talks with Washington", "#stories/completed #beats/uk-us", 4},
};

} // namespace

bool writeSampleLibrary(const QString &path) {
    demo::BearNotesTable library(path, demo::BearNotesTable::Journal::rollback);
    if (!library.isOpen())
        return false;
    for (const Story &story : stories) {
        const QString title = QString::fromUtf8(story.title);
        const QString text = QStringLiteral("# %1\n%2\n\nContacts, timeline and sources.\n")
                                 .arg(title, QString::fromUtf8(story.tags));
        // A negative result from insertNote() counts as failure and ends the writing.
        if (library.insertNote({.id = QString::fromLatin1(story.id),
                                .title = title,
                                .text = text,
                                .modified = december(story.day)}) < 0)
            return false;
    }
    // Carries no tags, so nothing in its text makes it a story, though it is the newest note.
    library.insertNote({.id = QStringLiteral("N01"),
                        .title = QStringLiteral("Shopping"),
                        .text = QStringLiteral("milk, bread"),
                        .modified = december(15)});
    library.close();
    return true;
}

namespace {

struct StatusCount {
    const char *tag;
    int count;
};

// All inserts share one transaction, and a failed one returns before commit().
bool writeCountedLibrary(const QString &path, const std::array<StatusCount, 3> &statuses) {
    demo::BearNotesTable library(path, demo::BearNotesTable::Journal::rollback);
    if (!library.isOpen() || !library.begin())
        return false;
    const QStringList beats{QStringLiteral("uk-politics"), QStringLiteral("uk-immigration"),
                            QStringLiteral("defense"), QStringLiteral("uk-media")};
    // Runs on across the statuses while `i` restarts, so ids stay unique: B0 to B547 for the busy
    // library.
    int written = 0;
    for (const auto &status : statuses) {
        for (int i = 0; i < status.count; ++i, ++written) {
            // Nine titles and four beats rotate separately. Note 104 of the busy library, its
            // first in progress, takes title 104 % 9 = 5 with "(1)" and beat 104 % 4 = 0,
            // uk-politics, and is dated 104 hours before 14 December 10:00, on 10 December at
            // 02:00.
            const Story &model = stories[written % std::size(stories)];
            const QString title =
                QStringLiteral("%1 (%2)").arg(QString::fromUtf8(model.title)).arg(i + 1);
            const QString text =
                QStringLiteral("# %1\n#stories/%2 #beats/%3\n")
                    .arg(title, QString::fromLatin1(status.tag), beats.at(written % beats.size()));
            if (library.insertNote({.id = QStringLiteral("B%1").arg(written),
                                    .title = title,
                                    .text = text,
                                    .modified = december(14) - written * 3600.0}) < 0)
                return false;
        }
    }
    if (!library.commit())
        return false;
    library.close();
    return true;
}

} // namespace

bool writeBusyLibrary(const QString &path) {
    return writeCountedLibrary(path,
                               {{{"not-started", 104}, {"in-progress", 128}, {"completed", 316}}});
}

bool writeThousandsLibrary(const QString &path) {
    // 27548 notes an hour apart reach back a little over three years.
    return writeCountedLibrary(
        path, {{{"not-started", 9104}, {"in-progress", 9128}, {"completed", 9316}}});
}
