#pragma once
// A tiny check runner for the Windows program of scripts/windows-check.sh: no test framework is
// available for the cross build, and none is needed. Every check prints one line, PASS or FAIL,
// its name and what was seen; the program's exit code is the number of failures (capped at 1).

#include <windows.h>

#include <cstdio>
#include <string>

namespace velkor::wincheck {

inline std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

class Runner
{
public:
    // Records one check; `seen` says what the system answered, for the log.
    bool check(bool ok, const std::string &name, const std::string &seen = {})
    {
        ok ? ++m_passed : ++m_failed;
        std::printf("%s %s%s%s\n", ok ? "PASS" : "FAIL", name.c_str(), seen.empty() ? "" : " -- ", seen.c_str());
        std::fflush(stdout);
        return ok;
    }
    bool check(bool ok, const std::string &name, const std::wstring &seen) { return check(ok, name, utf8(seen)); }

    void note(const std::string &text)
    {
        std::printf("     %s\n", text.c_str());
        std::fflush(stdout);
    }

    int finish() const
    {
        std::printf("%d passed, %d failed\n", m_passed, m_failed);
        return m_failed == 0 ? 0 : 1;
    }

private:
    int m_passed = 0;
    int m_failed = 0;
};

} // namespace velkor::wincheck
