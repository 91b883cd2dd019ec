#pragma once

#include "story/Utf8Decoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

// A note's text kept as the UTF-8 bytes Bear stored, decoded only when asked: a library's texts
// take half the memory of decoded ones, and reading them costs no conversion. The bytes of a
// read's texts lie one after another in a few large blocks (NoteTextBlocks), shared by the texts
// and kept while any of them lives, so that copying a story touches no memory of its own for
// its text. The text a note holds is always the decoded one (bytes that are no UTF-8 decode as
// decodeUtf8 decodes them), so comparisons go by the decoded texts.
class NoteText {
public:
    NoteText() = default;
    // Implicit, so that a note can be made from a QString as before.
    NoteText(const QString &text) : NoteText(fromUtf8(text.toUtf8())) {}
    NoteText(const char *utf8) : NoteText(fromUtf8(QByteArray(utf8))) {}
    static NoteText fromUtf8(QByteArray utf8);
    // The bytes at `bytes`, which `owner` keeps.
    NoteText(std::shared_ptr<const void> owner, QByteArrayView bytes)
        : m_owner(std::move(owner)), m_bytes(bytes) {}

    QString toString() const { return decodeUtf8(m_bytes); }
    QByteArrayView utf8() const { return m_bytes; }

    NoteText &operator+=(const QString &more);
    // Whether the decoded texts are the same code units.
    friend bool operator==(const NoteText &a, const NoteText &b);

private:
    std::shared_ptr<const void> m_owner;
    QByteArrayView m_bytes;
};

// Copies texts into blocks of a few megabytes, one after another.
class NoteTextBlocks {
public:
    NoteText copy(QByteArrayView bytes);

private:
    std::shared_ptr<char[]> m_block;
    qsizetype m_used = 0;
    qsizetype m_size = 0;
};
