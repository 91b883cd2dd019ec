#include "ui/SymbolIcons.h"

#include "ui/ScaledFont.h"

#include <QFontDatabase>

#include <array>

namespace {

struct SymbolGlyph {
    const char *symbol;
    char32_t codePoint; // Material Design Icons 1.6.50
};

// Symbol name -> icon of the installed set (its name in the set in the comment).
constexpr std::array symbolGlyphs{
    SymbolGlyph{"newspaper", 0xF395},                        // newspaper
    SymbolGlyph{"plus", 0xF415},                             // plus
    SymbolGlyph{"magnifyingglass", 0xF349},                  // magnify
    SymbolGlyph{"tag", 0xF4FC},                              // tag-outline
    SymbolGlyph{"tag.fill", 0xF4F9},                         // tag
    SymbolGlyph{"gearshape.fill", 0xF493},                   // settings
    SymbolGlyph{"ellipsis.circle", 0xF1D8},                  // dots-horizontal
    SymbolGlyph{"checkmark", 0xF12C},                        // check
    SymbolGlyph{"xmark.circle.fill", 0xF159},                // close-circle
    SymbolGlyph{"lock.shield", 0xF483},                      // security
    SymbolGlyph{"externaldrive.badge.questionmark", 0xF2CA}, // harddisk
    SymbolGlyph{"tray", 0xF2FB},                             // inbox
    SymbolGlyph{"macwindow", 0xF614},                        // application
    SymbolGlyph{"power", 0xF425},                            // power
    SymbolGlyph{"arrow.uturn.backward", 0xF54C},             // undo
};

const char *const iconFontFile = "/usr/share/fonts/truetype/materialdesignicons-webfont/"
                                 "materialdesignicons-webfont.ttf";

} // namespace

QString SymbolIcons::glyph(const QString &symbolName) {
    for (const SymbolGlyph &entry : symbolGlyphs) {
        if (symbolName == QLatin1StringView(entry.symbol)) {
            const char32_t codePoint = entry.codePoint;
            return QString::fromUcs4(&codePoint, 1);
        }
    }
    return {};
}

bool SymbolIcons::contains(const QString &symbolName) {
    return !glyph(symbolName).isEmpty();
}

QFont SymbolIcons::font(double size) {
    // The set draws its glyphs inside a padded square; this brings them to the optical size of
    // the platform symbols drawn at the same font size.
    constexpr double glyphScale = 1.2;
    QFont font(fontFamily());
    font.setPointSizeF(ScaledFont::pointSizeForUnits(size * glyphScale));
    return font;
}

QString SymbolIcons::fontFamily() {
    static const QString family = [] {
        const QString installed = QStringLiteral("Material Design Icons");
        if (QFontDatabase::hasFamily(installed))
            return installed;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(iconFontFile));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? installed : families.first();
    }();
    return family;
}

QStringList SymbolIcons::symbolNames() {
    QStringList names;
    for (const SymbolGlyph &entry : symbolGlyphs)
        names << QString::fromLatin1(entry.symbol);
    return names;
}
