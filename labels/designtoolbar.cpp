/*
 * Builds the designer's tool bar for one editor and wires each of its buttons straight to that
 * editor's slots, so the bar keeps no state of its own. Two instant-popup buttons carry menus: one
 * lists the element kinds to add and one lists the six alignments, and each action calls the
 * editor with the value it was made for. Undo and redo come from the editor's undo stack, so their
 * enabled state and text follow that stack.
 */
#include "designtoolbar.h"

#include "pleditor.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

QToolBar *makeDesignToolBar(TPLEditor *editor)
{
    auto *bar = new QToolBar(editor);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *add = new QToolButton(bar);
    add->setText(QStringLiteral("요소 추가"));
    add->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(add);
    using K = LabelElement::Kind;
    // Each caption and value row becomes one menu action, in the order listed here.
    const QList<QPair<QString, K>> kinds = {
        {QStringLiteral("고정 텍스트"), K::Text}, {QStringLiteral("데이터 텍스트"), K::DataText},
        {QStringLiteral("바코드"), K::Barcode},   {QStringLiteral("선"), K::Line},
        {QStringLiteral("사각형"), K::Rectangle}, {QStringLiteral("타원"), K::Ellipse},
        {QStringLiteral("그림…"), K::Picture},    {QStringLiteral("질문"), K::Question}};
    // The binding is copied into the lambda by name (kind = kind) because before C++20 a lambda
    // cannot capture a structured binding directly. Passing editor as the context object drops the
    // connection when the editor is destroyed.
    for (const auto &[caption, kind] : kinds)
        menu->addAction(caption, editor, [editor, kind = kind] { editor->addElement(kind); });
    add->setMenu(menu);
    bar->addWidget(add);
    bar->addAction(QStringLiteral("삭제"), editor, &TPLEditor::deleteSelected);
    auto *align = new QToolButton(bar);
    align->setText(QStringLiteral("정렬"));
    align->setPopupMode(QToolButton::InstantPopup);
    auto *alignMenu = new QMenu(align);
    const QList<QPair<QString, TPLEditor::Alignment>> alignments = {
        {QStringLiteral("왼쪽"), TPLEditor::Alignment::Left},
        {QStringLiteral("가로 가운데"), TPLEditor::Alignment::HCenter},
        {QStringLiteral("오른쪽"), TPLEditor::Alignment::Right},
        {QStringLiteral("위"), TPLEditor::Alignment::Top},
        {QStringLiteral("세로 가운데"), TPLEditor::Alignment::VCenter},
        {QStringLiteral("아래"), TPLEditor::Alignment::Bottom}};
    for (const auto &[caption, alignment] : alignments)
        alignMenu->addAction(caption, editor, [editor, alignment = alignment] { editor->alignSelected(alignment); });
    align->setMenu(alignMenu);
    bar->addWidget(align);
    bar->addAction(QStringLiteral("맨 앞으로"), editor, &TPLEditor::bringToFront);
    bar->addAction(QStringLiteral("맨 뒤로"), editor, &TPLEditor::sendToBack);
    bar->addSeparator();
    // Actions made by a QUndoStack enable and disable themselves and rename themselves after the
    // command they would undo or redo as the stack changes. The standard Undo and Redo key
    // sequences are attached here.
    QAction *undo = editor->undoStack()->createUndoAction(bar, QStringLiteral("실행 취소"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = editor->undoStack()->createRedoAction(bar, QStringLiteral("다시 실행"));
    redo->setShortcut(QKeySequence::Redo);
    bar->addAction(undo);
    bar->addAction(redo);
    bar->addSeparator();
    bar->addAction(QStringLiteral("라벨 속성"), editor, &TPLEditor::showProperties);
    return bar;
}
