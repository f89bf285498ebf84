#pragma once

#include <QFrame>
#include <QStringList>

class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

// The format help panel of a work window: it lies over the middle of the window's grid and shows
// the sheet layout the import expects. From top to bottom: the fixed introduction, a sample grid
// with the window's column titles (and example rows), the window's notes, the fixed closing line
// and the "닫기" button. Built once; each window gives its titles, example rows and notes.
class FormatHelpPanel : public QFrame
{
    Q_OBJECT
public:
    explicit FormatHelpPanel(QWidget *over);

    void setSampleColumns(const QStringList &titles);
    // Rows written into the sample grid each time the panel is shown by toggle().
    void setExampleRows(const QList<QStringList> &rows);
    // Empty rows that the sample grid keeps (the label window shows no examples).
    void setEmptyRows(int count);
    // The window's lines between the sample grid and the closing line.
    void setNotes(const QStringList &lines);

    // "엑셀파일형식?": shows the panel when it is hidden and hides it when it is shown; every press
    // writes the example rows into the sample grid.
    void toggle();

    QTableWidget *sampleGrid() const { return m_sample; }
    QPushButton *closeButton() const { return m_close; }
    QStringList notes() const;

    static QString introText();
    static QString closingText();
    // "타이틀 이름이 반드시 있어야 합니다." followed by a blank, the titles in double quotes
    // separated by commas, and a closing blank.
    static QString titleLine(const QStringList &titles);
    static QString displayText(const QString &text); // "\r\n" shown as a line break

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void writeExamples();
    void fitSample();
    void recentre();

    QTableWidget *m_sample;
    QVBoxLayout *m_notes;
    QPushButton *m_close;
    QList<QStringList> m_examples;
};
