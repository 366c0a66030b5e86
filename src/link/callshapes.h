#pragma once
// The three ways a screen makes a remote call. `call` receives the call object and does the
// calls of one action; the call object is released before the helper returns.
//
//  GuardedCall (shape A, UI thread only): link check on `bagc` with the error box; false when the
//      link could not be opened (the user has seen the box). Then the call, then the call object
//      is released and `bagc` closed.
//  ClonedCall (shape B, required on workers): a private clone of `bagc`, link check on the clone
//      (LinkMessage::Loud shows the box, Quiet does not); false when the link could not be opened.
//      Then the call; then the clone is closed and the call object and the clone released.
//      `bagc` itself is only read (its settings), never opened.
//  DirectCall (shape C, UI thread only): no link check; the connection is opened directly and an
//      unreachable server raises its error to the caller. DirectCallOnClone does the same on a
//      fresh clone.
//
// An error of the call itself (after a successful link check) is not handled: the connection is
// closed and the error goes on to the caller (on the UI thread to the error box, on a worker it
// ends the work).

#include "common/linkcheck.h"
#include "common/uithread.h"
#include "link/connection.h"
#include "link/servermethodsclient.h"

#include <memory>
#include <utility>

namespace velkor {

enum class LinkMessage { Quiet = 0, Loud = 1 };

namespace detail {

// Closes the connection when the action ends, however it ends.
struct CloseAtEnd
{
    DataSnapConnection &connection;
    ~CloseAtEnd() { connection.close(); }
};

} // namespace detail

template <class F>
bool GuardedCall(DataSnapConnection &bagc, F &&call, const Pause &pause = defaultPause)
{
    Q_ASSERT_X(onUiThread(), "GuardedCall", "the shared connection belongs to the UI thread");
    if (!BaglantiKontrol(bagc, 1, pause))
        return false;
    detail::CloseAtEnd closeAtEnd{bagc};
    TServerMethods1Client client(bagc);
    std::forward<F>(call)(client);
    return true;
}

template <class F>
bool ClonedCall(const DataSnapConnection &bagc, LinkMessage message, F &&call, const Pause &pause = defaultPause)
{
    std::unique_ptr<DataSnapConnection> clone = bagc.Clone();
    if (!BaglantiKontrol(*clone, int(message), pause))
        return false;
    TServerMethods1Client client(*clone);
    detail::CloseAtEnd closeAtEnd{*clone}; // closed before the call object goes
    std::forward<F>(call)(client);
    return true;
}

template <class F>
void DirectCall(DataSnapConnection &connection, F &&call)
{
    Q_ASSERT_X(onUiThread(), "DirectCall", "unguarded calls are made on the UI thread");
    detail::CloseAtEnd closeAtEnd{connection};
    connection.open();
    TServerMethods1Client client(connection);
    std::forward<F>(call)(client);
}

template <class F>
void DirectCallOnClone(const DataSnapConnection &bagc, F &&call)
{
    std::unique_ptr<DataSnapConnection> clone = bagc.Clone();
    DirectCall(*clone, std::forward<F>(call));
}

} // namespace velkor
