#pragma once
// What a printed slip shows, read back from its PDF with poppler's pdftotext.

#include "labels/engine/tests/pdfwords.h"

#include <QList>
#include <QString>

inline QList<PdfWord> wordsOf(const QString &pdf, int *pages = nullptr) { return pdfWords(pdf, pages); }

inline QList<PdfWord> named(const QList<PdfWord> &words, const QString &text)
{
    QList<PdfWord> out;
    for (const PdfWord &w : words)
        if (w.text == text)
            out << w;
    return out;
}

// The words on the line of the word that starts with `start`.
inline QList<PdfWord> wordsOnLineOf(const QList<PdfWord> &words, const QString &start)
{
    QList<PdfWord> line;
    for (const PdfWord &w : words)
        if (w.text.startsWith(start))
            line << w;
    if (line.size() != 1)
        return {};
    for (const PdfWord &w : words)
        if (w.text != line.first().text && qAbs(w.box.top() - line.first().box.top()) < 0.5)
            line << w;
    return line;
}

// The words' text without the blanks, which the PDF's text map may give as other characters.
inline QString joined(const QList<PdfWord> &words)
{
    QString text;
    for (const PdfWord &w : words)
        for (QChar c : w.text)
            if (c > QLatin1Char(' '))
                text += c;
    return text;
}

// Marks are "|" words: the placeholders at size 18, the edge ticks at size 5.
inline QList<PdfWord> bars(const QList<PdfWord> &words, bool large)
{
    QList<PdfWord> out;
    for (const PdfWord &w : named(words, QStringLiteral("|")))
        if ((w.box.height() > 3.0) == large)
            out << w;
    return out;
}
