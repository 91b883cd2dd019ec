/*
 * Creates a library of example notes once and afterwards returns the path of the existing one.
 * ensureSampleLibrary prepares the folder, has writeSampleNotes fill a temporary file, makes that
 * file private and renames it into place. Each note's text is put together from a table entry or
 * written out in full, and its date is counted back from the moment of building. An empty path
 * tells the caller that no library could be made.
 */
#include "demo/SampleLibrary.h"

#include "demo/BearNotesTable.h"
#include "platform/PrivateFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>

namespace demo {
namespace {

// Holds plain pointers to string literals so that the whole table can be a compile-time constant;
// nothing here owns memory.
struct SampleStory {
    const char *heading;
    const char *status; // a status tag, or nullptr for an ordinary note
    const char *beat;   // a beat name, or nullptr
    // Counted back from when the library is built, so the notes look recent whenever that happens.
    double hoursAgo;
    const char *idea;
};

// Written the way a reporter keeps them: heading, the field lines, then sections.
constexpr std::array samples{
    SampleStory{"Defence budget vote", "#stories/in-progress", "defense", 2,
                "MPs vote on the spending review; rebels on the back benches."},
    SampleStory{"Channel crossings: new figures", "#stories/in-progress", "uk-immigration", 5,
                "Home Office quarterly numbers land Thursday."},
    SampleStory{"Archbishop on assisted dying", "#stories/in-progress", "uk-religion", 9,
                "Interview request in with Lambeth Palace."},
    SampleStory{"Kyiv energy grid after the winter strikes", "#stories/in-progress", "ukraine", 20,
                "Follow the repair crews; ask about transformer stocks."},
    SampleStory{"BBC charter review", "#stories/in-progress", "uk-media", 27,
                "Green paper due; licence fee options."},
    SampleStory{"Coronation souvenirs, one year on", "#stories/in-progress", "uk-royals", 33,
                "Who is still selling the mugs?"},
    SampleStory{"Trade talks with Washington", "#stories/in-progress", "uk-us", 41,
                "Agriculture chapter is the sticking point."},
    SampleStory{"Brussels fishing quotas", "#stories/in-progress", "europe", 50,
                "December council; Scottish fleet reaction."},
    SampleStory{"Cost of school uniforms", "#stories/in-progress", "uk-life", 61,
                "Parents' survey; price cap promised in the manifesto."},
    SampleStory{"Local elections: the swing seats", "#stories/in-progress", "uk-politics", 75,
                "Ten councils to watch."},
    SampleStory{"Gaza ceasefire talks", "#stories/in-progress", "israel", 90,
                "Mediators meet again in Cairo."},
    SampleStory{"City farms and the rent squeeze", "#stories/in-progress", "housing", 110,
                "Three London farms face closure."},
    SampleStory{"Podcast: the week in Westminster", "#stories/in-progress", nullptr, 130,
                "Guest list for Friday's recording."},
    SampleStory{"NATO summit preview", "#stories/not-started", "defense", 12,
                "Spending pledges by country; the 2.5 % question."},
    SampleStory{"Asylum hotel contracts", "#stories/not-started", "uk-immigration", 30,
                "FOI the contract values."},
    SampleStory{"Church attendance census", "#stories/not-started", "uk-religion", 52,
                "New figures from the diocesan returns."},
    SampleStory{"Black Sea grain corridor", "#stories/not-started", "ukraine", 80,
                "Insurance costs for shippers."},
    SampleStory{"Newspaper sale: who is bidding", "#stories/not-started", "uk-media", 100,
                "Regulator's public-interest test."},
    SampleStory{"Water bills and the regulator", "#stories/not-started", "uk-life", 150,
                "Five-year price review."},
    SampleStory{"Arts council funding map", "#stories/not-started", "arts", 170,
                "Which regions lost out?"},
    SampleStory{"Profile: the new Speaker", "#stories/not-started", nullptr, 200,
                "Call former staff."},
    SampleStory{"Budget: the winners and losers", "#stories/completed", "uk-politics", 24,
                "Filed Wednesday night."},
    SampleStory{"Frigate contract for Rosyth", "#stories/completed", "defense", 72,
                "Ran on the front page."},
    SampleStory{"Strasbourg ruling on rail fares", "#stories/completed", "europe", 96,
                "Short piece, online only."},
    SampleStory{"Royal tour of Kenya", "#stories/completed", "uk-royals", 120,
                "Three dispatches filed."},
    SampleStory{"Jerusalem: a day at the checkpoint", "#stories/completed", "israel", 160,
                "Long read, photos by Sam."},
    SampleStory{"Tariffs on Scotch whisky", "#stories/completed", "uk-us", 210,
                "Distillers' reaction piece."},
    SampleStory{"Press regulation after Leveson", "#stories/completed", "uk-media", 260,
                "Explainer for the weekend edition."},
    SampleStory{"Village halls on the brink", "#stories/completed", "uk-life", 300,
                "Readers' letters follow-up."},
    SampleStory{"Migration bill: the Lords amendments", "#stories/completed", "uk-immigration", 340,
                "Ping-pong over; what passed."},
    SampleStory{"Contacts to call back", nullptr, nullptr, 3, "Not a story: a plain note."},
};

// Builds the note's text in the order heading, field lines, sections. A null status leaves out all
// three field lines, so "Contacts to call back" goes straight from its heading to the story idea.
// A null beat keeps its line, with nothing after "#beats/". The caller passes `created` in local
// time, since it is printed as it stands.
QString storyText(const SampleStory &story, const QDateTime &created) {
    QString text = QStringLiteral("# %1\n\n").arg(QString::fromUtf8(story.heading));
    if (story.status) {
        // Passing the three values to one arg call replaces them in a single pass, so a percent
        // sign followed by a digit inside a value is not taken for a placeholder.
        text += QStringLiteral("**Date:** %1\n**Status:** %2\n**Beat:** #beats/%3\n\n")
                    .arg(created.toString(QStringLiteral("d MMM yyyy 'at' h:mm AP")),
                         QString::fromLatin1(story.status),
                         story.beat ? QString::fromLatin1(story.beat) : QString());
    }
    text += QStringLiteral("## Story Idea\n%1\n\n## Reporting Notes\n\n\n## Sources & Contacts\n"
                           "* [ ]\n* [ ]\n")
                .arg(QString::fromUtf8(story.idea));
    return text;
}

// A live note with a new identifier.
BearNoteRow sampleNote(const QString &title, const QString &text, const QDateTime &modified) {
    // The creation date stays unset, for which insertNote stores the modification date, and the
    // trashed, archived and pinned flags stay 0. Callers that want a flag set it on the returned
    // row before inserting it.
    return {.id = BearNotesTable::newNoteId(),
            .title = title,
            .text = text,
            .modified = BearNotesTable::bearSeconds(modified)};
}

bool writeSampleNotes(const QString &path) {
    // Rollback mode keeps committed rows in the main file. In WAL mode they could still be in a
    // -wal file beside it, which the later rename of the main file alone would leave behind.
    BearNotesTable table(path, BearNotesTable::Journal::rollback);
    // Also false when the library could not be opened or its tables not created, so the
    // constructor needs no check of its own. One transaction for all the notes also spares a disk
    // sync per note.
    if (!table.begin())
        return false;
    // Read once, so that all ages are measured from the same instant and the notes keep their
    // order by date.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const SampleStory &story : samples) {
        // An age of 2 hours gives -7200 seconds. The cast drops any fraction of a second.
        const QDateTime modified = now.addSecs(qint64(-story.hoursAgo * 3600));
        // The same moment is used twice: in local time for the date line people read, and in UTC
        // for the date column.
        table.insertNote(sampleNote(QString::fromUtf8(story.heading),
                                    storyText(story, modified.toLocalTime()), modified));
    }
    // A blank story form: the field labels are there but have no values, and no status tag occurs
    // in it. At 30 days it is older than every entry of the table, the oldest of which is 340
    // hours, about 14 days.
    table.insertNote(sampleNote(QStringLiteral("Story Slug"),
                                QStringLiteral("# Story Slug\n\n**Date:**\n**Status:**\n"
                                               "**Beat:**\n\n"
                                               "## Story Idea\n\n\n## Reporting Notes\n\n\n"
                                               "## Sources & Contacts\n* [ ]\n\n## Links"),
                                now.addDays(-30)));
    // Carries the same status tag as the live stories, so only the flag set below tells it apart
    // from them. With that flag set, replaceText will not change it.
    BearNoteRow spiked = sampleNote(QStringLiteral("Spiked: the pier fire"),
                                    QStringLiteral("# Spiked: the pier fire\n#stories/in-progress"),
                                    now.addDays(-2));
    spiked.trashed = 1;
    table.insertNote(spiked);
    // Tagged as completed but archived. Unlike the trashed note it can still be changed by
    // replaceText, which looks only at the trashed flag.
    BearNoteRow old = sampleNote(QStringLiteral("Old: election night rota"),
                                 QStringLiteral("# Old: election night rota\n#stories/completed"),
                                 now.addDays(-400));
    old.archived = 1;
    table.insertNote(old);
    // The connection closes when `table` goes out of scope on return, so the caller can rename a
    // file that is no longer open here.
    return table.commit();
}

} // namespace

// Only works out the path and creates nothing. Qt builds this location from the organization and
// application names, so those must be set before the call.
QString sampleLibraryFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/demo");
}

QString ensureSampleLibrary(const QString &folder) {
    const QString path = folder + QStringLiteral("/database.sqlite");
    // An existing library is returned as it is, including changes made to it since; to get a fresh
    // one, its file must be removed first.
    if (QFileInfo::exists(path))
        return path;
    // A result that converts to true means failure here, as it does for makePrivateFile below.
    if (platform::makePrivateFolders(folder))
        return {};

    // Built beside its final place and moved there whole, so that a library is never half made.
    const QString partial = path + QStringLiteral(".partial");
    // A run that was cut short may have left this file behind.
    QFile::remove(partial);
    // The steps run in this order and stop at the first failure. The file is made private before
    // the rename, so it never has its final name with wider permissions. QFile::rename doesn't
    // overwrite: if a library has appeared at `path` meanwhile, that one stays and this call
    // returns an empty path.
    if (!writeSampleNotes(partial) || platform::makePrivateFile(partial) ||
        !QFile::rename(partial, path)) {
        QFile::remove(partial);
        return {};
    }
    return path;
}

} // namespace demo
