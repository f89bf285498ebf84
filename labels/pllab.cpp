/*
 * Implements the label document. It holds one template and a data-set pointer it does not own,
 * emits changed() whenever the template is replaced, and runs the question, preview and properties
 * flows. Preview first gathers answers to the template's questions, from the hook when one is set,
 * from input boxes when a display exists, or not at all. It then renders either to a PDF file or
 * in a modal preview dialog.
 */
#include "pllab.h"

#include "labels/engine/labelpdfwriter.h"
#include "labelpreviewdialog.h"
#include "labelpropertiesdialog.h"
#include "shell/ui/messages.h"
#include "shell/core/settings.h"
#include "labels/engine/templatefile.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QInputDialog>

namespace {

TPLLab::QuestionHook &questionHook()
{
    // Being a function-local static, the hook is shared by all documents and created on first use.
    static TPLLab::QuestionHook hook;
    return hook;
}

bool hasDisplay()
{
    const QString platform = QGuiApplication::platformName();
    // Qt's offscreen and minimal platforms have no screen to show dialogs on.
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

TPLLab::TPLLab(QObject *parent) : QObject(parent) { }

void TPLLab::setLabelTemplate(const LabelTemplate &labelTemplate)
{
    m_template = labelTemplate;
    emit changed();
}

bool TPLLab::LoadLabel(const QString &fileName, bool preview)
{
    Q_UNUSED(preview);
    // The template is cleared before loading, so a failed load leaves an empty template; changed()
    // fires either way.
    m_template = LabelTemplate();
    m_lastError.clear();
    LabelTemplate loaded;
    const bool ok = TemplateFile::load(fileName, &loaded, &m_lastError);
    if (ok)
        m_template = loaded;
    emit changed();
    return ok;
}

bool TPLLab::SaveLabel(const QString &fileName)
{
    m_lastError.clear();
    return TemplateFile::save(fileName, m_template, &m_lastError);
}

void TPLLab::setQuestionHook(QuestionHook hook) { questionHook() = std::move(hook); }

bool TPLLab::askQuestions(QWidget *parent, QHash<QString, QString> *answers) const
{
    const QStringList prompts = m_template.questions();
    if (prompts.isEmpty())
        return true;
    if (questionHook())
        return questionHook()(prompts, answers);
    if (!hasDisplay())
        return true; // nobody to ask: the answers stay empty
    for (const QString &prompt : prompts) {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(parent, QStringLiteral("라벨 질문"), prompt, QLineEdit::Normal, {}, &ok);
        if (!ok)
            return false;
        answers->insert(prompt, answer);
    }
    return true;
}

QString TPLLab::pdfOutputPath(const QString &folder)
{
    const QDir dir(folder);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = dir.filePath(QStringLiteral("labels-%1.pdf").arg(stamp));
    // A counter starting at 2 is added until the name is free, so a second printout within the
    // same second gets labels-<stamp>-2.pdf.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("labels-%1-%2.pdf").arg(stamp).arg(n));
    return path;
}

void TPLLab::Preview(QWidget *parent)
{
    m_lastOutput.clear();
    QHash<QString, QString> answers;
    if (!askQuestions(parent, &answers))
        return;
    const LabelRenderer renderer(m_template, m_dataSet, answers);
    const QString pdfFolder = Settings::instance().value(Settings::Key::PdfFolder);
    // PDF output is chosen only when a folder is set and no display exists; otherwise the dialog
    // is shown even with a folder set.
    if (!pdfFolder.isEmpty() && !hasDisplay()) {
        QDir().mkpath(pdfFolder);
        const QString path = pdfOutputPath(pdfFolder);
        QString error;
        if (LabelPdfWriter::write(renderer, path, {}, &error))
            m_lastOutput = path;
        else
            showMessage(error, parent);
        return;
    }
    LabelPreviewDialog dialog(renderer, parent);
    dialog.exec();
    m_lastOutput = dialog.lastOutput();
}

bool TPLLab::ShowProp(int page, QWidget *parent)
{
    LabelPropertiesDialog dialog(m_template, m_dataSet, parent);
    dialog.setCurrentPage(page);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    setLabelTemplate(dialog.labelTemplate());
    return true;
}
