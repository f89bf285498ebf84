#pragma once

#include "slips/core/sliplayout.h"

#include <QFont>
#include <QString>
#include <functional>
#include <memory>

class QDateTime;
class QPageLayout;
class QPainter;
class QPaintDevice;
class QPdfWriter;
class DurableFile;

// Prints slips laid out by SlipLayout: each slip at once as one portrait page on the system's
// default printer, or, when a PDF folder is set, as a PDF file of its own in that folder (named so
// that the files sort in print order), or as the next page of one PDF file (appendToPdf).
// Nothing here asks the operator anything; a failure leaves errorString() for the caller to show.
class SlipPrinter
{
public:
    // Slips go to PDF files in `pdfFolder`, or to the default printer when it is empty.
    explicit SlipPrinter(const QString &pdfFolder = QString());
    // Where the installation's settings send slips (PdfFolder).
    static SlipPrinter fromSettings();
    ~SlipPrinter();
    SlipPrinter(SlipPrinter &&other) noexcept;
    SlipPrinter &operator=(SlipPrinter &&other) noexcept;

    // From now on every slip is one more page of this file; finish() writes it. Replaces the file
    // only when finish() succeeds with at least one page and the whole file is on disk.
    bool appendToPdf(const QString &path);
    // Ends the file of appendToPdf. False when it could not be written; with no page written, the
    // file is left as it was and pageCount() is 0.
    bool finish();
    int pageCount() const { return m_pages; }

    // Lays out and prints one slip (see SlipLayout::layout). False with errorString() when it did
    // not reach the printer or the file.
    bool printSlip(const QList<int> &fieldSlots, const QStringList &cells);
    QString errorString() const { return m_error; }
    // The PDF file the last slip went to (empty when it went to the printer).
    QString lastOutput() const { return m_lastOutput; }

    // The printing face at a point size, in slip units (its pixel size is 1/600 inch).
    static QFont font(int pointSize);
    // The system's default face when it writes Hangul, else the first face that does.
    static QString faceFamily();
    static int textHeight(const QString &text, int pointSize);
    // The printable width of a page of the device, in slip units.
    static int pageWidth(const QPaintDevice &device);
    // Draws a slip on a painter of a page, scaled from slip units to the device.
    static void paint(QPainter &painter, const QList<SlipDrawing> &drawings);
    // Lays out a slip for the painter's page and draws it.
    static void paintSlip(QPainter &painter, const QList<int> &fieldSlots, const QStringList &cells);

    // A PDF page: A4 portrait with the quarter-inch edge an office laser printer cannot reach.
    static QPageLayout pdfPageLayout();
    // "slip-20261213-011502-123-0001.pdf": sorts by time, then by the sequence within a millisecond.
    static QString pdfFileName(const QDateTime &time, int sequence);

    static QString noPrinterText();

    // How a slip reaches the system's default printer: the route draws the page with paintPage on
    // the printer and says whether it was printed, leaving the reason in *error when not. Printing
    // needs Qt Print Support, which this core leaves out; the program's windows install the route
    // (installSystemSlipPrinter). Without one, a slip with no PDF folder finds no printer.
    using PrinterRoute = std::function<bool(const std::function<void(QPainter &)> &paintPage, QString *error)>;
    static void setPrinterRoute(PrinterRoute route);

private:
    bool printToPrinter(const QList<int> &fieldSlots, const QStringList &cells);
    bool printToFolder(const QList<int> &fieldSlots, const QStringList &cells);
    bool printToOpenPdf(const QList<int> &fieldSlots, const QStringList &cells);
    QString nextPdfPath() const;

    QString m_pdfFolder;
    QString m_error;
    QString m_lastOutput;
    // The file of appendToPdf while it is open.
    std::unique_ptr<DurableFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    int m_pages = 0;
};
