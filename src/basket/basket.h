#pragma once
// The basket tab: the lines of the session customer's basket as the server keeps them.

#include "ui/tablescreen.h"

namespace velkor {

class BackgroundLoad;
class Session;

class BasketScreen : public TableScreen
{
    Q_OBJECT
public:
    explicit BasketScreen(Session &session, QWidget *parent = nullptr);

    // Reloads the basket of the session's customer in the background.
    void SepetAl();
    BackgroundLoad &sepetYukleme() const { return *m_sepetYukleme; }

private:
    Session &m_session;
    BackgroundLoad *m_sepetYukleme;
};

} // namespace velkor
