#pragma once

#include <QString>
#include <stdexcept>

// The error every core procedure throws: a number and a French description,
// ready for the standard error box.
class LogeraError : public std::runtime_error {
public:
    LogeraError(int numero, const QString& description)
        : std::runtime_error(description.toStdString()), m_numero(numero),
          m_description(description) {}

    int numero() const { return m_numero; }
    const QString& description() const { return m_description; }

private:
    int m_numero;
    QString m_description;
};

// Numbers given to the errors the program raises itself (database engine
// errors carry the engine's own code).
namespace NumeroErreur {
constexpr int Generique = 1000;
constexpr int DonneesInaccessibles = 3704; // the data source cannot be reached
constexpr int VersionBase = 3705;          // the schema version is not supported
constexpr int SaisieInvalide = 13;         // a typed value has the wrong type
} // namespace NumeroErreur
