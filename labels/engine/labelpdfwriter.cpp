#include "labelpdfwriter.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

bool LabelPdfWriter::write(const LabelRenderer &renderer, const QString &path, const LabelRenderer::Options &options,
                           QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("PDF 파일 %1을(를) 만들 수 없습니다: %2").arg(path, file.errorString());
        return false;
    }
    const SheetLayout &layout = renderer.labelTemplate().layout;
    QPdfWriter writer(&file);
    writer.setCreator(QStringLiteral("Quenda"));
    writer.setTitle(renderer.labelTemplate().name);
    const QPageSize pageSize(layout.paperSize, QPageSize::Millimeter, layout.paperName, QPageSize::ExactMatch);
    writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    const int resolution = writer.resolution();
    QPainter painter;
    if (!painter.begin(&writer)) {
        *error = QStringLiteral("PDF 파일 %1에 쓸 수 없습니다.").arg(path);
        return false;
    }
    LabelRenderer::useMillimetres(&painter, resolution);
    const int pages = renderer.pageCount(options);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        renderer.drawPage(&painter, page, options);
    }
    painter.end();
    file.close();
    if (file.error() != QFile::NoError) {
        *error = QStringLiteral("PDF 파일 %1에 쓸 수 없습니다: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
