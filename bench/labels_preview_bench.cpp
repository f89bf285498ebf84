// How long the label preview takes to show its first page for many labels: the data set is
// filled, the template loaded, the preview dialog built and its first page painted.
//   labels_preview_bench TEMPLATE LABELS
#include "labels/engine/labeldataset.h"
#include "labels/labelpreviewdialog.h"
#include "labels/engine/labelrenderer.h"
#include "labels/engine/templatefile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        out << "usage: labels_preview_bench TEMPLATE LABELS\n";
        return 2;
    }
    const int labels = args.at(2).toInt();
    QElapsedTimer timer;
    timer.start();
    LabelTemplate labelTemplate;
    QString error;
    if (!TemplateFile::load(args.at(1), &labelTemplate, &error)) {
        out << error << '\n';
        return 1;
    }
    LabelDataSet data(949);
    for (int i = 0; i < labels; ++i)
        data.append({QString(), QStringLiteral("813.7"), QStringLiteral("김64ㅎ"), QStringLiteral("v.1"),
                     QStringLiteral("c.2"), QStringLiteral("EM%1").arg(i + 1, 7, 10, QLatin1Char('0')),
                     QStringLiteral("한빛초등학교 도서관")});
    const qint64 filled = timer.elapsed();
    const LabelRenderer renderer(labelTemplate, &data);
    LabelPreviewDialog preview(renderer);
    preview.show();
    const QPixmap firstPage = preview.grab(); // paints the dialog with its first page now
    const qint64 shown = timer.elapsed();
    preview.showPage(preview.pageCount() - 1);
    preview.grab();
    const qint64 last = timer.elapsed() - shown;
    out << "preview of " << labels << " labels (" << preview.pageCount() << " pages): data set filled in " << filled
        << " ms, first page shown after " << shown << " ms, last page drawn in " << last << " ms\n";
    return firstPage.isNull() ? 1 : 0;
}
