#include "fasthtml.h"

namespace FastHtml {

bool serialize(std::string_view, std::string &out)
{
    out.clear();
    return false;
}

} // namespace FastHtml
