#include "common/win32/signature.h"

// clang-format off
#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>
// clang-format on

#include <string>

namespace velkor::win32 {
namespace {

std::wstring trustError(LONG status)
{
    switch (status) {
    case TRUST_E_NOSIGNATURE: return L"Dosya imzalı değil";
    case TRUST_E_BAD_DIGEST: return L"Dosya imzalandıktan sonra değiştirilmiş";
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_CHAINING: return L"İmzanın sertifikasına güvenilmiyor";
    case CERT_E_EXPIRED: return L"İmzanın sertifikasının süresi dolmuş";
    case CERT_E_REVOKED: return L"İmzanın sertifikası iptal edilmiş";
    case TRUST_E_EXPLICIT_DISTRUST: return L"İmzacıya güvenilmiyor";
    default: {
        std::wstring hex;
        for (int shift = 28; shift >= 0; shift -= 4)
            hex.push_back(L"0123456789ABCDEF"[(static_cast<unsigned long>(status) >> shift) & 0xF]);
        return L"İmza doğrulanamadı (0x" + hex + L")";
    }
    }
}

// The signer's display name from a finished verification's state.
std::wstring signerName(HANDLE state)
{
    CRYPT_PROVIDER_DATA *data = WTHelperProvDataFromStateData(state);
    if (!data)
        return {};
    CRYPT_PROVIDER_SGNR *signer = WTHelperGetProvSignerFromChain(data, 0, FALSE, 0);
    if (!signer || signer->csCertChain == 0 || !signer->pasCertChain || !signer->pasCertChain[0].pCert)
        return {};
    PCCERT_CONTEXT cert = signer->pasCertChain[0].pCert;
    const DWORD size = CertGetNameStringW(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    if (size <= 1)
        return {};
    std::wstring name(size, L'\0');
    CertGetNameStringW(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), size);
    name.resize(size - 1);
    return name;
}

bool sameName(const std::wstring &a, const std::wstring &b)
{
    return CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) == CSTR_EQUAL;
}

} // namespace

SignatureCheck checkSignature(const std::wstring &file)
{
    SignatureCheck out;
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof fileInfo;
    fileInfo.pcwszFilePath = file.c_str();

    WINTRUST_DATA trust{};
    trust.cbStruct = sizeof trust;
    trust.dwUIChoice = WTD_UI_NONE;
    trust.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    trust.dwUnionChoice = WTD_CHOICE_FILE;
    trust.pFile = &fileInfo;
    trust.dwStateAction = WTD_STATEACTION_VERIFY;
    trust.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trust);
    out.trusted = status == ERROR_SUCCESS;
    if (!out.trusted)
        out.error = trustError(status);
    out.publisher = signerName(trust.hWVTStateData);

    trust.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trust);
    return out;
}

std::wstring setupRefusal(const std::wstring &file, const std::wstring &publisher)
{
    const SignatureCheck check = checkSignature(file);
    if (!check.trusted)
        return check.error;
    if (publisher.empty() || !sameName(check.publisher, publisher))
        return L"Kurulum programını " + (check.publisher.empty() ? std::wstring(L"bilinmeyen biri") : check.publisher) +
               L" imzalamış; beklenen imzacı " + (publisher.empty() ? std::wstring(L"belirtilmemiş") : publisher);
    return {};
}

} // namespace velkor::win32
