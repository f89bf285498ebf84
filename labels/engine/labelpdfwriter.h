#pragma once

#include "labelrenderer.h"

#include <QString>

// Writes all pages of a renderer to a PDF file sized to the template's paper.
namespace LabelPdfWriter {
// On failure returns false with the reason in `error`.
bool write(const LabelRenderer &renderer, const QString &path, const LabelRenderer::Options &options, QString *error);
} // namespace LabelPdfWriter
