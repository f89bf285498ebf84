#pragma once

#include "labels/engine/labelelement.h"

#include <QTableWidget>
#include <functional>

class TPLEditor;

// The property inspector beside the designer: the first selected element's properties, one per
// row (name, editor), each edit an undoable change of the designer's template.
class TPLInspector : public QTableWidget
{
    Q_OBJECT
public:
    explicit TPLInspector(QWidget *parent = nullptr);

    void setEditor(TPLEditor *editor);
    int shownIndex() const { return m_index; }
    // The editor widget of the row called `name` ("X", "필드", "글꼴 크기" …), or null.
    QWidget *editorFor(const QString &name) const;

private:
    void refresh();
    void templateChanged();
    void addRow(const QString &name, QWidget *editor);
    void edit(const std::function<void(LabelElement &)> &change);
    void addElementRows();

    TPLEditor *m_editor = nullptr;
    int m_index = -1;
    LabelElement m_shown;
    bool m_refreshPending = false;
};
