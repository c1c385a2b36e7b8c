// Where the designer's access token is kept between sessions: the system keyring, when one answers.
#pragma once

#include <QString>

namespace NQVideoEngine {
namespace Fennick {

class TokenKeyring {
public:
    virtual ~TokenKeyring() = default;
    // False when the store cannot be reached or refused the value.
    virtual bool store(const QString& token) = 0;
    // Empty when nothing is stored or the store cannot be reached.
    virtual QString read() = 0;
    virtual void remove() = 0;
};

// The Secret Service keyring through QtKeychain; every call waits for the keyring's answer.
class SystemTokenKeyring : public TokenKeyring {
public:
    bool store(const QString& token) override;
    QString read() override;
    void remove() override;
};

} // namespace Fennick
} // namespace NQVideoEngine
