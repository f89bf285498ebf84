#pragma once

#include "labels/engine/labelrenderer.h"

#include <QWidget>

// One page of labels on screen at a zoom; only the page shown is drawn, when it is shown.
class LabelPageView : public QWidget
{
    Q_OBJECT
public:
    LabelPageView(const LabelRenderer *renderer, QWidget *parent = nullptr);

    void setPage(int page);
    void setZoom(double zoom); // 1.0: the paper at its real size on this screen
    void setOptions(const LabelRenderer::Options &options);
    int page() const { return m_page; }
    double zoom() const { return m_zoom; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double pixelsPerMm() const;

    const LabelRenderer *m_renderer;
    LabelRenderer::Options m_options;
    int m_page = 0;
    double m_zoom = 1.0;
};
