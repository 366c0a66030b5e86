// The Windows platform code against a real Windows API (Wine, in CI): the computer and user names,
// the resolver, the adapter addresses and the disk serial behind the machine id, the shell folders,
// the Chrome lookup, starting programs and opening documents through the shell, the zone mark of a
// saved download, and the signature
// check of a setup program.
// Built and run by scripts/windows-check.sh; only what the system can answer honestly is checked.
//
// Started as "windowscheck --child MARKER ARGS...", the program is the child of the shell checks:
// it writes how its window was asked to show and the arguments it received to MARKER.

#include "checkrunner.h"

#include "common/win32/chrome.h"
#include "common/win32/diskserial.h"
#include "common/win32/names.h"
#include "common/win32/netbios.h"
#include "common/win32/resolver.h"
#include "common/win32/shell.h"
#include "common/win32/shellfolders.h"
#include "common/win32/signature.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
// clang-format on

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace velkor::wincheck {
namespace {

using Args = std::vector<std::wstring>;

// Splits a command line with the system's own parser, so the quoting check and the child see
// arguments exactly as a started program would, the program name included as the first entry; if
// the parser fails the list is simply empty.
Args commandLineArguments(const std::wstring &commandLine)
{
    Args out;
    int count = 0;
    // CommandLineToArgvW answers null on failure, which skips the copy and leaves `out` empty
    // rather than partly filled.
    if (LPWSTR *argv = CommandLineToArgvW(commandLine.c_str(), &count)) {
        for (int i = 0; i < count; ++i)
            out.emplace_back(argv[i]);
        // The array and its strings are released together by this one LocalFree, so every string
        // must be copied out before it.
        LocalFree(argv);
    }
    return out;
}

// Turns UTF-8 into UTF-16 in two calls to MultiByteToWideChar: the first only measures the wide
// length, the second fills a string of exactly that size; empty input returns before either call.
std::wstring widen(const std::string &utf8Text)
{
    if (utf8Text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8Text.data(), int(utf8Text.size()), nullptr, 0);
    // A zero size from the measuring call (conversion failed) gives an empty string instead of a
    // bad length, and the filling call is then skipped.
    std::wstring out(size_t(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8Text.data(), int(utf8Text.size()), out.data(), size);
    return out;
}

// Creates the file or truncates an existing one (CREATE_ALWAYS) and shares it with nobody while it
// is open; true only when the handle opened and every byte was written.
bool writeFile(const std::wstring &path, const std::string &bytes)
{
    const HANDLE h =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // A short write counts as a failure, so a caller that writes and then reads back gets false
    // here before comparing anything.
    const bool ok = WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(h);
    return ok;
}

// Reads a whole file in 4096-byte pieces until ReadFile fails or reports zero bytes at the end;
// nullopt only when the file cannot be opened. Paths such as "file:Zone.Identifier" name a stream
// of the file and are read the same way.
std::optional<std::string> readFile(const std::wstring &path)
{
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string out;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        out.append(buffer, got);
    CloseHandle(h);
    return out;
}

bool isFolder(const std::wstring &path)
{
    const DWORD a = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit among them, so it must be ruled
    // out first or a missing path would count as a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// True for files and folders alike; the marker wait and the upward walk of the browser check both
// rely on that.
bool exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Cuts at the last backslash: "C:\a\b" gives "C:\a", "C:\a" gives "C:", and a path with no
// backslash gives an empty string.
std::wstring parentOf(const std::wstring &path)
{
    const auto cut = path.find_last_of(L'\\');
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

// Removes a folder and everything below it.
void removeTree(const std::wstring &path)
{
    std::wstring from = path;
    from.push_back(L'\0'); // the list of names ends with an empty one
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    // FOF_NO_UI suppresses confirmations, progress and error dialogs, so an unattended run never
    // waits on a prompt; the result is ignored, as this only tidies up.
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
}

// Empty when the variable is unset or its value does not fit: GetEnvironmentVariableW then returns
// the size it would need, e.g. 601 for a 600-character value, which `n < 512` refuses.
std::wstring env(const wchar_t *name)
{
    wchar_t buffer[512];
    const DWORD n = GetEnvironmentVariableW(name, buffer, 512);
    return n > 0 && n < 512 ? std::wstring(buffer, n) : std::wstring();
}

// Ordinal comparison ignoring case (the TRUE), with no locale rules, so "PC-1" and "pc-1" are the
// same name.
bool sameText(const std::wstring &a, const std::wstring &b)
{
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// Path of this program, used to start itself as the child of the shell checks and as the unsigned
// program of the signature checks; `n` is the count of characters copied.
std::wstring selfPath()
{
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH + 1);
    return std::wstring(buffer, n);
}

// GetTempPathW ends the folder with a backslash; it is stripped so callers can append "\name":
// "C:\temp\" becomes "C:\temp".
std::wstring tempFolder()
{
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    std::wstring path(buffer, n);
    while (!path.empty() && path.back() == L'\\')
        path.pop_back();
    return path;
}

// Formats the first six elements as upper-case hex pairs joined by dashes; 17 characters plus the
// terminator fill `text` exactly.
std::string hexAddress(const win32::AdapterAddress &a)
{
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
    return text;
}

bool isDottedQuad(const std::wstring &text)
{
    int parts = 0;
    size_t i = 0;
    // `i <= size` lets a group starting right after a final dot be examined, so the empty group
    // there is refused rather than ignored.
    while (i <= text.size()) {
        size_t j = i;
        while (j < text.size() && text[j] >= L'0' && text[j] <= L'9')
            ++j;
        // The length test comes before stoi, so stoi only sees at most three digits; a group such
        // as "010" is accepted as 10.
        if (j == i || j - i > 3 || std::stoi(text.substr(i, j - i)) > 255)
            return false;
        ++parts;
        if (j == text.size())
            break;
        if (text[j] != L'.')
            return false;
        i = j + 1;
    }
    return parts == 4;
}

// Formats arguments for the log as "[a], [b]"; each one is bracketed so blanks and empty arguments
// stay visible, and an empty list gives an empty string.
std::string joined(const Args &args)
{
    std::string out;
    for (const std::wstring &a : args)
        out += (out.empty() ? "[" : ", [") + utf8(a) + "]";
    return out;
}

// --- the child of the shell checks ---

int runChild(const Args &args)
{
    // args: program, "--child", marker, then what the parent passed
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    // wShowWindow means something only when STARTF_USESHOWWINDOW is set; -1 records that no show
    // request came and matches none of the SW_ values the parent expects.
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
    // The report is "show=N" on the first line, then one received argument per line; awaitChild
    // reads back exactly this layout.
    std::string text = "show=" + std::to_string(show) + "\n";
    // Starts at 3 to skip the program, "--child" and the marker, so only what the parent passed
    // after the marker is echoed.
    for (size_t i = 3; i < args.size(); ++i)
        text += utf8(args[i]) + "\n";
    // Written aside and renamed, so that the parent never reads half a file.
    const std::wstring marker = args[2];
    const std::wstring part = marker + L".part";
    // The rename replaces any marker left behind; exit code 2 means nothing was delivered, and the
    // parent then times out and sees no answer.
    if (!writeFile(part, text) || !MoveFileExW(part.c_str(), marker.c_str(), MOVEFILE_REPLACE_EXISTING))
        return 2;
    return 0;
}

// What the child reported; -2 means the first line was no "show=" line, distinct from the child's
// own -1 for no show request.
struct ChildReport
{
    int show = -2;
    Args args;
};

// Waits up to 30 seconds for the child to write `marker`, then reads and removes it.
std::optional<ChildReport> awaitChild(const std::wstring &marker)
{
    // 300 waits of 100 ms give the 30 seconds; the loop ends early as soon as the marker exists.
    for (int waited = 0; waited < 300 && !exists(marker); ++waited)
        Sleep(100);
    // Read even after a timeout: a marker that never came gives nullopt here.
    const std::optional<std::string> text = readFile(marker);
    if (!text)
        return std::nullopt;
    // Deleted so the next shell check in the same run cannot take this report for its own.
    DeleteFileW(marker.c_str());
    ChildReport report;
    size_t start = 0;
    bool first = true;
    while (start < text->size()) {
        const size_t end = text->find('\n', start);
        // When no newline follows, `end` is npos and substr takes the rest of the text.
        const std::string line = text->substr(start, end - start);
        if (first)
            report.show = line.rfind("show=", 0) == 0 ? std::stoi(line.substr(5)) : -2;
        else
            report.args.push_back(widen(line));
        first = false;
        // A trailing newline moves `start` to the end, so "show=1\n/silent\n" yields show 1 and
        // the single argument "/silent", with no empty argument after it.
        start = end == std::string::npos ? text->size() : end + 1;
    }
    return report;
}

// --- the checks ---

void checkNames(Runner &r)
{
    const std::wstring computer = win32::computerName();
    // Up to 15 characters, the limit the computer name is held to here.
    r.check(!computer.empty() && computer.size() <= 15, "names: the computer name has 1 to 15 characters", computer);
    const std::wstring fromEnvironment = env(L"COMPUTERNAME");
    if (!fromEnvironment.empty())
        r.check(sameText(computer, fromEnvironment), "names: the computer name is the one in %COMPUTERNAME%",
                fromEnvironment);
    const std::wstring network = win32::dnsHostName();
    // The network name cut to 15 characters and upper-cased in place; a difference from the
    // computer name is only noted, not failed, since the two may be set independently.
    std::wstring shortened = network.substr(0, 15);
    CharUpperBuffW(shortened.data(), DWORD(shortened.size()));
    r.check(!network.empty(), "names: the network host name is known", network);
    if (computer != shortened)
        r.note("the computer name is not the network name shortened; it was set apart");
    const std::wstring user = win32::userName();
    r.check(!user.empty(), "names: the user of the process is known", user);
    const std::wstring userFromEnvironment = env(L"USERNAME");
    if (!userFromEnvironment.empty())
        r.check(sameText(user, userFromEnvironment), "names: the user is the one in %USERNAME%", userFromEnvironment);
}

void checkResolver(Runner &r)
{
    r.check(win32::resolveIPv4(L"127.0.0.1") == Args{L"127.0.0.1"}, "resolver: a dotted address is itself");
    const Args local = win32::resolveIPv4(L"localhost");
    r.check(std::find(local.begin(), local.end(), L"127.0.0.1") != local.end(),
            "resolver: localhost resolves to 127.0.0.1", joined(local));
    r.check(win32::resolveIPv4(L"").empty(), "resolver: an empty name resolves to nothing");
    r.check(win32::resolveIPv4(L"no-such-host.invalid").empty(), "resolver: an unknown name resolves to nothing");

    // The own host's addresses must all be dotted IPv4; all_of is true for an empty list, so a
    // host with none passes and the log shows the fallback.
    const Args own = win32::resolveIPv4(win32::dnsHostName());
    const bool allDotted = std::all_of(own.begin(), own.end(), isDottedQuad);
    r.check(allDotted, "resolver: the addresses of the network host name are dotted IPv4",
            "local IP " + (own.empty() ? std::string("127.0.0.1 (the fallback)") : utf8(own.front())) +
                "; all: " + joined(own));
}

// The machine id as the client forms it: the disk serial in upper case without blanks, or the
// first adapter address that is not all zeros (else the zeros) when the disk gives none.
void checkMachineId(Runner &r)
{
    const std::vector<win32::AdapterAddress> adapters = win32::netbiosAdapterAddresses();
    std::string list;
    for (const auto &a : adapters)
        list += (list.empty() ? "" : ", ") + hexAddress(a);
    r.check(adapters.size() <= 3, "adapters: NetBIOS gives at most three addresses",
            list.empty() ? std::string("none") : list);
    // Every address before the last must be all zeros: [0, 0, X] passes, [X, Y] fails; an empty or
    // single-entry list passes unchecked.
    bool onlyLastNonZero = true;
    for (size_t i = 0; i + 1 < adapters.size(); ++i)
        onlyLastNonZero = onlyLastNonZero && adapters[i] == win32::AdapterAddress{};
    r.check(onlyLastNonZero, "adapters: the walk ends at the first address that is not all zeros");

    std::wstring serial;
    std::string diskError;
    // A failing disk query throws; it is caught and only noted, so the id below can fall back to
    // an adapter address instead of the run stopping.
    try {
        serial = win32::firstDiskSerial();
    } catch (const std::exception &e) {
        diskError = e.what();
    }
    r.note(diskError.empty() ? "disk serial from WMI: [" + utf8(serial) + "]" : "disk query failed: " + diskError);

    // Blanks, tabs and line breaks are dropped and the rest upper-cased; a serial of only blanks
    // ends empty and counts as no serial.
    std::wstring id;
    for (wchar_t c : serial)
        if (c != L' ' && c != L'\t' && c != L'\r' && c != L'\n')
            id.push_back(c);
    CharUpperBuffW(id.data(), DWORD(id.size()));
    const bool fromDisk = !id.empty();
    // The last address is the first non-zero one, or zeros when every address was zero, per the
    // walk checked above.
    if (!fromDisk && !adapters.empty())
        id = widen(hexAddress(adapters.back()));
    // Fails only when the disk gave nothing and no adapter was reported at all.
    r.check(!id.empty(), "machine id: the disk serial, or the adapter address when the disk gives none",
            (fromDisk ? "from the disk: " : "from the adapter: ") + utf8(id));
    r.check(id.find(L' ') == std::wstring::npos, "machine id: no blanks");
}

void checkFolders(Runner &r)
{
    struct Folder
    {
        win32::ShellFolder which;
        const char *name;
    };
    const Folder folders[] = {{win32::ShellFolder::RoamingAppData, "roaming application data"},
                              {win32::ShellFolder::LocalAppData, "local application data"},
                              {win32::ShellFolder::Documents, "documents"},
                              {win32::ShellFolder::Desktop, "desktop"}};
    for (const Folder &f : folders) {
        const std::wstring path = win32::shellFolder(f.which);
        // Only a drive path counts: "C:\Users\x" passes, while a relative path or one starting
        // with two backslashes fails.
        const bool absolute = path.size() > 3 && path[1] == L':' && path[2] == L'\\';
        r.check(absolute && isFolder(path), std::string("folders: the ") + f.name + " folder exists", path);
    }

    // The program's data folder: made below the roaming folder on first use, ayar.ini written there.
    const std::wstring data = win32::shellFolder(win32::ShellFolder::RoamingAppData) + L"\\velkoroto";
    // Remembered so only a data folder made here is removed again; the ini file is deleted either
    // way.
    const bool existed = isFolder(data);
    const bool made = existed || CreateDirectoryW(data.c_str(), nullptr);
    const std::wstring ini = data + L"\\ayar.ini";
    const std::string content = "[kullanici]\r\nisim=AHMET\r\nhat\xc4\xb1rla=1\r\n";
    // The content must come back byte for byte, CR LF line ends and non-ASCII bytes included, so
    // nothing converts text on write or read.
    const bool written = made && writeFile(ini, content) && readFile(ini) == content;
    r.check(written, "folders: the data folder can be made and ayar.ini written in it", data);
    DeleteFileW(ini.c_str());
    if (!existed)
        RemoveDirectoryW(data.c_str());
}

void checkChrome(Runner &r)
{
    const std::wstring user = win32::userName();
    const std::wstring found = win32::findChrome(user);
    // With a browser already present its places are taken, and the made-up installations below
    // would clash with it, so the rest is skipped.
    if (!r.check(found.empty(), "chrome: none installed, the lookup answers empty", found))
        return; // the places below are taken; nothing more can be checked honestly

    // The check takes the first candidate as the machine-wide place and the last as the per-user
    // place; both are file paths.
    const std::vector<std::wstring> places = win32::chromeCandidates(user);
    const std::wstring machineWide = places.front();
    const std::wstring perUser = places.back();
    // Everything made here is removed again: the first folder of each path that did not exist.
    std::vector<std::wstring> made;
    // Before creating, walks up to the topmost missing ancestor and records it, so cleanup removes
    // the whole new branch; SHCreateDirectoryExW makes every missing level, and an existing folder
    // is accepted through isFolder.
    auto makeFolder = [&](const std::wstring &folder) {
        std::wstring top = folder;
        while (!exists(parentOf(top)))
            top = parentOf(top);
        if (!exists(top))
            made.push_back(top);
        return SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr) == ERROR_SUCCESS || isFolder(folder);
    };
    // A two-byte file; the lookup must find it, so a file at the path is what counts.
    auto makeFile = [&](const std::wstring &path) { return makeFolder(parentOf(path)) && writeFile(path, "MZ"); };

    // A folder that happens to carry the name is no browser.
    makeFolder(machineWide);
    r.check(win32::findChrome(user).empty(), "chrome: a folder named chrome.exe is not taken for the browser");
    removeTree(machineWide);

    // Per-user first, then machine-wide: the second lookup shows the machine-wide place wins once
    // both exist.
    makeFile(perUser);
    r.check(win32::findChrome(user) == perUser, "chrome: the user's own installation is found", perUser);
    makeFile(machineWide);
    r.check(win32::findChrome(user) == machineWide, "chrome: a machine-wide installation comes before the user's",
            win32::findChrome(user));

    // Removed newest first; each entry is the top of a branch made here, so removeTree takes
    // everything below it too.
    std::reverse(made.begin(), made.end());
    for (const std::wstring &folder : made)
        removeTree(folder);
    r.check(win32::findChrome(user).empty(), "chrome: the made-up installations are gone again");
}

void checkQuoting(Runner &r)
{
    // Cases for the quoting: a plain switch, an empty argument, blank and tab, quotes inside,
    // trailing backslashes, backslashes before a quote, an address with & and %, and non-ASCII
    // letters.
    const Args cases[] = {
        {L"/silent"},
        {L""},
        {L"a b", L"c\td"},
        {L"say \"hi\""},
        {L"C:\\Program Files\\Velkor\\", L"\\\\server\\share"},
        {L"back\\\\\"slash", L"end\\"},
        {L"https://web.example/zelvankart.html?carino=1042&sube=MERKEZ&firmasi=%C3%96Z%20MOTOR&bakiye=%2D12"},
        {L"\u00c7ar\u015f\u0131 \u0130\u015fleri"},
    };
    for (const Args &args : cases) {
        // Joined, then split again by the system's parser, which gives "program.exe" back first;
        // hence `expected` starts with it.
        const Args back = commandLineArguments(L"program.exe " + win32::joinArguments(args));
        const Args expected = [&] {
            Args e{L"program.exe"};
            e.insert(e.end(), args.begin(), args.end());
            return e;
        }();
        r.check(back == expected, "shell: arguments come back unchanged from the command line",
                utf8(win32::joinArguments(args)));
    }
}

void checkShell(Runner &r)
{
    const std::wstring self = selfPath();
    // The marker path contains a blank, so each start below also tests quoting of the marker; any
    // stale marker is deleted first.
    const std::wstring marker = tempFolder() + L"\\velkor check marker.txt";
    DeleteFileW(marker.c_str());

    r.check(!win32::startProgram(L"C:\\no such folder\\VelkorB2BSetup.exe", {L"/silent"}),
            "shell: a missing program is reported as not started");

    // The setup program: started normally with "/silent".
    if (r.check(win32::startProgram(self, {L"--child", marker, L"/silent"}), "shell: a program starts")) {
        const std::optional<ChildReport> child = awaitChild(marker);
        // SW_SHOWNORMAL is what a plain start must request for the child's window.
        r.check(child && child->args == Args{L"/silent"} && child->show == SW_SHOWNORMAL,
                "shell: it gets its argument and a normal window",
                child ? "show " + std::to_string(child->show) + ", " + joined(child->args) : std::string("no answer"));
    }

    // The browser of the card payment: maximised, the address its only argument.
    const Args browserArgs = {L"https://web.example/zelvankart.html?carino=7&sube=MERKEZ&firmasi=A%26B%20OTO&bakiye=0",
                              L"C:\\with blank\\", L"quote \" inside"};
    // The child echoes only what follows the marker, so its report is compared with `browserArgs`
    // alone.
    Args full = {L"--child", marker};
    full.insert(full.end(), browserArgs.begin(), browserArgs.end());
    if (r.check(win32::startProgram(self, full, win32::WindowShow::Maximised), "shell: a program starts maximised")) {
        const std::optional<ChildReport> child = awaitChild(marker);
        r.check(child && child->args == browserArgs && child->show == SW_SHOWMAXIMIZED,
                "shell: it gets its arguments unchanged and a maximised window",
                child ? "show " + std::to_string(child->show) + ", " + joined(child->args) : std::string("no answer"));
    }

    // A downloaded document opens in the program of its type; this type is made up for the check,
    // with this program as its handler. It is registered for the user; a system that does not
    // merge the user's types into the classes root (Wine) gets it in the root itself.
    const std::wstring extension = L".velkorcheck";
    const std::wstring type = L"VelkorCheck.Belge";
    // The shell puts the document's path at %1; the quotes keep paths with blanks whole.
    const std::wstring command = L"\"" + self + L"\" --child \"" + marker + L"\" \"%1\"";
    // Two default values: the extension names the type, and the type's shell\open\command holds
    // the command. Sizes are in bytes and include the terminating null.
    auto registerType = [&](HKEY root, const std::wstring &prefix) {
        return RegSetKeyValueW(root, (prefix + extension).c_str(), nullptr, REG_SZ, type.c_str(),
                               DWORD((type.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS &&
            RegSetKeyValueW(root, (prefix + type + L"\\shell\\open\\command").c_str(), nullptr, REG_SZ, command.c_str(),
                            DWORD((command.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    };
    auto unregisterType = [&](HKEY root, const std::wstring &prefix) {
        RegDeleteTreeW(root, (prefix + extension).c_str());
        RegDeleteTreeW(root, (prefix + type).c_str());
    };
    auto rootKnowsType = [&] {
        HKEY key = nullptr;
        const bool known = RegOpenKeyExW(HKEY_CLASSES_ROOT, extension.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
        if (key)
            RegCloseKey(key);
        return known;
    };
    bool registered = registerType(HKEY_CURRENT_USER, L"Software\\Classes\\");
    // Only when the user's registration does not appear in the classes root is the root itself
    // written; `inRoot` keeps track so cleanup removes exactly what was written.
    const bool inRoot = registered && !rootKnowsType();
    if (inRoot)
        registered = registerType(HKEY_CLASSES_ROOT, std::wstring());
    // A document name with blanks, to check that the path reaches the child whole.
    const std::wstring document = tempFolder() + L"\\Fiyat Listesi 2024.velkorcheck";
    if (r.check(registered && writeFile(document, "belge"), "shell: a document type of the check is registered")) {
        if (r.check(win32::openFile(document), "shell: a document opens with the program of its type")) {
            const std::optional<ChildReport> child = awaitChild(marker);
            // The path is compared ignoring case; it must be the child's only argument.
            r.check(child && child->args.size() == 1 && sameText(child->args.front(), document),
                    "shell: the program is given the document's path",
                    child ? joined(child->args) : std::string("no answer"));
        }
    }
    // Cleanup runs whatever the checks above found, so no made-up type outlives the run.
    DeleteFileW(document.c_str());
    unregisterType(HKEY_CURRENT_USER, L"Software\\Classes\\");
    if (inRoot)
        unregisterType(HKEY_CLASSES_ROOT, std::wstring());

    // Opening a document that does not exist must report failure.
    r.check(!win32::openFile(tempFolder() + L"\\missing document.pdf"), "shell: a missing document is reported");
}

// A saved download carries the zone stream that says it came from the internet; the file's own
// bytes stay as they were.
void checkZoneMark(Runner &r)
{
    const std::wstring file = tempFolder() + L"\\fiyat listesi.pdf";
    if (!r.check(writeFile(file, "%PDF-1.4"), "zone: a download is saved"))
        return;
    const bool marked = win32::markFromInternet(file);
    // The mark lives in the file's "Zone.Identifier" stream and must hold exactly these bytes.
    const std::optional<std::string> zone = readFile(file + L":Zone.Identifier");
    r.check(marked && zone == std::string("[ZoneTransfer]\r\nZoneId=3\r\n"),
            "zone: the download is marked as coming from the internet", zone ? *zone : std::string("no stream"));
    // Writing the stream must leave the file's own content untouched.
    r.check(readFile(file) == std::string("%PDF-1.4"), "zone: the file's content is unchanged");
    // A path in a missing folder cannot be marked and must report false.
    r.check(!win32::markFromInternet(tempFolder() + L"\\no such folder\\a.pdf"),
            "zone: a file that cannot be written is reported");
    DeleteFileW(file.c_str());
}

// This program carries no signature: it is not trusted, names no signer, and is not a setup
// program to start, whoever is expected; a missing file is refused too.
void checkSignature(Runner &r)
{
    // Every check here uses this unsigned program, so it must never be trusted or started,
    // whatever the pin.
    const win32::SignatureCheck self = win32::checkSignature(selfPath());
    r.check(!self.trusted && !self.error.empty(), "signature: an unsigned program is not trusted", self.error);
    r.check(self.publisher.empty(), "signature: an unsigned program names no signer", self.publisher);
    // A pin whose name and 64-character fingerprint match nothing about this program.
    const win32::SignerPin pin{L"Velkor Otomotiv", {std::wstring(64, L'A')}};
    r.check(!win32::setupRefusal(selfPath(), pin).empty(), "signature: an unsigned setup program is refused");
    r.check(!win32::setupRefusal(L"C:\\no such folder\\VelkorB2BSetup.exe", pin).empty(),
            "signature: a missing setup program is refused");
    r.check(!win32::startSetup(selfPath(), {L"/silent"}, pin).empty(),
            "signature: an unsigned setup program is not started");

    // Which trusted signatures the pin lets through.
    const std::wstring leaf(64, L'1'), issuer(64, L'2'), other(64, L'3');
    // Signature results are built by hand so pinRefusal can be tried against trusted, named
    // signatures without any real certificate.
    win32::SignatureCheck signedBy;
    signedBy.trusted = true;
    signedBy.publisher = L"Velkor Otomotiv";
    signedBy.sha256 = leaf;
    signedBy.issuerSha256 = issuer;
    win32::SignatureCheck impostor = signedBy; // the same name from another authority
    impostor.sha256 = other;
    impostor.issuerSha256 = other;
    win32::SignatureCheck renamed = signedBy; // the pinned authority, another customer's name
    renamed.publisher = L"Baska Firma";
    renamed.sha256 = other;
    // Same certificates and name as `signedBy`, only not trusted, with an error text.
    win32::SignatureCheck untrusted = signedBy;
    untrusted.trusted = false;
    untrusted.error = L"İmzanın sertifikası iptal edilmiş";
    // Each case holds its SignatureCheck by reference to the locals above, which live until the
    // loop ends. The cases show that a name alone, another authority with the same name, or the
    // pinned authority with another name or no name are refused.
    const struct
    {
        const char *what;
        const win32::SignatureCheck &check;
        win32::SignerPin pin;
        bool starts;
    } cases[] = {
        {"the pinned certificate", signedBy, {L"Velkor Otomotiv", {leaf}}, true},
        {"the pinned certificate written with colons",
         signedBy,
         {L"", {L"11:11:11:11:11:11:11:11:11:11:11:11:11:11:11:11:11:11:11:11:11:11:11:11:11:11:11:11:11:11:11:11"}},
         true},
        {"the pinned authority and the publisher's name", signedBy, {L"velkor otomotiv", {other, issuer}}, true},
        {"the publisher's name alone", signedBy, {L"Velkor Otomotiv", {}}, false},
        {"the publisher's name from another authority", impostor, {L"Velkor Otomotiv", {leaf, issuer}}, false},
        {"the pinned authority with another name", renamed, {L"Velkor Otomotiv", {issuer}}, false},
        {"the pinned authority without a name to match", signedBy, {L"", {issuer}}, false},
        {"an untrusted signature of the pinned certificate", untrusted, {L"Velkor Otomotiv", {leaf}}, false},
    };
    for (const auto &c : cases) {
        // An empty refusal means the setup would start, so it is compared with `starts`.
        const std::wstring refusal = win32::pinRefusal(c.check, c.pin);
        r.check(refusal.empty() == c.starts, std::string("signature pin: ") + c.what, refusal);
    }
}

// From the check to the start nothing may write, rename or delete the setup program.
void checkFileHold(Runner &r)
{
    const std::wstring file = tempFolder() + L"\\VelkorB2BSetup.exe";
    if (!r.check(writeFile(file, "MZ kurulum"), "hold: a setup program is saved"))
        return;
    {
        // The hold lasts until the closing brace; the checks inside run while it holds the file.
        win32::FileHold hold(file);
        r.check(hold.held(), "hold: the file is held");
        // Even with every share flag offered, opening for writing must fail while held.
        const HANDLE w =
            CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        r.check(w == INVALID_HANDLE_VALUE, "hold: it cannot be opened for writing meanwhile");
        if (w != INVALID_HANDLE_VALUE)
            CloseHandle(w);
        r.check(!DeleteFileW(file.c_str()), "hold: it cannot be deleted meanwhile");
        r.check(!MoveFileW(file.c_str(), (file + L".old").c_str()), "hold: it cannot be renamed meanwhile");
        // Reading must still succeed, since the held program is still to be started.
        r.check(readFile(file) == std::string("MZ kurulum"), "hold: it can still be read (and so started)");
    }
    // Outside the scope the hold has been destroyed, so deleting must succeed and also cleans up.
    r.check(DeleteFileW(file.c_str()) != FALSE, "hold: once released it can be deleted");
}

} // namespace
} // namespace velkor::wincheck

// Child mode when started with "--child MARKER ..."; otherwise runs every check in turn and exits
// with 0 when all pass and 1 otherwise.
int main()
{
    using namespace velkor::wincheck;
    // Parsed the same way the quoting check parses, so the child sees what the parent's joining
    // produced.
    const Args args = commandLineArguments(GetCommandLineW());
    // At least three entries: the program, "--child" and the marker that runChild reads at index
    // 2.
    if (args.size() >= 3 && args[1] == L"--child")
        return runChild(args);

    // One Runner counts every check below; finish prints the totals and gives the exit code.
    Runner r;
    checkNames(r);
    checkResolver(r);
    checkMachineId(r);
    checkFolders(r);
    checkChrome(r);
    checkQuoting(r);
    // Starts this program again as its child and waits for its reports, so it takes the longest
    // when a child never answers.
    checkShell(r);
    checkZoneMark(r);
    checkSignature(r);
    checkFileHold(r);
    return r.finish();
}
