#pragma once
// The new products tab ("Yeni Stoklar").

#include "ui/tablescreen.h"

namespace velkor {

class NewProductsScreen : public TableScreen
{
    Q_OBJECT
public:
    explicit NewProductsScreen(QWidget *parent = nullptr);
};

} // namespace velkor
