/*
 * Carries out the command-line commands, which commands() lists with the arguments they accept.
 * Listing commands refresh the shared model and print from it. Commands that act on Bear run the
 * usual service or model call while its URLs are held back, then deliver() prints or opens them. A
 * handler answers with a UsageError for a bad argument value, otherwise with an ExitCode.
 */
#include "app/CliCommands.h"

#include "app/CliInputRules.h"
#include "app/CliOutput.h"
#include "bear/BearService.h"
#include "data/BearDatabase.h"
#include "data/LedeboardModel.h"
#include "platform/UrlOpener.h"

#include <optional>
#include <utility>

namespace cli {
namespace {

// The table in commands() and the lookups in the handlers share these constants, so an option is
// accepted and read under one spelling.
const QString statusOption = QStringLiteral("--status");
const QString beatOption = QStringLiteral("--beat");
const QString queryOption = QStringLiteral("--query");
const QString jsonFlag = QStringLiteral("--json");
const QString printUrlFlag = QStringLiteral("--print-url");

// The --status and --beat options of `list` and `new`, both optional.
struct StoryOptions {
    std::optional<Status> status;
    std::optional<QString> beat;
};

// An option that was not given stays empty, which leaves the default to the caller: listStories()
// then takes all statuses, newStory() takes inProgress. A status that fromRawValue() does not know
// ends here with an error, before the beat is looked at.
std::variant<StoryOptions, UsageError> storyOptions(const CommandArguments &arguments) {
    StoryOptions options;
    if (const std::optional<QString> text = arguments.value(statusOption)) {
        options.status = fromRawValue<Status>(*text);
        if (!options.status)
            return UsageError{
                QStringLiteral("%1 must be notStarted, inProgress or completed, not '%2'")
                    .arg(statusOption, *text)};
    }
    options.beat = arguments.value(beatOption);
    if (options.beat) {
        if (const std::optional<QString> problem = beatNameProblem(*options.beat))
            return UsageError{*problem};
    }
    return options;
}

// Reads Bear's stories into the shared model; when Bear's database cannot be read, explains
// why on the error stream in the dashboard's words and gives the exit code.
std::optional<ExitCode> refreshStories(const Streams &streams) {
    LedeboardModel &model = LedeboardModel::shared();
    // The refresh comes first, so that access() tells how this read went. An empty result means
    // the caller can go on; a value is the exit code it must return.
    model.refresh();
    switch (model.access()) {
    case BearDatabase::Access::available:
        return std::nullopt;
    case BearDatabase::Access::notInstalled:
        writeLine(streams.err, QStringLiteral("Couldn't find Bear's database"));
        writeLine(streams.err,
                  QStringLiteral("Make sure Bear is installed and has been opened at least once."));
        writeLine(streams.err, QStringLiteral("Looked for: %1").arg(BearDatabase::databasePath()));
        return ExitCode::notInstalled;
    case BearDatabase::Access::accessDenied:
        writeLine(streams.err, QStringLiteral("Ledeboard needs Full Disk Access"));
        writeLine(streams.err,
                  QStringLiteral("macOS is blocking access to Bear's notes. Grant Ledeboard Full "
                                 "Disk Access, then return here and refresh."));
        writeLine(streams.err, QStringLiteral("Cannot read: %1").arg(BearDatabase::databasePath()));
        return ExitCode::accessDenied;
    }
    return std::nullopt;
}

// Holds back the requests made to Bear while it exists, so that the command can tell whether
// anything was sent and then print or deliver them; the previous URL handler is restored.
class HeldRequests {
public:
    HeldRequests() : m_previous(platform::urlHandler()) {
        // The handler keeps a pointer to this object, so the object must stay where it is; the
        // deleted copy operations, which also rule out moves, ensure that.
        platform::setUrlHandler([this](const QUrl &url) { m_urls.append(url); });
    }
    ~HeldRequests() { platform::setUrlHandler(std::move(m_previous)); }
    HeldRequests(const HeldRequests &) = delete;
    HeldRequests &operator=(const HeldRequests &) = delete;

