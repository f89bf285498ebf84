#pragma once

#include "marcscan.h"

#include <QVarLengthArray>

namespace marcscan {

// Splits a request at "|" the way the VCL's ExtractStrings does: CR and LF separate as well and are skipped at the start of an item, a single or double
// quotation mark opens a stretch in which nothing separates (the marks stay in the item), empty
// items are dropped, and the text ends at its first NUL.
template <typename View, typename Step>
QVarLengthArray<View, 8> splitRequest(View text, Step step)
{
    QVarLengthArray<View, 8> items;
    qsizetype size = 0;
    while (size < text.size() && code(text[size]) != 0)
        ++size;
    const auto separates = [](int c) { return c == '|' || c == '\r' || c == '\n' || c == '\'' || c == '"'; };
    qsizetype tail = 0;
    int quote = 0;
    while (tail < size) {
        while (tail < size && (code(text[tail]) == '\r' || code(text[tail]) == '\n'))
            ++tail;
        const qsizetype head = tail;
        for (;;) {
            while (tail < size && ((quote && code(text[tail]) != quote) || !separates(code(text[tail]))))
                tail += step(text, tail);
            tail = qMin(tail, size);
            if (tail < size && (code(text[tail]) == '\'' || code(text[tail]) == '"')) {
                if (quote == 0)
                    quote = code(text[tail]);
                else
                    quote = 0;
                ++tail;
            } else {
                break;
            }
        }
        if (tail > head)
            items.append(text.sliced(head, tail - head));
        ++tail;
    }
    return items;
}

} // namespace marcscan
