/*
 * Draws the main window's work area, an MDI area in sub-window view, as a lavender gradient with
 * translucent book shapes, an orange title and two footer lines. Everything is repainted on the
 * viewport at each paint event and scaled to its current size. The title is the exception: it
 * keeps its fixed 317-pixel offset from the top.
 */
#include "mainbackground.h"

#include <QPainter>
#include <QPainterPath>

MainBackground::MainBackground(QWidget *parent) : QMdiArea(parent)
{
    setObjectName(QStringLiteral("Image1"));
    setViewMode(QMdiArea::SubWindowView);
}

QString MainBackground::supportLine() { return QStringLiteral("  고객지원: 도서 정리 지원팀 · 평일 09:00–18:00"); }

QString MainBackground::rightsLine()
{
    return QStringLiteral("Quenda 1.0 · 라벨/간지/정가조사/검수 작업용 프로그램 — All rights reserved.  ");
}

void MainBackground::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // Painting goes to viewport() because a QMdiArea is a scroll area whose visible surface is its
    // viewport widget.
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = viewport()->rect();

    // The picture: a lavender wash with a few open books' silhouettes, drawn to the area's size.
    QLinearGradient wash(area.topLeft(), area.bottomRight());
    wash.setColorAt(0.0, QColor(0xf6, 0xf3, 0xfd));
    wash.setColorAt(0.55, QColor(0xe4, 0xdc, 0xf4));
    wash.setColorAt(1.0, QColor(0xd2, 0xc6, 0xec));
    p.fillRect(area, wash);
    p.setPen(Qt::NoPen);
    // Shapes scale with the height: a 694-pixel area gives a unit of about 57.8 pixels.
    const qreal unit = area.height() / 12.0;
    const QColor spines[] = {QColor(142, 124, 195, 40), QColor(255, 128, 0, 28), QColor(75, 59, 134, 30)};
    for (int i = 0; i < 14; ++i) {
        const qreal w = unit * (0.55 + 0.18 * (i % 3));
        const qreal h = unit * (2.6 + 0.45 * ((i * 7) % 5));
        const qreal x = area.width() - unit * 1.2 - i * unit * 0.92;
        p.setBrush(spines[i % 3]);
        p.drawRoundedRect(QRectF(x, area.bottom() - unit * 0.9 - h, w, h), 3, 3);
    }

    // "Quenda 1.0", orange, 45 pixels, centred across the whole width at 317 pixels from the top.
    QFont title(QStringLiteral("Broadway"));
    title.setStyleHint(QFont::Decorative);
    title.setPixelSize(45);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0xFF, 0x80, 0x00));
    p.drawText(QRectF(0, 317, area.width(), 60), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Quenda 1.0"));

    QFont footer = font();
    footer.setPixelSize(12);
    p.setFont(footer);
    p.setPen(QColor(0x4b, 0x3b, 0x86));
    // Both footer lines share one 30-pixel band at the bottom, one aligned left and one right.
    const QRectF line(0, area.bottom() - 30, area.width(), 30);
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, supportLine());
    p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, rightsLine());
}
