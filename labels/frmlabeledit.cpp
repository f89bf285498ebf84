/*
 * Builds the label template editor: a left panel with the preview and save buttons above the
 * inspector, and the designer filling the rest. The document PlLab reads from the member data set
 * MemTable, the designer shows PlLab, and the inspector follows the designer. Callers fill
 * MemTable first, then call editTemplate or previewTemplate; both go through loadTemplate, which
 * remembers the name that saving writes back to. Saving stays disabled until the designer reports
 * a selection change.
 */
#include "frmlabeledit.h"

#include "shell/ui/messages.h"
#include "plinspector.h"
#include "pleditor.h"
#include "pllab.h"
#include "shell/core/settings.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmLabelEdit::TfrmLabelEdit(QWidget *parent)
    : QDialog(parent), MemTable(Settings::instance().intValue(Settings::Key::CodePage))
{
    setWindowTitle(QStringLiteral("라벨편집기"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
    setSizeGripEnabled(true);
    move(488, 467);
    resize(830, 484);

    PlLab = new TPLLab(this);
    PlLab->setDataSet(&MemTable);

    auto *leftPanel = new QWidget(this);
    leftPanel->setFixedWidth(168);
    auto *strip = new QWidget(leftPanel);
    strip->setFixedHeight(35);
    btnPreview = new QPushButton(QStringLiteral("미리보기"), strip);
    btnPreview->setFixedSize(75, 31);
    btnSave = new QPushButton(QStringLiteral("저장하기"), strip);
    btnSave->setFixedSize(75, 31);
    btnSave->setEnabled(false);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(4, 2, 4, 2);
    stripLayout->setSpacing(4);
    stripLayout->addWidget(btnPreview);
    stripLayout->addWidget(btnSave);
    stripLayout->addStretch();
    PlInspector = new TPLInspector(leftPanel);
    auto *leftLayout = new QVBoxLayout(leftPanel);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(strip);
    leftLayout->addWidget(PlInspector, 1);

    PlEditor = new TPLEditor(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(leftPanel);
    layout->addWidget(PlEditor, 1);

    // Connected before the document and editor are wired, so a selection signal those calls may
    // raise reaches the slot; the disable that follows undoes it.
    connect(PlEditor, &TPLEditor::selectionChanged, this, &TfrmLabelEdit::PlEditorSelectChange);
    PlEditor->setDocument(PlLab);
    PlInspector->setEditor(PlEditor);
    btnSave->setEnabled(false); // as built; the first selection change enables it
    connect(btnPreview, &QPushButton::clicked, this, &TfrmLabelEdit::btnPreviewClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmLabelEdit::btnSaveClick);
}

bool TfrmLabelEdit::loadTemplate(const QString &fileName)
{
    // Stored before loading, so it is kept even when loading fails.
    OpenDialogFileName = fileName;
    return PlLab->LoadLabel(fileName, false);
}

void TfrmLabelEdit::editTemplate(const QString &fileName)
{
    loadTemplate(fileName);
    PlLab->ShowProp(0, this);
    exec();
}

bool TfrmLabelEdit::previewTemplate(const QString &fileName)
{
    if (!loadTemplate(fileName)) {
        // The message and the preview go to parentWidget(), because in this print path the editor
        // window itself is never shown.
        showMessage(PlLab->lastError(), parentWidget());
        return false;
    }
    PlLab->Preview(parentWidget());
    return true;
}

void TfrmLabelEdit::btnPreviewClick() { PlLab->Preview(this); }

void TfrmLabelEdit::btnSaveClick()
{
    // The save target is always the name the template was loaded from; there is no file choice.
    SaveDialogFileName = OpenDialogFileName;
    if (!PlLab->SaveLabel(SaveDialogFileName)) {
        showMessage(PlLab->lastError(), this);
        return;
    }
    showMessage(QStringLiteral("저장완료"), this);
}

void TfrmLabelEdit::PlEditorSelectChange() { btnSave->setEnabled(true); }
