#pragma once
// The bare call object fetching the product search into a table, the yardstick of the search
// benches, and what they share around it.

#include "common/localtable.h"
#include "link/connection.h"
#include "link/servermethodsclient.h"

#include <QElapsedTimer>

#include <algorithm>
#include <optional>
#include <vector>

namespace bench {

using namespace velkor;

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The table is left in `*keep` when one is given (it replaces what that held).
inline double bareCall(const ConnectionSettings &cs, const TSonucBilgisi &record, const QString &text, int *rows,
                       LocalTable *keep = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    DataSnapConnection link(cs);
    link.open();
    TServerMethods1Client client(link);
    LocalTable local(QStringLiteral("stok"));
    LocalTable &stok = keep ? *keep : local;
    client.StokAraGetirTolvek(text, KopyaOlustur(record), stok);
    const double ms = clock.nsecsElapsed() / 1e6;
    *rows = stok.rowCount();
    return ms;
}

// The record of the demo dealer the searches run for; false when the server has none.
inline bool demoDealer(const ConnectionSettings &cs, TSonucBilgisi &dealer)
{
    DataSnapConnection link(cs);
    link.open();
    TServerMethods1Client client(link);
    const std::optional<TSonucBilgisi> found = client.BuyukGetir(QStringLiteral("DEMO-BAYI-1"));
    if (!found || !found->Varmi())
        return false;
    dealer.Kopyala(*found);
    return true;
}

} // namespace bench
