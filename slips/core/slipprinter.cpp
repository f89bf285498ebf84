#include "slips/core/slipprinter.h"

#include "shell/core/filesave/durablefile.h"
#include "shell/core/settings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <atomic>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr int PointsPerInch = 72;

std::atomic<int> pdfSequence{0};

SlipPrinter::PrinterRoute &printerRoute()
{
    static SlipPrinter::PrinterRoute route;
    return route;
}

QString pdfTitle() { return QStringLiteral("간지"); }

// Qt's PDF writer compresses every page through buffers of a few hundred kilobytes. glibc maps
// and unmaps such blocks, or trims them off the heap, on every page, which made a page cost ten
// times its drawing. Keeping freed memory up to 64 MB for reuse ends that; the peak is unchanged.
void keepPageBuffers()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr int Keep = 64 * 1024 * 1024;
        mallopt(M_MMAP_THRESHOLD, Keep);
        mallopt(M_TRIM_THRESHOLD, Keep);
    });
#endif
}

// A PDF writer whose device units are slip units, on the slip's page.
void setUpPdf(QPdfWriter &writer)
{
    keepPageBuffers();
    writer.setResolution(SlipLayout::UnitsPerInch);
    writer.setPageLayout(SlipPrinter::pdfPageLayout());
    writer.setCreator(QStringLiteral("Quenda"));
    writer.setTitle(pdfTitle());
}

} // namespace

SlipPrinter::SlipPrinter(const QString &pdfFolder) : m_pdfFolder(pdfFolder) { }

SlipPrinter SlipPrinter::fromSettings() { return SlipPrinter(Settings::instance().value(Settings::Key::PdfFolder)); }

SlipPrinter::~SlipPrinter()
{
    // An appended file that was never finished is dropped, not left half written.
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

SlipPrinter::SlipPrinter(SlipPrinter &&other) noexcept = default;
SlipPrinter &SlipPrinter::operator=(SlipPrinter &&other) noexcept = default;

QString SlipPrinter::noPrinterText()
{
    return QStringLiteral(
        "인쇄할 프린터가 없습니다. 기본 프린터를 설정하거나 PDF 저장 폴더(PdfFolder)를 지정하십시오.");
}

QString SlipPrinter::faceFamily()
{
    // The default face when it writes Hangul, else the first face that does: one face for the
    // whole slip, so a slip file embeds one font instead of a Latin one and a Hangul fallback.
    static const QString family = [] {
        const QString standard = QFont().family();
        if (QFontDatabase::writingSystems(standard).contains(QFontDatabase::Korean))
            return standard;
        const QStringList korean = QFontDatabase::families(QFontDatabase::Korean);
        return korean.isEmpty() ? standard : korean.first();
    }();
    return family;
}

QFont SlipPrinter::font(int pointSize)
{
    QFont face(faceFamily());
    face.setPixelSize(qRound(pointSize * double(SlipLayout::UnitsPerInch) / PointsPerInch));
    return face;
}

int SlipPrinter::textHeight(const QString &text, int pointSize)
{
    // A line is as high as the face, whatever the text (an empty text too).
    Q_UNUSED(text);
    return QFontMetrics(font(pointSize)).height();
}

int SlipPrinter::pageWidth(const QPaintDevice &device)
{
    return qRound(device.width() * double(SlipLayout::UnitsPerInch) / device.logicalDpiX());
}

QPageLayout SlipPrinter::pdfPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0.25, 0.25, 0.25, 0.25),
                       QPageLayout::Inch);
}

