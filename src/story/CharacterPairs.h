#pragma once

// Whether the code points `before` and `after` belong to one character whatever stands around
// them: a line feed after a carriage return, an extending or spacing mark or a joiner after
// anything but a control, and anything but a control after a prepended mark. Such a pair is
// settled without segmenting the text around it.
namespace unicodetext {

bool isSureJoin(char32_t before, char32_t after);

} // namespace unicodetext
