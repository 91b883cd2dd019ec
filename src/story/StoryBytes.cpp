#include "story/StoryBytes.h"

#include "story/StoryRules.h"
#include "story/Utf8Decoding.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Where `what` next occurs in `text` at or after `from`, or -1. The tags start with '#', which a
// text holds seldom: memchr finds the candidates faster than a search for the whole tag would.
qsizetype find(QByteArrayView text, QByteArrayView what, qsizetype from) {
    if (what.isEmpty() || text.size() - from < what.size())
        return -1;
    const char *const end = text.data() + text.size();
    const auto length = size_t(what.size());
    for (const char *at = text.data() + from; size_t(end - at) >= length; ++at) {
        at = static_cast<const char *>(::memchr(at, what[0], size_t(end - at) - length + 1));
        if (!at)
            return -1;
        if (std::memcmp(at, what.data(), length) == 0)
            return at - text.data();
    }
    return -1;
}

// Whether the bytes around [at, at + length) of `text` are ASCII or the text's ends. An ASCII run
// that starts and ends with a character that is no control (the tags do) is then a whole run of
// characters: between two ASCII code points only CR LF forms one character. Beside any other
// byte, the decoded text decides.
bool isBesideAscii(QByteArrayView text, qsizetype at, qsizetype length) {
    const qsizetype end = at + length;
    return (at == 0 || static_cast<unsigned char>(text[at - 1]) < 0x80) &&
           (end == text.size() || static_cast<unsigned char>(text[end]) < 0x80);
}

} // namespace

StoryFromBytes storyFromBytes(QByteArrayView utf8) {
    static constexpr QByteArrayView storiesPrefix("#stories/");
    static constexpr QByteArrayView beatsPrefix("#beats/");
    // In the order detectStatus prefers them.
    static const std::array<std::pair<Status, QByteArray>, 3> tags{
        std::pair{Status::completed, tag(Status::completed).toUtf8()},
        std::pair{Status::notStarted, tag(Status::notStarted).toUtf8()},
        std::pair{Status::inProgress, tag(Status::inProgress).toUtf8()}};

    StoryFromBytes story;
    std::array<bool, 3> tagged{};
    for (qsizetype at = find(utf8, storiesPrefix, 0); at >= 0;
         at = find(utf8, storiesPrefix, at + 1)) {
        for (size_t i = 0; i < tags.size(); ++i) {
            const QByteArray &bytes = tags[i].second;
            if (!utf8.sliced(at).startsWith(bytes))
                continue;
            if (!isBesideAscii(utf8, at, bytes.size()))
                return story;
            tagged[i] = true;
        }
    }
    const auto first = std::find(tagged.begin(), tagged.end(), true);
    if (first == tagged.end()) {
        story.decided = StoryFromBytes::Decided::noStory;
        return story;
    }
    story.status = tags[size_t(first - tagged.begin())].first;

    // The beat runs from the first whole "#beats/" to a "#" or white space, at the latest the
    // line's end: its line decodes as it does within the whole text, as it starts and ends with
    // ASCII bytes.
    const qsizetype beatAt = find(utf8, beatsPrefix, 0);
    if (beatAt >= 0) {
        if (!isBesideAscii(utf8, beatAt, beatsPrefix.size()))
            return story;
        const qsizetype lineEnd = find(utf8, "\n", beatAt);
        const QByteArrayView line =
            utf8.sliced(beatAt, (lineEnd < 0 ? utf8.size() : lineEnd + 1) - beatAt);
        story.beat = parseBeat(decodeUtf8(line));
    }
    story.decided = StoryFromBytes::Decided::story;
    return story;
}