QString SlipPrinter::pdfFileName(const QDateTime &time, int sequence)
{
    return QStringLiteral("slip-%1-%2.pdf")
        .arg(time.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
        .arg(sequence % 10000, 4, 10, QLatin1Char('0'));
}

void SlipPrinter::paint(QPainter &painter, const QList<SlipDrawing> &drawings)
{
    painter.save();
    const QPaintDevice *device = painter.device();
    painter.scale(device->logicalDpiX() / double(SlipLayout::UnitsPerInch),
                  device->logicalDpiY() / double(SlipLayout::UnitsPerInch));
    for (const SlipDrawing &d : drawings) {
        const QFont face = font(d.pointSize);
        painter.setFont(face);
        painter.setPen(d.colour);
        // Slip positions give a text's top left corner; Qt draws from the baseline.
        painter.drawText(QPointF(d.x, d.y + QFontMetrics(face).ascent()), d.text);
    }
    painter.restore();
}

void SlipPrinter::paintSlip(QPainter &painter, const QList<int> &fieldSlots, const QStringList &cells)
{
    paint(painter, SlipLayout::layout(fieldSlots, cells, pageWidth(*painter.device()), &SlipPrinter::textHeight));
}

bool SlipPrinter::printSlip(const QList<int> &fieldSlots, const QStringList &cells)
{
    m_error.clear();
    m_lastOutput.clear();
    if (m_writer)
        return printToOpenPdf(fieldSlots, cells);
    if (!m_pdfFolder.isEmpty())
        return printToFolder(fieldSlots, cells);
    return printToPrinter(fieldSlots, cells);
}

void SlipPrinter::setPrinterRoute(PrinterRoute route) { printerRoute() = std::move(route); }

bool SlipPrinter::printToPrinter(const QList<int> &fieldSlots, const QStringList &cells)
{
    const PrinterRoute &route = printerRoute();
    if (!route) {
        m_error = noPrinterText();
        return false;
    }
    return route([&](QPainter &painter) { paintSlip(painter, fieldSlots, cells); }, &m_error);
}

QString SlipPrinter::nextPdfPath() const
{
    const QDir dir(m_pdfFolder);
    QString path;
    do
        path = dir.filePath(pdfFileName(QDateTime::currentDateTime(), pdfSequence++));
    while (QFileInfo::exists(path));
    return path;
}

bool SlipPrinter::printToFolder(const QList<int> &fieldSlots, const QStringList &cells)
{
    if (!QDir().mkpath(m_pdfFolder)) {
        m_error = QStringLiteral("PDF 저장 폴더를 만들 수 없습니다: %1").arg(QDir::toNativeSeparators(m_pdfFolder));
        return false;
    }
    const QString path = nextPdfPath();
    // Written under a temporary name and renamed when whole and on disk, so a folder watcher never
    // sees half a file and a full disk is an error, not a short file.
    DurableFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        QPdfWriter writer(&file);
        setUpPdf(writer);
        QPainter painter;
        ok = painter.begin(&writer);
        if (ok) {
            paintSlip(painter, fieldSlots, cells);
            ok = painter.end();
        }
    }
    if (!ok || !file.commit()) {
        m_error = QStringLiteral("PDF 파일을 쓸 수 없습니다: %1 (%2)")
                      .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    m_lastOutput = path;
    return true;
}

bool SlipPrinter::appendToPdf(const QString &path)
{
    m_error.clear();
    m_painter.reset();
    m_writer.reset();
    m_pages = 0;
    m_file = std::make_unique<DurableFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("PDF 파일을 쓸 수 없습니다: %1 (%2)")
                      .arg(QDir::toNativeSeparators(path), m_file->errorString());
        m_file.reset();
        return false;
    }
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
    setUpPdf(*m_writer);
    m_painter = std::make_unique<QPainter>();
    return true;
}

bool SlipPrinter::printToOpenPdf(const QList<int> &fieldSlots, const QStringList &cells)
{
    const bool first = !m_painter->isActive();
    if (first && !m_painter->begin(m_writer.get())) {
        m_error = QStringLiteral("PDF 파일을 쓸 수 없습니다: %1").arg(QDir::toNativeSeparators(m_file->fileName()));
        return false;
    }
    if (!first)
        m_writer->newPage();
    paintSlip(*m_painter, fieldSlots, cells);
    ++m_pages;
    m_lastOutput = m_file->fileName();
    return true;
}

bool SlipPrinter::finish()
{
    if (!m_file)
        return false;
    bool ok = true;
    if (m_painter->isActive())
        ok = m_painter->end();
    const QString path = m_file->fileName();
    if (m_pages == 0) {
        m_file->cancel();
        ok = false;
        m_error =
            QStringLiteral("출력한 간지가 없어 PDF 파일을 만들지 않았습니다: %1").arg(QDir::toNativeSeparators(path));
    } else if (!ok || !m_file->commit()) {
        ok = false;
        m_error = QStringLiteral("PDF 파일을 쓸 수 없습니다: %1 (%2)")
                      .arg(QDir::toNativeSeparators(path), m_file->errorString());
    }
    m_painter.reset();
    m_writer.reset();
    m_file.reset();
    return ok;
}
