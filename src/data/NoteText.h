#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A note's text kept as the UTF-8 bytes Bear stored, decoded only when asked: a library's texts
// take half the memory of decoded ones, and reading them costs no conversion. The text a note
// holds is always the decoded one (bytes that are no UTF-8 decode as QString::fromUtf8 decodes
// them), so comparisons go by the decoded texts.
class NoteText {
public:
    NoteText() = default;
    // Implicit, so that a note can be made from a QString as before.
    NoteText(const QString &text) : m_utf8(text.toUtf8()) {}
    NoteText(const char *utf8) : m_utf8(utf8) {}
    static NoteText fromUtf8(QByteArray utf8);

    QString toString() const { return QString::fromUtf8(m_utf8); }
    QByteArrayView utf8() const { return m_utf8; }
    bool isEmpty() const { return m_utf8.isEmpty(); }
    qsizetype utf8Size() const { return m_utf8.size(); }

    NoteText &operator+=(const QString &more);
    // Whether the decoded texts are the same code units.
    friend bool operator==(const NoteText &a, const NoteText &b);

private:
    QByteArray m_utf8;
};
