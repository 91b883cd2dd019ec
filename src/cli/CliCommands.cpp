/*
 * Runs the subcommands: the table in commands() ties each name to the arguments it accepts and to
 * a handler, which returns an exit code, or a usage error for its caller to show. A handler checks
 * what it can of its arguments, then, when it needs stories, fills the shared LedeboardModel
 * through refreshStories before asking the model anything. Commands that send something to Bear
 * first gather the URLs, by holding back the URL handler or by asking StoryMover for the request,
 * and pass them to deliver, which prints or opens them. Results go to streams.out, explanations to
 * streams.err.
 */
#include "cli/CliCommands.h"

#include "actions/StoryMover.h"
#include "bear/BearService.h"
#include "cli/CliInputRules.h"
#include "cli/CliNames.h"
#include "cli/CliOutput.h"
#include "cli/CliUsage.h"
#include "cli/CommandLine.h"
#include "platform/UrlOpener.h"
#include "reader/AccessTexts.h"
#include "reader/BearDatabase.h"
#include "store/LedeboardModel.h"
#include "story/UnicodeText.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

namespace cli {
namespace {

// The command table and the handlers' lookups share these spellings, so an option the parser
// accepts is found again under the same key.
const QString statusOption = QStringLiteral("--status");
const QString beatOption = QStringLiteral("--beat");
const QString queryOption = QStringLiteral("--query");
const QString jsonFlag = QStringLiteral("--json");
const QString printUrlFlag = QStringLiteral("--print-url");

// The --status and --beat options of `list` and `new`, both optional.
struct StoryOptions {
    // Empty when the option was not given: `list` then takes stories of every status, `new` falls
    // back to inProgress.
    std::optional<Status> status;
    std::optional<QString> beat;
};

std::variant<StoryOptions, UsageError> storyOptions(const CommandArguments &arguments) {
    StoryOptions options;
    if (const std::optional<QString> text = arguments.value(statusOption)) {
        options.status = statusNamed(*text);
        if (!options.status)
            return UsageError{
                // Both values go into one arg() call, which fills the places in a single pass, so
                // a "%1" typed by the user is shown as it stands.
                QStringLiteral("%1 must be notStarted, inProgress or completed, not '%2'")
                    .arg(statusOption, *text)};
    }
    options.beat = arguments.value(beatOption);
    if (options.beat) {
        // Checks only the form of the name and needs no database. Whether the beat exists is a
        // separate question, which `list` puts to knownBeat after its refresh.
        if (const std::optional<QString> problem = beatNameProblem(*options.beat))
            return UsageError{*problem};
    }
    return options;
}

// Reads Bear's stories into the shared model, their texts only when a search needs them; when
// Bear's database cannot be read, explains why on the error stream in the dashboard's words and
// gives the exit code.
std::optional<ExitCode>
refreshStories(const Streams &streams,
               BearDatabase::NoteTexts noteTexts = BearDatabase::NoteTexts::skipped) {
    LedeboardModel &model = LedeboardModel::shared();
    // The reader must be in place before refresh(), since it decides whether the note texts are
    // kept.
    model.setStoryReader(LedeboardModel::bearReader(noteTexts));
    model.refresh();
    // An accessible database can still fail while it is read, so access and readFailure are tested
    // apart: such a failure gives readFailed (5), not accessDenied (4).
    if (model.access() == BearDatabase::Access::available) {
        if (model.readFailure().isEmpty())
            return std::nullopt;
        writeError(streams,
                   QStringLiteral("Couldn't read Bear's database: %1").arg(model.readFailure()));
        return ExitCode::readFailed;
    }
    const bool missing = model.access() == BearDatabase::Access::notInstalled;
    const AccessTexts texts = accessTexts(model.access());
    writeError(streams, texts.title);
    writeError(streams, texts.explanation);
    // A path supplied with the texts is printed as it is; otherwise the line is built from
    // databasePath(), and its wording depends on whether the database is missing or unreadable.
    writeError(streams, !texts.path.isEmpty() ? texts.path
                                              : (missing ? QStringLiteral("Looked for: %1")
                                                         : QStringLiteral("Cannot read: %1"))
                                                    .arg(BearDatabase::databasePath()));
    if (!texts.hint.isEmpty())
        writeError(streams, texts.hint);
    // Every access state other than available and notInstalled ends as accessDenied.
    return missing ? ExitCode::notInstalled : ExitCode::accessDenied;
}

// Holds back the requests made to Bear while it exists, so that the command can tell whether
// anything was sent and then print or deliver them; the previous URL handler is restored.
class HeldRequests {
public:
    // The previous handler is saved before the new one replaces it; the destructor needs it to
    // undo the change.
    HeldRequests() : m_previous(platform::urlHandler()) {
        platform::setUrlHandler([this](const QUrl &url) {
            m_urls.append(url);
            // Reports the URL as opened although it has only been stored, so the code making the
            // request sees a success.
            return platform::UrlOpenResult::opened(url);
        });
    }
    ~HeldRequests() { platform::setUrlHandler(std::move(m_previous)); }
    // The installed handler captures `this`, so a copy would leave it pointing at the first
    // object, and both destructors would restore a handler.
    HeldRequests(const HeldRequests &) = delete;
    HeldRequests &operator=(const HeldRequests &) = delete;

