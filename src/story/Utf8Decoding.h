#pragma once

#include <QByteArrayView>
#include <QString>

// Bear's texts decoded from their UTF-8 bytes. Bytes that are no UTF-8 become U+FFFD, one for
// each maximal ill-formed subsequence as Unicode recommends: the start of a sequence cut off
// before its end is one U+FFFD however many of its bytes stand, and a byte that can start no
// sequence is one U+FFFD of its own. Titles, texts, beats and the search forms are all decoded
// here, so that they agree on how many replacement characters a broken sequence gives.
QString decodeUtf8(QByteArrayView bytes);
// The same into `text`, whose memory is reused.
void decodeUtf8Into(QString &text, QByteArrayView bytes);
// The same after what `text` holds; `bytes` start a text of their own (a leading byte order
// mark is dropped).
void appendUtf8(QString &text, QByteArrayView bytes);
