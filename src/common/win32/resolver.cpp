/*
 * Resolves a host name to its distinct IPv4 addresses: a scoped owner starts and stops the socket
 * library around one GetAddrInfoW call, and each IPv4 answer is turned into dotted text and kept
 * once, in resolver order.
 */
#include "common/win32/resolver.h"

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
// clang-format on

#include <string>

namespace velkor::win32 {
namespace {

// Started for the life of one lookup; shut down again in every case.
class SocketLibrary
{
public:
    SocketLibrary()
        : m_ok(WSAStartup(MAKEWORD(1, 1), &m_data) == 0)
    {}
    ~SocketLibrary()
    {
        if (m_ok)
            WSACleanup();
    }
    SocketLibrary(const SocketLibrary &) = delete;
    SocketLibrary &operator=(const SocketLibrary &) = delete;
    bool ok() const { return m_ok; }

private:
    WSADATA m_data{};
    bool m_ok;
};

std::wstring dotted(const in_addr &address)
{
    const auto *b = reinterpret_cast<const unsigned char *>(&address);
    return std::to_wstring(b[0]) + L'.' + std::to_wstring(b[1]) + L'.' + std::to_wstring(b[2]) + L'.' +
        std::to_wstring(b[3]);
}

} // namespace

std::vector<std::wstring> resolveIPv4(const std::wstring &host)
{
    std::vector<std::wstring> out;
    if (host.empty())
        return out;
    SocketLibrary sockets;
    if (!sockets.ok())
        return out;
    ADDRINFOW hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM; // one answer per address, not one per socket type
    ADDRINFOW *answer = nullptr;
    if (GetAddrInfoW(host.c_str(), nullptr, &hints, &answer) != 0)
        return out;
    for (const ADDRINFOW *a = answer; a; a = a->ai_next) {
        // Entries too short to be a sockaddr_in are skipped rather than read.
        if (a->ai_family != AF_INET || !a->ai_addr || a->ai_addrlen < sizeof(sockaddr_in))
            continue;
        const std::wstring text = dotted(reinterpret_cast<const sockaddr_in *>(a->ai_addr)->sin_addr);
        bool seen = false;
        // A linear search keeps the first occurrence of each address, so an address answered twice
        // appears once.
        for (const std::wstring &known : out)
            seen = seen || known == text;
        if (!seen)
            out.push_back(text);
    }
    // Only reached after a successful lookup, so the list freed here is the one it returned.
    FreeAddrInfoW(answer);
    return out;
}

} // namespace velkor::win32
