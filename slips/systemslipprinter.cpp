/*
 * Sends slips to the system's default printer. installSystemSlipPrinter hands
 * printOnDefaultPrinter to SlipPrinter as its printer route. That function opens a high-resolution
 * portrait job, lets the caller paint one page and reports any failure through the error text.
 */
#include "slips/systemslipprinter.h"

#include "slips/core/slipprinter.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

bool printOnDefaultPrinter(const std::function<void(QPainter &)> &paintPage, QString *error)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        *error = SlipPrinter::noPrinterText();
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(QStringLiteral("간지"));
    const QString refused = QStringLiteral("프린터(%1)가 인쇄를 받지 않습니다.").arg(info.printerName());
    QPainter painter;
    // A failure at begin and a failure at end both report the same refusal text, which names the
    // default printer.
    if (!painter.begin(&printer)) {
        *error = refused;
        return false;
    }
    paintPage(painter);
    if (!painter.end()) {
        *error = refused;
        return false;
    }
    return true;
}

} // namespace

void installSystemSlipPrinter() { SlipPrinter::setPrinterRoute(printOnDefaultPrinter); }
