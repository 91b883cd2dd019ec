#pragma once

#include <QString>

#include <optional>

// Values of the command line that would change the meaning of the text they are written into.
namespace cli {

// Why `beat` cannot be a beat name, or none. A beat is written into a note as "#beats/" and the
// name, so the name ends at the first white space or "#": a name holding one would put the
// rest of it (another status tag, say) into the note as text of its own.
std::optional<QString> beatNameProblem(const QString &beat);

// Why `slug` cannot be a story's name, or none. The name becomes the note's heading line: a line
// break in it would start lines of its own (field lines, tags) in the new note.
std::optional<QString> slugProblem(const QString &slug);

} // namespace cli
