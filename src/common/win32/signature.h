#pragma once
// Who signed a program file, and whether Windows trusts that signature (Authenticode, checked by
// WinVerifyTrust against the machine's trusted roots). A downloaded setup program is started only
// when it is signed, the signature holds, and the signer's certificate is the one the build pins:
// by its own SHA-256 thumbprint, or by its issuing authority's thumbprint together with the
// signer's name. A display name alone proves nothing: any trusted authority may issue a
// certificate with that name.
//
// Revocation is checked on the whole chain, fetching the lists when the machine has none cached;
// when the lists cannot be had at all (offline, the list server down) the signature still counts:
// a dealer without them is not locked out. A certificate known to be revoked is refused.

#include <string>
#include <vector>

namespace velkor::win32 {

struct SignatureCheck
{
    bool trusted = false;           // signed, unchanged since, by a certificate Windows trusts
    bool revocationUnknown = false; // trusted, though whether a certificate was revoked could not be learnt
    std::wstring publisher;         // the signer's name (the certificate's display name), when signed
    std::wstring sha256;            // the signer certificate's SHA-256 thumbprint, upper-case hex
    std::wstring issuerSha256;      // its issuing authority's certificate's thumbprint, when in the chain
    std::wstring error;             // why it is not trusted, for the user
};

// The signer the build expects: its name, and the thumbprints (hex, any case, blanks and colons
// allowed) of which one must be the signer certificate's or its issuer's.
struct SignerPin
{
    std::wstring publisher;
    std::vector<std::wstring> sha256;
};

// `held` is an open handle of `file` to verify through (the bytes that will be started), or null.
SignatureCheck checkSignature(const std::wstring &file, void *held = nullptr);

// Empty when `check` satisfies `pin`, else the reason for the user.
std::wstring pinRefusal(const SignatureCheck &check, const SignerPin &pin);

// Empty when `file` is trusted and signed as `pin` says, else the reason it may not be started.
std::wstring setupRefusal(const std::wstring &file, const SignerPin &pin);

// The file opened for reading with writes, renames and deletion denied to everyone else until the
// hold ends.
class FileHold
{
public:
    explicit FileHold(const std::wstring &file);
    ~FileHold();
    FileHold(const FileHold &) = delete;
    FileHold &operator=(const FileHold &) = delete;
    bool held() const;
    void *handle() const { return m_handle; }

private:
    void *m_handle;
};

// Holds `file`, checks its signature through the hold, and starts it with `arguments` through the
// shell while it is still held, so that nothing replaces the checked file before it starts.
// Empty when it started, else the reason.
std::wstring startSetup(const std::wstring &file, const std::vector<std::wstring> &arguments, const SignerPin &pin);

} // namespace velkor::win32
