/*
 * Tests the label editor window TfrmLabelEdit. The fixture saves a two-element back template and
 * an empty front template into a temporary directory and fills MemTable with one book. Tests load
 * a template, edit it through PlEditor or PlInspector, and compare what btnSave writes after
 * reloading it with TemplateFile::load. HeadlessPrint adds a PDF folder in Settings and reads the
 * generated PDF back with pdftotext. DesignRuler::numberStep and ElementItem grid snapping are
 * tested on their own.
 */
#include "labels/designruler.h"
#include "labels/designview.h"
#include "labels/elementitem.h"
#include "labels/frmlabeledit.h"
#include "shell/ui/messages.h"
#include "labels/pleditor.h"
#include "labels/pllab.h"
#include "labels/plinspector.h"
#include "shell/core/settings.h"
#include "labels/engine/templatefile.h"
#include "testsupport/hosttools.h"

#include <QApplication>
#include <QProcess>

#include <QDoubleSpinBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace {

// An editor opened on a spine template in a folder of its own, with one ticked book.
class LabelEditor : public ::testing::Test
{
protected:
    // The single element e is reused: the second copy keeps kind DataText and changes only its
    // field and box. Save results go unchecked here, and original keeps the two-element template
    // for later comparison.
    LabelEditor()
    {
        LabelTemplate t;
        LabelElement e;
        e.kind = LabelElement::Kind::DataText;
        e.field = QStringLiteral("fld2");
        e.box = QRectF(2, 2, 30, 6);
        t.elements << e;
        e.field = QStringLiteral("fld3");
        e.box = QRectF(10, 12, 20, 6);
        t.elements << e;
        QString error;
        TemplateFile::save(back, t, &error);
        TemplateFile::save(front, LabelTemplate(), &error);
        original = t;
        // The preview tests expect 813.6 and 김78ㄱ from this row in the printed output.
        window.MemTable.fill({{"", "813.6", "김78ㄱ", "", "", "EM1"}}, QString());
    }

    LabelTemplate saved(const QString &path)
    {
        LabelTemplate t;
        QString error;
        EXPECT_TRUE(TemplateFile::load(path, &t, &error)) << error.toStdString();
        return t;
    }

    QTemporaryDir dir;
    // Relies on dir being declared first, since members are built in declaration order.
    const QString back = dir.filePath(QStringLiteral("backLabel.eti"));
    const QString front = dir.filePath(QStringLiteral("frontLabel.eti"));
    LabelTemplate original;
    TfrmLabelEdit window;
    MessageCapture capture;
};

TEST_F(LabelEditor, SaveIsEnabledByLoadingAndWritesTheLoadedTemplate)
{
    EXPECT_EQ(window.windowTitle(), "라벨편집기");
    EXPECT_FALSE(window.btnSave->isEnabled());
    ASSERT_TRUE(window.loadTemplate(back));
    EXPECT_TRUE(window.btnSave->isEnabled());
    EXPECT_EQ(window.PlEditor->labelTemplate(), original);
    window.PlEditor->selectIndexes({1});
    // Element 1 starts at (10, 12), so moving it by (5, 1) gives (15, 13) in the saved file.
    window.PlEditor->moveSelectedBy(QPointF(5, 1));
    window.btnSave->click();
    EXPECT_EQ(capture.texts, QStringList{"저장완료"});
    EXPECT_EQ(window.SaveDialogFileName, back);
    EXPECT_EQ(saved(back).elements.at(1).box, QRectF(15, 13, 20, 6));
    // Saving writes only the loaded file; the front template stays empty.
    EXPECT_TRUE(saved(front).elements.isEmpty());
}

TEST_F(LabelEditor, MissingTemplateOpensEmptyAndSavingCreatesIt)
{
    QFile::remove(front);
    // loadTemplate reports the missing file as false but still enables Save, so the file is
    // created on the first save.
    EXPECT_FALSE(window.loadTemplate(front));
    EXPECT_TRUE(window.btnSave->isEnabled());
    window.PlEditor->addElement(LabelElement::Kind::Barcode);
    window.btnSave->click();
    EXPECT_EQ(capture.texts, QStringList{"저장완료"});
    ASSERT_EQ(saved(front).elements.size(), 1);
    EXPECT_EQ(saved(front).elements.first().kind, LabelElement::Kind::Barcode);
}

