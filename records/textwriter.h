#pragma once

#include <QChar>

#include <cstring>
#include <utility>

namespace marcscan {

// Copies views into a text sized beforehand, for the texts built on every record read.
template <typename Text>
class TextWriter
{
public:
    TextWriter(Text &text, qsizetype capacity) : m_text(text)
    {
        // A fresh block of the size asked, not one grown from the text's own.
        if (capacity > 0)
            m_text = Text(capacity, Qt::Uninitialized);
        else
            m_text.resize(0);
        m_begin = m_out = m_text.data();
    }

    template <typename View>
    void put(View view)
    {
        static_assert(sizeof(*view.data()) == sizeof(*m_out), "the view must hold the text's own units");
        const qsizetype size = view.size();
        if (size <= 4) {
            // A character or two: cheaper than a library call.
            for (qsizetype i = 0; i < size; ++i)
                m_out[i] = view.data()[i];
        } else {
            std::memcpy(m_out, view.data(), size_t(size) * sizeof(*m_out));
        }
        m_out += size;
    }
    void put(char a) { *m_out++ = a; }
    void put(QChar a) { *m_out++ = a; }
    void put(char a, char b)
    {
        *m_out++ = a;
        *m_out++ = b;
    }
    void finish() { m_text.truncate(m_out - m_begin); }

private:
    Text &m_text;
    decltype(std::declval<Text &>().data()) m_begin;
    decltype(std::declval<Text &>().data()) m_out;
};

} // namespace marcscan
