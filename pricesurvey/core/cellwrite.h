#pragma once

#include <QColor>
#include <QList>
#include <QString>

// One change the survey makes to a cell of its row: a text, a font colour and a font style,
// each only when set.
struct CellWrite {
    int column = 0;
    bool setText = false;
    QString text;
    QColor foreground; // invalid: left as it is
    bool setFont = false;
    bool bold = false;
    bool italic = false;

    static CellWrite textIn(int column, const QString &text, const QColor &color)
    {
        CellWrite w;
        w.column = column;
        w.setText = true;
        w.text = text;
        w.foreground = color;
        return w;
    }
    CellWrite &withFont(bool isBold, bool isItalic = false)
    {
        setFont = true;
        bold = isBold;
        italic = isItalic;
        return *this;
    }
};

using RowWrites = QList<CellWrite>;
