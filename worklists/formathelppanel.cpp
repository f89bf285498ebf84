/*
 * Builds the panel that floats over a window's grid and shows the sheet layout the import expects.
 * A window first sets the columns, example or empty rows, and notes. toggle then writes the stored
 * examples into the sample grid, fits the grid, sizes and centres the panel, and shows it; if the
 * panel is already shown, toggle hides it. Resize events of the covered widget keep the panel
 * centred. Each label keeps its given text in a "sourceText" property, so notes() returns the
 * lines as they were passed in, while the screen shows them with displayText's line breaks.
 */
#include "formathelppanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QLabel *textLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(FormatHelpPanel::displayText(text), parent);
    label->setWordWrap(true);
    // The given text is kept separately from the shown text, for notes().
    label->setProperty("sourceText", text);
    return label;
}

} // namespace

FormatHelpPanel::FormatHelpPanel(QWidget *over)
    : QFrame(over), m_sample(new QTableWidget(this)), m_notes(new QVBoxLayout),
      m_close(new QPushButton(QStringLiteral("닫기"), this))
{
    setObjectName(QStringLiteral("formatHelpPanel"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    m_sample->setObjectName(QStringLiteral("sampleGrid"));
    m_sample->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sample->verticalHeader()->hide();
    m_sample->horizontalHeader()->setStretchLastSection(true);
    m_sample->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The panel is read and closed with the mouse: nothing on it takes the keyboard, so the next
    // scan still goes where the window keeps it, also after "닫기" has hidden the panel.
    m_sample->setFocusPolicy(Qt::NoFocus);
    m_close->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(textLabel(introText(), this));
    layout->addWidget(m_sample, 1);
    layout->addLayout(m_notes);
    layout->addWidget(textLabel(closingText(), this));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
    over->installEventFilter(this);
    resize(760, 340);
    hide();
}

QString FormatHelpPanel::introText()
{
    return QStringLiteral("파일 Open 할때 읽어들이는 엑셀파일의 형태를 아래와 같이 맞춰주셔야 합니다.\r\n"
                          "그래야 읽어들인 파일의 내용이 프로그램화면에 정확하게 입력이 됩니다.");
}

QString FormatHelpPanel::closingText() { return QStringLiteral("항목의 순서는 반드시 동일하게 맞춰주십시오."); }

QString FormatHelpPanel::titleLine(const QStringList &titles)
{
    QStringList quoted;
    for (const QString &t : titles)
        quoted.append(u'"' + t + u'"');
    // For titles A and B, this gives the fixed sentence, then "A","B" and a trailing blank.
    return QStringLiteral("타이틀 이름이 반드시 있어야 합니다. ") + quoted.join(u',') + u' ';
}

QString FormatHelpPanel::displayText(const QString &text)
{
    QString shown = text;
    // The replacement works on a copy, so the caller's text stays unchanged.
    return shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

void FormatHelpPanel::setSampleColumns(const QStringList &titles)
{
    m_sample->setColumnCount(int(titles.size()));
    m_sample->setHorizontalHeaderLabels(titles);
}

void FormatHelpPanel::setExampleRows(const QList<QStringList> &rows)
{
    // Only the row count changes now; the texts are written into the grid when the panel is
    // toggled.
    m_examples = rows;
    m_sample->setRowCount(int(rows.size()));
}

void FormatHelpPanel::setEmptyRows(int count)
{
    m_examples.clear();
    m_sample->setRowCount(count);
}

void FormatHelpPanel::setNotes(const QStringList &lines)
{
    // Each old note label is deleted together with its layout item before the new lines are added.
    while (QLayoutItem *item = m_notes->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString &line : lines)
        m_notes->addWidget(textLabel(line, this));
}

QStringList FormatHelpPanel::notes() const
{
    QStringList lines;
    for (int i = 0; i < m_notes->count(); ++i)
        if (auto *label = qobject_cast<QLabel *>(m_notes->itemAt(i)->widget()))
            lines.append(label->property("sourceText").toString());
    return lines;
}

void FormatHelpPanel::writeExamples()
{
    for (int r = 0; r < m_examples.size(); ++r) {
        // Example fields beyond the grid's column count are left out.
        for (int c = 0; c < m_examples[r].size() && c < m_sample->columnCount(); ++c)
            m_sample->setItem(r, c, new QTableWidgetItem(m_examples[r][c]));
    }
}

void FormatHelpPanel::fitSample()
{
    // Every title and example whole, with a little air, and every row in sight.
    m_sample->resizeColumnsToContents();
    int width = 2 * m_sample->frameWidth();
    for (int c = 0; c < m_sample->columnCount(); ++c) {
        // Each column gets 12 pixels of air beyond its contents.
        m_sample->setColumnWidth(c, m_sample->columnWidth(c) + 12);
        width += m_sample->columnWidth(c);
    }
    int height = 2 * m_sample->frameWidth() + m_sample->horizontalHeader()->sizeHint().height();
    for (int r = 0; r < m_sample->rowCount(); ++r)
        height += m_sample->rowHeight(r);
    m_sample->setMinimumSize(width, height);
    // The maximum height holds the grid to its rows, although the layout gives it stretch 1.
    m_sample->setMaximumHeight(height);
}

void FormatHelpPanel::toggle()
{
    // The examples are written on every press, including the one that hides the panel.
    writeExamples();
    if (!isHidden()) {
        hide();
        return;
    }
    fitSample();
    recentre();
    show();
    raise();
}

void FormatHelpPanel::recentre()
{
    if (auto *p = parentWidget()) {
        // As wide as the sample grid needs (760 at least), as high as the texts then need; never
        // beyond the grid it lies over.
        QLayout *content = layout();
        // activate brings the layout's minimum size up to date with the sample grid that fitSample
        // just resized.
        content->activate();
        // For a parent 1000 wide and a content minimum of 900, the width is min(900, 980) = 900.
        // For a parent 700 wide, it is min(760, 680) = 680.
        const int width = qMin(qMax(760, content->minimumSize().width()), qMax(320, p->width() - 20));
        const int wanted = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
        const QSize size(width, qMin(qMax(200, wanted), qMax(200, p->height() - 20)));
        resize(size);
        move((p->width() - size.width()) / 2, (p->height() - size.height()) / 2);
    }
}

bool FormatHelpPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        recentre();
    return QFrame::eventFilter(watched, event);
}
