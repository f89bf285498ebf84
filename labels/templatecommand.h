#pragma once

#include "labels/engine/labeltemplate.h"

#include <QUndoCommand>
#include <functional>

// One undoable change of the template being designed: the whole template before and after.
// Templates are small, so a snapshot is simpler and safer than a command per kind of change.
class TemplateCommand : public QUndoCommand
{
public:
    using Apply = std::function<void(const LabelTemplate &, const QList<int> &selection)>;

    TemplateCommand(const QString &text, LabelTemplate before, LabelTemplate after, QList<int> selectionBefore,
                    QList<int> selectionAfter, Apply apply)
        : QUndoCommand(text), m_before(std::move(before)), m_after(std::move(after)),
          m_selectionBefore(std::move(selectionBefore)), m_selectionAfter(std::move(selectionAfter)),
          m_apply(std::move(apply))
    { }

    void undo() override { m_apply(m_before, m_selectionBefore); }
    void redo() override { m_apply(m_after, m_selectionAfter); }

private:
    LabelTemplate m_before;
    LabelTemplate m_after;
    QList<int> m_selectionBefore;
    QList<int> m_selectionAfter;
    Apply m_apply;
};
