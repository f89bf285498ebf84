/*
 * Tests that LabelPropertiesDialog shows a template, passes edits in its controls back through
 * labelTemplate(), and refuses layouts that overflow the paper. Each test builds the dialog from a
 * default LabelTemplate and an empty LabelDataSet. It changes the controls the dialog exposes as
 * members, then reads the verdict from canAccept(), problem() and thumbnail().
 */
#include "labels/labelpropertiesdialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

TEST(LabelPropertiesDialog, ShowsTheTemplateAndReturnsTheChanges)
{
    LabelTemplate t;
    t.layout.offsetX = 1.5;
    LabelDataSet data;
    LabelPropertiesDialog dialog(t, &data);
    EXPECT_EQ(dialog.currentPage(), 0);
    EXPECT_EQ(dialog.labelTemplate(), t);
    EXPECT_TRUE(dialog.canAccept());
    dialog.across->setValue(2);
    dialog.down->setValue(8);
    dialog.labelWidth->setValue(99.1);
    dialog.labelHeight->setValue(33.9);
    dialog.offsetY->setValue(-0.75);
    const LabelTemplate changed = dialog.labelTemplate();
    EXPECT_EQ(changed.layout.across, 2);
    EXPECT_EQ(changed.layout.down, 8);
    EXPECT_EQ(changed.layout.labelSize, QSizeF(99.1, 33.9));
    // offsetX was set before the dialog opened and never edited, so it must come back unchanged;
    // the elements are not touched by any of these controls either.
    EXPECT_DOUBLE_EQ(changed.layout.offsetX, 1.5);
    EXPECT_DOUBLE_EQ(changed.layout.offsetY, -0.75);
    EXPECT_EQ(changed.elements, t.elements);
}

TEST(LabelPropertiesDialog, TheLabelNameShowsWholeFromItsStart)
{
    LabelTemplate t;
    t.name = QStringLiteral("A4 21칸, 63.5×38.1mm (가로 3 × 세로 7)");
    LabelDataSet data;
    LabelPropertiesDialog dialog(t, &data);
    // The test moves to page 1 and shows the dialog before measuring, so the name field has been
    // laid out and has its real width.
    dialog.setCurrentPage(1);
    dialog.show();
    QLineEdit *name = dialog.name;
    EXPECT_EQ(name->cursorPosition(), 0) << "the start of the name is in view";
    const QMargins m = name->textMargins();
    // The room for text is the field's width less its left and right text margins, and it must
    // hold the advance of the whole name in the field's font.
    EXPECT_GE(name->width() - m.left() - m.right(), name->fontMetrics().horizontalAdvance(t.name))
        << "the field is wide enough for the whole name";
}

TEST(LabelPropertiesDialog, RefusesLabelsThatDoNotFitThePaper)
{
    LabelTemplate t;
    LabelDataSet data;
    LabelPropertiesDialog dialog(t, &data);
    const QImage before = dialog.thumbnail();
    dialog.across->setValue(4); // 5 + 4 × 60 + 3 × 4 = 257 mm on 210 mm paper
    EXPECT_FALSE(dialog.canAccept());
    EXPECT_TRUE(dialog.problem().contains(QStringLiteral("너비")));
    // A layout change must redraw the thumbnail too, so the image differs from the one taken
    // before.
    EXPECT_NE(dialog.thumbnail(), before);
    // Letter is picked by its item data. At 215.9 mm wide it still cannot take the 257 mm row, so
    // the dialog keeps refusing.
    dialog.paper->setCurrentIndex(dialog.paper->findData(QStringLiteral("Letter")));
    EXPECT_FALSE(dialog.canAccept());
    dialog.labelWidth->setValue(48); // 5 + 192 + 12 = 209 mm
    EXPECT_TRUE(dialog.canAccept());
    EXPECT_EQ(dialog.labelTemplate().layout.paperName, "Letter");
    EXPECT_DOUBLE_EQ(dialog.labelTemplate().layout.paperSize.width(), 215.9);
    // 357 mm is beyond a Letter page's height, so the problem now names the height instead of the
    // width.
    dialog.down->setValue(9); // 10 + 9 × 35 + 8 × 4 = 357 mm
    EXPECT_FALSE(dialog.canAccept());
    EXPECT_TRUE(dialog.problem().contains(QStringLiteral("높이")));
}

} // namespace
