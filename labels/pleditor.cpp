/*
 * Runs the visual label designer. A graphics scene mirrors a working copy of the template with one
 * item per element, and each item's z-value equals its index, so list order is stacking order.
 * Every edit builds a whole new template and pushes it as an undo command. Applying that command
 * writes the template into the bound document, rebuilds the scene with the command's selection and
 * emits templateChanged(). Changes the document receives from elsewhere replace the working copy
 * and clear the undo history, while m_writing keeps the editor from reloading its own writes.
 * Drags are gathered into one deferred commit.
 */
#include "pleditor.h"

#include "designruler.h"
#include "designtoolbar.h"
#include "designview.h"
#include "elementitem.h"
#include "labelpropertiesdialog.h"
#include "labels/engine/labelrenderer.h"
#include "shell/ui/messages.h"
#include "pllab.h"
#include "templatecommand.h"

#include <QFile>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QToolBar>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>

namespace {

// Builds a fresh element of the given kind near the label's top-left corner. A line gets zero
// height so it lies flat. A barcode starts larger and centred. Rectangles, ellipses and pictures
// share one starting box.
LabelElement newElement(LabelElement::Kind kind)
{
    LabelElement e;
    e.kind = kind;
    switch (kind) {
    case LabelElement::Kind::Text:
        e.text = QStringLiteral("텍스트");
        e.box = QRectF(2, 2, 30, 6);
        break;
    case LabelElement::Kind::DataText:
        e.field = QStringLiteral("fld1");
        e.box = QRectF(2, 2, 30, 6);
        break;
    case LabelElement::Kind::Question:
        e.text = QStringLiteral("질문");
        e.box = QRectF(2, 2, 30, 6);
        break;
    case LabelElement::Kind::Barcode:
        e.field = QStringLiteral("fld6");
        e.box = QRectF(2, 2, 40, 15);
        e.hAlign = LabelElement::HAlign::Center;
        break;
    case LabelElement::Kind::Line: e.box = QRectF(2, 5, 30, 0); break;
    case LabelElement::Kind::Rectangle:
    case LabelElement::Kind::Ellipse:
    case LabelElement::Kind::Picture: e.box = QRectF(2, 2, 15, 10); break;
    }
    return e;
}

} // namespace

TPLEditor::TPLEditor(QWidget *parent) : QWidget(parent), m_scene(new QGraphicsScene(this)), m_undo(new QUndoStack(this))
{
    m_view = new DesignView(m_scene, this);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Row 0 holds the toolbar across both columns. Under it sit the corner square and the
    // horizontal ruler, then the vertical ruler beside the view.
    grid->addWidget(makeDesignToolBar(this), 0, 0, 1, 2);
    auto *corner = new QWidget(this);
    corner->setFixedSize(DesignRuler::thickness, DesignRuler::thickness);
    grid->addWidget(corner, 1, 0);
    grid->addWidget(new DesignRuler(Qt::Horizontal, m_view, this), 1, 1);
    grid->addWidget(new DesignRuler(Qt::Vertical, m_view, this), 2, 0);
    grid->addWidget(m_view, 2, 1);
    // Rulers repaint on zoom because their scale follows the view.
    connect(m_view, &DesignView::zoomChanged, this, [this] {
        for (DesignRuler *ruler : findChildren<DesignRuler *>())
            ruler->update();
    });
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] {
        if (!m_rebuilding)
            emit selectionChanged();
    });
    connect(m_view, &DesignView::deleteRequested, this, &TPLEditor::deleteSelected);
    connect(m_view, &DesignView::nudgeRequested, this, &TPLEditor::moveSelectedBy);
    m_view->setLayout(m_template.layout);
    // The fit is deferred to the event loop, so it runs after construction has finished and the
    // grid has placed the view.
    QTimer::singleShot(0, m_view, &DesignView::fitLabel);
}

TPLEditor::~TPLEditor()
{
    // The scene's items go with it; their deselection is no change the window should hear of.
    m_scene->disconnect(this);
    m_rebuilding = true;
}

void TPLEditor::setDocument(TPLLab *document)
{
    // Only one document is followed: its connections to this editor are dropped before the new one
    // is connected, and the new template is loaded at once.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    connect(document, &TPLLab::changed, this, &TPLEditor::documentChanged);
    documentChanged();
}

void TPLEditor::documentChanged()
{
    // apply() sets m_writing while it writes into the document, so the changed() echo of the
    // editor's own edit is ignored here. Without this, every edit would reload the template and
    // wipe the undo stack.
    if (m_writing || !m_document)
        return;
    m_template = m_document->labelTemplate();
    // The undo snapshots belong to the old template, so a replacement from outside discards them.
    m_undo->clear();
    m_view->setLayout(m_template.layout);
    rebuild({});
    emit selectionChanged(); // the selection was cleared
}

