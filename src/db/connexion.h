#pragma once

#include "common/logeraerror.h"
#include "datasource.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// The data source cannot be reached: missing, unreadable or locked file, a
// file that is not a database or not one of this program.
class DonneesInaccessibles : public LogeraError {
public:
    // What stands in the way: the jobs that replace a file tell a file in
    // use or out of reach (left alone) from a damaged or foreign one.
    enum class Raison { Absent, Illisible, Verrouille, Endommage, Etranger };

    explicit DonneesInaccessibles(const QString& description, Raison raison = Raison::Illisible)
        : LogeraError(NumeroErreur::DonneesInaccessibles, description), m_raison(raison) {}

    Raison raison() const { return m_raison; }

private:
    Raison m_raison;
};

// Opening and closing the program's database connections. The shared
// connection of the session is named "Connexion"; every window's data
// model uses it.
namespace Connexion {

inline const QString NomPartage = QStringLiteral("Connexion");

// How long every connection waits for another program's lock before its
// statement fails: a short write of another program ends within it.
inline constexpr int AttenteVerrouMs = 5000;

// The wait of the connections opened from now on; tests shorten it to see
// a lock that is never released without waiting the whole time.
void definirAttenteVerrou(int millisecondes);

// A path as the user wrote it, made absolute from the current folder.
// "file:x.db", ":memory:" or a name with '?' or '#' is an ordinary file
// name, never a URI, a special name of the engine or a Qt resource.
QString cheminAbsolu(const QString& chemin);

// Opens an existing database of this program without ever creating or
// changing a file; throws DonneesInaccessibles when it cannot be used.
QSqlDatabase ouvrir(const SourceDonnees& source, const QString& nom = NomPartage);
QSqlDatabase ouvrirFichier(const QString& chemin, const QString& nom = NomPartage);
QSqlDatabase ouvrirServeur(const SourceDonnees& source, const QString& nom = NomPartage);

// What stands between the program and the server, in French, from libpq's
// own message, which is in English or, under a French locale, in French.
QString causeConnexion(const QString& message, const SourceDonnees& source);

// Connects to the base of a server, whatever it holds (for making a new
// base there, or for testing the settings); DonneesInaccessibles, in
// French, when the server cannot be reached or refuses. When the server
// wants a password that libpq did not find in its own files, the question
// installed below is asked, again after a refused one (three times at
// most); the password given is kept in memory for the other connections of
// the process to that base, never written anywhere.
QSqlDatabase connecterServeur(const SourceDonnees& source, const QString& nom);

// Asks the user for the password of the server base `source`; `refuse`
// when the last one given was refused. Nothing when the user gives up.
using QuestionMotDePasse =
    std::function<std::optional<QString>(const SourceDonnees& source, bool refuse)>;

// Installs the question (the program with windows asks it in a dialog); an
// empty function for none: a base that wants a password libpq does not
// have is then refused. Forgets the passwords given so far.
void definirQuestionMotDePasse(QuestionMotDePasse question);

// Creates a new, empty database file, never over an existing file, and
// opens it.
QSqlDatabase creerFichier(const QString& chemin, const QString& nom);

QSqlDatabase base(const QString& nom = NomPartage);
void fermer(const QString& nom = NomPartage);

// Runs `travail` on a connection of its own to the file `chemin`, closed
// afterwards whatever happens.
template <typename F> void surFichier(const QString& chemin, const QString& nom, F travail) {
    try {
        travail(ouvrirFichier(chemin, nom));
    } catch (...) {
        fermer(nom);
        throw;
    }
    fermer(nom);
}

} // namespace Connexion
