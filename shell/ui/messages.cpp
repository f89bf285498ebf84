/*
 * Sends each message, yes/no question and file choice to the first of these that applies: a hook
 * set by tests, standard error when QUENDA_MESSAGES is "stderr" (messages and questions only), or
 * a modal Qt dialog. The hooks are function-local statics shared by the whole process, and
 * MessageCapture sets all three while it lives. A file choice starts in the folder RecentFolders
 * keeps for the filter's kind, and the path is handed back to it afterwards.
 */
#include "shell/ui/messages.h"

#include "shell/core/programfiles.h"
#include "shell/core/recentfolders.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// A message as the unattended runs read it: the text's own line ends as they are (the C run-time
// of Windows would make each "\n" a "\r\n").
void writeToStandardError(const QString &text)
{
#ifdef Q_OS_WIN
    // Binary mode stops the C run-time from turning "\n" into "\r\n".
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    // The text is written as UTF-8 with one "\n" added, then flushed so that a reader of the pipe
    // sees it before the process goes on or ends.
    std::fputs(text.toUtf8().append('\n').constData(), stderr);
    std::fflush(stderr);
}

// Each hook is built on first use, so a setter can run before any dialog code has.
MessageHook &messageHook()
{
    static MessageHook hook;
    return hook;
}

FileHook &fileHook()
{
    static FileHook hook;
    return hook;
}

QuestionHook &questionHook()
{
    static QuestionHook hook;
    return hook;
}

// With no parent given, the box is owned by the window in front; when none is active it has no
// parent.
QWidget *defaultParent(QWidget *parent) { return parent ? parent : QApplication::activeWindow(); }

} // namespace

void setMessageHook(MessageHook hook) { messageHook() = std::move(hook); }
void setFileHook(FileHook hook) { fileHook() = std::move(hook); }
void setQuestionHook(QuestionHook hook) { questionHook() = std::move(hook); }

bool askYesNo(const QString &text, QWidget *parent)
{
    if (questionHook())
        return questionHook()(text);
    // Unattended runs have no one to answer: they go on, as they would without the question.
    if (qEnvironmentVariable("QUENDA_MESSAGES") == QLatin1String("stderr")) {
        writeToStandardError(text);
        return true;
    }
    QMessageBox box(QMessageBox::Question, ProgramFiles::applicationTitle(), text,
                    QMessageBox::Yes | QMessageBox::No, defaultParent(parent));
    box.setDefaultButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("예"));
    box.button(QMessageBox::No)->setText(QStringLiteral("아니오"));
    widenForTitle(&box);
    return box.exec() == QMessageBox::Yes;
}

void showMessage(const QString &text, QWidget *parent)
{
    if (messageHook()) {
        messageHook()(text);
        return;
    }
    // Unattended runs (scripts, the process tests) ask for the texts on standard error instead.
    if (qEnvironmentVariable("QUENDA_MESSAGES") == QLatin1String("stderr")) {
        writeToStandardError(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, ProgramFiles::applicationTitle(), text, QMessageBox::Ok,
                    defaultParent(parent));
    widenForTitle(&box);
    box.exec();
}

void widenForTitle(QMessageBox *box)
{
    // Only a grid layout is changed; any other layout leaves the box as it is.
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    if (!grid)
        return;
    // Title bars set their text in a larger, bold face, beside an icon and three buttons.
    QFont title = box->font();
    title.setBold(true);
    // A font sized in pixels reports a point size of -1, so only a font sized in points is scaled
    // up.
    title.setPointSizeF(title.pointSizeF() > 0 ? title.pointSizeF() * 1.2 : title.pointSizeF());
    // 160 pixels are added for the icon and the three title-bar buttons.
    const int width = QFontMetrics(title).horizontalAdvance(box->windowTitle()) + 160;
    // The spacer takes a new row spanning every column, so the grid cannot become narrower than
    // width.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

QString toQtFilter(const QString &filter)
{
    // Text without "|" is taken to be Qt's form already and is returned unchanged.
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts pair up as title and patterns: "MRC|*.mrc|ALL|*.*" becomes "MRC (*.mrc);;ALL (*.*)". A
    // last title with no patterns after it is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Both separators become spaces, so "*.xlsx,*.xls" becomes "*.xlsx *.xls".
        patterns.replace(QRegularExpression(QStringLiteral("[;,]")), QStringLiteral(" "));
        out << QStringLiteral("%1 (%2)").arg(parts[i], patterns.simplified());
    }
    return out.join(QStringLiteral(";;"));
}

static QString askFile(const FileRequest &request, QWidget *parent)
{
    if (fileHook())
        return fileHook()(request);
    QWidget *owner = defaultParent(parent);
    const QString qtFilter = toQtFilter(request.filter);
    if (request.kind == FileRequest::Kind::Open)
        return QFileDialog::getOpenFileName(owner, request.caption, request.directory, qtFilter);
    // Replace keeps Qt's own overwrite question. Extend turns it off, so an existing file is taken
    // without asking.
    const QFileDialog::Options options =
        request.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
    return QFileDialog::getSaveFileName(owner, request.caption, request.directory, qtFilter, nullptr, options);
}

// The request is taken by value so that its starting folder can be filled in. The chosen path, or
// the empty text of a cancel, goes back to RecentFolders under the same kind.
static QString askFileInRecentFolder(FileRequest request, QWidget *parent)
{
    const QString kind = RecentFolders::kindOfFilter(request.filter);
    request.directory = RecentFolders::folder(kind);
    const QString path = askFile(request, parent);
    RecentFolders::remember(kind, path);
    return path;
}

QString askOpenFileName(const QString &caption, const QString &filter, QWidget *parent)
{
    return askFileInRecentFolder(FileRequest{FileRequest::Kind::Open, caption, filter, QString(), false}, parent);
}

QString askSaveFileName(const QString &caption, const QString &filter, QWidget *parent, SaveMode mode)
{
    return askFileInRecentFolder(
        FileRequest{FileRequest::Kind::Save, caption, filter, QString(), mode == SaveMode::Replace}, parent);
}

MessageCapture::MessageCapture()
{
    // The hooks capture this. A second capture replaces them, and the first one's destructor then
    // clears all three.
    setMessageHook([this](const QString &text) { texts << text; });
    setFileHook([this](const FileRequest &request) {
        fileRequests << request;
        // When no answer is queued, the empty text stands for a cancel.
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    });
    setQuestionHook([this](const QString &text) {
        questions << text;
        // When no answer is queued, the result is false (아니오).
        return !questionAnswers.isEmpty() && questionAnswers.takeFirst();
    });
}

MessageCapture::~MessageCapture()
{
    setMessageHook({});
    setFileHook({});
    setQuestionHook({});
}
