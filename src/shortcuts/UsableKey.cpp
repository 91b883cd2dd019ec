/*
 * Accepts a key when its first grapheme boundary is the end of the text and its first code point
 * is printable and no space.
 */
#include "shortcuts/UsableKey.h"

#include <QList>
#include <QTextBoundaryFinder>

bool isUsableKey(const QString &key) {
    if (key.isEmpty())
        return false;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, key);
    if (characters.toNextBoundary() != key.size())
        return false;
    const char32_t codePoint = key.toUcs4().constFirst();
    return QChar::isPrint(codePoint) && !QChar::isSpace(codePoint);
}
