/*
 * Shows the first selected element of a TPLEditor as a two-column table, one property per row,
 * with an editor widget in the value cell. Each widget edit goes through edit(), which changes
 * m_shown and sends the whole element to updateElement(), so every edit is one undoable change.
 * m_shown holds the element as last shown and edited, and m_index holds its position. The table is
 * rebuilt from scratch on every selection change. On template changes it is rebuilt only when the
 * template no longer matches m_shown, so the inspector's own edits do not recreate the widgets
 * being used.
 */
#include "plinspector.h"

#include "labels/engine/labeldataset.h"
#include "labels/engine/labeltemplate.h"
#include "shell/ui/messages.h"
#include "pleditor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Gives the caption for the kind row. The switch returns for each listed kind; the empty string
// after it covers values outside them.
QString kindCaption(LabelElement::Kind kind)
{
    switch (kind) {
    case LabelElement::Kind::Text: return QStringLiteral("고정 텍스트");
    case LabelElement::Kind::DataText: return QStringLiteral("데이터 텍스트");
    case LabelElement::Kind::Barcode: return QStringLiteral("바코드");
    case LabelElement::Kind::Line: return QStringLiteral("선");
    case LabelElement::Kind::Rectangle: return QStringLiteral("사각형");
    case LabelElement::Kind::Ellipse: return QStringLiteral("타원");
    case LabelElement::Kind::Picture: return QStringLiteral("그림");
    case LabelElement::Kind::Question: return QStringLiteral("질문");
    }
    return {};
}

// Keyboard tracking is off, so typing sends one valueChanged when it is committed rather than one
// per keystroke, giving one undo step per entered value. The value is set here, before the caller
// connects, so showing an element does not edit it.
QDoubleSpinBox *number(double value, double min, double max, const QString &suffix)
{
    auto *box = new QDoubleSpinBox;
    box->setRange(min, max);
    box->setDecimals(1);
    box->setSuffix(suffix);
    box->setValue(value);
    box->setFrame(false);
    box->setKeyboardTracking(false);
    return box;
}

// As with number(), the index is set before the caller connects to currentIndexChanged, so filling
// the row sends no edit.
QComboBox *choices(const QStringList &captions, int current)
{
    auto *box = new QComboBox;
    box->addItems(captions);
    box->setCurrentIndex(current);
    box->setFrame(false);
    return box;
}

// An invalid colour means "none" and shows untinted. A valid colour shows its name, drawn in that
// colour.
QPushButton *colourButton(const QColor &colour)
{
    auto *button = new QPushButton(colour.isValid() ? colour.name() : QStringLiteral("없음"));
    button->setFlat(true);
    if (colour.isValid())
        button->setStyleSheet(QStringLiteral("text-align: left; color: %1;").arg(colour.name()));
    return button;
}

} // namespace

// The table starts with no rows. Its own cells can be neither selected nor edited, so all editing
// goes through the cell widgets.
TPLInspector::TPLInspector(QWidget *parent) : QTableWidget(0, 2, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("속성"), QStringLiteral("값")});
    horizontalHeader()->setStretchLastSection(true);
    setColumnWidth(0, 62);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
}

void TPLInspector::setEditor(TPLEditor *editor)
{
    m_editor = editor;
    // Selection changes rebuild the table directly. Template changes go through templateChanged(),
    // which may skip or defer the rebuild.
    connect(editor, &TPLEditor::selectionChanged, this, &TPLInspector::refresh);
    connect(editor, &TPLEditor::templateChanged, this, &TPLInspector::templateChanged);
    refresh();
}

QWidget *TPLInspector::editorFor(const QString &name) const
{
    // Finds a row by its name cell, first match wins. The result is null when no row has that
    // name, for example X while nothing is selected.
    for (int row = 0; row < rowCount(); ++row)
        if (item(row, 0) && item(row, 0)->text() == name)
            return cellWidget(row, 1);
    return nullptr;
}

void TPLInspector::templateChanged()
{
    // A change made elsewhere (undo, the designer) shows here; our own edits are already shown.
    const QList<LabelElement> &elements = m_editor->labelTemplate().elements;
    // An edit made here already left the template's element equal to m_shown, so nothing needs
    // redrawing. An undo or a drag in the designer makes them differ.
    if (m_index >= 0 && m_index < elements.size() && elements.at(m_index) == m_shown)
        return;
    if (m_refreshPending)
        return;
    // The rebuild runs from the event loop, and m_refreshPending collapses several changes in one
    // pass into a single rebuild.
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshPending = false;
        refresh();
    });
}

void TPLInspector::addRow(const QString &name, QWidget *editor)
{
    const int row = rowCount();
    insertRow(row);
    auto *nameItem = new QTableWidgetItem(name);
    nameItem->setForeground(Qt::black);
    // The table takes ownership of the name item and the cell widget, and refresh() deletes both
    // through setRowCount(0).
    setItem(row, 0, nameItem);
    setCellWidget(row, 1, editor);
}

