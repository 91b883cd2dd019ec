/*
 * Makes texts as views of UTF-8 bytes, each paired with a shared owner that keeps those bytes
 * alive.
 */
#include "story/NoteText.h"

#include <algorithm>
#include <cstring>

NoteText NoteText::fromUtf8(QByteArray utf8) {
    auto owner = std::make_shared<const QByteArray>(std::move(utf8));
    const QByteArrayView bytes(*owner);
    return {std::move(owner), bytes};
}

NoteText &NoteText::operator+=(const QString &more) {
    *this = fromUtf8((toString() + more).toUtf8());
    return *this;
}

bool operator==(const NoteText &a, const NoteText &b) {
    return a.m_bytes == b.m_bytes || a.toString() == b.toString();
}

NoteText NoteTextBlocks::copy(QByteArrayView bytes) {
    constexpr qsizetype blockSize = qsizetype(4) << 20;
    if (bytes.isEmpty())
        return {};
    // A text that does not fit in the rest starts a new block, and the old one lives on through
    // the texts pointing into it. A text over 4 MB gets a block of exactly its own size.
    if (bytes.size() > m_size - m_used) {
        m_size = std::max(blockSize, bytes.size());
        m_block = std::shared_ptr<char[]>(new char[size_t(m_size)]);
        m_used = 0;
    }
    char *at = m_block.get() + m_used;
    std::memcpy(at, bytes.data(), size_t(bytes.size()));
    m_used += bytes.size();
    return {std::shared_ptr<const void>(m_block, at), QByteArrayView(at, bytes.size())};
}