TEST_F(LabelEditor, FailedSaveShowsTheErrorAndKeepsTheFile)
{
    window.loadTemplate(back);
    // With the file read-only, the save must fail, report the file's name, and leave the original
    // content on disk.
    QFile::setPermissions(back, QFile::ReadOwner);
    window.PlEditor->selectIndexes({0});
    window.PlEditor->deleteSelected();
    window.btnSave->click();
    ASSERT_EQ(capture.texts.size(), 1);
    EXPECT_NE(capture.texts.first(), "저장완료");
    EXPECT_TRUE(capture.texts.first().contains("backLabel.eti"));
    EXPECT_EQ(saved(back), original);
}

TEST_F(LabelEditor, EditsAreUndoableAndReachTheDocument)
{
    window.loadTemplate(back);
    TPLEditor *editor = window.PlEditor;
    editor->addElement(LabelElement::Kind::Rectangle);
    // The new element is appended at index 2 and becomes the selection.
    EXPECT_EQ(editor->selectedIndexes(), QList<int>{2});
    EXPECT_EQ(window.PlLab->labelTemplate().elements.size(), 3);
    editor->selectIndexes({0, 1});
    // Element 1 moves from left 10 to left 2, the left edge of element 0.
    editor->alignSelected(TPLEditor::Alignment::Left);
    EXPECT_EQ(editor->labelTemplate().elements.at(1).box.left(), 2);
    editor->selectIndexes({0});
    // Element 0 moves to the end, and the selection follows it to index 2.
    editor->bringToFront();
    EXPECT_EQ(editor->labelTemplate().elements.last().field, "fld2");
    EXPECT_EQ(editor->selectedIndexes(), QList<int>{2});
    editor->deleteSelected();
    EXPECT_EQ(window.PlLab->labelTemplate().elements.size(), 2);
    QUndoStack *undo = editor->undoStack();
    // Undoing every step restores the original; a single redo brings back only the first step, the
    // added rectangle.
    while (undo->canUndo())
        undo->undo();
    EXPECT_EQ(window.PlLab->labelTemplate(), original);
    undo->redo();
    EXPECT_EQ(window.PlLab->labelTemplate().elements.size(), 3);
}

TEST_F(LabelEditor, InspectorEditsTheSelectedElement)
{
    window.loadTemplate(back);
    window.PlEditor->selectIndexes({1});
    EXPECT_EQ(window.PlInspector->shownIndex(), 1);
    auto *x = qobject_cast<QDoubleSpinBox *>(window.PlInspector->editorFor(QStringLiteral("X")));
    ASSERT_NE(x, nullptr);
    // The X editor shows box.left, 10, and setting it to 4 moves only the left edge.
    EXPECT_DOUBLE_EQ(x->value(), 10);
    x->setValue(4);
    EXPECT_EQ(window.PlLab->labelTemplate().elements.at(1).box, QRectF(4, 12, 20, 6));
    EXPECT_NE(window.PlInspector->editorFor(QStringLiteral("필드")), nullptr);
    // A DataText element shows a field editor but no barcode editor.
    EXPECT_EQ(window.PlInspector->editorFor(QStringLiteral("바코드")), nullptr);
}

TEST_F(LabelEditor, OpensWithTheLabelZoomedToFitTheDesignArea)
{
    ASSERT_TRUE(window.loadTemplate(back));
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(830, 484));
    DesignView *view = window.PlEditor->view();
    const QSizeF label = window.PlEditor->labelTemplate().layout.labelSize;
    const QRect shown = view->mapFromScene(QRectF(QPointF(0, 0), label)).boundingRect();
    const QRect area = view->viewport()->rect();
    EXPECT_TRUE(area.contains(shown)) << "the whole label is in view";
    // Takes the larger of the width and height ratios, since fitting limits only one dimension.
    const double filled = qMax(double(shown.width()) / area.width(), double(shown.height()) / area.height());
    EXPECT_GT(filled, 0.75) << "the label fills the design area, not a corner of it";
}

