// Machine facts on Windows: the computer and user name calls, the socket library's resolver,
// NetBIOS adapter status, the WMI disk query and the shell's folders (common/win32), handed to the
// client as Qt strings. Built only on Windows.

#include "common/machinefacts.h"

#include "common/win32/diskserial.h"
#include "common/win32/names.h"
#include "common/win32/netbios.h"
#include "common/win32/resolver.h"
#include "common/win32/shellfolders.h"

namespace velkor {
namespace {

win32::ShellFolder shellFolderOf(UserFolder which)
{
    switch (which) {
    case UserFolder::RoamingAppData:
        return win32::ShellFolder::RoamingAppData;
    case UserFolder::LocalAppData:
        return win32::ShellFolder::LocalAppData;
    case UserFolder::Documents:
        return win32::ShellFolder::Documents;
    case UserFolder::Desktop:
        return win32::ShellFolder::Desktop;
    }
    return win32::ShellFolder::RoamingAppData;
}

class WindowsMachineFacts final : public MachineFacts
{
public:
    QString hostName() const override { return QString::fromStdWString(win32::computerName()); }

    QString networkHostName() const override { return QString::fromStdWString(win32::dnsHostName()); }

    QString processUser() const override { return QString::fromStdWString(win32::userName()); }

    QStringList resolveIPv4(const QString &host) const override
    {
        QStringList out;
        for (const std::wstring &address : win32::resolveIPv4(host.toStdWString()))
            out.append(QString::fromStdWString(address));
        return out;
    }

    QString firstDiskSerial() const override { return QString::fromStdWString(win32::firstDiskSerial()); }

    QList<QByteArray> adapterAddresses() const override
    {
        QList<QByteArray> out;
        for (const win32::AdapterAddress &address : win32::netbiosAdapterAddresses())
            out.append(QByteArray(reinterpret_cast<const char *>(address.data()), qsizetype(address.size())));
        return out;
    }

    QString folder(UserFolder which) const override
    {
        return QString::fromStdWString(win32::shellFolder(shellFolderOf(which)));
    }
};

} // namespace

MachineFacts &systemMachineFacts()
{
    static WindowsMachineFacts facts;
    return facts;
}

} // namespace velkor
