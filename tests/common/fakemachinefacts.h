#pragma once
// A made-up machine for the helper tests: every fact is a plain member; the disk can be told to
// fail the way an unreachable management service does.

#include "common/machinefacts.h"

#include <QMap>

#include <stdexcept>

namespace velkor::test {

struct FakeMachineFacts : MachineFacts
{
    QString host = QStringLiteral("BAYI-PC");
    QString user = QStringLiteral("ahmet");
    QMap<QString, QStringList> resolver;
    QString diskSerial;
    bool diskFails = false;
    QList<QByteArray> adapters;
    QMap<UserFolder, QString> folders;

    QString hostName() const override { return host; }
    QString processUser() const override { return user; }
    QStringList resolveIPv4(const QString &h) const override { return resolver.value(h); }
    QString firstDiskSerial() const override
    {
        if (diskFails)
            throw std::runtime_error("disk query failed");
        return diskSerial;
    }
    QList<QByteArray> adapterAddresses() const override { return adapters; }
    QString folder(UserFolder which) const override { return folders.value(which); }
};

inline QByteArray mac(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(static_cast<char>(b));
    return out;
}

} // namespace velkor::test
