#pragma once

#include "labels/engine/labeldataset.h"
#include "labels/engine/labeltemplate.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;

// The label's properties: paper, margins, labels across and down, label size, spacing, shape and
// the printer calibration offset. A thumbnail of the first sheet follows every change, and OK
// stays disabled while the labels do not fit the paper.
class LabelPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    LabelPropertiesDialog(const LabelTemplate &labelTemplate, const LabelDataSet *data, QWidget *parent = nullptr);

    void setCurrentPage(int page);
    int currentPage() const;
    LabelTemplate labelTemplate() const;
    QString problem() const; // why the layout is refused; empty when it fits
    bool canAccept() const;
    QImage thumbnail() const;

    // The paper sizes offered by name (millimetres); anything else is "사용자 정의".
    static QList<QPair<QString, QSizeF>> paperSizes();

    // The editors, for tests and for the editor window's own use.
    QDoubleSpinBox *paperWidth, *paperHeight, *marginLeft, *marginTop, *labelWidth, *labelHeight, *spacingX, *spacingY,
        *cornerRadius, *offsetX, *offsetY;
    QSpinBox *across, *down;
    QComboBox *paper, *shape;
    QCheckBox *frame;
    QLineEdit *name;

private:
    QDoubleSpinBox *millimetres(double value, double min, double max);
    void paperChosen();
    void refresh();

    LabelTemplate m_template;
    const LabelDataSet *m_data;
    QTabWidget *m_tabs;
    QLabel *m_thumbnail;
    QLabel *m_problem;
    QDialogButtonBox *m_buttons;
    bool m_updating = false;
};
