/*
 * Checks the Authenticode signature of a setup program and starts it only when the signer matches
 * a pin. The file is opened and held while WinVerifyTrust checks it through that handle. The
 * signer's name and the SHA-256 thumbprints of its certificate and its issuer's are collected from
 * the verification state. pinRefusal turns that result and the pin into a message for the user,
 * where empty means accept; startSetup runs these steps in order and only then starts the program,
 * still holding the file.
 */
#include "common/win32/signature.h"

#include "common/win32/shell.h"

// clang-format off
#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>
// clang-format on

#include <string>

namespace velkor::win32 {
namespace {

std::wstring hexOf(unsigned long value)
{
    std::wstring hex;
    // Eight hex digits from the highest nibble down, zero-padded: 0x1F gives "0000001F".
    for (int shift = 28; shift >= 0; shift -= 4)
        hex.push_back(L"0123456789ABCDEF"[(value >> shift) & 0xF]);
    return hex;
}

// Known trust failures get a fixed message; any other status shows its code in hex.
std::wstring trustError(LONG status)
{
    switch (status) {
    case TRUST_E_NOSIGNATURE:
        return L"Dosya imzalı değil";
    case TRUST_E_BAD_DIGEST:
        return L"Dosya imzalandıktan sonra değiştirilmiş";
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_CHAINING:
        return L"İmzanın sertifikasına güvenilmiyor";
    case CERT_E_EXPIRED:
        return L"İmzanın sertifikasının süresi dolmuş";
    case CERT_E_REVOKED:
        return L"İmzanın sertifikası iptal edilmiş";
    case TRUST_E_EXPLICIT_DISTRUST:
        return L"İmzacıya güvenilmiyor";
    default:
        return L"İmza doğrulanamadı (0x" + hexOf(static_cast<unsigned long>(status)) + L")";
    }
}

// The SHA-256 thumbprint of a certificate, upper-case hex; empty when it cannot be had.
std::wstring thumbprint(PCCERT_CONTEXT cert)
{
    BYTE hash[32];
    DWORD size = sizeof hash;
    // A SHA-256 digest is 32 bytes, which gives 64 hex characters.
    if (!cert || !CryptHashCertificate2(L"SHA256", 0, nullptr, cert->pbCertEncoded, cert->cbCertEncoded, hash, &size))
        return {};
    std::wstring hex;
    for (DWORD i = 0; i < size; ++i) {
        hex.push_back(L"0123456789ABCDEF"[hash[i] >> 4]);
        hex.push_back(L"0123456789ABCDEF"[hash[i] & 0xF]);
    }
    return hex;
}

// The signer's display name and the thumbprints of its certificate and its issuer's, from a
// finished verification's state.
void signerOf(HANDLE state, SignatureCheck &out)
{
    CRYPT_PROVIDER_DATA *data = WTHelperProvDataFromStateData(state);
    if (!data)
        return;
    // Signer 0 is the primary signer; its chain starts with the signing certificate and, when
    // longer than one, continues with the issuer.
    CRYPT_PROVIDER_SGNR *signer = WTHelperGetProvSignerFromChain(data, 0, FALSE, 0);
    if (!signer || signer->csCertChain == 0 || !signer->pasCertChain || !signer->pasCertChain[0].pCert)
        return;
    PCCERT_CONTEXT cert = signer->pasCertChain[0].pCert;
    out.sha256 = thumbprint(cert);
    if (signer->csCertChain > 1)
        out.issuerSha256 = thumbprint(signer->pasCertChain[1].pCert);
    // A first call with no buffer gives the length counting the terminator; 1 means an empty name,
    // which leaves publisher unset.
    const DWORD size = CertGetNameStringW(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    if (size <= 1)
        return;
    std::wstring name(size, L'\0');
    CertGetNameStringW(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), size);
    name.resize(size - 1);
    out.publisher = name;
}

bool sameName(const std::wstring &a, const std::wstring &b)
{
    // Ordinal comparison with case ignored, so two names that differ only in letter case match.
    return CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// A thumbprint as written in the build's settings: hex digits only, upper case.
std::wstring normalised(const std::wstring &pin)
{
    std::wstring out;
    // Lower-case hex digits are raised and every other character is dropped, so "ab:cd 12" becomes
    // "ABCD12".
    for (wchar_t c : pin) {
        if (c >= L'a' && c <= L'f')
            out.push_back(wchar_t(c - L'a' + L'A'));
        else if ((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'))
            out.push_back(c);
    }
    return out;
}

// One verification; `revocation` is a WTD_REVOKE_* value.
LONG verify(const std::wstring &file, HANDLE held, DWORD revocation, SignatureCheck &out)
{
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof fileInfo;
    fileInfo.pcwszFilePath = file.c_str();
    fileInfo.hFile = held;

    WINTRUST_DATA trust{};
    trust.cbStruct = sizeof trust;
    trust.dwUIChoice = WTD_UI_NONE;
    trust.fdwRevocationChecks = revocation;
    trust.dwUnionChoice = WTD_CHOICE_FILE;
    trust.pFile = &fileInfo;
    trust.dwStateAction = WTD_STATEACTION_VERIFY;
    // Revocation lists are fetched when the machine has none cached.
    trust.dwProvFlags = revocation == WTD_REVOKE_NONE ? 0 : WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trust);
    // The state kept by WTD_STATEACTION_VERIFY must be read before the close call below releases
    // it.
    signerOf(trust.hWVTStateData, out);
    trust.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trust);
    return status;
}

} // namespace

SignatureCheck checkSignature(const std::wstring &file, void *held)
{
    SignatureCheck out;
    const HANDLE h = held ? static_cast<HANDLE>(held) : nullptr;
    // Whole-chain revocation is tried first; if the revocation status cannot be fetched, the check
    // is repeated without it, and a result that then passes is trusted but flagged
    // revocationUnknown.
    LONG status = verify(file, h, WTD_REVOKE_WHOLECHAIN, out);
    if (status == CERT_E_REVOCATION_FAILURE) {
        // Whether a certificate was revoked cannot be learnt here: everything else must hold.
        SignatureCheck again;
        status = verify(file, h, WTD_REVOKE_NONE, again);
        again.revocationUnknown = status == ERROR_SUCCESS;
        // Replaces the first attempt's signer details with the second attempt's.
        out = again;
    }
    out.trusted = status == ERROR_SUCCESS;
    if (!out.trusted)
        out.error = trustError(status);
    return out;
}

std::wstring pinRefusal(const SignatureCheck &check, const SignerPin &pin)
{
    // An untrusted signature is refused with its own error and never reaches the pin test.
    if (!check.trusted)
        return check.error.empty() ? std::wstring(L"İmza doğrulanamadı") : check.error;
    const std::wstring signer = check.publisher.empty() ? std::wstring(L"bilinmeyen biri") : check.publisher;
    bool pinned = false;
    bool issuerPinned = false;
    for (const std::wstring &p : pin.sha256) {
        const std::wstring want = normalised(p);
        if (want.empty())
            continue;
        // Pins that normalise to nothing are skipped; a pin matching the signing certificate
        // accepts outright.
        pinned |= want == check.sha256;
        issuerPinned |= !check.issuerSha256.empty() && want == check.issuerSha256;
    }
    if (pinned)
        return {};
    // An issuer match alone is not enough: the publisher name must also equal the pinned one,
    // ignoring case.
    if (issuerPinned && !pin.publisher.empty() && sameName(check.publisher, pin.publisher))
        return {};
    // With no pins at all, every trusted signer is refused.
    if (pin.sha256.empty())
        return L"Bu sürüm kurulum programının imza sertifikasını tanımıyor (" + signer + L")";
    if (issuerPinned)
        return L"Kurulum programını " + signer + L" imzalamış; beklenen imzacı " +
            (pin.publisher.empty() ? std::wstring(L"belirtilmemiş") : pin.publisher);
    return L"Kurulum programının imza sertifikası beklenen sertifika değil (" + signer + L")";
}

std::wstring setupRefusal(const std::wstring &file, const SignerPin &pin)
{
    FileHold hold(file);
    // A file that cannot be opened is refused before any check.
    if (!hold.held())
        return L"Kurulum programı açılamadı";
    return pinRefusal(checkSignature(file, hold.handle()), pin);
}

// Opens for reading and shares only reading, so while the file is held no other process can open
// it for writing.
FileHold::FileHold(const std::wstring &file)
    : m_handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr))
{}

FileHold::~FileHold()
{
    if (held())
        CloseHandle(static_cast<HANDLE>(m_handle));
}

bool FileHold::held() const
{
    // CreateFileW signals failure with INVALID_HANDLE_VALUE; null is also treated as not held.
    return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr;
}

std::wstring startSetup(const std::wstring &file, const std::vector<std::wstring> &arguments, const SignerPin &pin)
{
    // The hold lasts until return, past startProgram, so the file cannot be opened for writing
    // between the signature check and the start.
    FileHold hold(file);
    if (!hold.held())
        return L"Kurulum programı açılamadı";
    std::wstring refusal = pinRefusal(checkSignature(file, hold.handle()), pin);
    if (!refusal.empty())
        return refusal;
    // An empty return means the program started; any text is the reason it did not.
    if (!startProgram(file, arguments))
        return L"Kurulum programı başlatılamadı";
    return {};
}

} // namespace velkor::win32
