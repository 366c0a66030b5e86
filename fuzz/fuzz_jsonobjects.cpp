// JSON text as a server answers an object-returning method: parsed, then read as each record the
// client takes from the server. Bad text is a JsonError and a wrong object a MarshalError, never a
// crash; a record that was read writes out and reads back as the same record.
#include "dbx/json.h"
#include "dbx/marshal.h"
#include "link/records/tacilisekran.h"
#include "link/records/tacilisekranlariki.h"
#include "link/records/tmobilcaribilgisi.h"
#include "link/records/tmobilsepet.h"
#include "link/records/tmobilstok.h"
#include "link/records/tsiparisdipayrinti.h"
#include "link/records/tsonucbilgisi.h"
#include "link/records/ttussonuclari.h"

#include <cstdint>
#include <cstdlib>

namespace {

template <class T>
void readAs(const dbx::JsonValue &json)
{
    std::optional<T> record;
    try {
        record = dbx::fromJson<T>(json);
    } catch (const dbx::MarshalError &) {
        return;
    }
    if (!record)
        return;
    try {
        const std::optional<T> back = dbx::fromJson<T>(dbx::parseJson(dbx::writeJson(dbx::toJson(*record))));
        if (!back || !(*back == *record))
            std::abort();
    } catch (const dbx::Error &) {
        std::abort(); // what was read must write and read again
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    dbx::JsonValue json;
    try {
        json = dbx::parseJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const dbx::JsonError &) {
        return 0;
    }
    readAs<velkor::TSonucBilgisi>(json);
    readAs<velkor::TSiparisDipAyrinti>(json);
    readAs<velkor::TTusSonuclari>(json);
    readAs<velkor::TAcilisEkranlariki>(json);
    readAs<velkor::TAcilisEkran>(json);
    readAs<velkor::TMobilCariBilgisi>(json);
    readAs<velkor::TMobilStok>(json);
    readAs<velkor::TMobilSepet>(json);
    return 0;
}
