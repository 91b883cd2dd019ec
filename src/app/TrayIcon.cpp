#include "app/TrayIcon.h"

#include "ui/SymbolIcons.h"

#include <QPainter>
#include <QPixmap>

QIcon trayIcon() {
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font = SymbolIcons::font(side);
        font.setPixelSize(side);
        painter.setFont(font);
        painter.setPen(QColor(0x1d, 0x1d, 0x1f));
        painter.drawText(pixmap.rect(), Qt::AlignCenter,
                         SymbolIcons::glyph(QStringLiteral("newspaper")));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
