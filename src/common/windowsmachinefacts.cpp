// Machine facts on Windows: the computer and user name calls, the socket library's resolver,
// NetBIOS adapter status, the WMI disk query and the shell's folder paths.
// Built only on Windows.

#include "common/machinefacts.h"

#include <QtGlobal>

#ifdef Q_OS_WIN

// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <nb30.h>
#include <objbase.h>
#include <shlobj.h>
#include <wbemdisp.h>
// clang-format on

#include <stdexcept>

namespace velkor {
namespace {

// COM for the calling thread, released again in every case.
class ComScope
{
public:
    ComScope() : m_ok(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComScope()
    {
        if (m_ok)
            CoUninitialize();
    }

private:
    bool m_ok;
};

template<typename T>
class ComPtr
{
public:
    ~ComPtr()
    {
        if (p)
            p->Release();
    }
    T **out() { return &p; }
    T *operator->() const { return p; }
    T *get() const { return p; }
    T *p = nullptr;
};

void check(HRESULT hr, const char *what)
{
    if (FAILED(hr))
        throw std::runtime_error(what);
}

// Parses a moniker text in a fresh bind context and binds it to its automation interface.
void bindObject(const wchar_t *moniker, REFIID iid, void **object)
{
    ComPtr<IBindCtx> context;
    check(CreateBindCtx(0, context.out()), "CreateBindCtx");
    ComPtr<IMoniker> parsed;
    ULONG eaten = 0;
    check(MkParseDisplayName(context.get(), moniker, &eaten, parsed.out()), "MkParseDisplayName");
    check(parsed->BindToObject(context.get(), nullptr, iid, object), "BindToObject");
}

class WindowsMachineFacts final : public MachineFacts
{
public:
    QString hostName() const override
    {
        wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1];
        DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
        return GetComputerNameW(buffer, &size) ? QString::fromWCharArray(buffer, int(size)) : QString();
    }

    QString processUser() const override
    {
        wchar_t buffer[257];
        DWORD size = 257;
        return GetUserNameW(buffer, &size) && size > 0 ? QString::fromWCharArray(buffer, int(size - 1)) : QString();
    }

    QStringList resolveIPv4(const QString &host) const override
    {
        QStringList out;
        WSADATA data;
        if (WSAStartup(MAKEWORD(1, 1), &data) != 0)
            return out;
        const QByteArray name = host.toLocal8Bit();
        if (const hostent *entry = gethostbyname(name.constData())) {
            for (char **a = entry->h_addr_list; a && *a; ++a)
                out.append(QString::fromLatin1(inet_ntoa(*reinterpret_cast<in_addr *>(*a))));
        }
        WSACleanup();
        return out;
    }

    QString firstDiskSerial() const override
    {
        ComScope com;
        ComPtr<ISWbemServices> wmi;
        bindObject(L"winmgmts:\\\\localhost\\root\\CIMV2", IID_ISWbemServices, reinterpret_cast<void **>(wmi.out()));
        BSTR query = SysAllocString(
            L"SELECT SerialNumber FROM Win32_DiskDrive WHERE DeviceID=\"\\\\\\\\.\\\\PHYSICALDRIVE0\"");
        BSTR language = SysAllocString(L"WQL");
        ComPtr<ISWbemObjectSet> rows;
        const HRESULT hr = wmi->ExecQuery(query, language, wbemFlagForwardOnly, nullptr, rows.out());
        SysFreeString(query);
        SysFreeString(language);
        check(hr, "ExecQuery");
        ComPtr<IUnknown> enumUnknown;
        check(rows->get__NewEnum(enumUnknown.out()), "_NewEnum");
        ComPtr<IEnumVARIANT> rowEnum;
        check(enumUnknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void **>(rowEnum.out())), "IEnumVARIANT");
        QString serial;
        VARIANT row;
        VariantInit(&row);
        while (rowEnum->Next(1, &row, nullptr) == S_OK) {
            ComPtr<ISWbemObject> object;
            ComPtr<ISWbemPropertySet> properties;
            ComPtr<ISWbemProperty> property;
            VARIANT value;
            VariantInit(&value);
            BSTR field = SysAllocString(L"SerialNumber");
            if (row.vt == VT_DISPATCH && row.pdispVal
                && SUCCEEDED(row.pdispVal->QueryInterface(IID_ISWbemObject, reinterpret_cast<void **>(object.out())))
                && SUCCEEDED(object->get_Properties_(properties.out()))
                && SUCCEEDED(properties->Item(field, 0, property.out()))
                && SUCCEEDED(property->get_Value(&value))) {
                serial = value.vt == VT_BSTR && value.bstrVal ? QString::fromWCharArray(value.bstrVal) : QString();
            }
            SysFreeString(field);
            VariantClear(&value);
            VariantClear(&row);
        }
        return serial;
    }

    QList<QByteArray> adapterAddresses() const override
    {
        QList<QByteArray> out;
        LANA_ENUM lanas{};
        NCB ncb{};
        ncb.ncb_command = NCBENUM;
        ncb.ncb_buffer = reinterpret_cast<PUCHAR>(&lanas);
        ncb.ncb_length = 4; // a count and up to three adapter numbers
        if (Netbios(&ncb) != NRC_GOODRET)
            return out;
        for (int i = 0; i < lanas.length && i < 3; ++i) {
            ncb = NCB{};
            ncb.ncb_command = NCBRESET;
            ncb.ncb_lana_num = lanas.lana[i];
            Netbios(&ncb);

            UCHAR status[60] = {};
            ncb = NCB{};
            ncb.ncb_command = NCBASTAT;
            ncb.ncb_lana_num = lanas.lana[i];
            memcpy(ncb.ncb_callname, "*               ", NCBNAMSZ);
            ncb.ncb_buffer = status;
            ncb.ncb_length = sizeof status;
            const UCHAR rc = Netbios(&ncb);
            if (rc == NRC_GOODRET || rc == NRC_BUFLEN) // 6: the address is there all the same
                out.append(QByteArray(reinterpret_cast<const char *>(status), 6));
        }
        return out;
    }

    QString folder(UserFolder which) const override
    {
        int csidl = CSIDL_APPDATA;
        switch (which) {
        case UserFolder::RoamingAppData: csidl = CSIDL_APPDATA; break;
        case UserFolder::LocalAppData: csidl = CSIDL_LOCAL_APPDATA; break;
        case UserFolder::Documents: csidl = CSIDL_PERSONAL; break;
        case UserFolder::Desktop: csidl = CSIDL_DESKTOPDIRECTORY; break;
        }
        wchar_t path[MAX_PATH + 1] = {};
        if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
            return {};
        return QString::fromWCharArray(path);
    }
};

} // namespace

MachineFacts &systemMachineFacts()
{
    static WindowsMachineFacts facts;
    return facts;
}

} // namespace velkor

#endif
