#pragma once

#include <stdexcept>
#include <string>

// The error a record assignment raises for a broken record or insertion request.
// The record constructors catch it; only code that assigns the properties itself sees it.
class MarcError : public std::runtime_error
{
public:
    enum class Kind {
        Conversion, // a length, position, base address or tag that is no decimal number
        Index, // an insertion request with too few items, or no place to insert
    };

    MarcError(Kind kind, const std::string &what) : std::runtime_error(what), m_kind(kind) { }

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};
