#pragma once

class QToolBar;
class TPLEditor;

// The designer's tool bar: add an element, delete, align, restack, undo and redo, label properties.
QToolBar *makeDesignToolBar(TPLEditor *editor);
