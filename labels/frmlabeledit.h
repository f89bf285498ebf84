#pragma once

#include "labels/engine/labeldataset.h"

#include <QDialog>

class QPushButton;
class TPLEditor;
class TPLInspector;
class TPLLab;

// The template editor "라벨편집기": the label document with its data set, the designer and the
// inspector. The label window also uses it, unseen, as the holder of the document and the data
// set while labels are printed; it lives for one action.
class TfrmLabelEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLabelEdit(QWidget *parent = nullptr);

    // The label data set, open and empty when the window is made; the label window fills it.
    LabelDataSet MemTable;
    TPLLab *PlLab;
    TPLEditor *PlEditor;
    TPLInspector *PlInspector;
    QPushButton *btnPreview;
    QPushButton *btnSave;
    // The name the template was loaded from; saving writes to it ("frontLabel.eti", "backLabel.eti").
    QString OpenDialogFileName;
    QString SaveDialogFileName;

    // Loads the template into the document; false (the document stays empty) when it cannot be
    // read, with the reason in PlLab->lastError().
    bool loadTemplate(const QString &fileName);
    // The settings action after the data set is filled: load the template, show the properties
    // dialog on its first page, then this window modally.
    void editTemplate(const QString &fileName);
    // The print action after the data set is filled: load the template and show the preview.
    // A template that cannot be read is named in a message with the reason, and no preview opens.
    bool previewTemplate(const QString &fileName);

    void btnPreviewClick();
    void btnSaveClick();
    void PlEditorSelectChange();
};
