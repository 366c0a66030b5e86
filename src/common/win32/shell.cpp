#include "common/win32/shell.h"

// clang-format off
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
// clang-format on

namespace velkor::win32 {
namespace {

// The shell may hand the work to COM objects (handlers of a file type): it wants a
// single-threaded apartment on the calling thread. A thread that already has one keeps it.
class ShellApartment
{
public:
    ShellApartment()
        : m_release(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
    {}
    ~ShellApartment()
    {
        if (m_release)
            CoUninitialize();
    }
    ShellApartment(const ShellApartment &) = delete;
    ShellApartment &operator=(const ShellApartment &) = delete;

private:
    bool m_release;
};

} // namespace

std::wstring quoteArgument(const std::wstring &argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring out(1, L'"');
    for (auto it = argument.begin();; ++it) {
        std::size_t backslashes = 0;
        while (it != argument.end() && *it == L'\\') {
            ++it;
            ++backslashes;
        }
        if (it == argument.end()) {
            out.append(backslashes * 2, L'\\'); // the closing quote must stay a quote
            break;
        }
        if (*it == L'"') {
            out.append(backslashes * 2 + 1, L'\\');
            out.push_back(L'"');
        } else {
            out.append(backslashes, L'\\'); // backslashes before anything else are literal
            out.push_back(*it);
        }
    }
    out.push_back(L'"');
    return out;
}

std::wstring joinArguments(const std::vector<std::wstring> &arguments)
{
    std::wstring out;
    for (const std::wstring &a : arguments) {
        if (!out.empty())
            out.push_back(L' ');
        out += quoteArgument(a);
    }
    return out;
}

bool shellOpen(const std::wstring &file, const std::wstring &parameters, WindowShow show)
{
    if (file.empty())
        return false;
    ShellApartment apartment;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOASYNC; // finish starting before returning: the caller may exit next
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.nShow = show == WindowShow::Maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}

bool startProgram(const std::wstring &program, const std::vector<std::wstring> &arguments, WindowShow show)
{
    return shellOpen(program, joinArguments(arguments), show);
}

bool openFile(const std::wstring &path)
{
    return shellOpen(path, std::wstring(), WindowShow::Normal);
}

bool markFromInternet(const std::wstring &path)
{
    // Naming the stream of a missing file would make an empty file.
    const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    const std::wstring stream = path + L":Zone.Identifier";
    HANDLE h = CreateFileW(stream.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    static const char text[] = "[ZoneTransfer]\r\nZoneId=3\r\n";
    DWORD written = 0;
    const bool ok = WriteFile(h, text, DWORD(sizeof text - 1), &written, nullptr) && written == sizeof text - 1;
    CloseHandle(h);
    return ok;
}

} // namespace velkor::win32
