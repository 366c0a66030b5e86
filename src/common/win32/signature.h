#pragma once
// Who signed a program file, and whether Windows trusts that signature (Authenticode, checked by
// WinVerifyTrust against the machine's trusted roots). A downloaded setup program is started only
// when it is signed, the signature holds, and the signer is the publisher the client expects.

#include <string>

namespace velkor::win32 {

struct SignatureCheck
{
    bool trusted = false;   // signed, unchanged since, by a certificate Windows trusts
    std::wstring publisher; // the signer's name (the certificate's display name), when signed
    std::wstring error;     // why it is not trusted, for the user
};

SignatureCheck checkSignature(const std::wstring &file);

// Empty when `file` is trusted and signed by `publisher` (compared without regard to case), else
// the reason it may not be started.
std::wstring setupRefusal(const std::wstring &file, const std::wstring &publisher);

} // namespace velkor::win32
