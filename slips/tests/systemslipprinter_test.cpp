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
    SlipPrinter printer;
    // Slots past the first are empty, as the layout reads a short list.
    EXPECT_FALSE(printer.printSlip({0}, {QStringLiteral("5")}));
    EXPECT_EQ(printer.errorString(), SlipPrinter::noPrinterText());
    SlipPrinter::setPrinterRoute({});
}
