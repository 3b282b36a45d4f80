#pragma once

#include <QString>

// Passwords are never kept as typed: they are stored as a salted, slow
// Argon2id hash (libsodium's text form, "$argon2id$…").
namespace MotDePasse {

QString hacher(const QString& motDePasse);

// True when `saisi` matches the stored hash. A stored text that is not a
// hash is compared as typed (older databases), case included. An empty or
// missing stored password matches nothing.
bool verifier(const QString& saisi, const QString& stocke);

bool estHache(const QString& stocke);

} // namespace MotDePasse
