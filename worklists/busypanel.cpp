/*
 * Lays a framed panel with a bold, centred caption over the middle of its parent while work runs.
 * The constructor hides the panel and filters the parent's events. showCaption sets the text, then
 * shows and raises the panel. Each caption change and each parent resize goes through recentre,
 * which sizes the panel to its contents, at least 260 by 64 pixels, and centres it.
 */
#include "busypanel.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

BusyPanel::BusyPanel(QWidget *parent) : QFrame(parent), m_caption(new QLabel(this))
{
    setObjectName(QStringLiteral("busyPanel"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_caption->setObjectName(QStringLiteral("busyCaption"));
    m_caption->setAlignment(Qt::AlignCenter);
    QFont f = m_caption->font();
    f.setBold(true);
    m_caption->setFont(f);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 14, 24, 14);
    layout->addWidget(m_caption);
    // The parent must not be null, because it is dereferenced here to watch its resizes.
    parent->installEventFilter(this);
    hide();
}

void BusyPanel::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    recentre();
}

QString BusyPanel::caption() const { return m_caption->text(); }

void BusyPanel::showCaption(const QString &caption)
{
    setCaption(caption);
    show();
    raise();
}

void BusyPanel::recentre()
{
    adjustSize();
    const QSize size(std::max(width(), 260), std::max(height(), 64));
    resize(size);
    if (auto *p = parentWidget())
        move((p->width() - size.width()) / 2, (p->height() - size.height()) / 2);
}

bool BusyPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        recentre();
    return QFrame::eventFilter(watched, event);
}
