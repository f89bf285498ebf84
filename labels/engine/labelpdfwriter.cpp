/*
 * Sets a paged device to the template's paper and paints the renderer's pages onto it in
 * millimetres. write does this into a PDF file, which replaces an earlier file of that name only
 * once every page is painted and the file is committed. paintPages works for any paged device that
 * usePaper has set up.
 */
#include "labelpdfwriter.h"

#include "shell/core/filesave/durablefile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

void LabelPdfWriter::usePaper(QPagedPaintDevice *device, const SheetLayout &layout)
{
    // ExactMatch keeps the template's own size even when it is close to a standard paper, so cells
    // land where the layout puts them.
    const QPageSize pageSize(layout.paperSize, QPageSize::Millimeter, layout.paperName, QPageSize::ExactMatch);
    device->setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

bool LabelPdfWriter::paintPages(const LabelRenderer &renderer, QPagedPaintDevice *device, int resolution,
                                const LabelRenderer::Options &options, const Progress &progress)
{
    QPainter painter;
    if (!painter.begin(device))
        return false;
    LabelRenderer::useMillimetres(&painter, resolution);
    const int pages = renderer.pageCount(options);
    for (int page = 0; page < pages; ++page) {
        // The device already has its first page once the painter begins, so a new page is started
        // only before the second and later pages.
        if (page > 0)
            device->newPage();
        renderer.drawPage(&painter, page, options);
        if (progress)
            progress(page + 1, pages);
    }
    return painter.end();
}

bool LabelPdfWriter::write(const LabelRenderer &renderer, const QString &path, const LabelRenderer::Options &options,
                           QString *error, const Progress &progress)
{
    // The pages go to a new file that takes the name only when it is whole and on disk: a failure
    // (a full disk) leaves an earlier file of that name as it was.
    DurableFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("PDF 파일 %1을(를) 만들 수 없습니다: %2").arg(path, file.errorString());
        return false;
    }
    QPdfWriter writer(&file);
    writer.setCreator(QStringLiteral("Quenda"));
    writer.setTitle(renderer.labelTemplate().name);
    usePaper(&writer, renderer.labelTemplate().layout);
    // Passing the writer's own resolution lets useMillimetres scale the painter so that one unit
    // is one millimetre on the PDF page.
    const bool painted = paintPages(renderer, &writer, writer.resolution(), options, progress);
    if (!painted || !file.commit()) {
        *error = QStringLiteral("PDF 파일 %1에 쓸 수 없습니다: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