QString TPLEditor::valueFor(const LabelElement &element) const
{
    // The renderer gets an empty template and only the document's data set. The element is
    // resolved against record 0 when the data set has records, and against -1 otherwise.
    const LabelDataSet *data = m_document ? m_document->dataSet() : nullptr;
    const LabelRenderer renderer(LabelTemplate(), data);
    return renderer.valueFor(element, data && data->recordCount() > 0 ? 0 : -1);
}

void TPLEditor::rebuild(const QList<int> &selection)
{
    // While m_rebuilding is set, the constructor's handler swallows scene selection signals, so
    // clearing and re-adding items sends no flurry of selectionChanged. One signal is sent at the
    // end, and only when the selected indexes differ from before.
    m_rebuilding = true;
    const QList<int> before = selectedIndexes();
    m_scene->clear();
    m_items.clear();
    for (int i = 0; i < m_template.elements.size(); ++i) {
        const LabelElement &e = m_template.elements.at(i);
        auto *item = new ElementItem(e, valueFor(e));
        // Later elements paint above earlier ones; restack() changes stacking purely by reordering
        // the list.
        item->setZValue(i);
        m_scene->addItem(item);
        // The first finished signal in an event-loop pass schedules commitPlacement, and later
        // ones in the same pass are dropped. Several items finishing together therefore make one
        // undo step.
        connect(item, &ElementItem::finished, this, [this] {
            if (m_commitPending)
                return;
            m_commitPending = true;
            QTimer::singleShot(0, this, &TPLEditor::commitPlacement);
        });
        m_items << item;
        item->setSelected(selection.contains(i));
    }
    m_rebuilding = false;
    if (selectedIndexes() != before)
        emit selectionChanged();
}

QList<int> TPLEditor::selectedIndexes() const
{
    // Item positions match element indexes because rebuild() creates items in element order; the
    // result is ascending.
    QList<int> indexes;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i)->isSelected())
            indexes << i;
    return indexes;
}

void TPLEditor::selectIndexes(const QList<int> &indexes)
{
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setSelected(indexes.contains(i));
}

void TPLEditor::apply(const LabelTemplate &labelTemplate, const QList<int> &selection)
{
    // This is the one place a template takes effect, called by TemplateCommand on both redo and
    // undo. The view's layout is reset only when it differs, but the scene is always rebuilt with
    // the given selection.
    const bool layoutChanged = !(labelTemplate.layout == m_template.layout);
    m_template = labelTemplate;
    if (m_document) {
        m_writing = true;
        m_document->setLabelTemplate(labelTemplate);
        m_writing = false;
    }
    if (layoutChanged)
        m_view->setLayout(m_template.layout);
    rebuild(selection);
    emit templateChanged();
}

void TPLEditor::change(const QString &text, const LabelTemplate &after, const QList<int> &selectionAfter)
{
    // QUndoStack::push calls redo() immediately, so this applies the change through apply(). The
    // before state is the current template and selection.
    m_undo->push(new TemplateCommand(text, m_template, after, selectedIndexes(), selectionAfter,
                                     [this](const LabelTemplate &t, const QList<int> &s) { apply(t, s); }));
}

void TPLEditor::commitPlacement()
{
    // Reset first so that drags after this commit schedule again.
    m_commitPending = false;
    LabelTemplate after = m_template;
    // This reads where every item now stands, relying on m_items mirroring the element list one to
    // one since the last rebuild.
    for (int i = 0; i < m_items.size(); ++i)
        after.elements[i] = m_items.at(i)->placedElement();
    // A drag that ended where it started gives an equal template and no undo step.
    if (after == m_template)
        return;
    change(QStringLiteral("이동"), after, selectedIndexes());
}

void TPLEditor::addElement(LabelElement::Kind kind)
{
    LabelElement e = newElement(kind);
    if (kind == LabelElement::Kind::Picture) {
        const QString path = askOpenFileName(QStringLiteral("그림 선택"),
                                             QStringLiteral("그림 (*.png *.jpg *.jpeg *.bmp *.gif *.svg)"), this);
        QFile file(path);
        // An empty path from a cancelled dialog, or a file that cannot be opened, adds nothing.
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return;
        e.picture = file.readAll();
    }
    // Staggers new elements diagonally in steps of 2 so they do not land on each other. For
    // example, with 3 elements the shift is 6, and with 5 or 10 it is back to 0.
    const int shift = static_cast<int>(m_template.elements.size() % 5) * 2;
    e.box.translate(shift, shift);
    addElement(e);
}

