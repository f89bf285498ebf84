#include "slips/systemslipprinter.h"

#include "slips/core/slipprinter.h"

#include "testsupport/qtprinters.h"

#include <QPrinterInfo>
#include <gtest/gtest.h>

TEST(SystemSlipPrinter, NoDefaultPrinterAndNoFolderIsAClearError)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer; a slip would really print";
    installSystemSlipPrinter();
    QList<int> fieldSlots{0};
    while (fieldSlots.size() < SlipLayout::SlotCount)
        fieldSlots << SlipLayout::NoField;
    SlipPrinter printer;
    EXPECT_FALSE(printer.printSlip(fieldSlots, {QStringLiteral("5")}));
    EXPECT_EQ(printer.errorString(), SlipPrinter::noPrinterText());
    SlipPrinter::setPrinterRoute({});
}
