#pragma once
// The stock list tab: the products the last search found, with the customer's prices.

#include "ui/tablescreen.h"

namespace velkor {

class StockListScreen : public TableScreen
{
    Q_OBJECT
public:
    explicit StockListScreen(QWidget *parent = nullptr);
};

} // namespace velkor
