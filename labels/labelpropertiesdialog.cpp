/*
 * Edits a copy of a label template's sheet layout in two tabs, with a thumbnail of the first sheet
 * and a problem line above the buttons. Each editor's change runs refresh, which rebuilds the
 * template from the editors through labelTemplate() and asks its layout for a fit problem. Refresh
 * then enables OK only when there is no problem and renders a new thumbnail. The m_updating flag
 * holds refresh back while several editors change together, in the constructor and when a named
 * paper is chosen.
 */
#include "labelpropertiesdialog.h"

#include "labels/engine/labelrenderer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The thumbnail image width in pixels; the label holding it is made 8 pixels wider.
constexpr int thumbnailWidth = 230;
}

// The names are stored as combo data and in SheetLayout::paperName. A paper counts as one of these
// only when both its name and its size match.
QList<QPair<QString, QSizeF>> LabelPropertiesDialog::paperSizes()
{
    return {{QStringLiteral("A4"), {210, 297}},
            {QStringLiteral("A5"), {148, 210}},
            {QStringLiteral("B5"), {182, 257}},
            {QStringLiteral("Letter"), {215.9, 279.4}}};
}

QDoubleSpinBox *LabelPropertiesDialog::millimetres(double value, double min, double max)
{
    // Each millimetre editor has two decimals, 0.5 mm steps and a refresh on every change. The
    // value is set before the connection, so creating the box triggers nothing.
    auto *box = new QDoubleSpinBox(this);
    box->setRange(min, max);
    box->setDecimals(2);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    connect(box, &QDoubleSpinBox::valueChanged, this, &LabelPropertiesDialog::refresh);
    return box;
}