void TPLEditor::addElement(const LabelElement &element)
{
    LabelTemplate after = m_template;
    after.elements << element;
    // The new element is appended, so it lies on top, and it becomes the only selection.
    change(QStringLiteral("추가"), after, {static_cast<int>(after.elements.size()) - 1});
}

void TPLEditor::deleteSelected()
{
    const QList<int> selected = selectedIndexes();
    if (selected.isEmpty())
        return;
    LabelTemplate after = m_template;
    // Removal runs from the highest index down, so no removal shifts an index still waiting to be
    // removed. For example, with {1,3} selected, 3 goes first, then 1.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it)
        after.elements.removeAt(*it);
    change(QStringLiteral("삭제"), after, {});
}

void TPLEditor::alignSelected(Alignment alignment)
{
    const QList<int> selected = selectedIndexes();
    if (selected.isEmpty())
        return;
    // One element aligns on the label; several on the box around them.
    QRectF target(QPointF(0, 0), m_template.layout.labelSize);
    // Example: boxes (2,2,10×5) and (20,8,10×5) unite to (2,2,28×11). Left then moves both to x=2,
    // and Right puts both right edges at 30.
    if (selected.size() > 1) {
        target = m_template.elements.at(selected.first()).box;
        for (int i : selected)
            target = target.united(m_template.elements.at(i).box);
    }
    LabelTemplate after = m_template;
    for (int i : selected) {
        QRectF &box = after.elements[i].box;
        switch (alignment) {
        case Alignment::Left: box.moveLeft(target.left()); break;
        // Centring places the left edge half a width before the target centre. A 10-wide box in
        // the target above (centre x 16) gets left edge 11.
        case Alignment::HCenter: box.moveLeft(target.center().x() - box.width() / 2); break;
        case Alignment::Right: box.moveRight(target.right()); break;
        case Alignment::Top: box.moveTop(target.top()); break;
        case Alignment::VCenter: box.moveTop(target.center().y() - box.height() / 2); break;
        case Alignment::Bottom: box.moveBottom(target.bottom()); break;
        }
    }
    change(QStringLiteral("정렬"), after, selected);
}

void TPLEditor::restack(bool toFront)
{
    const QList<int> selected = selectedIndexes();
    if (selected.isEmpty())
        return;
    LabelTemplate after = m_template;
    QList<LabelElement> moved;
    // Taking elements from the highest index while prepending keeps the moved elements in their
    // original relative order.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it)
        moved.prepend(after.elements.takeAt(*it));
    const int first = toFront ? static_cast<int>(after.elements.size()) : 0;
    // Example: with 5 elements and 1 and 3 selected, to front gives 0,2,4,1,3 with the selection
    // 3,4. To back gives 1,3,0,2,4 with the selection 0,1.
    after.elements = toFront ? after.elements + moved : moved + after.elements;
    QList<int> selection;
    for (int i = 0; i < moved.size(); ++i)
        selection << first + i;
    change(toFront ? QStringLiteral("맨 앞으로") : QStringLiteral("맨 뒤로"), after, selection);
}

void TPLEditor::bringToFront() { restack(true); }

void TPLEditor::sendToBack() { restack(false); }

void TPLEditor::moveSelectedBy(const QPointF &delta)
{
    const QList<int> selected = selectedIndexes();
    if (selected.isEmpty())
        return;
    LabelTemplate after = m_template;
    for (int i : selected)
        after.elements[i].box.translate(delta);
    // Each call is its own undo step, so keyboard nudges undo one at a time.
    change(QStringLiteral("이동"), after, selected);
}

void TPLEditor::updateElement(int index, const LabelElement &element)
{
    // Out-of-range indexes and edits that change nothing are dropped, so a value re-sent unchanged
    // by the inspector adds no undo step.
    if (index < 0 || index >= m_template.elements.size() || m_template.elements.at(index) == element)
        return;
    LabelTemplate after = m_template;
    after.elements[index] = element;
    change(QStringLiteral("속성 변경"), after, selectedIndexes());
}

void TPLEditor::showProperties()
{
    LabelPropertiesDialog dialog(m_template, m_document ? m_document->dataSet() : nullptr, this);
    // The dialog edits a copy. Only an accepted dialog whose template differs becomes an undo
    // step.
    if (dialog.exec() == QDialog::Accepted && !(dialog.labelTemplate() == m_template))
        change(QStringLiteral("라벨 속성"), dialog.labelTemplate(), selectedIndexes());
}
