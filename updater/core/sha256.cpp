/*
 * Computes SHA-256 over bytes fed piece by piece, behind a private State picked at build time.
 * When QUENDA_OPENSSL_SHA256 is defined, State holds an OpenSSL EVP digest context and a failed
 * flag. Once any step fails that flag stays set: addData then ignores input and result returns an
 * empty array. Otherwise State wraps QCryptographicHash.
 */
#include "updater/core/sha256.h"

#ifdef QUENDA_OPENSSL_SHA256
#include <openssl/evp.h>
#else
#include <QCryptographicHash>
#endif

#ifdef QUENDA_OPENSSL_SHA256

struct Sha256::State {
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    // This initialiser runs after context's, in declaration order. A null context or a failed init
    // marks the state failed from the start.
    bool failed = !context || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1;
    ~State() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256() : m_state(std::make_unique<State>()) { }

Sha256::~Sha256() = default;

void Sha256::addData(QByteArrayView data)
{
    if (!m_state->failed && !data.isEmpty())
        m_state->failed = EVP_DigestUpdate(m_state->context, data.data(), size_t(data.size())) != 1;
}

QByteArray Sha256::result()
{
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int size = 0;
    if (m_state->failed || EVP_DigestFinal_ex(m_state->context, reinterpret_cast<unsigned char *>(digest.data()), &size) != 1)
        return {}; // matches no expected digest
    // Finalising uses up the context, so the flag makes later addData and result calls do nothing
    // or return empty.
    m_state->failed = true;
    digest.truncate(int(size));
    return digest;
}

#else

struct Sha256::State {
    QCryptographicHash hash{QCryptographicHash::Sha256};
};

Sha256::Sha256() : m_state(std::make_unique<State>()) { }

Sha256::~Sha256() = default;

void Sha256::addData(QByteArrayView data) { m_state->hash.addData(data); }

QByteArray Sha256::result() { return m_state->hash.result(); }

#endif
