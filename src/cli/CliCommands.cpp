#include "cli/CliCommands.h"

#include "bear/BearService.h"
#include "cli/CliInputRules.h"
#include "cli/CliOutput.h"
#include "cli/CommandLine.h"
#include "data/AccessTexts.h"
#include "data/BearDatabase.h"
#include "data/LedeboardModel.h"
#include "data/UnicodeText.h"
#include "platform/UrlOpener.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace cli {
namespace {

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

// Reads Bear's stories into the shared model, their texts only when a search needs them; when
// Bear's database cannot be read, explains why on the error stream in the dashboard's words and
// gives the exit code.
std::optional<ExitCode>
refreshStories(const Streams &streams,
               BearDatabase::NoteTexts noteTexts = BearDatabase::NoteTexts::skipped) {
    LedeboardModel &model = LedeboardModel::shared();
    model.setStoryReader(LedeboardModel::bearReader(noteTexts));
    model.refresh();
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
    writeError(streams, !texts.path.isEmpty() ? texts.path
                                              : (missing ? QStringLiteral("Looked for: %1")
                                                         : QStringLiteral("Cannot read: %1"))
                                                    .arg(BearDatabase::databasePath()));
    if (!texts.hint.isEmpty())
        writeError(streams, texts.hint);
    return missing ? ExitCode::notInstalled : ExitCode::accessDenied;
}

// Holds back the requests made to Bear while it exists, so that the command can tell whether
// anything was sent and then print or deliver them; the previous URL handler is restored.
class HeldRequests {
public:
    HeldRequests() : m_previous(platform::urlHandler()) {
        platform::setUrlHandler([this](const QUrl &url) {
            m_urls.append(url);
            return platform::UrlOpenResult::opened(url);
        });
    }
    ~HeldRequests() { platform::setUrlHandler(std::move(m_previous)); }
    HeldRequests(const HeldRequests &) = delete;
    HeldRequests &operator=(const HeldRequests &) = delete;

    QList<QUrl> take() { return std::exchange(m_urls, {}); }

private:
    platform::UrlHandler m_previous;
    QList<QUrl> m_urls;
};

template <typename Action> QList<QUrl> requestsMadeBy(Action action) {
    HeldRequests held;
    action();
    return held.take();
}

ExitCode deliver(const QList<QUrl> &urls, const CommandArguments &arguments,
                 const Streams &streams) {
    if (urls.isEmpty()) {
        writeError(streams, QStringLiteral("nothing was sent to Bear"));
        return ExitCode::failed;
    }
    for (const QUrl &url : urls) {
        if (arguments.hasFlag(printUrlFlag)) {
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

// A --beat that names no known beat: the known ones, and the one meant when only the case
// differs.
std::optional<ExitCode> unknownBeat(const QString &beat, const Streams &streams) {
    const QStringList known = LedeboardModel::shared().availableBeats();
    const auto sameBeat = [&beat](const QString &other) {
        return unicodetext::equivalent(other, beat);
    };
    if (std::any_of(known.begin(), known.end(), sameBeat))
        return std::nullopt;
    const QString folded = unicodetext::normalized(unicodetext::toLower(beat));
    const auto meant = std::find_if(known.begin(), known.end(), [&folded](const QString &other) {
        return unicodetext::normalized(unicodetext::toLower(other)) == folded;
    });
    writeError(streams, meant == known.end()
                            ? QStringLiteral("no beat '%1'").arg(beat)
                            : QStringLiteral("no beat '%1'; did you mean '%2'?").arg(beat, *meant));
    writeError(streams, QStringLiteral("known beats: %1").arg(known.join(QStringLiteral(", "))));
    return ExitCode::usageError;
}

CommandResult listStories(const CommandArguments &arguments, const Streams &streams) {
    const auto parsed = storyOptions(arguments);
    if (const auto *error = std::get_if<UsageError>(&parsed))
        return *error;
    const StoryOptions &options = std::get<StoryOptions>(parsed);
    const QString query = arguments.value(queryOption).value_or(QString());
    if (const auto failure =
            refreshStories(streams, query.isEmpty() ? BearDatabase::NoteTexts::skipped
                                                    : BearDatabase::NoteTexts::kept))
        return *failure;
    if (options.beat) {
        if (const auto failure = unknownBeat(*options.beat, streams))
            return *failure;
    }

    LedeboardModel &model = LedeboardModel::shared();
    model.setQuery(query);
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
    const QString id = arguments.positionals.at(0);
    if (const auto failure = refreshStories(streams))
        return *failure;
    // The story's own identifier, which may differ from the one typed in its Unicode form.
    const std::optional<StoryNote> story = LedeboardModel::shared().noteWithId(id);
    if (!story)
        return noSuchStory(id, streams);
    return deliver(requestsMadeBy([&] { BearService::openNote(story->id); }), arguments, streams);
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
    const std::optional<StoryNote> story = model.noteWithId(id);
    if (!story)
        return noSuchStory(id, streams);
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
    const QList<QUrl> urls = requestsMadeBy([&] { model.moveNote(id, *status, current); });
    if (urls.isEmpty()) {
        writeError(streams, current ? QStringLiteral("the note no longer holds the tag %1; "
                                                     "nothing was sent to Bear")
                                          .arg(tag(story->status))
                                    : QStringLiteral("could not read the current text of the "
                                                     "note; nothing was sent to Bear"));
        return ExitCode::failed;
    }
    return deliver(urls, arguments, streams);
}

CommandResult newStory(const CommandArguments &arguments, const Streams &streams) {
    const auto parsed = storyOptions(arguments);
    if (const auto *error = std::get_if<UsageError>(&parsed))
        return *error;
    const StoryOptions &options = std::get<StoryOptions>(parsed);
    const QString slug = arguments.positionals.value(0);
    if (const std::optional<QString> problem = slugProblem(slug))
        return UsageError{*problem};
    const Status status = options.status.value_or(Status::inProgress);
    return deliver(requestsMadeBy([&] {
                       BearService::createStory(slug, status, options.beat,
                                                BearDatabase::fetchTemplateText());
                   }),
                   arguments, streams);
}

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

} // namespace

void setCaptureRequest(CaptureRequest request) {
    captureRequest() = std::move(request);
}

const QList<Command> &commands() {
    static const QList<Command> all{
        {{QStringLiteral("list"), {statusOption, beatOption, queryOption}, {jsonFlag}, 0, 0},
         listStories},
        {{QStringLiteral("beats"), {}, {jsonFlag}, 0, 0}, listBeats},
        {{QStringLiteral("open"), {}, {printUrlFlag}, 1, 1}, openStory},
        {{QStringLiteral("move"), {}, {printUrlFlag}, 2, 2}, moveStory},
        {{QStringLiteral("new"), {statusOption, beatOption}, {printUrlFlag}, 0, 1}, newStory},
        {{captureCommand, {}, {}, 0, 0}, showCapturePanel},
    };
    return all;
}

void write(std::FILE *stream, const QByteArray &bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

void writeLine(std::FILE *stream, const QString &line) {
    write(stream, line.toUtf8() + '\n');
}

void writeError(const Streams &streams, const QString &text) {
    writeLine(streams.err, QStringLiteral("ledeboard: ") + text);
}

} // namespace cli
