#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

// SHA-256 over bytes given piece by piece. OpenSSL's where the build has it: several times faster
// than Qt's own (about 0.12 s against 0.95 s for 200 MiB), which it falls back on elsewhere.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void addData(QByteArrayView data);
    // The 32 bytes of the digest; afterwards the object takes no more data.
    QByteArray result();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
