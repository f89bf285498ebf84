#pragma once

#include "labels/engine/labelrenderer.h"

#include <QDialog>

class LabelPageView;
class QCheckBox;
class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;

// The modal preview of a label sheet: pages, zoom, the start position on a partly used first
// sheet, label outlines for checking the alignment, and printing through the print dialog.
// With a PDF folder set, "인쇄" writes a PDF file there instead of asking for a printer.
class LabelPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LabelPreviewDialog(const LabelRenderer &renderer, QWidget *parent = nullptr);

    LabelRenderer::Options options() const;
    int pageCount() const;
    int currentPage() const;
    void showPage(int page);
    void setStartPosition(int position);
    void setOutlines(bool shown, bool printed = false);
    void setZoom(double zoom);

    // Prints everything with the current options to a printer already chosen.
    bool printTo(QPrinter *printer);
    // Writes the PDF into `folder`; returns its path, or empty after showing the error.
    QString printToPdfFolder(const QString &folder);
    QString lastOutput() const { return m_lastOutput; }

public slots:
    void print();

private:
    void updatePageControls();

    LabelRenderer m_renderer;
    LabelPageView *m_view;
    QScrollArea *m_scroll;
    QToolButton *m_previous;
    QToolButton *m_next;
    QLabel *m_pageLabel;
    QComboBox *m_zoom;
    QSpinBox *m_start;
    QCheckBox *m_outlines;
    QCheckBox *m_printOutlines;
    QString m_lastOutput;
};
