#pragma once

#include "labeldataset.h"
#include "labeltemplate.h"

#include <QHash>
#include <QImage>
#include <QList>

class QPainter;

// Lays the records of a data set out on sheets, one label per record in record order, across then
// down, and draws pages, labels and thumbnails. Every output — preview, printer, PDF, PNG and the
// editor's view — draws through here, so they all show the same thing.
class LabelRenderer
{
public:
    struct Options {
        int startPosition = 1; // the first sheet starts at this label (1-based)
        bool outlines = false; // label outlines for checking the alignment; never part of the template
        bool samples = false; // without records, fill every label with the fields' names
    };

    LabelRenderer(const LabelTemplate &labelTemplate, const LabelDataSet *data, QHash<QString, QString> answers = {});

    const LabelTemplate &labelTemplate() const { return m_template; }
    int labelCount() const;
    int pageCount(const Options &options) const;

    // Draws a page with the painter in millimetres from the paper's top-left corner.
    void drawPage(QPainter *painter, int page, const Options &options) const;
    // Draws one label into its cell (millimetres); record -1 draws the samples.
    void drawLabel(QPainter *painter, const QRectF &cell, int record) const;
    void drawOutline(QPainter *painter, const QRectF &cell) const;
    // The value an element shows for a record (-1: the sample text).
    QString valueFor(const LabelElement &element, int record) const;

    // A page as an image `widthPixels` wide, white background.
    QImage pageImage(int page, int widthPixels, const Options &options) const;

    // Scales `painter` so that one unit is a millimetre on a device of `dpi` dots per inch.
    static void useMillimetres(QPainter *painter, double dpi);

private:
    LabelTemplate m_template;
    const LabelDataSet *m_data;
    QHash<QString, QString> m_answers;
    QList<QImage> m_pictures; // decoded once, by element index
};
