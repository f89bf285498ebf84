#pragma once

// Sends slips without a PDF folder to the system's default printer (through Qt Print Support).
// The main program installs it once at start; quenda-batch and the tests write PDF files instead.
void installSystemSlipPrinter();
