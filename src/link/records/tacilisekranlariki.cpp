/*
 * Names and marshals the advert holder by hand: its single field, a list of adverts, is written
 * and read as an array under "FEkranlar".
 */
#include "link/records/tacilisekranlariki.h"

namespace velkor {

QString TAcilisEkranlariki::marshalType()
{
    return QStringLiteral("mobilstokunit.TAcilisEkranlariki");
}

void TAcilisEkranlariki::marshalFields(dbx::FieldWriter &writer) const
{
    writer.writeArray(QStringLiteral("FEkranlar"), FEkranlar);
}

void TAcilisEkranlariki::unmarshalFields(dbx::FieldReader &reader)
{
    reader.readArray(QStringLiteral("FEkranlar"), FEkranlar);
}

} // namespace velkor
