// A stand-in for the main program in the updater's tests. The test appends a name to a copy of
// this program, after "QUENDA-STANDIN-NAME:" (and a version marker before it, for the updater to
// read); started, the copy writes that name and its arguments, one a line, to "started.txt" in its
// own folder. It writes "started.part" first and renames it, so "started.txt" appears whole.
// Only the system's own calls: the copy runs in a folder that holds no libraries.
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <climits>
#include <unistd.h>
#endif

namespace {

const std::string kNameMarker = std::string("QUENDA-STANDIN-") + "NAME:";

// The name after the last marker, up to the line's end.
std::string appendedName(const std::string &bytes)
{
    const std::string::size_type at = bytes.rfind(kNameMarker);
    if (at == std::string::npos)
        return "unnamed";
    const std::string::size_type start = at + kNameMarker.size();
    const std::string::size_type end = bytes.find('\n', start);
    return bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string readAll(FILE *f)
{
    std::string bytes;
    if (!f)
        return bytes;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

#ifdef _WIN32

std::string utf8(const wchar_t *text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size_t(size) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

#endif

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> lines;
#ifdef _WIN32
    // The arguments as Windows gives them, in UTF-16.
    (void)argc;
    (void)argv;
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (length == 0 || length >= path.size())
        return 1;
    const std::wstring self(path.data(), length);
    const std::wstring folder = self.substr(0, self.find_last_of(L"\\/") + 1);
    lines.push_back(appendedName(readAll(_wfopen(self.c_str(), L"rb"))));
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; arguments && i < count; ++i)
        lines.push_back(utf8(arguments[i]));
    const std::wstring part = folder + L"started.part";
    const std::wstring done = folder + L"started.txt";
    FILE *out = _wfopen(part.c_str(), L"wb");
#else
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return 1;
    const std::string self(path, size_t(length));
    const std::string folder = self.substr(0, self.rfind('/') + 1);
    lines.push_back(appendedName(readAll(std::fopen(self.c_str(), "rb"))));
    for (int i = 1; i < argc; ++i)
        lines.push_back(argv[i]);
    const std::string part = folder + "started.part";
    const std::string done = folder + "started.txt";
    FILE *out = std::fopen(part.c_str(), "wb");
#endif
    if (!out)
        return 1;
    for (const std::string &line : lines)
        std::fprintf(out, "%s\n", line.c_str());
    if (std::fclose(out) != 0)
        return 1;
#ifdef _WIN32
    return MoveFileExW(part.c_str(), done.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
#else
    return std::rename(part.c_str(), done.c_str()) == 0 ? 0 : 1;
#endif
}