    // Leaves the list empty, so a second call returns only what was requested since the first.
    QList<QUrl> take() { return std::exchange(m_urls, {}); }

private:
    platform::UrlHandler m_previous;
    QList<QUrl> m_urls;
};

// Runs `action` with the requests held back and returns their URLs in the order they were made.
// The list is taken before `held` is destroyed, and the previous handler is back once this
// returns. That order matters to deliver: its openUrl would otherwise be caught here too and reach
// nobody.
template <typename Action> QList<QUrl> requestsMadeBy(Action action) {
    HeldRequests held;
    action();
    return held.take();
}

// Prints the URLs with --print-url, otherwise opens them in order. The first one that is not
// handed over ends the loop, so later ones are not tried, while those before it have already gone
// out.
ExitCode deliver(const QList<QUrl> &urls, const CommandArguments &arguments,
                 const Streams &streams) {
    // An action that made no request counts as a failure, with --print-url as well.
    if (urls.isEmpty()) {
        writeError(streams, QStringLiteral("nothing was sent to Bear"));
        return ExitCode::failed;
    }
    for (const QUrl &url : urls) {
        if (arguments.hasFlag(printUrlFlag)) {
            // The encoded form is percent-encoded, which keeps each URL on a line of its own for a
            // script to read.
            write(streams.out, url.toEncoded() + '\n');
            continue;
        }
        const platform::UrlOpenResult sent = platform::openUrl(url);
        if (!sent.handedOver()) {
            writeError(streams, BearService::sendFailureText(sent));
            return ExitCode::failed;
        }
    }
    return ExitCode::done;
}

ExitCode noSuchStory(const QString &id, const Streams &streams) {
    writeError(streams, QStringLiteral("no story with id '%1'").arg(id));
    return ExitCode::failed;
}

// The known beat that a --beat names, in any case; a usage error with the known beats when it
// names none, or several that only the case tells apart.
std::variant<QString, UsageError> knownBeat(const QString &beat) {
    // The beats come from the shared model, so refreshStories must have succeeded before this is
    // called.
    const QStringList known = LedeboardModel::shared().availableBeats();
    const QStringList named = beatsNamed(beat, known);
    if (named.size() == 1)
        return named.first();
    const QString knownLine =
        QStringLiteral("known beats: %1").arg(known.join(QStringLiteral(", ")));
    if (named.isEmpty())
        return UsageError{QStringLiteral("no beat '%1'").arg(beat), {knownLine}};
    // With "politics" and "Politics" both known, typing "POLITICS" matches two and ends here,
    // while typing "Politics" matches that one exactly and was returned above.
    return UsageError{QStringLiteral("'%1' could be the beat %2")
                          .arg(beat, named.join(QStringLiteral(" or the beat "))),
                      {QStringLiteral("give it as one of them is written")}};
}

CommandResult listStories(const CommandArguments &arguments, const Streams &streams) {
    const auto parsed = storyOptions(arguments);
    if (const auto *error = std::get_if<UsageError>(&parsed))
        return *error;
    const StoryOptions &options = std::get<StoryOptions>(parsed);
    // A missing --query and an empty one are treated alike: no search, and the note texts are not
    // loaded.
    const QString query = arguments.value(queryOption).value_or(QString());
    if (const auto failure =
            refreshStories(streams, query.isEmpty() ? BearDatabase::NoteTexts::skipped
                                                    : BearDatabase::NoteTexts::kept))
        return *failure;
    std::optional<QString> beat;
    // Resolved only after the refresh, and replaced by the known spelling, so the filter gets the
    // beat as the stories write it.
    if (options.beat) {
        const auto known = knownBeat(*options.beat);
        if (const auto *error = std::get_if<UsageError>(&known))
            return *error;
        beat = std::get<QString>(known);
    }

    LedeboardModel &model = LedeboardModel::shared();
    // The model is shared and the calls below take neither query nor beat, so both are set first,
    // on every run: an empty query and an empty beat also clear what was set before.
    model.setQuery(query);
    model.setBeatFilter(beat);
    const QList<StoryNote> stories =
        options.status ? model.filteredNotes(*options.status) : model.searchResults();
    // --json wins over the terminal check; without it, a person gets aligned columns and a pipe or
    // file gets tab-separated lines.
    write(streams.out, arguments.hasFlag(jsonFlag) ? storiesAsJson(stories)
                       : streams.outIsTerminal     ? storiesAsColumns(stories)
                                                   : storiesAsText(stories));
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
    // at() requires the element to exist; the minimum of one positional in the command table
    // guarantees it for a normal run.
    const QString id = arguments.positionals.at(0);
    if (const auto failure = refreshStories(streams))
        return *failure;
    // The story's own identifier, which may differ from the one typed in its Unicode form.
    const std::optional<StoryNote> story = LedeboardModel::shared().noteWithId(id);
    if (!story)
        return noSuchStory(id, streams);
    // The argument is evaluated first, so the request is complete and the real URL handler
    // restored before deliver starts.
    return deliver(requestsMadeBy([&] { BearService::openNote(story->id); }), arguments, streams);
}

// Goes from the cheapest check to the costliest: the status word, then the story, then its present
// status, then the note's current text. Each refusal returns before deliver, so nothing has been
// sent by then.
CommandResult moveStory(const CommandArguments &arguments, const Streams &streams) {
    const QString id = arguments.positionals.at(0);
    const QString statusText = arguments.positionals.at(1);
    const std::optional<Status> status = statusNamed(statusText);
    if (!status)
        return UsageError{
            QStringLiteral("STATUS must be notStarted, inProgress or completed, not '%1'")
                .arg(statusText)};
    if (const auto failure = refreshStories(streams))
        return *failure;

    const std::optional<StoryNote> story = LedeboardModel::shared().noteWithId(id);
    if (!story)
        return noSuchStory(id, streams);
    // Compares with the status just read by refreshStories. Moving a story to the status it
    // already has fails with exit code 1 instead of sending a request that changes nothing.
    if (story->status == *status) {
        writeError(streams, QStringLiteral("story '%1' is already %2").arg(id, label(*status)));
        return ExitCode::failed;
    }
    // One read of the note's current text both feeds the request and explains a refusal.
    const ReadResult<std::optional<QString>> read = BearDatabase::readNoteText(story->id);
    if (const auto *failure = std::get_if<ReadFailure>(&read)) {
        writeError(streams, QStringLiteral("Couldn't read Bear's database: %1; nothing was sent "
                                           "to Bear")
                                .arg(failure->cause));
        return ExitCode::readFailed;
    }
    const std::optional<QString> &current = std::get<std::optional<QString>>(read);
    // A successful read may still hold no text; that case is passed on as an empty `current` and
    // comes back as a refusal, not as a read failure.
    const std::variant<QUrl, MoveRefusal> request = StoryMover::request(*story, *status, current);
    if (const auto *refusal = std::get_if<MoveRefusal>(&request)) {
        writeError(streams, *refusal == MoveRefusal::tagGone
                                ? QStringLiteral("the note no longer holds the tag %1; nothing was "
                                                 "sent to Bear")
                                      .arg(tag(story->status))
                                : QStringLiteral("could not read the current text of the note; "
                                                 "nothing was sent to Bear"));
        return ExitCode::failed;
    }
    // StoryMover returns the URL itself, so no handler has to be held back; the list of one only
    // lets deliver treat it like the other commands' requests.
    const QList<QUrl> urls{std::get<QUrl>(request)};
    return deliver(urls, arguments, streams);
}

CommandResult newStory(const CommandArguments &arguments, const Streams &streams) {
    const auto parsed = storyOptions(arguments);
    if (const auto *error = std::get_if<UsageError>(&parsed))
        return *error;
    const StoryOptions &options = std::get<StoryOptions>(parsed);
    // value(0) gives a null string when no SLUG was typed, which slugProblem accepts.
    const QString slug = arguments.positionals.value(0);
    if (const std::optional<QString> problem = slugProblem(slug))
        return UsageError{*problem};
    const Status status = options.status.value_or(Status::inProgress);
    // The stories are not refreshed and the beat is not compared with the known ones, so a story
    // can be created with a beat that no story has yet.
    return deliver(requestsMadeBy([&] {
                       BearService::createStory(slug, status, options.beat,
                                                BearDatabase::fetchTemplateText());
                   }),
                   arguments, streams);
}

// Constructed on first use, so it is ready whenever setCaptureRequest is called. Until then it
// holds no request, which showCapturePanel tests before calling it.
CaptureRequest &captureRequest() {
    static CaptureRequest request;
    return request;
}

CommandResult showCapturePanel(const CommandArguments &, const Streams &streams) {
    if (captureRequest() && captureRequest()())
        return ExitCode::done;
    writeError(streams, QStringLiteral("the running Ledeboard could not be reached"));
    return ExitCode::failed;
}

// Where the path of the library in use came from, in the user's words.
QString sourceText(BearDatabase::PathSource source) {
    using BearDatabase::PathSource;
    switch (source) {
    case PathSource::option:
        return QStringLiteral("given with --database");
    case PathSource::sample:
        return QStringLiteral("the sample library of --demo");
    case PathSource::environment:
        return QStringLiteral("given by LEDEBOARD_BEAR_DATABASE");
    case PathSource::setting:
        return QStringLiteral("chosen in Settings");
    case PathSource::bear:
        return QStringLiteral("Bear's own place");
    }
    // Reached only by a value outside the cases above.
    return {};
}

// `where`: the library in use and what chose it, without reading it.
CommandResult showLibrary(const CommandArguments &, const Streams &streams) {
    const BearDatabase::DatabaseLocation location = BearDatabase::databaseLocation();
    writeLine(streams.out, location.path);
    writeLine(streams.out, sourceText(location.source));
    return ExitCode::done;
}

// `help` alone prints the whole usage; `help COMMAND` that command's.
CommandResult showUsage(const CommandArguments &arguments, const Streams &streams) {
    if (arguments.positionals.isEmpty()) {
        write(streams.out, programUsage().toUtf8());
        return ExitCode::done;
    }
    const QString &name = arguments.positionals.first();
    if (const Command *command = commandNamed(name)) {
        write(streams.out, commandUsage(*command).toUtf8());
        return ExitCode::done;
    }
    // A usage error, so `help lst` gets the same suggestion as the mistyped command itself.
    return unknownCommand(name);
}

} // namespace

UsageError unknownCommand(const QString &name) {
    QStringList names;
    for (const Command &command : commands())
        names.append(command.spec.name);
    // For example, "lst" is one letter away from "list", so the message asks "did you mean
    // 'list'?".
    const std::optional<QString> meant = closestName(name, names);
    return UsageError{
        meant ? QStringLiteral("unknown command '%1'; did you mean '%2'?").arg(name, *meant)
              : QStringLiteral("unknown command '%1'").arg(name)};
}

void setCaptureRequest(CaptureRequest request) {
    captureRequest() = std::move(request);
}

const QList<Command> &commands() {
    // Built on the first call, because it copies option names that are themselves set up at
    // program start. The two numbers are the least and most positionals and must fit the handler:
    // moveStory reads indexes 0 and 1, so `move` needs at least 2.
    static const QList<Command> all{
        {{QStringLiteral("list"), {statusOption, beatOption, queryOption}, {jsonFlag}, 0, 0},
         listStories,
         QStringLiteral("list [--status S] [--beat B] [--query Q] [--json]"),
         QStringLiteral("List the stories, newest first: all of them, or those of status\n"
                        "S; only those of beat B and those whose title or text contains Q\n"
                        "(ignoring case). On a terminal they are aligned in columns under\n"
                        "a header; otherwise each is one line of tab-separated columns:\n"
                        "id, status, date and time, beat and title.")},
        {{QStringLiteral("beats"), {}, {jsonFlag}, 0, 0},
         listBeats,
         QStringLiteral("beats [--json]"),
         QStringLiteral("List the beats to filter by: the built-in ones, then those found\n"
                        "in stories.")},
        {{QStringLiteral("open"), {}, {printUrlFlag}, 1, 1},
         openStory,
         QStringLiteral("open ID [--print-url]"),
         QStringLiteral("Open the story with this id in Bear.")},
        {{QStringLiteral("move"), {}, {printUrlFlag}, 2, 2},
         moveStory,
         QStringLiteral("move ID STATUS [--print-url]"),
         QStringLiteral("Move the story to another status by rewriting its status tag in\n"
                        "Bear.")},
        {{QStringLiteral("new"), {statusOption, beatOption}, {printUrlFlag}, 0, 1},
         newStory,
         QStringLiteral("new [SLUG] [--status S] [--beat B] [--print-url]"),
         QStringLiteral("Create a story from the template note \"Story Slug\" (or the\n"
                        "built-in template); the status is inProgress unless S says\n"
                        "otherwise.")},
        {{captureCommand, {}, {}, 0, 0},
         showCapturePanel,
         captureCommand,
         QStringLiteral("Show the \"New Story\" panel of the running Ledeboard, starting\n"
                        "Ledeboard first when it is not running. Bind it to a key in the\n"
                        "desktop's keyboard settings where the global hot key cannot be\n"
                        "used.")},
        {{QStringLiteral("where"), {}, {}, 0, 0},
         showLibrary,
         QStringLiteral("where"),
         QStringLiteral("Print the path of the Bear database in use, then what chose it:\n"
                        "--database, --demo, LEDEBOARD_BEAR_DATABASE, the library chosen\n"
                        "in Settings, or Bear's own place, first to last in precedence.")},
        {{helpCommand, {}, {}, 0, 1},
         showUsage,
         QStringLiteral("help [COMMAND]"),
         QStringLiteral("Show the usage of COMMAND, or of every command.")},
    };
    return all;
}

// The match is exact, case included: "List" finds nothing here, though unknownCommand then
// suggests "list". The pointer refers into the static list, so the caller must not delete it.
const Command *commandNamed(const QString &name) {
    const QList<Command> &all = commands();
    const auto found = std::find_if(all.begin(), all.end(), [&name](const Command &command) {
        return command.spec.name == name;
    });
    return found == all.end() ? nullptr : &*found;
}

void write(std::FILE *stream, const QByteArray &bytes) {
    // The length is passed on, so a zero byte in the data does not cut the output short.
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

void writeLine(std::FILE *stream, const QString &line) {
    write(stream, line.toUtf8() + '\n');
}

// The prefix is added once per call, which is why refreshStories reports each of its lines
// separately.
void writeError(const Streams &streams, const QString &text) {
    writeLine(streams.err, QStringLiteral("ledeboard: ") + text);
}

} // namespace cli