TEST(DesignRuler, NumbersKeepClearOfEachOther)
{
    const struct {
        double pixelsPerMm;
        int numberWidth;
        int step;
    } cases[] = {
        {10, 10, 2}, {10, 15, 5}, {3, 15, 10}, {1, 20, 50}, {1, 10, 20}, {0.3, 20, 100}, {40, 15, 1},
    };
    // Each case pairs a scale and a number width with the expected step. For example, at 10 px/mm
    // with 10 px numbers the step is 2, which puts numbers 20 px apart.
    for (const auto &c : cases) {
        const int step = DesignRuler::numberStep(c.pixelsPerMm, c.numberWidth);
        EXPECT_EQ(step, c.step) << c.pixelsPerMm << " px/mm, numbers " << c.numberWidth << " px";
        EXPECT_GT(step * c.pixelsPerMm, c.numberWidth) << "a number ends before the next begins";
    }
}

// Labels go to PDF files in a folder of their own, as on a machine without a display.
class HeadlessPrint : public LabelEditor
{
protected:
    HeadlessPrint()
    {
        // Works on a copy and installs it, because Settings is changed through setInstance.
        Settings settings = Settings::instance();
        settings.set(Settings::Key::PdfFolder, pdfFolder);
        Settings::setInstance(settings);
    }
    ~HeadlessPrint() override
    {
        // Clears the folder again so later tests do not write PDFs into a directory that is about
        // to be removed.
        Settings settings = Settings::instance();
        settings.set(Settings::Key::PdfFolder, QString());
        Settings::setInstance(settings);
    }
    QString pdfText(const QString &pdf)
    {
        HostProcess process;
        // The "-" argument makes pdftotext write to standard output; the wait is capped at 60 s.
        process.start(hostProgram(QStringLiteral("pdftotext")), {hostPath(pdf), QStringLiteral("-")});
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // The base class is built first, so dir already exists when this path is derived.
    const QString pdfFolder = dir.filePath(QStringLiteral("pdf"));
};

TEST_F(HeadlessPrint, UnreadableTemplateIsNamedAndNoPreviewOpens)
{
    QFile file(front);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a template");
    file.close();
    EXPECT_FALSE(window.previewTemplate(front));
    ASSERT_EQ(capture.texts.size(), 1);
    EXPECT_TRUE(capture.texts.first().contains("frontLabel.eti"));
    EXPECT_TRUE(window.PlLab->lastOutput().isEmpty());
    // Passes when the folder is absent or empty.
    EXPECT_FALSE(QDir(pdfFolder).exists() && !QDir(pdfFolder).isEmpty());
}

TEST_F(HeadlessPrint, PreviewsShowTheTickedRows)
{
    ASSERT_TRUE(window.previewTemplate(back));
    EXPECT_TRUE(capture.texts.isEmpty());
    EXPECT_TRUE(pdfText(window.PlLab->lastOutput()).contains(QStringLiteral("김78ㄱ")));
    // Preview runs twice with the same row, once through previewTemplate and once through the
    // button.
    window.btnPreview->click(); // the editor's "미리보기" with the same data
    EXPECT_TRUE(pdfText(window.PlLab->lastOutput()).contains(QStringLiteral("813.6")));
}

TEST(ElementItem, MovesSnapToTheGrid)
{
    LabelElement e;
    ElementItem item(e, QString());
    item.setPos(3.4, 7.6);
    // 3.4 rounds to 3 and 7.6 rounds to 8, and the placed element's box follows the snapped
    // position.
    EXPECT_EQ(item.pos(), QPointF(3, 8));
    EXPECT_EQ(item.placedElement().box.topLeft(), QPointF(3, 8));
}

} // namespace
