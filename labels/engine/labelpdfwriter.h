#pragma once

#include "labelrenderer.h"

#include <QString>
#include <functional>

class QPagedPaintDevice;

// Sends all pages of a renderer to a paged device (PDF writer, printer) sized to the template's paper.
namespace LabelPdfWriter {
// Told after each page is painted: pages done, pages in all. A window shows it and keeps painting.
using Progress = std::function<void(int done, int pages)>;

// Writes a PDF file; on failure returns false with the reason in `error`.
bool write(const LabelRenderer &renderer, const QString &path, const LabelRenderer::Options &options, QString *error,
           const Progress &progress = {});
// Sets the device's page to the template's paper without margins (a printer may refuse the size).
void usePaper(QPagedPaintDevice *device, const SheetLayout &layout);
// Paints every page onto a device already set up; `resolution` is its dots per inch.
bool paintPages(const LabelRenderer &renderer, QPagedPaintDevice *device, int resolution,
                const LabelRenderer::Options &options, const Progress &progress = {});
} // namespace LabelPdfWriter
