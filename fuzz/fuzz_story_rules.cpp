// The rules that turn a note into a story: status, beat and title, on any text.

#include "FuzzText.h"

#include "story/StoryRules.h"
#include "story/UnicodeText.h"

#include <cstddef>
#include <cstdint>

using fuzztext::require;

namespace {

// Whether one of the text's characters (grapheme clusters) is a "#" or only white space.
bool holdsHashOrWhiteSpace(const QString &text) {
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype end = unicodetext::nextCharacterEnd(text, at);
        const QStringView character = QStringView(text).sliced(at, end - at);
        if (character == u"#" || unicodetext::consistsOf(character, unicodetext::isWhiteSpace))
            return true;
        at = end;
    }
    return false;
}

// Whether `text` holds `tag` as a run of characters that nothing before or after can join: at
// the start or after an ASCII character, and at the end or before one.
bool holdsPlainTag(const QString &text, const QString &tag) {
    for (qsizetype at = text.indexOf(tag); at >= 0; at = text.indexOf(tag, at + 1)) {
        const qsizetype end = at + tag.size();
        if ((at == 0 || text.at(at - 1).unicode() < 0x80) &&
            (end == text.size() || text.at(end).unicode() < 0x80))
            return true;
    }
    return false;
}

void checkStatus(const QString &text) {
    const std::optional<Status> status = detectStatus(text);
    if (holdsPlainTag(text, QStringLiteral("#stories/completed")))
        require(status == Status::completed);
    else if (!text.contains(QStringLiteral("#stories/completed")) &&
             holdsPlainTag(text, QStringLiteral("#stories/not-started")))
        require(status == Status::notStarted);
    if (!text.contains(QStringLiteral("#stories/")))
        require(!status);
}

void checkBeat(const QString &text) {
    const std::optional<QString> beat = parseBeat(text);
    if (!text.contains(QStringLiteral("#beats/"))) {
        require(!beat);
        return;
    }
    if (!beat)
        return;
    // A beat is one word after the first "#beats/": never empty, never a "#" or white space.
    require(!beat->isEmpty() && !holdsHashOrWhiteSpace(*beat));
    require(text.contains(QStringLiteral("#beats/") + *beat));
}

void checkTitle(const QString &bearTitle, const QString &text) {
    const QString title = deriveTitle(bearTitle, text);
    require(!title.isEmpty());
    const QString ownTitle = unicodetext::trimmedWhiteSpace(bearTitle).toString();
    if (!ownTitle.isEmpty() && !isMetadataLine(ownTitle)) {
        require(title == ownTitle);
        return;
    }
    // Taken from one line of the text, without its heading marks, or the fallback.
    require(!title.contains(QLatin1Char('\n')));
    require(title == QStringLiteral("Untitled") || !unicodetext::startsWith(title, u"#"));
    require(title == QStringLiteral("Untitled") || text.contains(title));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const QString bearTitle = fuzztext::nextText(input);
    const QString text = fuzztext::nextText(input);
    checkStatus(text);
    checkBeat(text);
    checkTitle(bearTitle, text);
    beatLabel(text);
    return 0;
}