    QList<QUrl> take() { return std::exchange(m_urls, {}); }

private:
    platform::UrlHandler m_previous;
    QList<QUrl> m_urls;
};

// Collects just the requests made before action() returns. The list is taken while the handler is
// held, and the previous handler is back once this function returns, so deliver() can then open
// the URLs for real.
template <typename Action> QList<QUrl> requestsMadeBy(Action action) {
    HeldRequests held;
    action();
    return held.take();
}

ExitCode deliver(const QList<QUrl> &urls, const CommandArguments &arguments,
                 const Streams &streams) {
    // An empty list is how a request that was never made shows up, and it gets its own exit code
    // so that scripts can tell it from success.
    if (urls.isEmpty()) {
        writeLine(streams.err, QStringLiteral("ledeboard: nothing was sent to Bear"));
        return ExitCode::nothingSent;
    }
    for (const QUrl &url : urls) {
        // The encoded form is plain ASCII with spaces and line breaks escaped, so each URL takes
        // exactly one line of output.
        if (arguments.hasFlag(printUrlFlag))
            write(streams.out, url.toEncoded() + '\n');
        else
            platform::openUrl(url);
    }
    return ExitCode::done;
}

ExitCode noSuchStory(const QString &id, const Streams &streams) {
    writeLine(streams.err, QStringLiteral("ledeboard: no story with id '%1'").arg(id));
    return ExitCode::nothingSent;
}

CommandResult listStories(const CommandArguments &arguments, const Streams &streams) {
    const auto parsed = storyOptions(arguments);
    // Argument errors are returned before the refresh, so a mistyped option is reported even when
    // Bear's database cannot be read.
    if (const auto *error = std::get_if<UsageError>(&parsed))
        return *error;
    const StoryOptions &options = std::get<StoryOptions>(parsed);
    if (const auto failure = refreshStories(streams))
        return *failure;

    LedeboardModel &model = LedeboardModel::shared();
    // Both filters are set even when their option is missing, which replaces whatever the shared
    // model held, and they must be set before the stories are fetched below.
    model.setQuery(arguments.value(queryOption).value_or(QString()));
    model.setBeatFilter(options.beat);
    const QList<StoryNote> stories =
        options.status ? model.filteredNotes(*options.status) : model.searchResults();
    write(streams.out,
          arguments.hasFlag(jsonFlag) ? storiesAsJson(stories) : storiesAsText(stories));
    return ExitCode::done;
}

CommandResult listBeats(const CommandArguments &arguments, const Streams &streams) {
    if (const auto failure = refreshStories(streams))
        return *failure;
    const QStringList beats = LedeboardModel::shared().availableBeats();
    write(streams.out, arguments.hasFlag(jsonFlag) ? beatsAsJson(beats) : beatsAsText(beats));
    return ExitCode::done;
}

CommandResult openStory(const CommandArguments &arguments, const Streams &streams) {
    // In range only because the table asks for exactly one positional argument; the counts must be
    // checked before a handler runs.
    const QString id = arguments.positionals.at(0);
    if (const auto failure = refreshStories(streams))
        return *failure;
    // Looked up first so that an unknown id ends in an error message and no URL is made for it.
    if (!LedeboardModel::shared().noteWithId(id))
        return noSuchStory(id, streams);
    return deliver(requestsMadeBy([&] { BearService::openNote(id); }), arguments, streams);
}

CommandResult moveStory(const CommandArguments &arguments, const Streams &streams) {
    const QString id = arguments.positionals.at(0);
    const QString statusText = arguments.positionals.at(1);
    const std::optional<Status> status = fromRawValue<Status>(statusText);
    if (!status)
        return UsageError{
            QStringLiteral("STATUS must be notStarted, inProgress or completed, not '%1'")
                .arg(statusText)};
    if (const auto failure = refreshStories(streams))
        return *failure;

    LedeboardModel &model = LedeboardModel::shared();
    // This is a copy taken before the move, so the messages below can still name the status and
    // tag the story had.
    const std::optional<StoryNote> story = model.noteWithId(id);
    if (!story)
        return noSuchStory(id, streams);
    // Moving an inProgress story to inProgress stops here: there is nothing to change, and the
    // exit code says that nothing was sent.
    if (story->status == *status) {
        writeLine(streams.err,
                  QStringLiteral("ledeboard: story '%1' is already %2").arg(id, label(*status)));
        return ExitCode::nothingSent;
    }
    const QList<QUrl> urls = requestsMadeBy([&] { model.moveNote(id, *status); });
    // The list of held URLs is the sign used here that the move was not requested. It is checked
    // before deliver(), which would only give its general message.
    if (urls.isEmpty()) {
        // Bear was not asked: find out which of the two reasons holds, to say it.
        const std::optional<QString> current = BearDatabase::fetchNoteText(id);
        writeLine(streams.err,
                  current ? QStringLiteral("ledeboard: the note no longer holds the tag %1; "
                                           "nothing was sent to Bear")
                                .arg(tag(story->status))
                          : QStringLiteral("ledeboard: could not read the current text of the "
                                           "note; nothing was sent to Bear"));
        return ExitCode::nothingSent;
    }
    return deliver(urls, arguments, streams);
}

CommandResult newStory(const CommandArguments &arguments, const Streams &streams) {
    const auto parsed = storyOptions(arguments);
    if (const auto *error = std::get_if<UsageError>(&parsed))
        return *error;
    const StoryOptions &options = std::get<StoryOptions>(parsed);
    // value(0) gives an empty string when the slug is left out, where at(0) would be out of range;
    // slugProblem() then judges the empty slug like any other.
    const QString slug = arguments.positionals.value(0);
    if (const std::optional<QString> problem = slugProblem(slug))
        return UsageError{*problem};
    const Status status = options.status.value_or(Status::inProgress);
    // No refresh comes before this, as a new story is not looked up among the existing ones.
    return deliver(requestsMadeBy([&] { BearService::createStory(slug, status, options.beat); }),
                   arguments, streams);
}

} // namespace

// Each row gives the name, the options that take a value, the flags, the least and greatest number
// of positional arguments, and the handler. For example, 2, 2 makes `move` require both id and
// status, while 0, 1 lets `new` go without a slug. The list is built on the first call and lives
// until the program ends, so the reference stays valid.
const QList<Command> &commands() {
    static const QList<Command> all{
        {{QStringLiteral("list"), {statusOption, beatOption, queryOption}, {jsonFlag}, 0, 0},
         listStories},
        {{QStringLiteral("beats"), {}, {jsonFlag}, 0, 0}, listBeats},
        {{QStringLiteral("open"), {}, {printUrlFlag}, 1, 1}, openStory},
        {{QStringLiteral("move"), {}, {printUrlFlag}, 2, 2}, moveStory},
        {{QStringLiteral("new"), {statusOption, beatOption}, {printUrlFlag}, 0, 1}, newStory},
    };
    return all;
}

void write(std::FILE *stream, const QByteArray &bytes) {
    // The length is passed explicitly, so the bytes are written whole even if they contain a zero
    // byte, and an empty array writes nothing.
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

void writeLine(std::FILE *stream, const QString &line) {
    // The text goes out as UTF-8 whatever the locale is.
    write(stream, line.toUtf8() + '\n');
}

} // namespace cli
