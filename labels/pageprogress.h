#pragma once

#include "labels/engine/labelpdfwriter.h"

#include <QElapsedTimer>
#include <QPointer>

class QProgressDialog;
class QWidget;

// "페이지 N / M" while a long printout runs: a progress bar over the window that appears once the
// work takes longer than a moment, while the windows keep painting. Lives for one printout.
class PageProgress
{
public:
    explicit PageProgress(QWidget *parent);
    ~PageProgress();
    PageProgress(const PageProgress &) = delete;
    PageProgress &operator=(const PageProgress &) = delete;

    // The callback for LabelPdfWriter.
    LabelPdfWriter::Progress callback();
    void update(int done, int pages);

    static QString text(int page, int pages);
    QProgressDialog *dialog() const;

private:
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_sinceUpdate;
};