void TPLInspector::edit(const std::function<void(LabelElement &)> &change)
{
    // The change builds on m_shown, not on a fresh copy from the template, so successive edits
    // accumulate. updateElement() ignores the call when nothing changed or m_index is -1.
    change(m_shown);
    m_editor->updateElement(m_index, m_shown);
}

void TPLInspector::refresh()
{
    setRowCount(0);
    const QList<int> selected = m_editor ? m_editor->selectedIndexes() : QList<int>();
    // With several elements selected, only the first is shown.
    m_index = selected.isEmpty() ? -1 : selected.first();
    // With no editor, the list is empty and m_index is -1, so the check stops before m_editor is
    // used. An index past the element list is treated like no selection, and the "none" row is
    // then the only row.
    if (m_index < 0 || m_index >= m_editor->labelTemplate().elements.size()) {
        m_index = -1;
        addRow(QStringLiteral("선택"), new QLabel(QStringLiteral("없음")));
        return;
    }
    m_shown = m_editor->labelTemplate().elements.at(m_index);
    addElementRows();
}

void TPLInspector::addElementRows()
{
    using K = LabelElement::Kind;
    const LabelElement &e = m_shown;
    addRow(QStringLiteral("종류"), new QLabel(kindCaption(e.kind)));
    // Which rows appear depends on the kind. Geometry, rotation and, except for pictures, colour
    // rows are added for every kind, while the other rows appear only for the kinds that use them.
    if (e.kind == K::DataText || e.kind == K::Barcode) {
        auto *field = new QComboBox;
        field->setFrame(false);
        for (const LabelDataSet::Field &f : LabelDataSet::fields())
            field->addItem(f.displayLabel, f.name);
        // findData returns -1 for a field missing from the list, so qMax shows the first field
        // instead without editing the element.
        field->setCurrentIndex(qMax(0, field->findData(e.field)));
        connect(field, &QComboBox::currentIndexChanged, this,
                [this, field] { edit([&](LabelElement &x) { x.field = field->currentData().toString(); }); });
        addRow(QStringLiteral("필드"), field);
    }
    if (e.kind == K::Text || e.kind == K::Question) {
        auto *text = new QLineEdit(e.text);
        text->setFrame(false);
        connect(text, &QLineEdit::editingFinished, this,
                [this, text] { edit([&](LabelElement &x) { x.text = text->text(); }); });
        addRow(e.kind == K::Question ? QStringLiteral("질문") : QStringLiteral("텍스트"), text);
    }
    // Every geometry row is a millimetre spin box up to 1000. X and Y may go down to -1000; width
    // and height stop at 0.
    auto geometryRow = [this](const QString &name, double value, double min,
                              std::function<void(LabelElement &, double)> set) {
        auto *box = number(value, min, 1000, QStringLiteral(" mm"));
        connect(box, &QDoubleSpinBox::valueChanged, this,
                [this, set](double v) { edit([&](LabelElement &x) { set(x, v); }); });
        addRow(name, box);
    };
    // moveLeft and moveTop keep the size, so a new X moves the box rather than stretching it.
    // setWidth and setHeight keep the top-left corner.
    geometryRow(QStringLiteral("X"), e.box.x(), -1000, [](LabelElement &x, double v) { x.box.moveLeft(v); });
    geometryRow(QStringLiteral("Y"), e.box.y(), -1000, [](LabelElement &x, double v) { x.box.moveTop(v); });
    geometryRow(QStringLiteral("너비"), e.box.width(), 0, [](LabelElement &x, double v) { x.box.setWidth(v); });
    geometryRow(QStringLiteral("높이"), e.box.height(), 0, [](LabelElement &x, double v) { x.box.setHeight(v); });
    // Rotation is stored in degrees and shown as a quarter-turn index: 270 gives index 3, and
    // choosing index 2 stores 180.
    auto *rotation = choices(
        {QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("180°"), QStringLiteral("270°")}, e.rotation / 90);
    connect(rotation, &QComboBox::currentIndexChanged, this,
            [this](int i) { edit([&](LabelElement &x) { x.rotation = i * 90; }); });
    addRow(QStringLiteral("회전"), rotation);
    if (e.hasFont()) {
        auto *family = new QFontComboBox;
        // Chosen from the list, not typed: a narrow editable box scrolls to the name's end and
        // shows "anumGothic"; a list box shows its start.
        family->setEditable(false);
        family->setFrame(false);
        family->setCurrentFont(QFont(e.fontFamily));
        // The tooltip carries the full family name, which a narrow box may cut off.
        family->setToolTip(e.fontFamily);
        connect(family, &QFontComboBox::currentFontChanged, this,
                [this](const QFont &f) { edit([&](LabelElement &x) { x.fontFamily = f.family(); }); });
        addRow(QStringLiteral("글꼴"), family);
        auto *size = number(e.fontSize, 1, 500, QStringLiteral(" pt"));
        connect(size, &QDoubleSpinBox::valueChanged, this,
                [this](double v) { edit([&](LabelElement &x) { x.fontSize = v; }); });
        addRow(QStringLiteral("글꼴 크기"), size);
        auto *bold = new QCheckBox;
        bold->setChecked(e.bold);
        connect(bold, &QCheckBox::toggled, this, [this](bool on) { edit([&](LabelElement &x) { x.bold = on; }); });
        addRow(QStringLiteral("굵게"), bold);
        auto *italic = new QCheckBox;
        italic->setChecked(e.italic);
        connect(italic, &QCheckBox::toggled, this, [this](bool on) { edit([&](LabelElement &x) { x.italic = on; }); });
        addRow(QStringLiteral("기울임"), italic);
    }
    if (e.kind == K::Text || e.kind == K::DataText || e.kind == K::Question) {
        // Combo indexes are cast straight to the alignment enums and back, so caption order and
        // enum order are one and the same.
        auto *align =
            choices({QStringLiteral("왼쪽"), QStringLiteral("가운데"), QStringLiteral("오른쪽")}, int(e.hAlign));
        connect(align, &QComboBox::currentIndexChanged, this,
                [this](int i) { edit([&](LabelElement &x) { x.hAlign = LabelElement::HAlign(i); }); });
        addRow(QStringLiteral("가로 정렬"), align);
        auto *valign = choices({QStringLiteral("위"), QStringLiteral("가운데"), QStringLiteral("아래")}, int(e.vAlign));
        connect(valign, &QComboBox::currentIndexChanged, this,
                [this](int i) { edit([&](LabelElement &x) { x.vAlign = LabelElement::VAlign(i); }); });
        addRow(QStringLiteral("세로 정렬"), valign);
    }
    if (e.kind == K::Barcode) {
        QStringList symbologies;
        for (auto s :
             {LabelElement::Symbology::Code128, LabelElement::Symbology::Code39, LabelElement::Symbology::Codabar,
              LabelElement::Symbology::Ean13, LabelElement::Symbology::QrCode})
            symbologies << LabelElement::symbologyCaption(s);
        // The index is likewise cast to Symbology, relying on Symbology(i) being the i-th
        // symbology listed above.
        auto *symbology = choices(symbologies, int(e.symbology));
        connect(symbology, &QComboBox::currentIndexChanged, this,
                [this](int i) { edit([&](LabelElement &x) { x.symbology = LabelElement::Symbology(i); }); });
        addRow(QStringLiteral("바코드"), symbology);
        auto *showText = new QCheckBox;
        showText->setChecked(e.showText);
        connect(showText, &QCheckBox::toggled, this,
                [this](bool on) { edit([&](LabelElement &x) { x.showText = on; }); });
        addRow(QStringLiteral("문자 표시"), showText);
    }
    if (e.kind == K::Line || e.kind == K::Rectangle || e.kind == K::Ellipse) {
        auto *width = number(e.lineWidth, 0, 100, QStringLiteral(" mm"));
        // Line width gets two decimals, finer than the other numeric rows.
        width->setDecimals(2);
        connect(width, &QDoubleSpinBox::valueChanged, this,
                [this](double v) { edit([&](LabelElement &x) { x.lineWidth = v; }); });
        addRow(QStringLiteral("선 굵기"), width);
    }
    if (e.kind != K::Picture) {
        auto *colour = colourButton(e.color);
        connect(colour, &QPushButton::clicked, this, [this] {
            const QColor chosen = QColorDialog::getColor(m_shown.color, this, QStringLiteral("색"));
            // A cancelled dialog returns an invalid colour, which is ignored here, so the colour
            // is kept.
            if (chosen.isValid())
                edit([&](LabelElement &x) { x.color = chosen; });
        });
        addRow(QStringLiteral("색"), colour);
    }
    if (e.kind == K::Rectangle || e.kind == K::Ellipse) {
        auto *fill = colourButton(e.fillColor);
        connect(fill, &QPushButton::clicked, this, [this] {
            // With no fill, the dialog starts on white.
            const QColor chosen =
                QColorDialog::getColor(m_shown.fillColor.isValid() ? m_shown.fillColor : QColor(Qt::white), this,
                                       QStringLiteral("채우기 (취소: 없음)"));
            // Unlike the line colour, a cancelled dialog's invalid colour is written here, which
            // sets the fill to none, as the dialog's title says.
            edit([&](LabelElement &x) { x.fillColor = chosen; });
        });
        addRow(QStringLiteral("채우기"), fill);
    }
    if (e.kind == K::Picture) {
        auto *replace = new QPushButton(QStringLiteral("바꾸기…"));
        replace->setFlat(true);
        connect(replace, &QPushButton::clicked, this, [this] {
            const QString path = askOpenFileName(QStringLiteral("그림 선택"),
                                                 QStringLiteral("그림 (*.png *.jpg *.jpeg *.bmp *.gif *.svg)"), this);
            QFile file(path);
            // An empty path or unreadable file leaves the picture as it was. Otherwise the whole
            // file is stored in the element.
            if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = file.readAll();
                edit([&](LabelElement &x) { x.picture = bytes; });
            }
        });
        addRow(QStringLiteral("그림"), replace);
    }
}
