#include "data/NoteText.h"

NoteText NoteText::fromUtf8(QByteArray utf8) {
    NoteText text;
    text.m_utf8 = std::move(utf8);
    return text;
}

NoteText &NoteText::operator+=(const QString &more) {
    m_utf8 = (toString() + more).toUtf8();
    return *this;
}

bool operator==(const NoteText &a, const NoteText &b) {
    return a.m_utf8 == b.m_utf8 || a.toString() == b.toString();
}
