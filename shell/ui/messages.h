#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QMessageBox;
class QWidget;

// Every message to the operator goes through showMessage: a modal box with one exact text and OK.
// Every file name the operator chooses comes through askOpenFileName / askSaveFileName, whose
// dialogs start in the folder last used for that kind of file (RecentFolders).
// Tests install hooks (or a MessageCapture) so nothing modal ever opens under them; a process started
// with QUENDA_MESSAGES=stderr writes its messages to standard error instead of showing them.

void showMessage(const QString &text, QWidget *parent = nullptr);
// A question with 예 and 아니오 (아니오 the default, so that a stray Return keeps things as they
// are); true for 예. Asked only where going on would lose the operator's work.
bool askYesNo(const QString &text, QWidget *parent = nullptr);
// Keeps a message box at least as wide as its title needs in a window manager's title bar (with
// its buttons), so that a short text does not cut the title down to "Q… .0".
void widenForTitle(QMessageBox *box);

// What a save does to a file that exists: replaces it (the dialog asks first), or extends it, as
// the workbook export does (no "replace?" question, which would say the opposite of what happens).
enum class SaveMode { Replace, Extend };

struct FileRequest {
    enum class Kind { Open, Save } kind = Kind::Open;
    QString caption;
    QString filter; // "Excel|*.xls;*.xlsx" as the windows write it, or Qt's own form
    QString directory; // where the dialog starts: the folder last used for this kind of file
    bool confirmOverwrite = false; // a save dialog asks before replacing an existing file
};

// Returns the chosen path, or an empty text when the operator cancels.
QString askOpenFileName(const QString &caption, const QString &filter, QWidget *parent = nullptr);
QString askSaveFileName(const QString &caption, const QString &filter, QWidget *parent = nullptr,
                        SaveMode mode = SaveMode::Replace);

// Turns a "Title|*.a;*.b" filter into Qt's "Title (*.a *.b)". Qt's own form passes through.
QString toQtFilter(const QString &filter);

using MessageHook = std::function<void(const QString &text)>;
using FileHook = std::function<QString(const FileRequest &request)>;
using QuestionHook = std::function<bool(const QString &text)>;
void setMessageHook(MessageHook hook);
void setFileHook(FileHook hook);
void setQuestionHook(QuestionHook hook);

// Collects the texts shown while it lives and answers file requests and questions from queues.
class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QStringList texts;
    QList<FileRequest> fileRequests;
    QStringList fileAnswers; // taken front first; empty answers mean "cancelled"
    QStringList questions;
    QList<bool> questionAnswers; // taken front first; none left answers 아니오
};
