#pragma once

#include <QString>
#include <QUrl>

class QNetworkReply;

// Redirects that keep a request on the host it was sent to. A request goes to a host the
// operator configured (the bookstore, the book-information service); an answer that comes from
// anywhere else after a redirect is not that host's answer. Requests are sent with
// QNetworkRequest::UserVerifiedRedirectPolicy and watched here.
namespace RedirectGuard {

// Redirects a request may follow before it counts as a loop.
constexpr int MaxRedirects = 10;

// True when `target` is on `origin`'s host by http or https, never from https down to http, and
// on its port: the port `origin` names, or without one the default port of `target`'s scheme
// (so http://host may move to https://host, but not to another port).
bool staysOn(const QUrl &origin, const QUrl &target);

// Follows the redirects of `reply` that stay on `origin` and aborts it at the first that does
// not; refusal() then tells where that one led.
void watch(QNetworkReply *reply, const QUrl &origin);

// Why `reply` ended without its answer because of a redirect: one to another host, too many (a
// loop), or one it could not follow. Empty when it did not.
QString refusal(const QNetworkReply *reply);

} // namespace RedirectGuard