LabelPropertiesDialog::LabelPropertiesDialog(const LabelTemplate &labelTemplate, const LabelDataSet *data,
                                             QWidget *parent)
    : QDialog(parent), m_template(labelTemplate), m_data(data)
{
    setWindowTitle(QStringLiteral("라벨 속성"));
    const SheetLayout &l = labelTemplate.layout;
    // refresh reads m_problem, m_buttons and m_thumbnail, which are created further down, so
    // signals raised during construction must not reach it. The explicit refresh at the end runs
    // once everything exists.
    m_updating = true;
    paper = new QComboBox(this);
    for (const auto &[paperName, size] : paperSizes())
        paper->addItem(QStringLiteral("%1 (%2 × %3 mm)").arg(paperName).arg(size.width()).arg(size.height()),
                       paperName);
    paper->addItem(QStringLiteral("사용자 정의"), QString());
    paperWidth = millimetres(l.paperSize.width(), 10, 2000);
    paperHeight = millimetres(l.paperSize.height(), 10, 2000);
    marginLeft = millimetres(l.marginLeft, 0, 500);
    marginTop = millimetres(l.marginTop, 0, 500);
    labelWidth = millimetres(l.labelSize.width(), 1, 2000);
    labelHeight = millimetres(l.labelSize.height(), 1, 2000);
    spacingX = millimetres(l.spacingX, 0, 500);
    spacingY = millimetres(l.spacingY, 0, 500);
    cornerRadius = millimetres(l.cornerRadius, 0, 500);
    // The calibration offset may be negative, moving labels left or up, within
    // ±SheetLayout::maxOffset.
    offsetX = millimetres(l.offsetX, -SheetLayout::maxOffset, SheetLayout::maxOffset);
    offsetY = millimetres(l.offsetY, -SheetLayout::maxOffset, SheetLayout::maxOffset);
    across = new QSpinBox(this);
    across->setRange(1, 100);
    across->setValue(l.across);
    down = new QSpinBox(this);
    down->setRange(1, 100);
    down->setValue(l.down);
    shape = new QComboBox(this);
    shape->addItem(QStringLiteral("사각형"), int(SheetLayout::Shape::Rectangle));
    shape->addItem(QStringLiteral("둥근 사각형"), int(SheetLayout::Shape::RoundedRectangle));
    shape->addItem(QStringLiteral("타원"), int(SheetLayout::Shape::Ellipse));
    // findData returns -1 for a shape value not in the list, which leaves the combo with no
    // selection.
    shape->setCurrentIndex(shape->findData(int(l.shape)));
    frame = new QCheckBox(QStringLiteral("라벨 테두리 인쇄"), this);
    frame->setChecked(l.frame);
    name = new QLineEdit(labelTemplate.name, this);
    // The whole name shows, from its start: "A4 21칸, 63.5×38.1mm" must not lose its head.
    name->ensurePolished(); // the style sheet's font and padding, which decide the width
    name->setMinimumWidth(qMin(480, name->fontMetrics().horizontalAdvance(labelTemplate.name) + 32));
    name->setCursorPosition(0);
    // Starts at the last entry, the custom one, and moves to a named paper only when both name and
    // size match. "A4" at 210 × 297 picks index 0; "A4" at 210 × 290 stays custom.
    int paperIndex = paper->count() - 1;
    for (int i = 0; i < paperSizes().size(); ++i)
        if (paperSizes().at(i).first == l.paperName && paperSizes().at(i).second == l.paperSize)
            paperIndex = i;
    paper->setCurrentIndex(paperIndex);

    auto *sheetPage = new QWidget;
    auto *sheetForm = new QFormLayout(sheetPage);
    sheetForm->addRow(QStringLiteral("용지"), paper);
    sheetForm->addRow(QStringLiteral("용지 너비"), paperWidth);
    sheetForm->addRow(QStringLiteral("용지 높이"), paperHeight);
    sheetForm->addRow(QStringLiteral("왼쪽 여백"), marginLeft);
    sheetForm->addRow(QStringLiteral("위쪽 여백"), marginTop);
    sheetForm->addRow(QStringLiteral("가로 라벨 수"), across);
    sheetForm->addRow(QStringLiteral("세로 라벨 수"), down);
    sheetForm->addRow(QStringLiteral("라벨 너비"), labelWidth);
    sheetForm->addRow(QStringLiteral("라벨 높이"), labelHeight);
    sheetForm->addRow(QStringLiteral("가로 간격"), spacingX);
    sheetForm->addRow(QStringLiteral("세로 간격"), spacingY);
    auto *shapePage = new QWidget;
    auto *shapeForm = new QFormLayout(shapePage);
    shapeForm->addRow(QStringLiteral("라벨 이름"), name);
    shapeForm->addRow(QStringLiteral("모양"), shape);
    shapeForm->addRow(QStringLiteral("모서리 반지름"), cornerRadius);
    shapeForm->addRow(QString(), frame);
    shapeForm->addRow(new QLabel(QStringLiteral("프린터 보정 (인쇄가 밀릴 때 전체 라벨을 옮깁니다)")));
    shapeForm->addRow(QStringLiteral("가로 보정 (+ 오른쪽)"), offsetX);
    shapeForm->addRow(QStringLiteral("세로 보정 (+ 아래쪽)"), offsetY);
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(sheetPage, QStringLiteral("용지 및 배치"));
    m_tabs->addTab(shapePage, QStringLiteral("모양 및 보정"));

    m_thumbnail = new QLabel(this);
    m_thumbnail->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_thumbnail->setMinimumWidth(thumbnailWidth + 8);
    m_problem = new QLabel(this);
    m_problem->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    m_problem->setWordWrap(true);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("확인"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("취소"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addWidget(m_tabs, 1);
    row->addWidget(m_thumbnail);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_problem);
    layout->addWidget(m_buttons);

    connect(paper, &QComboBox::currentIndexChanged, this, &LabelPropertiesDialog::paperChosen);
    // These boxes are connected after their values are set, so the constructor's own setValue
    // calls raise no refresh.
    for (QSpinBox *box : {across, down})
        connect(box, &QSpinBox::valueChanged, this, &LabelPropertiesDialog::refresh);
    connect(shape, &QComboBox::currentIndexChanged, this, &LabelPropertiesDialog::refresh);
    connect(frame, &QCheckBox::toggled, this, &LabelPropertiesDialog::refresh);
    m_updating = false;
    refresh();
}

// Clamped to the tabs there are: with two tabs, page 5 opens the second tab and -1 opens the
// first.
void LabelPropertiesDialog::setCurrentPage(int page) { m_tabs->setCurrentIndex(qBound(0, page, m_tabs->count() - 1)); }

int LabelPropertiesDialog::currentPage() const { return m_tabs->currentIndex(); }

void LabelPropertiesDialog::paperChosen()
{
    // The custom entry's data is an empty string, which matches no name, so choosing it keeps the
    // width and height already entered.
    const QString chosen = paper->currentData().toString();
    for (const auto &[paperName, size] : paperSizes())
        if (paperName == chosen) {
            // Both sizes change under m_updating so that refresh runs once, after both are set,
            // and never on a paper with the new width and the old height.
            m_updating = true;
            paperWidth->setValue(size.width());
            paperHeight->setValue(size.height());
            m_updating = false;
        }
    refresh();
}

LabelTemplate LabelPropertiesDialog::labelTemplate() const
{
    LabelTemplate t = m_template;
    SheetLayout &l = t.layout;
    const QString chosen = paper->currentData().toString();
    l.paperSize = QSizeF(paperWidth->value(), paperHeight->value());
    // The custom entry stores "Custom". A named paper whose size was edited afterwards is also
    // stored as "Custom": A4 with its width changed to 200 becomes "Custom", 200 × 297.
    l.paperName = chosen.isEmpty() ? QStringLiteral("Custom") : chosen;
    for (const auto &[paperName, size] : paperSizes())
        if (paperName == chosen && size != l.paperSize)
            l.paperName = QStringLiteral("Custom");
    l.marginLeft = marginLeft->value();
    l.marginTop = marginTop->value();
    l.across = across->value();
    l.down = down->value();
    l.labelSize = QSizeF(labelWidth->value(), labelHeight->value());
    l.spacingX = spacingX->value();
    l.spacingY = spacingY->value();
    l.shape = SheetLayout::Shape(shape->currentData().toInt());
    // A radius is kept only for rounded rectangles; other shapes store 0, whatever the disabled
    // editor holds.
    l.cornerRadius = l.shape == SheetLayout::Shape::RoundedRectangle ? cornerRadius->value() : 0;
    l.frame = frame->isChecked();
    l.offsetX = offsetX->value();
    l.offsetY = offsetY->value();
    t.name = name->text();
    return t;
}

QString LabelPropertiesDialog::problem() const { return labelTemplate().layout.fitProblem(); }

// Reads the OK button's state, which refresh keeps equal to problem() being empty.
bool LabelPropertiesDialog::canAccept() const { return m_buttons->button(QDialogButtonBox::Ok)->isEnabled(); }

QImage LabelPropertiesDialog::thumbnail() const
{
    LabelRenderer::Options options;
    options.outlines = true;
    options.samples = true;
    // A new renderer over the edited template and the dialog's data set draws page 0 at 230 pixels
    // wide, with outlines and samples switched on.
    return LabelRenderer(labelTemplate(), m_data).pageImage(0, thumbnailWidth, options);
}

void LabelPropertiesDialog::refresh()
{
    // Skipped while m_updating is set; the code that sets it calls refresh once afterwards.
    if (m_updating)
        return;
    // The radius editor is enabled only for the rounded rectangle, which matches labelTemplate()
    // dropping the radius for the other shapes.
    cornerRadius->setEnabled(shape->currentData().toInt() == int(SheetLayout::Shape::RoundedRectangle));
    const QString why = problem();
    m_problem->setText(why);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(why.isEmpty());
    m_thumbnail->setPixmap(QPixmap::fromImage(thumbnail()));
}
