/*
 * Sorts a search key into one of four kinds and runs the matching action, skipping any that is
 * empty. searchKeyActions binds the actions to a main window's pages and search box.
 */
#include "notices/searchkey.h"

#include "ui/mainview.h"

namespace velkor {

SearchKeyKind searchKeyKind(const QString &key)
{
    // Only this blank test trims; the comparisons below and the search text use the key exactly as
    // given.
    if (key.trimmed().isEmpty())
        return SearchKeyKind::Nothing;
    if (key == kKampanyaKey)
        return SearchKeyKind::Campaign;
    if (key == kYeniKey)
        return SearchKeyKind::New;
    return SearchKeyKind::Search;
}

void aramaAnahtariniIsle(const QString &key, const SearchKeyActions &actions)
{
    switch (searchKeyKind(key)) {
    case SearchKeyKind::Nothing:
        break;
    case SearchKeyKind::Campaign:
        if (actions.kampanya)
            actions.kampanya();
        break;
    case SearchKeyKind::New:
        if (actions.yeni)
            actions.yeni();
        break;
    case SearchKeyKind::Search:
        if (actions.ara)
            actions.ara(key);
        break;
    }
}

SearchKeyActions searchKeyActions(MainView &view)
{
    // The lambdas hold the view by reference, so the view must outlive the returned actions.
    return {.kampanya = [&view] { view.showPage(MainPage::CampaignProducts); },
            .yeni = [&view] { view.showPage(MainPage::NewProducts); },
            .ara = [&view](const QString &text) { view.searchText(text); }};
}

} // namespace velkor
