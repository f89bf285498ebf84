/*
 * Works out where each label cell sits on the paper. Also checks that a layout's numbers are valid
 * and fit the paper, returning the first problem it finds as a message.
 */
#include "sheetlayout.h"

QRectF SheetLayout::cellRect(int index) const
{
    // With across 0 every index falls into the first cell instead of dividing by zero. With the
    // defaults, index 4 gives column 1 and row 1, so x = 5 + 64 = 69 and y = 10 + 39 = 49.
    const int column = across > 0 ? index % across : 0;
    const int row = across > 0 ? index / across : 0;
    const double x = marginLeft + offsetX + column * (labelSize.width() + spacingX);
    const double y = marginTop + offsetY + row * (labelSize.height() + spacingY);
    return QRectF(x, y, labelSize.width(), labelSize.height());
}

QString SheetLayout::fitProblem() const
{
    if (paperSize.width() <= 0 || paperSize.height() <= 0)
        return QStringLiteral("용지 크기는 0보다 커야 합니다.");
    if (across < 1 || down < 1)
        return QStringLiteral("가로와 세로 라벨 수는 1 이상이어야 합니다.");
    if (labelSize.width() <= 0 || labelSize.height() <= 0)
        return QStringLiteral("라벨 크기는 0보다 커야 합니다.");
    if (marginLeft < 0 || marginTop < 0 || spacingX < 0 || spacingY < 0)
        return QStringLiteral("여백과 간격은 음수일 수 없습니다.");
    if (cornerRadius < 0 || cornerRadius * 2 > qMin(labelSize.width(), labelSize.height()))
        return QStringLiteral("모서리 반지름이 라벨 크기에 맞지 않습니다.");
    if (qAbs(offsetX) > maxOffset || qAbs(offsetY) > maxOffset)
        return QStringLiteral("인쇄 위치 보정은 ±%1mm 이내여야 합니다.").arg(maxOffset);
    // The fit needs no right or bottom margin, and the calibration offset is left out. The
    // defaults give 193 mm by 279 mm on 210 by 297 paper. The tolerance lets sums that equal the
    // paper size up to floating-point rounding pass.
    const double width = marginLeft + across * labelSize.width() + (across - 1) * spacingX;
    const double height = marginTop + down * labelSize.height() + (down - 1) * spacingY;
    constexpr double tolerance = 0.001;
    if (width > paperSize.width() + tolerance)
        return QStringLiteral("라벨이 용지 너비를 넘습니다 (%1mm > %2mm).")
            .arg(width, 0, 'f', 1)
            .arg(paperSize.width(), 0, 'f', 1);
    if (height > paperSize.height() + tolerance)
        return QStringLiteral("라벨이 용지 높이를 넘습니다 (%1mm > %2mm).")
            .arg(height, 0, 'f', 1)
            .arg(paperSize.height(), 0, 'f', 1);
    return {};
}
