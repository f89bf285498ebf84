/*
 * Search bar that turns its buttons, and Return in the edit, into findNext and findPrevious
 * signals, leaving the search to whoever listens. A change of the text, the highlight box or the
 * match-case box emits highlightChanged. A text change also clears the status line. The getters
 * and setters go straight to the child widgets, which hold all the state.
 */
#include "findbar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FindBar::FindBar(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_next(new QPushButton(QStringLiteral("다음 찾기"), this)),
      m_previous(new QPushButton(QStringLiteral("이전 찾기"), this)),
      m_highlight(new QCheckBox(QStringLiteral("강조 표시"), this)),
      m_matchCase(new QCheckBox(QStringLiteral("대소문자 구분"), this)), m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("findBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *caption = new QLabel(QStringLiteral("찾기"), this);
    caption->setObjectName(QStringLiteral("findCaption"));
    caption->setBuddy(m_edit);
    layout->addWidget(caption);
    m_edit->setClearButtonEnabled(true);
    m_edit->setMaximumWidth(260);
    layout->addWidget(m_edit);
    layout->addWidget(m_next);
    layout->addWidget(m_previous);
    layout->addWidget(m_highlight);
    layout->addWidget(m_matchCase);
    m_status->setObjectName(QStringLiteral("findStatus"));
    m_status->setContentsMargins(8, 0, 0, 0);
    layout->addWidget(m_status);
    layout->addStretch();
    connect(m_next, &QPushButton::clicked, this, &FindBar::findNext);
    connect(m_previous, &QPushButton::clicked, this, &FindBar::findPrevious);
    // Return in the edit acts exactly like the next button.
    connect(m_edit, &QLineEdit::returnPressed, this, &FindBar::findNext);
    connect(m_edit, &QLineEdit::textChanged, this, &FindBar::highlightChanged);
    // A status left by an earlier search is cleared as soon as the search text changes.
    connect(m_edit, &QLineEdit::textChanged, m_status, &QLabel::clear);
    connect(m_highlight, &QCheckBox::toggled, this, &FindBar::highlightChanged);
    connect(m_matchCase, &QCheckBox::toggled, this, &FindBar::highlightChanged);
}

QString FindBar::text() const { return m_edit->text(); }
void FindBar::setText(const QString &text) { m_edit->setText(text); }
bool FindBar::highlight() const { return m_highlight->isChecked(); }
bool FindBar::matchCase() const { return m_matchCase->isChecked(); }
void FindBar::setHighlight(bool on) { m_highlight->setChecked(on); }
void FindBar::setMatchCase(bool on) { m_matchCase->setChecked(on); }
QString FindBar::status() const { return m_status->text(); }
void FindBar::setStatus(const QString &text) { m_status->setText(text); }
