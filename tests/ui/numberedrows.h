#pragma once
// A small table for the grid host and table screen tests: `n` rows numbered 0 … n-1 in STOKNO.

#include "common/localtable.h"

#include <memory>

namespace velkor {

inline std::shared_ptr<LocalTable> numberedRows(int n)
{
    auto t = std::make_shared<LocalTable>(QStringLiteral("sepet"));
    t->reset({{QStringLiteral("STOKNO"), dbx::Type::Int32}});
    for (int i = 0; i < n; ++i)
        t->appendRow({QVariant(qint64(i))});
    return t;
}

} // namespace velkor
