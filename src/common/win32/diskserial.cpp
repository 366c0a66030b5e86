/*
 * Reads a disk serial number through the WMI scripting interfaces. A COM apartment is set up, the
 * CIMV2 namespace is bound through its moniker, a WQL query is run, and each answer row is walked
 * down to its SerialNumber property. Small owners release COM pointers, BSTRs and VARIANTs when
 * they leave scope. Every failing HRESULT becomes a std::runtime_error through check, so any step
 * can throw while everything already acquired is still released.
 */
#include "common/win32/diskserial.h"

// clang-format off
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <wbemdisp.h>
// clang-format on

#include <cstdio>
#include <new>
#include <stdexcept>

namespace velkor::win32 {
namespace {

// Turns a failed HRESULT into an exception naming the step and the code as eight hex digits;
// success codes such as S_FALSE pass through.
void check(HRESULT hr, const char *what)
{
    if (FAILED(hr)) {
        char text[96];
        std::snprintf(text, sizeof text, "%s failed (0x%08lX)", what, static_cast<unsigned long>(hr));
        throw std::runtime_error(text);
    }
}

// COM for the calling thread, released again however the call ends. A thread that already runs
// COM in another apartment keeps it and can still make the query.
class ComApartment
{
public:
    // CoInitialize fails when the thread is already in another apartment; only a success, S_FALSE
    // included, is balanced by CoUninitialize.
    ComApartment()
        : m_release(SUCCEEDED(CoInitialize(nullptr)))
    {}
    ~ComApartment()
    {
        if (m_release)
            CoUninitialize();
    }
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

private:
    bool m_release;
};

template <typename T>
class ComRef
{
public:
    ComRef() = default;
    ~ComRef()
    {
        if (m_p)
            m_p->Release();
    }
    ComRef(const ComRef &) = delete;
    ComRef &operator=(const ComRef &) = delete;
    // Hands out the slot for an out-parameter; whatever it held is overwritten without a Release,
    // so each ComRef is filled once.
    T **out() { return &m_p; }
    void **outVoid() { return reinterpret_cast<void **>(&m_p); }
    T *operator->() const { return m_p; }
    T *get() const { return m_p; }

private:
    T *m_p = nullptr;
};

class Bstr
{
public:
    explicit Bstr(const wchar_t *text)
        : m_b(SysAllocString(text))
    {
        // A null string means the allocation failed, which is reported as bad_alloc.
        if (!m_b)
            throw std::bad_alloc();
    }
    ~Bstr() { SysFreeString(m_b); }
    Bstr(const Bstr &) = delete;
    Bstr &operator=(const Bstr &) = delete;
    operator BSTR() const { return m_b; }

private:
    BSTR m_b;
};

class Variant
{
public:
    Variant() { VariantInit(&v); }
    ~Variant() { VariantClear(&v); }
    Variant(const Variant &) = delete;
    Variant &operator=(const Variant &) = delete;
    VARIANT v;
};

// Parses the moniker text in a fresh bind context and binds it to the interface `iid`.
void bindObject(const wchar_t *moniker, REFIID iid, void **object)
{
    ComRef<IBindCtx> context;
    check(CreateBindCtx(0, context.out()), "CreateBindCtx");
    ComRef<IMoniker> parsed;
    ULONG eaten = 0;
    check(MkParseDisplayName(context.get(), moniker, &eaten, parsed.out()), "MkParseDisplayName");
    check(parsed->BindToObject(context.get(), nullptr, iid, object), "BindToObject");
}

// The text of a property value; a null value (no serial reported) is the empty text.
std::wstring text(VARIANT &value)
{
    if (value.vt == VT_NULL || value.vt == VT_EMPTY)
        return {};
    // Converts in place, so a numeric value becomes its text; the Variant owner frees whatever the
    // value holds afterwards.
    check(VariantChangeType(&value, &value, 0, VT_BSTR), "VariantChangeType");
    return value.bstrVal ? std::wstring(value.bstrVal, SysStringLen(value.bstrVal)) : std::wstring();
}

} // namespace

std::wstring firstDiskSerial()
{
    // Declared first so it is destroyed last, after every COM pointer below has been released.
    ComApartment com;
    ComRef<ISWbemServices> wmi;
    bindObject(L"winmgmts:\\\\localhost\\root\\CIMV2", IID_ISWbemServices, wmi.outVoid());

    // The device name \\.\PHYSICALDRIVE0 inside a WQL string, every backslash doubled.
    const Bstr query(L"SELECT SerialNumber FROM Win32_DiskDrive WHERE DeviceID=\"\\\\\\\\.\\\\PHYSICALDRIVE0\"");
    const Bstr language(L"WQL");
    ComRef<ISWbemObjectSet> rows;
    check(wmi->ExecQuery(query, language, wbemFlagForwardOnly, nullptr, rows.out()), "ExecQuery");
    ComRef<IUnknown> enumUnknown;
    check(rows->get__NewEnum(enumUnknown.out()), "ISWbemObjectSet::_NewEnum");
    ComRef<IEnumVARIANT> rowEnum;
    check(enumUnknown->QueryInterface(IID_IEnumVARIANT, rowEnum.outVoid()), "IEnumVARIANT");

    const Bstr field(L"SerialNumber");
    std::wstring serial;
    for (;;) {
        Variant row;
        ULONG fetched = 0;
        // At the end Next answers S_FALSE with nothing fetched; that passes check and ends the
        // loop.
        const HRESULT hr = rowEnum->Next(1, &row.v, &fetched);
        check(hr, "IEnumVARIANT::Next");
        if (hr != S_OK || fetched == 0)
            break;
        if (row.v.vt != VT_DISPATCH || !row.v.pdispVal)
            throw std::runtime_error("Win32_DiskDrive answered a row that is not an object");
        ComRef<ISWbemObject> object;
        check(row.v.pdispVal->QueryInterface(IID_ISWbemObject, object.outVoid()), "ISWbemObject");
        ComRef<ISWbemPropertySet> properties;
        check(object->get_Properties_(properties.out()), "ISWbemObject::Properties_");
        ComRef<ISWbemProperty> property;
        check(properties->Item(field, 0, property.out()), "ISWbemPropertySet::Item");
        Variant value;
        check(property->get_Value(&value.v), "ISWbemProperty::Value");
        // Each row overwrites the previous one, so the last row's serial is returned; with no row
        // the result is empty.
        serial = text(value.v);
    }
    return serial;
}

} // namespace velkor::win32
