#pragma once

#include "labels/engine/labelelement.h"
#include "labels/engine/labeltemplate.h"

#include <QList>
#include <QWidget>

class DesignView;
class ElementItem;
class QGraphicsScene;
class QUndoStack;
class TPLLab;

// The visual label designer: the label of the bound document with its elements, which the
// operator places, selects (also several), moves, resizes, deletes, aligns and stacks, all
// undoable. Every change goes straight into the document; selectionChanged() is OnSelectChange.
class TPLEditor : public QWidget
{
    Q_OBJECT
public:
    enum class Alignment { Left, HCenter, Right, Top, VCenter, Bottom };

    explicit TPLEditor(QWidget *parent = nullptr);
    ~TPLEditor() override;

    // Follows the document: a template loaded into it replaces what is shown and clears the selection.
    void setDocument(TPLLab *document);
    TPLLab *document() const { return m_document; }
    const LabelTemplate &labelTemplate() const { return m_template; }

    QList<int> selectedIndexes() const;
    void selectIndexes(const QList<int> &indexes);
    QUndoStack *undoStack() const { return m_undo; }
    DesignView *view() const { return m_view; }

    void addElement(LabelElement::Kind kind);
    void addElement(const LabelElement &element);
    void deleteSelected();
    void alignSelected(Alignment alignment);
    void bringToFront();
    void sendToBack();
    void moveSelectedBy(const QPointF &delta);
    // Replaces element `index` (the inspector's edits).
    void updateElement(int index, const LabelElement &element);
    // The label-properties dialog, as an undoable change.
    void showProperties();

signals:
    void selectionChanged();
    void templateChanged();

private:
    void change(const QString &text, const LabelTemplate &after, const QList<int> &selectionAfter);
    void apply(const LabelTemplate &labelTemplate, const QList<int> &selection);
    void rebuild(const QList<int> &selection);
    void documentChanged();
    void commitPlacement();
    void restack(bool toFront);
    QString valueFor(const LabelElement &element) const;

    TPLLab *m_document = nullptr;
    LabelTemplate m_template;
    QGraphicsScene *m_scene;
    DesignView *m_view;
    QUndoStack *m_undo;
    QList<ElementItem *> m_items;
    bool m_rebuilding = false;
    bool m_writing = false;
    bool m_commitPending = false;
};
