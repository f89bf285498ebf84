#include "findbar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FindBar::FindBar(QWidget *parent)
    : QWidget(parent),
      m_edit(new QLineEdit(this)),
      m_next(new QPushButton(QStringLiteral("Find &next"), this)),
      m_previous(new QPushButton(QStringLiteral("Find &previous"), this)),
      m_highlight(new QCheckBox(QStringLiteral("Highlight"), this)),
      m_matchCase(new QCheckBox(QStringLiteral("Match case"), this))
{
    setObjectName(QStringLiteral("findBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(new QLabel(QStringLiteral("Find"), this));
    m_edit->setClearButtonEnabled(true);
    m_edit->setMaximumWidth(260);
    layout->addWidget(m_edit);
    layout->addWidget(m_next);
    layout->addWidget(m_previous);
    layout->addWidget(m_highlight);
    layout->addWidget(m_matchCase);
    layout->addStretch();
    connect(m_next, &QPushButton::clicked, this, &FindBar::findNext);
    connect(m_previous, &QPushButton::clicked, this, &FindBar::findPrevious);
    connect(m_edit, &QLineEdit::returnPressed, this, &FindBar::findNext);
    connect(m_edit, &QLineEdit::textChanged, this, &FindBar::highlightChanged);
    connect(m_highlight, &QCheckBox::toggled, this, &FindBar::highlightChanged);
    connect(m_matchCase, &QCheckBox::toggled, this, &FindBar::highlightChanged);
}

QString FindBar::text() const { return m_edit->text(); }
void FindBar::setText(const QString &text) { m_edit->setText(text); }
bool FindBar::highlight() const { return m_highlight->isChecked(); }
bool FindBar::matchCase() const { return m_matchCase->isChecked(); }
void FindBar::setHighlight(bool on) { m_highlight->setChecked(on); }
void FindBar::setMatchCase(bool on) { m_matchCase->setChecked(on); }
