#pragma once

#include "labels/engine/labeldataset.h"
#include "labels/engine/labelrenderer.h"
#include "labels/engine/labeltemplate.h"

#include <QHash>
#include <QObject>
#include <functional>

class QWidget;

// The label document: one template bound to the label data set, with what the label window and
// the editor call on it — load and save by file name, the preview with printing, the properties
// dialog. A template that cannot be loaded leaves the document empty and says why in lastError().
class TPLLab : public QObject
{
    Q_OBJECT
public:
    explicit TPLLab(QObject *parent = nullptr);

    void setDataSet(const LabelDataSet *dataSet) { m_dataSet = dataSet; }
    const LabelDataSet *dataSet() const { return m_dataSet; }

    const LabelTemplate &labelTemplate() const { return m_template; }
    void setLabelTemplate(const LabelTemplate &labelTemplate);

    // Clears the document and fills it from the file (opened for reading only). `preview` is
    // accepted for the callers' sake and changes nothing.
    bool LoadLabel(const QString &fileName, bool preview = false);
    // Writes the document; on failure the file stays as it was and lastError() says why.
    bool SaveLabel(const QString &fileName);
    // Asks the template's questions, then shows the modal preview. With a PDF folder set on a
    // machine without a display, the labels go to a PDF file in that folder instead (lastOutput()).
    void Preview(QWidget *parent = nullptr);
    // The modal label-properties dialog on `page`; true when the operator accepted changes.
    bool ShowProp(int page = 0, QWidget *parent = nullptr);

    QString lastError() const { return m_lastError; }
    QString lastOutput() const { return m_lastOutput; }

    // Answers the template's questions; the default asks the operator in an input box.
    // Returns false when the operator cancels, which cancels the preview.
    using QuestionHook = std::function<bool(const QStringList &prompts, QHash<QString, QString> *answers)>;
    static void setQuestionHook(QuestionHook hook);
    bool askQuestions(QWidget *parent, QHash<QString, QString> *answers) const;

    // A free file name in the PDF folder for the next printout ("labels-20261212-213045.pdf").
    static QString pdfOutputPath(const QString &folder);

signals:
    void changed();

private:
    LabelTemplate m_template;
    const LabelDataSet *m_dataSet = nullptr;
    QString m_lastError;
    QString m_lastOutput;
};
