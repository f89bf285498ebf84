#pragma once

#include <QUrl>

// Address of a page on the maker's web host. The host setting may carry its own scheme
// ("https://maker.example"); otherwise http is used. Only http and https addresses are made:
// anything else (an empty host, another scheme) gives an invalid URL.
QUrl makerUrl(const QString &host, const QString &path);
